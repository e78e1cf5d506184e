/*
 * Carries out what a component does through its object and scene: switching on and off, and
 * queueing delayed work. Routines and named calls wait in lists held by the scene, each tagged
 * with a Ref to its owner, and cancelling a named call empties that Ref. The object pointer is
 * followed without a null check, so a component must be attached to a GameObject before it is
 * switched or given work.
 */
#include "engine/core/Component.h"

#include <spdlog/spdlog.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform* Component::transform() const {
    return _gameObject->transform();
}
Scene* Component::scene() const {
    return _gameObject->scene();
}
const Time& Component::time() const {
    return _gameObject->scene()->time();
}

std::string_view Component::typeName() const {
    // typeid on a polymorphic object gives its most derived type, so a call through a base pointer
    // still finds the subclass.
    const ComponentType* type = ComponentRegistry::Instance().Find(typeid(*this));
    return type ? std::string_view(type->name) : std::string_view("Component");
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    Scene::HierarchyChanged();
    Scene* s = scene();
    if (enabled) s->_startsMayBeDue = true;
    // The flag is already stored at this point, so a change made while hooks cannot run is kept
    // and only the hook call is left out.
    if (!s->live() || _gameObject->_constructing || !_gameObject->activeInHierarchy() || !_awake)
        return;
    if (enabled) {
        if (!_enableCalled) {
            // Set before the hook runs: if OnEnable disables this component, the nested call sees
            // the mark and runs the matching OnDisable.
            _enableCalled = true;
            OnEnable();
        }
    } else if (_enableCalled) {
        _enableCalled = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _awake && _gameObject->activeInHierarchy();
}

bool Component::CallOperation(std::string_view name) {
    OperationFinder finder(name);
    Operations(finder);
    if (!finder.found()) return false;
    finder.found()();
    return true;
}

RoutineHandle Component::StartRoutine(float delay, std::function<void()> callback, bool unscaled) {
    Scene* s = scene();
    if (!s->live()) return {};
    // A routine belongs to an active object; one started on an inactive object would be stopped
    // at once, so it is not started at all.
    if (!_gameObject->activeInHierarchy() || _destroying) return {};
    const double now = unscaled ? s->_time.unscaledTime : s->_time.time;
    const uint64_t handle = s->_nextRoutine++;
    // The due time is absolute on the chosen clock: a delay of 2 started at 10 falls due at 12.
    s->_routines.push_back({handle, Ref<Component>(this), now + delay, unscaled,
                            s->_time.frameCount, std::move(callback)});
    return {handle};
}

void Component::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    // The owner test stops a component from cancelling another's routine. Emptying the Ref instead
    // of erasing keeps positions in the list valid.
    for (auto& r : scene()->_routines)
        if (r.handle == handle.value && r.owner.Get() == this) r.owner.Reset();
}

void Component::StopAllRoutines() {
    scene()->StopRoutinesOf(this);
}

void Component::Invoke(std::string_view name, float delay) {
    Scene* s = scene();
    if (!s->live()) return;
    // Looked up now so that a wrong name is reported at the call; only the name is queued, not the
    // operation.
    OperationFinder finder(name);
    Operations(finder);
    if (!finder.found()) {
        spdlog::warn("Invoke: {} on '{}' has no operation named '{}'", typeName(),
                     transform()->Path(), name);
        return;
    }
    s->_invokes.push_back(
        {Ref<Component>(this), std::string(name), s->_time.time + delay, s->_time.frameCount});
}

void Component::CancelInvoke() {
    for (auto& i : scene()->_invokes)
        if (i.owner.Get() == this) i.owner.Reset();
}

void Component::CancelInvoke(std::string_view name) {
    for (auto& i : scene()->_invokes)
        if (i.owner.Get() == this && i.name == name) i.owner.Reset();
}

bool Component::IsInvoking(std::string_view name) const {
    // A cancelled call no longer counts, because its emptied owner cannot equal this component.
    for (const auto& i : scene()->_invokes)
        if (i.owner.Get() == this && i.name == name) return true;
    return false;
}

}  // namespace engine
