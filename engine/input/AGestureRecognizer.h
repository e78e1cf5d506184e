// AGestureRecognizer: the base of the one-finger gestures (pan, long press). A recognizer follows
// the first unclaimed finger that goes down while it is idle and reports its state changes through
// `stateUpdated`, on the main thread, from the gesture system's BeginFrame.
//
// States: Possible (idle or watching a finger) -> Began -> Executing (repeated) -> Ended; or
// Possible -> Failed when the finger does something that rules the gesture out. After Ended or
// Failed the recognizer goes back to Possible, silently, once the finger lifts.
//
// Two recognizers may be active (Began or Executing) at the same time when at least one of them
// has `allowSimultaneous`; otherwise the later one fails instead of beginning.
#pragma once

#include <functional>

#include <glm/vec2.hpp>

#include "engine/input/Touch.h"

namespace engine {

class GestureSystem;

enum class GestureState { Possible, Began, Executing, Ended, Failed };

class AGestureRecognizer {
public:
    using StateCallback = std::function<void(AGestureRecognizer&)>;

    virtual ~AGestureRecognizer() = default;

    // Called on every state change (including each Executing update).
    StateCallback stateUpdated;
    bool allowSimultaneous = false;

    GestureState state() const { return _state; }
    // Began or Executing.
    bool active() const {
        return _state == GestureState::Began || _state == GestureState::Executing;
    }
    // The followed finger, -1 when none.
    int fingerId() const { return _fingerId; }
    // Position of the followed finger at the latest update, screen pixels.
    glm::vec2 focus() const { return _focus; }
    float focusX() const { return _focus.x; }
    float focusY() const { return _focus.y; }
    // Movement in screen pixels since the previous update that reported a movement (x right,
    // y up). Zero on Began and Ended.
    float deltaX() const { return _delta.x; }
    float deltaY() const { return _delta.y; }
    // On Ended: the finger did not lift, the platform took it away (the window lost focus, the
    // same finger went down again). A gesture that acts on a lift should drop it instead.
    bool cancelled() const { return _cancelled; }

    // Forgets the finger and goes back to Possible without a callback.
    void Reset();

    // Driven by the gesture system: one unclaimed touch change, then once per frame a tick.
    void HandleTouch(const Touch& touch, double now);
    void Tick(double now);

protected:
    virtual void OnFingerDown(const Touch& touch, double now) = 0;
    virtual void OnFingerMoved(const Touch& touch, double now) = 0;
    // Lifted or cancelled.
    virtual void OnFingerUp(const Touch& touch, double now) = 0;
    virtual void OnTick(double /*now*/) {}

    // Began when the gesture system allows it, else Failed. Answers whether it began.
    bool TryBegin();
    // Reports an Executing update moving the focus to `position`.
    void Execute(glm::vec2 position);
    void End();
    void Fail();

    glm::vec2 startPosition() const { return _start; }
    double downTime() const { return _downTime; }

private:
    friend class GestureSystem;

    void SetState(GestureState state, glm::vec2 delta);

    GestureSystem* _system = nullptr;
    GestureState _state = GestureState::Possible;
    int _fingerId = -1;
    glm::vec2 _start{0.f};
    glm::vec2 _focus{0.f};
    glm::vec2 _delta{0.f};
    double _downTime = 0;
    bool _cancelled = false;
};

}  // namespace engine
