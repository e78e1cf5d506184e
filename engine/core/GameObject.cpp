/*
 * Builds an object around its Transform and keeps its combined active state in step with its
 * ancestors. A change of the object's own flag goes through PropagateActive, which recomputes that
 * state, runs the hooks of its components and then descends to the children. Hooks can alter the
 * tree during the walk, so Refs are tested again after they run.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string objectName)
    : name(std::move(objectName)), _scene(scene) {
    auto transform = std::make_unique<Transform>();
    _transform = transform.get();
    _transform->_gameObject = this;
    _components.push_back(std::move(transform));
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    PropagateActive();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    // The list owns the component before activation, so its own hooks can already find it through
    // lookups.
    _components.push_back(std::move(component));
    Scene::HierarchyChanged();
    if (_scene->live() && !_constructing && _activeInHierarchy) _scene->ActivateComponent(raw);
    return raw;
}

void GameObject::PropagateActive() {
    const Transform* parent = _transform->parent();
    const bool now = _activeSelf && (!parent || parent->gameObject()->_activeInHierarchy);
    // An unchanged result ends the walk: under an inactive parent, switching this object's own
    // flag leaves the state false and nothing below is affected.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    ++Scene::_activationVersion;
    if (now) _scene->_startsMayBeDue = true;
    // A hook may add components to this object or destroy it: index loop, and stop once gone.
    const Ref<GameObject> self(this);
    // Held in a local because a hook may destroy this object, after which its members must not be
    // read.
    Scene* scene = _scene;
    if (scene->live() && !_constructing && !_destroying) {
        for (size_t i = 0; self && i < _components.size(); ++i) {
            Component* c = _components[i].get();
            if (now)
                scene->ActivateComponent(c);
            else
                scene->DeactivateComponent(c);
        }
    }
    if (!self || _destroying) return;
    // A hook above may have moved or destroyed children; walk what is there now.
    std::vector<Ref<GameObject>> children;
    children.reserve(_transform->children().size());
    for (Transform* child : _transform->children()) children.emplace_back(child->gameObject());
    // Children destroyed or moved to another parent since the list was taken are skipped.
    for (auto& child : children)
        if (GameObject* c = child.Get(); c && c->_transform->parent() == _transform)
            c->PropagateActive();
}

}  // namespace engine
