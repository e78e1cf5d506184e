// PanGestureRecognizer: one finger dragging. It begins once the finger has moved `threshold`
// pixels from where it went down (a threshold of 0 begins as soon as the finger is down), then
// reports an Executing update for every movement with the pixel delta since the previous update,
// and ends when the finger lifts (or the platform cancels it). The Executing deltas of one pan
// add up to the whole way from the touch-down point to the release point.
#pragma once

#include "engine/input/AGestureRecognizer.h"

namespace engine {

class PanGestureRecognizer final : public AGestureRecognizer {
public:
    float threshold = 0.f;  // screen pixels

protected:
    void OnFingerDown(const Touch& touch, double now) override;
    void OnFingerMoved(const Touch& touch, double now) override;
    void OnFingerUp(const Touch& touch, double now) override;
};

}  // namespace engine
