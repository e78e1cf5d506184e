/*
 * Owns the objects of a scene and drives their components through awakening, starting, ticking and
 * destruction. Awakening enters a component in the per-hook lists and the unstarted list;
 * RunStarts later starts it, and from then on it is ticked while enabled and active. Hooks may
 * create or destroy things while a list is being walked, so removal blanks a slot with null and
 * the lists are compacted only after the walk. Destroy merely queues its target, and the end of
 * Tick carries the queue out through DestroyImmediate.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>

#include <spdlog/spdlog.h>

namespace engine {

// SystemTypeId calls this once per system type, so the numbers are shared by all scenes. A scene
// that lacks some type just has a null entry at that index in _systemsByType.
size_t Scene::NextSystemTypeId() {
    static std::atomic<size_t> next{0};
    return next++;
}

namespace {
Scene* activeScene = nullptr;
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> scenes;
    return scenes;
}
}  // namespace

Scene::Scene(Kind kind) : _kind(kind) {
    if (live()) {
        LiveScenes().push_back(this);
        activeScene = this;
    }
}

Scene::~Scene() {
    // Tear down the way a closing application does, so that no hook sees a half-freed scene.
    if (live() && !_quitting) Quit();
    while (!_roots.empty()) DestroyImmediate(_roots.back());
    // Systems go after the objects because FreeObject still reports each freed object to them.
    _systems.clear();
    if (live()) {
        auto& scenes = LiveScenes();
        scenes.erase(std::find(scenes.begin(), scenes.end(), this));
        // Creation order is kept in the list, so the last entry is the most recently created scene
        // still alive.
        if (activeScene == this) activeScene = scenes.empty() ? nullptr : scenes.back();
    }
}

Scene* Scene::Active() {
    return activeScene;
}
void Scene::SetActive(Scene* scene) {
    activeScene = scene;
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    GameObject* object = CreateUnderConstruction(std::move(name), parent);
    object->_constructing = false;
    return object;
}

// The object is linked into the tree but stays marked as under construction, and no hook runs
// here. A parent from another scene is refused and the object becomes a root instead.
GameObject* Scene::CreateUnderConstruction(std::string name, Transform* parent) {
    if (parent && parent->gameObject()->scene() != this) {
        spdlog::error("CreateGameObject: parent '{}' belongs to another scene", parent->Path());
        parent = nullptr;
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* object = owned.get();
    // Remembers the position in _objects so that FreeObject can remove the object without a
    // search.
    object->_sceneIndex = _objects.size();
    object->_constructing = true;
    _objects.push_back(std::move(owned));
    if (parent) {
        object->_transform->_parent = parent;
        parent->_children.push_back(object->_transform);
        HierarchyChanged();
        object->_activeInHierarchy = parent->gameObject()->_activeInHierarchy;
    } else {
        AddRoot(object);
    }
    return object;
}

void Scene::FinishConstruction(GameObject* root) {
    // Collect first: Awake may destroy or add objects of this very tree.
    std::vector<Ref<GameObject>> tree;
    // Children are pushed in reverse so that they pop in sibling order: for children A, B the
    // stack takes B then A, and A's whole subtree is visited before B.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->_constructing = false;
        tree.emplace_back(o);
        const auto& children = o->_transform->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    // activeInHierarchy was left as the parent's while building; settle it before any hook runs.
    for (auto& ref : tree) {
        // The tree is listed parent first, so a parent's flag is already final when its children
        // read it.
        GameObject* o = ref.Get();
        const Transform* p = o->_transform->parent();
        o->_activeInHierarchy = o->_activeSelf && (!p || p->gameObject()->_activeInHierarchy);
    }
    if (!live()) return;
    for (auto& ref : tree) {
        // The Ref and the bounds are read again for each component, so the loop ends if a hook
        // destroys or deactivates the object, and it also reaches components that a hook appends.
        for (size_t i = 0;; ++i) {
            GameObject* o = ref.Get();  // a hook may have destroyed it
            if (!o || !o->_activeInHierarchy || o->_destroying || i >= o->_components.size()) break;
            ActivateComponent(o->_components[i].get());
        }
    }
}

// Awake runs once in a component's life, while OnEnable can run again after each OnDisable. The
// _enableCalled flag pairs the two and is set before the hook, so a nested call cannot run
// OnEnable twice.
void Scene::ActivateComponent(Component* c) {
    if (c->_destroying) return;
    if (dynamic_cast<Transform*>(c)) return;
    const Ref<Component> alive(c);
    if (!c->_awake) {
        c->_awake = true;
        for (int h = 0; h < Component::HOOK_COUNT; ++h) {
            // Registration comes before Awake, so if Awake destroys the component, RemoveBehaviour
            // finds its slots and blanks them. The component joins every hook list here, and Tick
            // drops it from those whose hook proves unused.
            c->_tickIndex[h] = _tickers[h].size();
            _tickers[h].push_back(c);
        }
        c->_startIndex = _unstarted.size();
        _unstarted.push_back(c);
        _startsMayBeDue = true;
        c->Awake();
        // Awake may have deactivated, disabled or destroyed it (even at once, object and all).
        if (!alive || c->_destroying || !c->_gameObject->_activeInHierarchy) return;
    }
    if (c->_enabled && !c->_enableCalled) {
        c->_enableCalled = true;
        c->OnEnable();
    }
}

void Scene::DeactivateComponent(Component* c) {
    // Only wait routines are stopped; named calls waiting in _invokes stay queued.
    StopRoutinesOf(c);
    if (c->_enableCalled) {
        c->_enableCalled = false;
        c->OnDisable();
    }
}

void Scene::RemoveBehaviour(Component* c) {
    for (int h = 0; h < Component::HOOK_COUNT; ++h) {
        const size_t i = c->_tickIndex[h];
        // Slots are blanked, not erased, because a frame may be walking the list and the other
        // components' stored indices must stay right. An index of SIZE_MAX means not listed and
        // fails the size test.
        if (i < _tickers[h].size() && _tickers[h][i] == c) {
            _tickers[h][i] = nullptr;
            ++_nullTickers[h];
        }
        c->_tickIndex[h] = SIZE_MAX;
    }
    if (c->_startIndex < _unstarted.size() && _unstarted[c->_startIndex] == c) {
        _unstarted[c->_startIndex] = nullptr;
        ++_nullUnstarted;
    }
    c->_startIndex = SIZE_MAX;
}

void Scene::CompactTickers() {
    for (int h = 0; h < Component::HOOK_COUNT; ++h) {
        auto& list = _tickers[h];
        // Compacts only when more than 64 slots are null and they exceed a quarter of the list.
        // With 100 nulls, a list of 300 is compacted (400 > 300) but a list of 500 waits (400 <=
        // 500).
        if (_nullTickers[h] <= 64 || _nullTickers[h] * 4 <= list.size()) continue;
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->_tickIndex[h] = i;
        _nullTickers[h] = 0;
    }
}

void Scene::StopRoutinesOf(const Component* component) {
    // Clearing the owner is enough: RunRoutines skips entries without one and erases them after
    // its loop. Erasing here would shift the entries under that loop when a callback leads to this
    // call.
    for (auto& r : _routines)
        if (r.owner.Get() == component) r.owner.Reset();
}

void Scene::AddRoot(GameObject* object, int index) {
    if (index < 0 || index > static_cast<int>(_roots.size()))
        _roots.push_back(object);
    else
        _roots.insert(_roots.begin() + index, object);
}

void Scene::RemoveRoot(GameObject* object) {
    auto it = std::find(_roots.begin(), _roots.end(), object);
    if (it != _roots.end()) _roots.erase(it);
}

// Walks down from the roots because _objects is not in scene order: FreeObject moves its last
// entry into the gap.
std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_objects.size());
    std::vector<GameObject*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        const auto& children = o->_transform->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    return out;
}

GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : _roots) {
        if (root->name != first) continue;
        if (slash == std::string_view::npos) return root;
        // If the rest of the path is not found below this root, the search goes on to later roots
        // with the same name. For "A/B/C" the root must be "A" and "B/C" is looked up under it.
        if (Transform* t = root->_transform->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->_pendingDestroy || object->_destroying) return;
    object->_pendingDestroy = true;
    _pendingDestroy.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->_destroying) return;
    // A component may be queued twice. Once the first entry has destroyed it, the second Ref reads
    // as null and is skipped.
    _pendingDestroy.emplace_back(component);
}

void Scene::DestroyImmediate(Component* c) {
    if (!c || c->_destroying) return;
    if (dynamic_cast<Transform*>(c)) {
        spdlog::error("Destroy: the Transform of '{}' cannot be removed; destroy the object",
                      c->transform()->Path());
        return;
    }
    // Marked before the hooks run, so a hook that destroys the same component again returns at the
    // top.
    c->_destroying = true;
    if (c->_enableCalled) {
        c->_enableCalled = false;
        c->OnDisable();
    }
    if (c->_awake) c->OnDestroy();
    GameObject* o = c->_gameObject;
    // Looked up only after the hooks, since they may add or remove components and so invalidate an
    // earlier iterator.
    auto it = std::find_if(o->_components.begin(), o->_components.end(),
                           [c](const auto& p) { return p.get() == c; });
    // Must come before the erase, which frees the component while the lists still hold raw
    // pointers to it. Its routines need no such step, as their Refs read null from then on.
    RemoveBehaviour(c);
    if (it != o->_components.end()) o->_components.erase(it);
    HierarchyChanged();
}

void Scene::DestroyImmediate(GameObject* object) {
    if (!object || object->_destroying) return;
    DestroyTree(object);
}

// Runs the hooks over the whole tree before anything is freed, so they can still reach parents,
// children and sibling components. Marking every object first turns a DestroyImmediate call on any
// of them from a hook into a no-op.
void Scene::DestroyTree(GameObject* root) {
    // Pass 1: mark the tree and switch it off, parent first.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->_destroying) continue;
        o->_destroying = true;
        tree.push_back(o);
        const auto& children = o->_transform->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            c->_destroying = true;
            if (c->_enableCalled) {
                c->_enableCalled = false;
                c->OnDisable();
            }
        }
    // Pass 2: OnDestroy, parent first; every object is still reachable while the hooks run.
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->_awake) c->OnDestroy();
        }
    // Hooks may have attached new children to the dying tree: they go with it.
    for (GameObject* o : tree)
        for (Transform* child : std::vector<Transform*>(o->_transform->children()))
            if (!child->gameObject()->_destroying) DestroyTree(child->gameObject());

    // Pass 3: unlink the root and free children first.
    if (Transform* p = root->_transform->_parent) {
        auto& list = p->_children;
        list.erase(std::find(list.begin(), list.end(), root->_transform));
        root->_transform->_parent = nullptr;
    } else {
        RemoveRoot(root);
    }
    HierarchyChanged();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) FreeObject(*it);
}

void Scene::FreeObject(GameObject* object) {
    // Systems are told first, while the object and its components are still whole.
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnObjectDestroyed(*object);
    for (auto& c : object->_components) RemoveBehaviour(c.get());
    const size_t index = object->_sceneIndex;
    // Removes in constant time by swapping with the last entry. Freeing index 2 of 5 moves the
    // object at 4 to 2 and updates its _sceneIndex; pop_back then frees the unwanted one.
    if (index != _objects.size() - 1) {
        std::swap(_objects[index], _objects.back());
        _objects[index]->_sceneIndex = index;
    }
    _objects.pop_back();
}

void Scene::Quit() {
    if (_quitting) return;
    // Set before the hooks so that a nested Quit returns at once and Tick does nothing from here
    // on.
    _quitting = true;
    const std::vector<GameObject*> all = AllObjects();
    const std::vector<Ref<GameObject>> objects(all.begin(), all.end());
    for (const auto& ref : objects)
        for (size_t i = 0;; ++i) {
            GameObject* o = ref.Get();  // a quit hook may destroy objects
            if (!o || i >= o->_components.size()) break;
            Component* c = o->_components[i].get();
            if (c->_awake && !c->_destroying) c->OnApplicationQuit();
        }
    while (!_roots.empty()) DestroyImmediate(_roots.back());
    _pendingDestroy.clear();
    _routines.clear();
    _invokes.clear();
}

void Scene::RunStarts() {
    // Loop: a Start may create components that must also start before the first Update.
    while (_startsMayBeDue) {
        _startsMayBeDue = false;
        ++_startScans;
        bool progressed = false;
        // Components awakened by a Start land beyond this count and are left to the next pass. If
        // a list of 3 grows to 4 during the pass, the loop runs again and skips the slots already
        // blanked.
        const size_t count = _unstarted.size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = _unstarted[i];
            if (!c || !c->_enabled || !c->_gameObject->_activeInHierarchy) continue;
            c->_started = true;
            // The slot is cleared before Start so that no later pass can start the component
            // twice. Nothing touches the component after Start, which may destroy it.
            _unstarted[i] = nullptr;
            ++_nullUnstarted;
            c->_startIndex = SIZE_MAX;
            progressed = true;
            c->Start();
        }
        if (!progressed || _unstarted.size() == count) break;
    }
    if (_nullUnstarted == 0) return;
    // Erasing waits until the passes are over, because RemoveBehaviour relies on the stored
    // indices while Start hooks run.
    std::erase(_unstarted, nullptr);
    for (size_t i = 0; i < _unstarted.size(); ++i) _unstarted[i]->_startIndex = i;
    _nullUnstarted = 0;
}

void Scene::RunRoutines() {
    const uint64_t frame = _time.frameCount;
    const size_t routineCount = _routines.size();
    for (size_t i = 0; i < routineCount; ++i) {
        Routine& r = _routines[i];
        // A routine started in frame 10 is first considered in frame 11, even with no delay.
        if (r.frame >= frame || !r.owner) continue;
        const double now = r.unscaled ? _time.unscaledTime : _time.time;
        // The small tolerance keeps rounding in the summed clock from delaying a due routine by a
        // frame. At time scale 0 only unscaled routines come due.
        if (now + 1e-9 < r.due) continue;
        // The callback is moved out and the owner cleared before the call: a new routine may
        // reallocate the vector, and a cleared entry cannot run again.
        auto callback = std::move(r.callback);
        r.owner.Reset();
        callback();  // may append routines: `r` is not used after this
    }
    std::erase_if(_routines, [](const Routine& r) { return !r.owner; });

    const size_t invokeCount = _invokes.size();
    for (size_t i = 0; i < invokeCount; ++i) {
        PendingInvoke& inv = _invokes[i];
        if (inv.frame >= frame || !inv.owner || _time.time + 1e-9 < inv.due) continue;
        Component* owner = inv.owner.Get();
        // Copied because the operation may queue another named call and reallocate _invokes, which
        // would leave a reference to the name dangling.
        const std::string name = inv.name;
        inv.owner.Reset();
        owner->CallOperation(name);
    }
    std::erase_if(_invokes, [](const PendingInvoke& inv) { return !inv.owner; });
}

void Scene::Tick(float unscaledDelta) {
    if (_quitting) return;
    Time& t = _time;
    // Limits a long stall and turns a negative delta into 0. With the default settings, a 2 second
    // stall counts as 1/3 second.
    t.unscaledDeltaTime = std::clamp(unscaledDelta, 0.f, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;
    ++t.frameCount;

    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->BeginFrame(*this);
    RunStarts();

    auto eachActive = [this](int h, auto&& hook) {
        const uint8_t bit = uint8_t(1u << h);
        // The count is fixed on entry, so components awakened by a hook are not visited in this
        // pass. Even those already listed are skipped until RunStarts has started them.
        const size_t count = _tickers[h].size();
        for (size_t i = 0; i < count; ++i) {
            Component* c = _tickers[h][i];
            if (!c || !c->_started || !c->_enabled || !c->_gameObject->_activeInHierarchy ||
                c->_destroying)
                continue;
            hook(c);
            // Still in its slot, so still alive (slots are not reused within a frame): a default
            // hook has now marked itself, and the component leaves this list.
            if (_tickers[h][i] == c && (c->_unusedHooks & bit)) {
                _tickers[h][i] = nullptr;
                c->_tickIndex[h] = SIZE_MAX;
                ++_nullTickers[h];
            }
        }
    };

    _fixedAccumulator += t.deltaTime;
    // The remainder carries over to later frames: 1/3 second at a step of 0.02 runs 16 steps and
    // leaves about 0.013. The tolerance absorbs rounding, and the test for a positive step
    // prevents an endless loop.
    while (_fixedAccumulator >= t.fixedDeltaTime - 1e-7 && t.fixedDeltaTime > 0) {
        _fixedAccumulator -= t.fixedDeltaTime;
        eachActive(Component::FIXED_UPDATE, [](Component* c) { c->FixedUpdate(); });
        for (size_t i = 0; i < _systems.size(); ++i)
            _systems[i]->FixedStep(*this, t.fixedDeltaTime);
    }

    eachActive(Component::UPDATE, [](Component* c) { c->Update(); });
    RunRoutines();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->PostUpdate(*this);
    eachActive(Component::LATE_UPDATE, [](Component* c) { c->LateUpdate(); });

    // End of frame: deferred destructions, including those requested by OnDestroy hooks.
    while (!_pendingDestroy.empty()) {
        // Takes the queue as a batch so that hooks can add new requests while it is walked; the
        // outer loop repeats until none are left.
        auto pending = std::move(_pendingDestroy);
        _pendingDestroy.clear();
        for (auto& ref : pending) {
            Object* o = ref.Get();
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyImmediate(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyImmediate(c);
        }
    }
    // Stored slots must not move while the hook lists are walked, so compaction waits until all
    // passes of the frame are done.
    CompactTickers();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->EndFrame(*this);
}

// Null is ignored here because the scene has to be read from the object itself.
void Destroy(GameObject* object) {
    if (object) object->scene()->Destroy(object);
}
void Destroy(Component* component) {
    if (component) component->scene()->Destroy(component);
}
void DestroyImmediate(GameObject* object) {
    if (object) object->scene()->DestroyImmediate(object);
}

}  // namespace engine
