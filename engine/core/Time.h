// The clock of a scene: scaled game time (stops at time scale 0), real time, and the fixed step
// used by physics. Updated by the scene at the start of every frame.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    double time = 0;                     // seconds of scaled game time since the scene started
    double unscaledTime = 0;             // seconds of real time since the scene started
    float deltaTime = 0;                 // scaled seconds of the current frame
    float unscaledDeltaTime = 0;         // real seconds of the current frame
    float timeScale = 1;                 // 0 freezes scaled time, wait routines and fixed steps
    float fixedDeltaTime = 0.02f;        // physics step
    float maximumDeltaTime = 1.f / 3.f;  // a slower frame is counted as this long
    uint64_t frameCount = 0;             // frames begun since the scene started
};

}  // namespace engine
