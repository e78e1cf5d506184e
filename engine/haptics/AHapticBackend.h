// AHapticBackend: somewhere a haptic pulse can go (a game controller's motors, a recording for
// tests and state dumps). Haptics hands every pulse to each active backend in turn.
#pragma once

#include "engine/haptics/HapticPattern.h"

namespace engine {

class AHapticBackend {
public:
    virtual ~AHapticBackend() = default;
    // Must not fail loudly: a missing device is the normal case on most machines.
    virtual void Play(HapticPattern pattern, const HapticPulse& pulse) = 0;
};

}  // namespace engine
