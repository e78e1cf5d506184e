#include "engine/input/PanGestureRecognizer.h"

#include <glm/geometric.hpp>

namespace engine {

void PanGestureRecognizer::OnFingerDown(const Touch&, double) {
    if (threshold <= 0.f) TryBegin();
}

void PanGestureRecognizer::OnFingerMoved(const Touch& touch, double) {
    if (state() == GestureState::Possible) {
        if (glm::distance(touch.position, startPosition()) < threshold) return;
        // The way up to the threshold is reported too, so a drag turns by all of its length.
        if (!TryBegin()) return;
    }
    if (active() && touch.position != focus()) Execute(touch.position);
}

void PanGestureRecognizer::OnFingerUp(const Touch& touch, double) {
    if (!active()) return;
    if (touch.phase == TouchPhase::Ended && touch.position != focus()) Execute(touch.position);
    if (active()) End();
}

}  // namespace engine
