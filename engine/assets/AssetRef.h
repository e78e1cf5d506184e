// AssetRef<T>: a reference to a template by asset path ({"asset": "Monsters/Monster4"} in
// content). It is resolved lazily, on first use, through the current asset database, so
// templates may refer to each other in cycles (a form and its next form). T is GameObject (the
// template's root), Transform, or a component type found on the root.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class AssetRefBase {
public:
    AssetRefBase() = default;
    explicit AssetRefBase(std::string assetPath) : path(std::move(assetPath)) {}

    std::string path;  // empty: no template

    bool empty() const { return path.empty() && !_root; }
    // The template's root object, loading the asset on first use; nullptr when there is none.
    GameObject* Root() const;

protected:
    // Takes an already loaded template object (its root is remembered, its path looked up).
    void SetTemplate(const Object* templateObject, GameObject* root);
    mutable Ref<GameObject> _root;
};

template <class T>
class AssetRef : public AssetRefBase {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    explicit AssetRef(std::string assetPath) : AssetRefBase(std::move(assetPath)) {}
    // From a template already in hand (a catalogue entry): `t` must sit on a template's root.
    AssetRef(T* t) {
        if (!t) return;
        if constexpr (std::is_same_v<T, GameObject>)
            SetTemplate(t, t);
        else
            SetTemplate(t, t->gameObject());
    }

    T* Get() const {
        GameObject* root = Root();
        if (!root) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return root;
        else if constexpr (std::is_same_v<T, Transform>)
            return root->transform();
        else
            return root->GetComponent<T>();
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.Get() == b.Get(); }
};

}  // namespace engine
