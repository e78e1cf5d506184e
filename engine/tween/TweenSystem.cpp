/*
 * Keeps a scene's tweens in one list and advances them by scaled or unscaled frame time. Add
 * appends to the list, Kill only ends tweens in place, and PostUpdate is where they are removed.
 * This lets callbacks add or kill tweens while a loop runs: indices stay valid, and the loops skip
 * what is no longer alive.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

namespace engine {

TweenSystem& TweenSystem::Of(Scene& scene) {
    if (auto* system = scene.GetSystem<TweenSystem>()) return *system;
    return *scene.AddSystem(std::make_unique<TweenSystem>(scene));
}

Tween TweenSystem::Add(Object* target, float duration, std::function<bool()> begin,
                       std::function<void(float)> apply) {
    auto state = std::make_shared<TweenState>();
    state->target = target;
    state->duration = duration;
    state->createdFrame = _scene.time().frameCount;
    state->begin = std::move(begin);
    state->apply = std::move(apply);
    _tweens.push_back(state);
    return Tween(state);
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    const ObjectId id = target->id();
    int ended = 0;
    // By index over the tweens that exist now: completions may add tweens (and grow the list).
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> s = _tweens[i];
        // An earlier completion may already have ended this tween; it is then skipped and not
        // counted.
        if (s->target.id() != id || !s->Alive()) continue;
        ++ended;
        if (complete)
            s->Complete();
        else
            s->Kill();
    }
    return ended;
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    const ObjectId id = target->id();
    return std::any_of(_tweens.begin(), _tweens.end(),
                       [&](const auto& s) { return s->target.id() == id && s->Alive(); });
}

int TweenSystem::activeCount() const {
    return int(
        std::count_if(_tweens.begin(), _tweens.end(), [](const auto& s) { return s->Alive(); }));
}

void TweenSystem::PostUpdate(Scene& scene) {
    // Clears tweens that were killed or lost their target since the last pass.
    DropFinished();
    const Time& time = scene.time();
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenState> s = _tweens[i];  // kept: callbacks may grow the list
        if (s->createdFrame == time.frameCount || !s->Alive()) continue;
        s->Advance(s->unscaled ? time.unscaledDeltaTime : time.deltaTime);
    }
    // Releases the closures of tweens that ended in this pass now, not a frame later.
    DropFinished();
}

void TweenSystem::DropFinished() {
    // The remaining tweens keep their order, which is the order they move in.
    std::erase_if(_tweens, [](const auto& s) { return !s->Alive(); });
}

}  // namespace engine
