// Scene: owns game objects and runs the frame loop over their components.
//
// A live scene runs hooks; a storage scene (the asset database's templates) only holds objects as
// data: nothing in it is ever awake. One live scene is the active one; game code that asks for
// "the scene" gets it.
//
// One frame (Tick), in this order:
//   0. each system's BeginFrame (touches and gestures);
//   1. Start of every component that is enabled and active and has not started;
//   2. fixed steps of fixedDeltaTime, as many as the elapsed scaled time asks: FixedUpdate, then
//      each system's FixedStep (physics and its contact callbacks);
//   3. Update;
//   4. wait routines and named delayed calls that are due;
//   5. each system's PostUpdate (tweens);
//   6. LateUpdate;
//   7. end-of-frame destructions (Destroy).
// Rendering happens outside, after Tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace engine {

class Scene;

// A per-scene service driven by the frame loop (physics, tweens, audio...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Start of a frame, after the clock moved and before any Start or Update (input, gestures).
    virtual void BeginFrame(Scene&) {}
    virtual void FixedStep(Scene&, float /*dt*/) {}
    virtual void PostUpdate(Scene&) {}
    virtual void EndFrame(Scene&) {}
    // A game object is about to be freed (after its OnDestroy hooks).
    virtual void OnObjectDestroyed(GameObject&) {}
};

class Scene {
public:
    enum class Kind { Live, Storage };

    explicit Scene(Kind kind = Kind::Live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The active live scene: the most recently created one still alive, unless set otherwise.
    static Scene* Active();
    // Goes up whenever any object gets a new parent, gains or loses a component, or a component
    // is switched on or off: answers derived from the hierarchy can be kept until it moves.
    static uint64_t hierarchyVersion() { return _hierarchyVersion; }
    // Goes up whenever an object is switched on or off in the hierarchy (some are every frame,
    // so this is kept apart): answers that skip inactive objects depend on it too.
    static uint64_t activationVersion() { return _activationVersion; }
    static void HierarchyChanged() { ++_hierarchyVersion; }
    static void SetActive(Scene* scene);

    Kind kind() const { return _kind; }
    bool live() const { return _kind == Kind::Live; }

    // New active object, child of `parent` (root when nullptr), placed at the parent's origin.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // Builds a tree without running hooks; FinishConstruction then runs Awake/OnEnable over it,
    // parent first, once every object and component of the tree exists.
    GameObject* CreateUnderConstruction(std::string name, Transform* parent = nullptr);
    void FinishConstruction(GameObject* root);

    const std::vector<GameObject*>& roots() const { return _roots; }
    // Every object, scene order (roots in order, each depth first).
    std::vector<GameObject*> AllObjects() const;
    // First object with this path of names from a root ("Canvas/MenuHome"), or nullptr.
    GameObject* Find(std::string_view path) const;

    // Destroy at the end of the current frame; DestroyImmediate at once. Destroying an object
    // destroys everything below it. Both run OnDisable then OnDestroy once per awake component.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);

    // Application exit: OnApplicationQuit on every awake component, then everything is destroyed.
    void Quit();
    bool quitting() const { return _quitting; }

    // One frame; `unscaledDelta` is the real time since the previous frame.
    void Tick(float unscaledDelta);

    // What a frame walks (tests, benchmarks): the components listed for Update (those whose
    // Update is not known to be the empty default), the awake components waiting to start, and
    // how many times the waiting ones have been looked over.
    size_t updateListLength() const {
        return _tickers[Component::UPDATE].size() - _nullTickers[Component::UPDATE];
    }
    size_t waitingToStart() const { return _unstarted.size() - _nullUnstarted; }
    uint64_t startScans() const { return _startScans; }

    Time& time() { return _time; }
    const Time& time() const { return _time; }

    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        const size_t id = SystemTypeId<T>();
        if (_systemsByType.size() <= id) _systemsByType.resize(id + 1, nullptr);
        _systemsByType[id] = raw;
        _systems.push_back(std::move(system));
        return raw;
    }
    // Systems are looked up many times a frame: by a small per-type number, not a hash.
    template <class T>
    T* GetSystem() const {
        const size_t id = SystemTypeId<T>();
        return id < _systemsByType.size() ? static_cast<T*>(_systemsByType[id]) : nullptr;
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct Routine {
        uint64_t handle;
        Ref<Component> owner;
        double due;
        bool unscaled;
        uint64_t frame;  // frame that started it: never runs in that frame
        std::function<void()> callback;
    };
    struct PendingInvoke {
        Ref<Component> owner;
        std::string name;
        double due;
        uint64_t frame;
    };

    void AddRoot(GameObject* object, int index = -1);
    void RemoveRoot(GameObject* object);
    // Awake + OnEnable for a component whose object just became (or is) active.
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component);
    void RunStarts();
    void RunRoutines();
    void FreeObject(GameObject* object);
    void DestroyTree(GameObject* object);
    void StopRoutinesOf(const Component* component);
    void RemoveBehaviour(Component* component);
    void CompactTickers();

    Kind _kind;
    Time _time;
    double _fixedAccumulator = 0;
    bool _quitting = false;
    static inline uint64_t _hierarchyVersion = 0;
    static inline uint64_t _activationVersion = 0;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
    // Awake components in awake order, one list per per-frame hook: a component leaves a list
    // once its hook turns out to be the empty default, so a frame walks only the components that
    // do something in it. Null where one left or was removed, until the end of the frame.
    std::vector<Component*> _tickers[Component::HOOK_COUNT];
    size_t _nullTickers[Component::HOOK_COUNT] = {};
    // Awake components that have not started, in awake order (null where one started or left).
    std::vector<Component*> _unstarted;
    size_t _nullUnstarted = 0;
    // Something was awakened, enabled or activated since the last look at `_unstarted`: until
    // then every component waiting there is known to be switched off, so none can start.
    bool _startsMayBeDue = false;
    uint64_t _startScans = 0;
    std::vector<Routine> _routines;
    std::vector<PendingInvoke> _invokes;
    uint64_t _nextRoutine = 1;
    std::vector<Ref<Object>> _pendingDestroy;
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    std::vector<SceneSystem*> _systemsByType;  // by SystemTypeId

    static size_t NextSystemTypeId();
    template <class T>
    static size_t SystemTypeId() {
        static const size_t id = NextSystemTypeId();
        return id;
    }
};

// Destroys through the object's own scene.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);

}  // namespace engine
