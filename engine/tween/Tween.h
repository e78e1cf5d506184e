// Tween: a handle on one tween, for setting it up in a chain right after it is made
//     Tweens::Scale(t, 0.f, 0.2f).SetEase(Ease::InBack).OnComplete([this] { ... });
// and for stopping it later. A handle never owns its tween: once the tween has finished, was
// killed or lost its target, every call on the handle does nothing, so keeping one is safe.
// Settings apply from the next step of the tween; make them in the frame the tween is made.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenState.h"

namespace engine {

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenState> state) : _state(std::move(state)) {}

    Tween SetEase(Ease ease) const;
    // Seconds to wait before starting; the start values are read when the wait is over.
    Tween SetDelay(float seconds) const;
    // `count` plays in all (0 counts as 1); a negative count loops until killed.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // With `unscaled` the tween runs on real time and ignores the time scale (pause menus).
    Tween SetUpdate(bool unscaled) const;
    // Runs once, when the tween reaches its end or is killed with completion; never after its
    // target was destroyed.
    Tween OnComplete(std::function<void()> callback) const;
    // Runs after every step that wrote a value.
    Tween OnUpdate(std::function<void()> callback) const;

    // Stops the tween; with `complete` it first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false) const;
    // Still to run: neither finished nor killed, and its target exists.
    bool IsActive() const;

private:
    std::shared_ptr<TweenState> Live() const;

    std::weak_ptr<TweenState> _state;
};

}  // namespace engine
