// Component: the base of everything attached to a game object. The scene calls its hooks:
//   Awake        once, when the component first exists on an active object in a live scene;
//   OnEnable     after Awake and whenever it becomes enabled on an active object;
//   Start        once, at the start of the first frame in which it is enabled and active;
//   FixedUpdate  every physics step; Update and LateUpdate every frame (enabled and active only);
//   OnCollisionEnter when a contact between two bodies begins;
//   OnDisable    when it stops being enabled and active (also just before destruction);
//   OnDestroy    once, when it is destroyed (only if Awake ran);
//   OnApplicationQuit on every awake component when the application quits, before destruction.
// A component also owns wait routines (callbacks after a delay) and named delayed calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Operations.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class FieldVisitor;
struct Collision;
struct Time;

// Handle of a wait routine; zero is none.
struct RoutineHandle {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    Scene* scene() const;
    const Time& time() const;

    // Registered type name ("Monster"), or "Component" for an unregistered type.
    std::string_view typeName() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    // The hooks. Defaults do nothing. The per-frame defaults also note that the component's type
    // has no such hook, so the scene stops calling it (most components have none); an override
    // has no reason to call them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { _unusedHooks |= FIXED_UPDATE_HOOK; }
    virtual void Update() { _unusedHooks |= UPDATE_HOOK; }
    virtual void LateUpdate() { _unusedHooks |= LATE_UPDATE_HOOK; }
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // Every field that content can set, declared once for loading, cloning, checks and dumps.
    // Must declare the same fields, in the same order, every time it is called.
    virtual void Fields(FieldVisitor&) {}
    // Operations callable by name (delayed calls, animation events).
    virtual void Operations(OperationList&) {}
    // Content this component reads itself (beyond its declared fields), checked up front by the
    // content check: errors are appended to `errors`.
    virtual void CheckContent(std::vector<std::string>& /*errors*/) const {}
    // Faults of this component's values taken together (a fog that ends before it starts): each
    // the field it names and why. Asked once a template's or scene's values are all loaded, so
    // content with one neither loads nor passes the content check. (A rule of one field alone is
    // its FieldRule.)
    using ValueFault = std::pair<std::string, std::string>;
    virtual void ValueFaults(std::vector<ValueFault>& /*faults*/) const {}

    // Calls the operation `name`; false when this component has none of that name.
    bool CallOperation(std::string_view name);

    // Wait routine: `callback` runs once after `delay` seconds (real seconds when `unscaled`),
    // never in the frame that started it, never after this component is destroyed or its object
    // deactivated. The handle stops it early.
    RoutineHandle StartRoutine(float delay, std::function<void()> callback, bool unscaled = false);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Named delayed call: the operation `name` runs after `delay` seconds of game time.
    void Invoke(std::string_view name, float delay);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

    // Shortcuts to the owning object's lookups.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    // The per-frame hooks, as bits of `_unusedHooks` and as indices of the scene's ticker lists.
    static constexpr int FIXED_UPDATE = 0, UPDATE = 1, LATE_UPDATE = 2, HOOK_COUNT = 3;
    static constexpr uint8_t FIXED_UPDATE_HOOK = 1 << FIXED_UPDATE, UPDATE_HOOK = 1 << UPDATE,
                             LATE_UPDATE_HOOK = 1 << LATE_UPDATE;
    uint8_t _unusedHooks = 0;  // per-frame hooks found to be the empty defaults
    bool _enabled = true;
    bool _awake = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _destroying = false;
    size_t _tickIndex[HOOK_COUNT] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};  // slots in the ticker lists
    size_t _startIndex = SIZE_MAX;  // slot in the scene's list of components waiting to start
};

}  // namespace engine
