// TouchClaimers: the per-scene list of touch claimers that the touch input asks on every
// touch-down. It is header-only on purpose: a module that claims touches (the user interface)
// registers here without linking the input library, and the input library never needs to know
// which modules claim.
//
// The list holds plain pointers: a claimer removes itself before it dies. Claimers that are
// scene systems simply live as long as the scene.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/ATouchClaimer.h"

namespace engine {

class TouchClaimers final : public SceneSystem {
public:
    // The claimer list of `scene`, created on first use.
    static TouchClaimers& Of(Scene& scene) {
        if (auto* list = scene.GetSystem<TouchClaimers>()) return *list;
        return *scene.AddSystem(std::make_unique<TouchClaimers>());
    }

    // Adding a claimer twice keeps one entry.
    void Add(ATouchClaimer* claimer) {
        if (claimer && !Contains(claimer)) _claimers.push_back(claimer);
    }
    void Remove(const ATouchClaimer* claimer) { std::erase(_claimers, claimer); }
    bool Contains(const ATouchClaimer* claimer) const {
        return std::find(_claimers.begin(), _claimers.end(), claimer) != _claimers.end();
    }
    const std::vector<ATouchClaimer*>& claimers() const { return _claimers; }

private:
    std::vector<ATouchClaimer*> _claimers;
};

}  // namespace engine
