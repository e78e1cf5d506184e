// The scene registry, the quit/destroy distinction and delayed callbacks of the base component.
#include <gtest/gtest.h>

#include "game/core/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Game.h"
#include "game/core/ResourcesManager.h"
#include "game/player/Player.h"
#include "tests/game/GameTestSupport.h"

using namespace game;
using engine::GameObject;

namespace {

// Exercises the static references through which behaviours find the scene's shared managers, and
// the timing of their teardown hook and delayed callbacks. Objects are either built under
// construction and woken by FinishConstruction, or created live, where adding a component already
// counts as its creation. Time moves only through scene.Tick, so a delay in seconds is spanned by
// counting frames of 1/60 s. Cleanup, and the Spy derived from it, count calls of
// OnDestroyNotQuitting.
class Cleanup : public MVBehaviour {
public:
    int notQuitting = 0;
    void OnDestroyNotQuitting() override { ++notQuitting; }
};

class Registry : public ::testing::Test {
protected:
    test_support::GameTestEnvironment env;
    engine::Scene& scene = *env.scene;

    // Objects are built first and woken together, as a loaded scene is.
    template <class T>
    T* Build(GameObject* o) {
        return o->AddComponent<T>();
    }
};

TEST_F(Registry, FirstCreationFillsItFromRootsInSceneOrderIncludingInactiveObjects) {
    GameObject* a = scene.CreateUnderConstruction("A");
    // The inactive object sits under A, so the search has to go down into children and take
    // inactive ones too, or GAME would end up as the component on C.
    GameObject* hidden = scene.CreateUnderConstruction("Hidden", a->transform());
    hidden->SetActive(false);
    auto* game = Build<Game>(hidden);
    auto* data = Build<DataManager>(a);
    GameObject* b = scene.CreateUnderConstruction("B");
    auto* res = Build<ResourcesManager>(b);
    auto* player = Build<Player>(b);
    auto* cam = Build<Cam>(scene.CreateUnderConstruction("Cam", b->transform()));
    GameObject* c = scene.CreateUnderConstruction("C");
    Build<Game>(c);  // a second one after the registry is complete: never chosen
    GameObject* probe = scene.CreateUnderConstruction("Probe");
    Build<Cleanup>(probe);

    EXPECT_FALSE(MVBehaviour::IsInit());
    // Only A and its child are finished here. B, its child Cam, C and Probe are still under
    // construction, so the checks below also show that the search reaches objects that have not
    // been woken.
    scene.FinishConstruction(a);
    EXPECT_TRUE(MVBehaviour::IsInit()) << "the first creation searched the whole scene";
    EXPECT_EQ(MVBehaviour::GAME.Get(), game) << "found on an inactive object";
    EXPECT_EQ(MVBehaviour::DATAMANAGER.Get(), data);
    EXPECT_EQ(MVBehaviour::RESOURCESMANAGER.Get(), res);
    EXPECT_EQ(MVBehaviour::PLAYER.Get(), player);
    EXPECT_EQ(MVBehaviour::CAM.Get(), cam);
    EXPECT_FALSE(MVBehaviour::MVMANAGER) << "the framework root is never searched for";
}

TEST_F(Registry, MissingEntryIsSearchedAgainAndTheFrameworkRootFollowsItsInstance) {
    GameObject* a = scene.CreateUnderConstruction("A");
    Build<Game>(a);
    Build<DataManager>(a);
    Build<ResourcesManager>(a);
    Build<Player>(a);
    scene.FinishConstruction(a);
    EXPECT_FALSE(MVBehaviour::IsInit()) << "no Cam yet";

    // This object is live, so AddComponent itself is the creation that fills the one entry still
    // empty; no tick is needed.
    GameObject* cam = scene.CreateGameObject("Cam");
    auto* c = cam->AddComponent<Cam>();
    EXPECT_EQ(MVBehaviour::CAM.Get(), c) << "its own creation searched again";

    auto* root = scene.CreateGameObject("MV")->AddComponent<MVManager>();
    EXPECT_EQ(MVBehaviour::MVMANAGER.Get(), root);
    scene.DestroyImmediate(cam);
    EXPECT_FALSE(MVBehaviour::CAM) << "a destroyed entry reads as none";
    auto* again = scene.CreateGameObject("Cam2")->AddComponent<Cam>();
    EXPECT_EQ(MVBehaviour::CAM.Get(), again);
}

TEST_F(Registry, QuittingSkipsOnDestroyNotQuittingWhileADestructionDuringPlayRunsItOnce) {
    auto* quitter = scene.CreateGameObject("q")->AddComponent<Cleanup>();
    auto* victim = scene.CreateGameObject("v")->AddComponent<Cleanup>();
    int victimCalls = 0;
    struct Spy : Cleanup {
        // Has no initial value: point it at a counter before the object can be destroyed.
        int* calls;
        void OnDestroyNotQuitting() override { ++*calls; }
    };
    auto* spy = scene.CreateGameObject("s")->AddComponent<Spy>();
    spy->calls = &victimCalls;
    scene.Destroy(spy->gameObject());
    // The count is read after a tick, which leaves room for a destruction that is carried out at
    // the end of the frame.
    scene.Tick(1 / 60.f);
    EXPECT_EQ(victimCalls, 1);

    int quitCalls = 0;
    auto* quitSpy = scene.CreateGameObject("qs")->AddComponent<Spy>();
    quitSpy->calls = &quitCalls;
    scene.Quit();
    EXPECT_EQ(quitCalls, 0);
    (void)quitter;
    (void)victim;
}

TEST_F(Registry, InvokeCallbackFollowsGameTimeOrRealTimeAndDiesWithItsOwner) {
    auto* frozen = scene.CreateGameObject("f")->AddComponent<Cleanup>();
    auto* owner = scene.CreateGameObject("o")->AddComponent<Cleanup>();
    int frozenCalls = 0, realCalls = 0, ownerCalls = 0;
    // With the scale at 0, the 180 frames below are 3 s of real time and no game time, so of two 2
    // s delays only the real-time one comes due.
    scene.time().timeScale = 0;
    frozen->InvokeCallback(2, [&] { ++frozenCalls; });
    frozen->InvokeCallback(
        2, [&] { ++realCalls; }, true);
    for (int i = 0; i < 60 * 3; ++i) scene.Tick(1 / 60.f);
    EXPECT_EQ(frozenCalls, 0);
    EXPECT_EQ(realCalls, 1);

    scene.time().timeScale = 1;
    owner->InvokeCallback(2, [&] { ++ownerCalls; });
    // One second of the two passes before the owner goes. The 120 frames after it bring the total
    // to 3 s, well past the moment the callback was due.
    for (int i = 0; i < 60; ++i) scene.Tick(1 / 60.f);
    scene.Destroy(owner->gameObject());
    for (int i = 0; i < 120; ++i) scene.Tick(1 / 60.f);
    EXPECT_EQ(ownerCalls, 0);
}

}  // namespace
