// Instantiate: deep clone of an object tree (usually a template held by the asset database) into
// a live scene. References that point inside the cloned tree are remapped to the clone; all other
// references are kept. The clone's hooks then run as for any new object: Awake and OnEnable at
// once, parent first; Start before its first Update.
#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// Clone without running hooks (the tree is left under construction in `scene`).
GameObject* CloneTree(const GameObject& original, Scene& scene, Transform* parent);

// Clone into the parent's scene (the active scene when parent is nullptr). The clone keeps the
// original's local placement under its new parent.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
// Clone placed at a world position and rotation.
GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent = nullptr);

// Clones the whole object of `original` and answers the matching component of the clone.
template <class T>
T* Instantiate(const T* original, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* original, const glm::vec3& position, const glm::quat& rotation,
               Transform* parent = nullptr);

namespace detail {
Component* MatchingComponent(const Component* original, GameObject* clone);
}

template <class T>
T* Instantiate(const T* original, Transform* parent) {
    if (!original) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return Instantiate(static_cast<const GameObject*>(original), parent);
    } else {
        GameObject* clone = Instantiate(original->gameObject(), parent);
        return static_cast<T*>(detail::MatchingComponent(original, clone));
    }
}

template <class T>
T* Instantiate(const T* original, const glm::vec3& position, const glm::quat& rotation,
               Transform* parent) {
    if (!original) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return Instantiate(static_cast<const GameObject*>(original), position, rotation, parent);
    } else {
        GameObject* clone = Instantiate(original->gameObject(), position, rotation, parent);
        return static_cast<T*>(detail::MatchingComponent(original, clone));
    }
}

}  // namespace engine
