// Small operations on scene objects shared by several components.
#pragma once

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

struct MvGameObjectExtensions {
    // A new empty object named `n` under `parent` (at the parent's origin).
    static engine::GameObject* AddGameObject(engine::GameObject* parent, const std::string& n);

    // A new child object carrying a new T; named after T's type when `n` is empty.
    template <class T>
    static T* AddGameObject(engine::GameObject* parent, std::string n = "") {
        if (n.empty()) {
            const engine::ComponentType* type =
                engine::ComponentRegistry::Instance().Find(typeid(T));
            n = type ? type->name : "GameObject";
        }
        engine::GameObject* child = AddGameObject(parent, n);
        return child ? child->AddComponent<T>() : nullptr;
    }
};

}  // namespace game
