// Finding the framework's services: they hang below the framework root; without a root (a bare
// test scene, a tool) the tree the asking component lives in is searched instead. The root's own
// references come first where it holds them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/framework/MVManager.h"

namespace game {

class MVConfig;
class MVDataManager;

template <class T>
T* FindService(const engine::Component& from) {
    if (MVManager* root = MVManager::instance.Get())
        if (T* found = root->GetComponentInChildren<T>(true)) return found;
    engine::Transform* top = from.transform();
    while (top->parent()) top = top->parent();
    return top->gameObject()->GetComponentInChildren<T>(true);
}

// The product's feature switches and the player's switches; none when the scene has none.
MVConfig* FindConfig(const engine::Component& from);
MVDataManager* FindSettings(const engine::Component& from);

}  // namespace game
