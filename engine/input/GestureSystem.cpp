/*
 * Holds a scene's gesture recognizers and feeds them in BeginFrame: each unclaimed touch change
 * goes to the recognizers in the order they were added, then each gets a tick. A recognizer's
 * `_system` pointer marks its membership: Add sets it, Remove and the destructor clear it, and
 * both BeginFrame and TryBegin depend on it.
 */
#include "engine/input/GestureSystem.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/input/TouchInput.h"

namespace engine {

GestureSystem::GestureSystem(Scene& scene) : _scene(scene) {
    TouchInput::Of(scene);
}

GestureSystem::~GestureSystem() {
    // Recognizers are shared and may outlive the system; a pointer left behind would dangle at
    // their next TryBegin.
    for (auto& r : _recognizers) r->_system = nullptr;
}

GestureSystem& GestureSystem::Of(Scene& scene) {
    if (auto* system = scene.GetSystem<GestureSystem>()) return *system;
    return *scene.AddSystem(std::make_unique<GestureSystem>(scene));
}

void GestureSystem::Add(std::shared_ptr<AGestureRecognizer> recognizer) {
    if (!recognizer) {
        spdlog::error("gestures: Add was given no recognizer");
        return;
    }
    if (recognizer->_system == this) return;
    if (recognizer->_system) {
        spdlog::error("gestures: a recognizer is already registered with another scene");
        return;
    }
    // Drops a finger left over from earlier use, so the recognizer joins idle.
    recognizer->Reset();
    recognizer->_system = this;
    _recognizers.push_back(std::move(recognizer));
}

void GestureSystem::Remove(const AGestureRecognizer* recognizer) {
    auto it = std::find_if(_recognizers.begin(), _recognizers.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == _recognizers.end()) return;
    (*it)->Reset();
    (*it)->_system = nullptr;
    // Comes last because it may free the recognizer; during BeginFrame the snapshot still holds
    // it.
    _recognizers.erase(it);
}

bool GestureSystem::Contains(const AGestureRecognizer* recognizer) const {
    return std::any_of(_recognizers.begin(), _recognizers.end(),
                       [&](const auto& r) { return r.get() == recognizer; });
}

bool GestureSystem::MayBegin(const AGestureRecognizer& recognizer) const {
    if (recognizer.allowSimultaneous) return true;
    for (const auto& other : _recognizers)
        if (other.get() != &recognizer && other->active() && !other->allowSimultaneous)
            return false;
    return true;
}

void GestureSystem::BeginFrame(Scene& scene) {
    // Unscaled time, so slowing the game does not stretch gesture timing.
    const double now = scene.time().unscaledTime;
    const std::vector<Touch>& changes = TouchInput::Of(scene).unclaimedChanges();
    // Callbacks may add or remove recognizers: walk a copy, skip the ones removed meanwhile.
    const std::vector<std::shared_ptr<AGestureRecognizer>> snapshot = _recognizers;
    // Changes form the outer loop, so every recognizer has handled one change, and any gesture it
    // began counts in MayBegin, before the next change arrives.
    for (const Touch& change : changes)
        for (const auto& r : snapshot)
            if (r->_system == this) r->HandleTouch(change, now);
    for (const auto& r : snapshot)
        if (r->_system == this) r->Tick(now);
}

}  // namespace engine
