// GameObject: a named node of a scene with an active flag, a Transform and an ordered list of
// components. Owned by its scene; create with Scene::CreateGameObject, remove with Destroy.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    std::string name;
    int layer = 0;

    Transform* transform() const { return _transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Activating runs Awake (first time) and OnEnable below; deactivating runs OnDisable and stops
    // the wait routines of every component below.
    void SetActive(bool active);

    // Adds a component; in a live scene on an active object its Awake and OnEnable run at once.
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    // The components in order; index 0 is always the Transform.
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first in child order. Inactive objects are
    // skipped (with everything below them) unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : _transform->children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // This object, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = _transform; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

private:
    friend class Scene;
    friend class Transform;

    // The component as a T, or nullptr. A final type has no subtypes, so its exact type answers;
    // lookups run many times a frame, and the general cast walks the tree of base classes.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    friend class Component;

    explicit GameObject(Scene* scene, std::string objectName);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        for (Transform* child : _transform->children())
            child->gameObject()->CollectInChildren(out, includeInactive);
    }
    // Recomputes activeInHierarchy below this object after a change of the active flag or parent.
    void PropagateActive();

    Scene* _scene;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _constructing = false;  // hooks wait until the tree it belongs to is complete
    bool _destroying = false;
    bool _pendingDestroy = false;
    size_t _sceneIndex = 0;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
