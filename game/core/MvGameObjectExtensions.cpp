#include "game/core/MvGameObjectExtensions.h"

namespace game {

engine::GameObject* MvGameObjectExtensions::AddGameObject(engine::GameObject* parent,
                                                          const std::string& n) {
    engine::Scene* scene = parent ? parent->scene() : engine::Scene::Active();
    if (!scene) return nullptr;
    engine::GameObject* child = scene->CreateGameObject(n);
    // World placement kept: a new object stands at the origin, wherever its parent is.
    if (parent) child->transform()->SetParent(parent->transform(), true);
    return child;
}

}  // namespace game
