/*
 * The clock starts the press through OnTick, and movement can only fail it beforehand or update it
 * afterwards.
 */
#include "engine/input/LongPressGestureRecognizer.h"

#include <glm/geometric.hpp>

namespace engine {

void LongPressGestureRecognizer::OnFingerDown(const Touch&, double) {
    if (minimumDuration <= 0.f) TryBegin();
}

void LongPressGestureRecognizer::OnFingerMoved(const Touch& touch, double) {
    if (state() == GestureState::Possible) {
        // Exactly `threshold` pixels is still allowed: with 10, a finger 10 away keeps waiting and
        // one 10.5 away fails.
        if (glm::distance(touch.position, startPosition()) > threshold) Fail();
        return;
    }
    if (active() && touch.position != focus()) Execute(touch.position);
}

void LongPressGestureRecognizer::OnFingerUp(const Touch&, double) {
    if (active()) End();
}

void LongPressGestureRecognizer::OnTick(double now) {
    if (state() == GestureState::Possible && now - downTime() >= minimumDuration) TryBegin();
}

}  // namespace engine
