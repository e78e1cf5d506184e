// The order in which the scene calls component hooks, and what destruction and quitting do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Probe components append lines such as "b.Awake" to one shared journal, and the lifecycle tests
// compare it with the hook order they expect. Trees are mostly built with CreateUnderConstruction,
// given labelled probes and then released by FinishConstruction, because a component added to a
// live object wakes before its label can be set. Several tests clear the journal midway so that
// only the hooks of the next step are compared. The later tests leave the journal alone and check
// references, parenting, angle helpers and component lookup by type.
std::vector<std::string> journal;

class Probe : public Component {
public:
    std::string label;
    // The Instantiate test expects the clone to journal "tpl.Awake", so the label must reach a
    // copy before its Awake runs.
    void Fields(FieldVisitor& v) override { v("label", label); }
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void FixedUpdate() override { journal.push_back(label + ".FixedUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
    void OnApplicationQuit() override { journal.push_back(label + ".OnApplicationQuit"); }
};

// The label is set only after AddComponent returns, so a hook run inside that call would journal
// as ".Awake". Callers therefore pass an object that is under construction or inactive.
Probe* AddProbe(GameObject* o, const std::string& label) {
    auto* p = o->AddComponent<Probe>();
    p->label = label;
    return p;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Instance().Register<Probe>("LifecycleProbe");
        // The journal is global while the scene is new for each test, so lines left by an earlier
        // test or its scene's teardown must go first.
        journal.clear();
    }
    Scene scene;
};

TEST_F(Lifecycle, AddedComponentAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject* o = scene.CreateGameObject("o");
    // Awake ran before the label was set: use a constructed tree instead for labels.
    journal.clear();
    GameObject* built = scene.CreateUnderConstruction("b");
    AddProbe(built, "b");
    EXPECT_TRUE(journal.empty()) << "no hook while under construction";
    scene.FinishConstruction(built);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    journal.clear();
    // A tick of 0.02 yields one FixedUpdate here, between Start and Update. Tests that tick 0.001
    // expect none, which keeps their sequences shorter.
    scene.Tick(0.02f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"b.Start", "b.FixedUpdate", "b.Update", "b.LateUpdate"}));
    (void)o;
}

TEST_F(Lifecycle, TreeAwakesParentFirstAfterEveryObjectExists) {
    GameObject* root = scene.CreateUnderConstruction("root");
    GameObject* child = scene.CreateUnderConstruction("child", root->transform());
    AddProbe(root, "root");
    AddProbe(child, "child");
    // Finishing the root releases the child as well. Awake and OnEnable run as a pair for each
    // component, so the root's OnEnable runs while the child has not yet woken.
    scene.FinishConstruction(root);
    EXPECT_EQ(journal, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake",
                                                 "child.OnEnable"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForActivationBeforeAwake) {
    GameObject* o = scene.CreateUnderConstruction("o");
    AddProbe(o, "o");
    o->SetActive(false);
    scene.FinishConstruction(o);
    scene.Tick(0.02f);
    EXPECT_TRUE(journal.empty());
    o->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
    journal.clear();
    // Awake happens once, so switching off and on again adds only OnDisable and OnEnable. Start is
    // absent because no tick has run since the object became active.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"o.OnDisable", "o.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    GameObject* o = scene.CreateUnderConstruction("o");
    Probe* p = AddProbe(o, "o");
    // Unlike an inactive object, a disabled component on an active object still gets Awake when
    // construction finishes; OnEnable and Start are what wait.
    p->SetEnabled(false);
    scene.FinishConstruction(o);
    EXPECT_EQ(journal, (std::vector<std::string>{"o.Awake"}));
    journal.clear();
    scene.Tick(0.001f);
    EXPECT_TRUE(journal.empty());
    p->SetEnabled(true);
    scene.Tick(0.001f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"o.OnEnable", "o.Start", "o.Update", "o.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndRunsHooksOnce) {
    GameObject* parent = scene.CreateUnderConstruction("parent");
    GameObject* child = scene.CreateUnderConstruction("child", parent->transform());
    AddProbe(parent, "p");
    AddProbe(child, "c");
    scene.FinishConstruction(parent);
    // This frame uses up Start, so that the journal compared below holds only the frame in which
    // the tree is destroyed.
    scene.Tick(0.001f);
    journal.clear();

    Ref<GameObject> ref(child);
    // Destroy only requests removal: both probes still get Update and LateUpdate in the next tick.
    // Then OnDisable runs through the whole tree, parent first, before the first OnDestroy.
    scene.Destroy(parent);
    // The repeated request must not add a second set of hooks.
    scene.Destroy(parent);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    scene.Tick(0.001f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate",
                                                 "c.LateUpdate", "p.OnDisable", "c.OnDisable",
                                                 "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_TRUE(scene.roots().empty());
}

TEST_F(Lifecycle, DestroyImmediateTakesEffectAtOnce) {
    GameObject* o = scene.CreateUnderConstruction("o");
    Probe* p = AddProbe(o, "o");
    scene.FinishConstruction(o);
    // Taken before the destruction because p itself must not be used afterwards, while a Ref can
    // still be asked.
    Ref<Probe> ref(p);
    scene.DestroyImmediate(o);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.back(), "o.OnDestroy");
}

TEST_F(Lifecycle, QuitRunsEveryQuitHookBeforeAnyDestruction) {
    GameObject* a = scene.CreateUnderConstruction("a");
    GameObject* b = scene.CreateUnderConstruction("b");
    AddProbe(a, "a");
    AddProbe(b, "b");
    scene.FinishConstruction(a);
    scene.FinishConstruction(b);
    journal.clear();
    scene.Quit();
    // ASSERT rather than EXPECT, since the indexing below would read past the end of a shorter
    // journal.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "a.OnApplicationQuit");
    EXPECT_EQ(journal[1], "b.OnApplicationQuit");
    // A count of one rules out both a missed and a repeated OnDestroy, without fixing where it
    // falls after the two quit hooks.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnDestroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.OnDestroy"), 1);
    EXPECT_TRUE(scene.roots().empty());
}

TEST_F(Lifecycle, InstantiateRunsHooksAsForAnyNewObject) {
    Scene storage(Scene::Kind::Storage);
    GameObject* original = storage.CreateUnderConstruction("tpl");
    AddProbe(original, "tpl");
    storage.FinishConstruction(original);
    EXPECT_TRUE(journal.empty()) << "templates never wake";

    // Instantiate is given no scene; the clone is expected in the active one, not in the storage
    // scene that holds its original.
    Scene::SetActive(&scene);
    GameObject* clone = Instantiate(original);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->scene(), &scene);
    EXPECT_EQ(journal, (std::vector<std::string>{"tpl.Awake", "tpl.OnEnable"}));
}

// A placeholder that replaces itself while it is created, as level templates do.
class SelfRemover : public Component {
public:
    void Awake() override {
        journal.push_back("remover.Awake");
        // This destroys the component itself while its hook is still running, so the journal line
        // comes first and no member may be touched after this call.
        scene()->DestroyImmediate(gameObject());
    }
    void OnApplicationQuit() override {}
};

TEST_F(Lifecycle, AComponentMayDestroyItsOwnObjectAtOnceWhileTheTreeWakes) {
    GameObject* root = scene.CreateUnderConstruction("root");
    GameObject* placeholder = scene.CreateUnderConstruction("placeholder", root->transform());
    placeholder->AddComponent<SelfRemover>();
    AddProbe(placeholder, "after");  // never wakes: its object is gone first
    GameObject* sibling = scene.CreateUnderConstruction("sibling", root->transform());
    AddProbe(sibling, "sibling");
    scene.FinishConstruction(root);
    // "after" leaves no line at all: a component that never woke gets no OnDisable or OnDestroy
    // either. The walk still goes on to the sibling.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"remover.Awake", "sibling.Awake", "sibling.OnEnable"}));
    EXPECT_EQ(root->transform()->childCount(), 1);

    // The same through activation.
    journal.clear();
    GameObject* hidden = scene.CreateGameObject("hidden");
    // Switched off before the components are added, so that both wait and the waking happens
    // inside SetActive(true).
    hidden->SetActive(false);
    hidden->AddComponent<SelfRemover>();
    AddProbe(hidden, "hidden");
    Ref<GameObject> ref(hidden);
    hidden->SetActive(true);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal, (std::vector<std::string>{"remover.Awake"}));
}

class QuitDestroyer : public Component {
public:
    Ref<GameObject> victim;
    // An unset victim reads as null and is skipped, as is one that has already been destroyed.
    void OnApplicationQuit() override {
        if (GameObject* v = victim.Get()) scene()->DestroyImmediate(v);
    }
};

TEST_F(Lifecycle, AQuitHookMayDestroyOtherObjects) {
    GameObject* a = scene.CreateGameObject("a");
    GameObject* b = scene.CreateGameObject("b");
    // Quitting reaches a's hook with b still in the scene, so b disappears in the middle of the
    // quit. The destroyer on b has no victim.
    a->AddComponent<QuitDestroyer>()->victim = Ref<GameObject>(b);
    b->AddComponent<QuitDestroyer>();
    scene.Quit();
    EXPECT_TRUE(scene.roots().empty());
}

TEST(Refs, ReadAsNoneAfterDestructionEvenWhenTheSlotIsReused) {
    Scene scene;
    GameObject* a = scene.CreateGameObject("a");
    Ref<GameObject> ref(a);
    Ref<Transform> tref(a->transform());
    // The id is copied now because the object cannot be read once destroyed. A new object may take
    // over the slot but must get a different id, or old references would resolve to it.
    const ObjectId old = a->id();
    scene.DestroyImmediate(a);
    GameObject* b = scene.CreateGameObject("b");  // likely reuses a's slot
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    EXPECT_EQ(Object::Find(old), nullptr);
    EXPECT_NE(b->id(), old);
    EXPECT_EQ(Ref<GameObject>(b).Get(), b);
}

TEST(Hierarchy, SetParentKeepsWorldPlacementOrLocalValues) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("parent");
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    GameObject* child = scene.CreateGameObject("child");
    child->transform()->localPosition = {1, 2, 3};

    // Keeping the world placement rewrites the local one: world (1, 2, 3) under this parent
    // becomes local (-3, 2, -9).
    child->transform()->SetParent(parent->transform(), true);
    const glm::vec3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);

    // Detached and reset, because the step above changed the local position. Attaching with false
    // must then leave the local values as they are and move the child in the world.
    child->transform()->SetParent(nullptr, false);
    child->transform()->localPosition = {1, 2, 3};
    child->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(child->transform()->localPosition, glm::vec3(1, 2, 3));
    // A 90 degree turn about Y maps local +Z onto world +X.
    const glm::vec3 w = child->transform()->position();
    // Local (1, 2, 3) turned by 90 degrees about Y is (3, 2, -1); adding the parent's (10, 0, 0)
    // gives (13, 2, -1).
    EXPECT_NEAR(w.x, 10 + 3, 1e-4);
    EXPECT_NEAR(w.z, -1, 1e-4);
    EXPECT_EQ(parent->transform()->Find("child"), child->transform());
    EXPECT_EQ(child->transform()->Path(), "parent/child");
}

TEST(Hierarchy, EulerAnglesRoundTrip) {
    // The angles must come back in the same form, 350 and not -10. The last case stays just short
    // of x = 90, where y and z can no longer be told apart.
    for (glm::vec3 e : {glm::vec3(0, 0, 0), glm::vec3(30, 45, 60), glm::vec3(350, 10, 0),
                        glm::vec3(0, 270, 0), glm::vec3(89, 0, 0)}) {
        const glm::vec3 back = EulerFromQuat(QuatFromEuler(e));
        EXPECT_NEAR(back.x, e.x, 1e-2) << e.x << "," << e.y << "," << e.z;
        EXPECT_NEAR(back.y, e.y, 1e-2);
        EXPECT_NEAR(back.z, e.z, 1e-2);
    }
}

TEST(Hierarchy, DeltaAngleTakesTheShortWayRound) {
    struct Case {
        float from, to, delta;
    };
    // Results lie above -180 and up to 180 inclusive, so a half turn is positive both ways. From
    // 10 to 350 is 340, less 360 gives -20; from -720 to 30 is 750, less two turns gives 30.
    const Case cases[] = {{10, 350, -20}, {350, 10, 20},  {0, 180, 180}, {0, -180, 180},
                          {0, 540, 180},  {-720, 30, 30}, {90, 90, 0},   {359, 1, 2}};
    for (const Case& c : cases)
        EXPECT_NEAR(DeltaAngle(c.from, c.to), c.delta, 1e-4) << c.from << " to " << c.to;
}

class Vehicle : public Component {};
// Both a concrete type and a base, so a lookup by Car has to match Car and RaceCar alike.
class Car : public Vehicle {};
class Truck final : public Vehicle {};
class RaceCar final : public Car {};

TEST(Hierarchy, ComponentLookupsByTypeFindExactTypesAndSubtypes) {
    Scene scene;
    GameObject* o = scene.CreateGameObject("garage");
    auto* car = o->AddComponent<Car>();
    auto* race = o->AddComponent<RaceCar>();
    auto* truck = o->AddComponent<Truck>();
    EXPECT_EQ(o->GetComponent<Vehicle>(), car) << "the first of any kind below";
    EXPECT_EQ(o->GetComponent<Car>(), car);
    EXPECT_EQ(o->GetComponent<RaceCar>(), race);
    EXPECT_EQ(o->GetComponent<const Truck>(), truck);
    // Matches come back in the order the components were added, whatever their depth in the class
    // tree.
    EXPECT_EQ(o->GetComponents<Vehicle>(), (std::vector<Vehicle*>{car, race, truck}));
    EXPECT_EQ(o->GetComponents<Car>(), (std::vector<Car*>{car, race}));
    EXPECT_EQ(o->GetComponents<Truck>(), std::vector<Truck*>{truck});
    EXPECT_EQ(scene.CreateGameObject("empty")->GetComponent<Truck>(), nullptr);
}

TEST(Hierarchy, DeactivatingAParentDisablesTheWholeSubtree) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("parent");
    GameObject* child = scene.CreateGameObject("child", parent->transform());
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // By default the search skips inactive objects, including the one it is called on. Passing
    // true includes them, and the search begins with the parent itself.
    EXPECT_EQ(parent->GetComponentInChildren<Transform>(), nullptr);
    EXPECT_EQ(parent->GetComponentInChildren<Transform>(true), parent->transform());
    // The child's own flag stayed set throughout, so it becomes active again without being
    // touched.
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
}

}  // namespace
