/*
 * Turns the touch changes of one finger into gesture states. HandleTouch and Tick filter the input
 * and call the subclass hooks, which answer through TryBegin, Execute, End or Fail. Those four all
 * report through SetState.
 */
#include "engine/input/AGestureRecognizer.h"

#include "engine/input/GestureSystem.h"

namespace engine {

void AGestureRecognizer::Reset() {
    _state = GestureState::Possible;
    _fingerId = -1;
    _delta = {0.f, 0.f};
}

void AGestureRecognizer::HandleTouch(const Touch& touch, double now) {
    if (touch.phase == TouchPhase::Began) {
        if (_fingerId >= 0) return;  // one finger at a time: the first one down leads
        _fingerId = touch.fingerId;
        _start = _focus = touch.position;
        _delta = {0.f, 0.f};
        _downTime = now;
        _cancelled = false;
        _state = GestureState::Possible;
        OnFingerDown(touch, now);
        return;
    }
    if (touch.fingerId != _fingerId) return;
    if (touch.phase == TouchPhase::Moved) {
        OnFingerMoved(touch, now);
        return;
    }
    // Set before OnFingerUp so that a callback on Ended can already read it.
    _cancelled = touch.phase == TouchPhase::Canceled;
    OnFingerUp(touch, now);
    // The callback may have removed or reset this recognizer; either way the finger is gone.
    _fingerId = -1;
    _state = GestureState::Possible;
}

void AGestureRecognizer::Tick(double now) {
    if (_fingerId >= 0) OnTick(now);
}

bool AGestureRecognizer::TryBegin() {
    if (_system && !_system->MayBegin(*this)) {
        Fail();
        return false;
    }
    // The focus stays at the touch-down point here, so the first Execute covers the whole way
    // since: down at x 100, now at 112, gives a delta of 12.
    SetState(GestureState::Began, {0.f, 0.f});
    return true;
}

void AGestureRecognizer::Execute(glm::vec2 position) {
    const glm::vec2 delta = position - _focus;
    _focus = position;
    SetState(GestureState::Executing, delta);
}

void AGestureRecognizer::End() {
    SetState(GestureState::Ended, {0.f, 0.f});
}
void AGestureRecognizer::Fail() {
    SetState(GestureState::Failed, {0.f, 0.f});
}

void AGestureRecognizer::SetState(GestureState state, glm::vec2 delta) {
    _state = state;
    _delta = delta;
    // Called last, so the callback reads the new state and delta.
    if (stateUpdated) stateUpdated(*this);
}

}  // namespace engine
