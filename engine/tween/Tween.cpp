/*
 * Each call first asks Live for the tween, which locks the weak pointer and answers null once the
 * tween has ended. The shared pointer it answers keeps the state in memory until the call is over.
 * Setters write into that shared state, so all copies of a handle act on the same tween.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include <spdlog/spdlog.h>

namespace engine {

std::shared_ptr<TweenState> Tween::Live() const {
    auto state = _state.lock();
    return state && state->Alive() ? state : nullptr;
}

Tween Tween::SetEase(Ease ease) const {
    if (auto s = Live()) s->ease = ease;
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (auto s = Live()) {
        // Negated so that NaN, which fails every comparison, is caught too.
        if (!(seconds >= 0.f) || std::isinf(seconds)) {
            spdlog::error("Tween delay {} is not a finite number of seconds >= 0; using 0",
                          seconds);
            seconds = 0.f;
        }
        s->delay = seconds;
    }
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (auto s = Live()) {
        // A count of -5 is stored as -1, and 0 as 1.
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
    return *this;
}

Tween Tween::SetUpdate(bool unscaled) const {
    if (auto s = Live()) s->unscaled = unscaled;
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    if (auto s = Live()) s->onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    if (auto s = Live()) s->onUpdate = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) const {
    auto s = Live();
    if (!s) return;
    if (complete)
        s->Complete();
    else
        s->Kill();
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}

}  // namespace engine
