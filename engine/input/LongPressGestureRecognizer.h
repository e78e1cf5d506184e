// LongPressGestureRecognizer: one finger held still. It begins once the finger has been down
// `minimumDuration` real seconds (0 begins at once) without moving more than `threshold` pixels
// from where it went down; moving further first makes it fail for that touch. Once begun, it
// reports movements as Executing updates and ends when the finger lifts. Time is the scene's
// unscaled time, so a paused game still recognises presses.
#pragma once

#include "engine/input/AGestureRecognizer.h"

namespace engine {

class LongPressGestureRecognizer final : public AGestureRecognizer {
public:
    float minimumDuration = 0.6f;  // real seconds
    float threshold = 10.f;        // screen pixels

protected:
    void OnFingerDown(const Touch& touch, double now) override;
    void OnFingerMoved(const Touch& touch, double now) override;
    void OnFingerUp(const Touch& touch, double now) override;
    void OnTick(double now) override;
};

}  // namespace engine
