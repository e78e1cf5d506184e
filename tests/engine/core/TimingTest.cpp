// Wait routines, named delayed calls and events: when they run and when they must not.
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// The tests read nextStep and win straight from the component, which works only while it is alive.
// A test that destroys its owner has to count through calls instead.
class Counter : public Component {
public:
    int nextStep = 0;
    int win = 0;
    int* calls = nullptr;  // also counts every call here, when set: it outlives the component
    // The strings given to ops.Add are the names that Invoke, CancelInvoke, IsInvoking and
    // CallOperation take below. A name not added here, such as "NoSuchThing", is refused. The
    // lambdas capture this, so they must not run once the component is gone.
    void Operations(OperationList& ops) override {
        ops.Add("NextStep", [this] {
            ++nextStep;
            if (calls) ++*calls;
        });
        ops.Add("LevelWin", [this] { ++win; });
    }
};

// Runs whole frames, so it can overshoot by part of a frame: 2.05 s at 1/60 s is about 123 ticks.
// The small tolerance is there so that a float sum landing a hair under the target does not cost
// one more tick. Callers still keep their limits a few frames away from the moment they test.
void Advance(Scene& scene, float seconds, float frame = 1.f / 60.f) {
    for (float t = 0; t < seconds - 1e-6f; t += frame) scene.Tick(frame);
}

// One run of a routine with a 2 s delay. runFor is in unscaled seconds, the ones passed to Tick;
// timeScale and unscaled decide how much of it the routine's clock sees.
struct RoutineCase {
    const char* name;
    float timeScale;
    bool unscaled;
    float runFor;
    bool expectCalled;
    // GoogleTest finds this through argument lookup and prints the case by name; without it a
    // failure would show the struct as raw bytes.
    friend void PrintTo(const RoutineCase& c, std::ostream* os) { *os << c.name; }
};

class RoutineTiming : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(RoutineTiming, RunsOnlyWhenItsClockHasAdvancedEnough) {
    const RoutineCase& c = GetParam();
    Scene scene;
    // Set before the routine starts, so the whole wait runs under the same scale.
    scene.time().timeScale = c.timeScale;
    auto* owner = scene.CreateGameObject("o")->AddComponent<Counter>();
    bool called = false;
    owner->StartRoutine(
        2.f, [&] { called = true; }, c.unscaled);
    Advance(scene, c.runFor);
    EXPECT_EQ(called, c.expectCalled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineTiming,
    ::testing::Values(RoutineCase{"scaled_due", 1, false, 2.05f, true},
                      RoutineCase{"scaled_early", 1, false, 1.9f, false},
                      RoutineCase{"frozen_time_never", 0, false, 10, false},
                      RoutineCase{"unscaled_ignores_frozen_time", 0, true, 2.05f, true},
                      RoutineCase{"half_speed_takes_twice_as_long", 0.5f, false, 3.9f, false},
                      RoutineCase{"half_speed_due", 0.5f, false, 4.05f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Routines, ZeroDelayRunsOnALaterFrame) {
    Scene scene;
    auto* owner = scene.CreateGameObject("o")->AddComponent<Counter>();
    scene.Tick(0.016f);
    int calls = 0;
    owner->StartRoutine(0.f, [&] { ++calls; });
    // Even with no delay the callback must not run inside StartRoutine, so a caller can finish its
    // own work first.
    EXPECT_EQ(calls, 0);
    scene.Tick(0.016f);
    EXPECT_EQ(calls, 1);
    scene.Tick(0.016f);
    EXPECT_EQ(calls, 1) << "runs once";
}

TEST(Routines, NeverRunAfterTheOwnerIsDestroyedOrDeactivated) {
    Scene scene;
    auto* destroyed = scene.CreateGameObject("a")->AddComponent<Counter>();
    auto* deactivated = scene.CreateGameObject("b")->AddComponent<Counter>();
    int calls = 0;
    destroyed->StartRoutine(2.f, [&] { ++calls; });
    deactivated->StartRoutine(2.f, [&] { ++calls; });
    Advance(scene, 1.f);
    scene.Destroy(destroyed->gameObject());
    deactivated->gameObject()->SetActive(false);
    Advance(scene, 0.5f);
    // One second of the delay was still left when the object was switched off.
    deactivated->gameObject()->SetActive(true);  // coming back does not revive the routine
    // The deactivated object is active for 1 s before and 2 s after the gap, 3 s in all, so a
    // routine that had merely been paused would have fired by now.
    Advance(scene, 2.f);
    EXPECT_EQ(calls, 0);
}

TEST(Routines, StoppedByHandle) {
    Scene scene;
    auto* owner = scene.CreateGameObject("o")->AddComponent<Counter>();
    int calls = 0;
    RoutineHandle h = owner->StartRoutine(0.1f, [&] { ++calls; });
    // The two routines add different amounts so that the sum tells which one ran: 10 means only
    // this one, 11 both, 1 the wrong one.
    owner->StartRoutine(0.1f, [&] { calls += 10; });
    owner->StopRoutine(h);
    Advance(scene, 0.5f);
    EXPECT_EQ(calls, 10);
}

TEST(NamedCalls, InvokeRunsTheOperationAndCancelStopsIt) {
    Scene scene;
    auto* c = scene.CreateGameObject("o")->AddComponent<Counter>();
    c->Invoke("NextStep", 1.5f);
    c->Invoke("LevelWin", 1.5f);
    EXPECT_TRUE(c->IsInvoking("NextStep"));
    Advance(scene, 1.0f);
    // Cancelled 1 s into a 1.5 s wait. The next second carries the clock to 2 s, past the due time
    // of both calls, so only the cancelled one may be absent.
    c->CancelInvoke("LevelWin");
    Advance(scene, 1.0f);
    EXPECT_EQ(c->nextStep, 1);
    EXPECT_EQ(c->win, 0);
    EXPECT_FALSE(c->IsInvoking("NextStep"));

    c->Invoke("NextStep", 0.5f);
    c->Invoke("LevelWin", 0.5f);
    // Without a name it drops every pending call of this component. nextStep therefore stays at
    // the 1 it reached in the first half.
    c->CancelInvoke();
    Advance(scene, 1.0f);
    EXPECT_EQ(c->nextStep, 1);
    EXPECT_EQ(c->win, 0);
}

TEST(NamedCalls, UnknownNameIsRefusedAndNothingIsScheduled) {
    Scene scene;
    auto* c = scene.CreateGameObject("o")->AddComponent<Counter>();
    c->Invoke("NoSuchThing", 0.1f);
    EXPECT_FALSE(c->IsInvoking("NoSuchThing"));
    EXPECT_FALSE(c->CallOperation("NoSuchThing"));
    // CallOperation runs the operation at once and reports whether the name was known; no Tick is
    // needed before nextStep is read.
    EXPECT_TRUE(c->CallOperation("NextStep"));
    EXPECT_EQ(c->nextStep, 1);
}

TEST(NamedCalls, DestroyedOwnerCallsNothing) {
    Scene scene;
    int goneCalls = 0, keptCalls = 0;
    auto* gone = scene.CreateGameObject("gone")->AddComponent<Counter>();
    auto* kept = scene.CreateGameObject("kept")->AddComponent<Counter>();
    gone->calls = &goneCalls;
    kept->calls = &keptCalls;
    gone->Invoke("NextStep", 0.1f);
    kept->Invoke("NextStep", 0.1f);
    // Both calls still have their full 0.1 s to wait here. The kept one proves that the 0.5 s
    // below are enough for a call to run.
    scene.DestroyImmediate(gone->gameObject());
    Advance(scene, 0.5f);
    EXPECT_EQ(goneCalls, 0) << "the call died with its owner";
    EXPECT_EQ(keptCalls, 1) << "the same call of a living owner ran, once";
}

TEST(Events, ListenersOfDestroyedOwnersAreSkipped) {
    Scene scene;
    auto* alive = scene.CreateGameObject("a")->AddComponent<Counter>();
    auto* gone = scene.CreateGameObject("b")->AddComponent<Counter>();
    Event<int> event;
    std::vector<std::string> calls;
    event.AddListener(alive, [&](int v) { calls.push_back("alive" + std::to_string(v)); });
    event.AddListener(gone, [&](int v) { calls.push_back("gone" + std::to_string(v)); });
    // A null owner ties the listener to no component, so it is called in both rounds.
    event.AddListener(nullptr, [&](int v) { calls.push_back("free" + std::to_string(v)); });
    event.Invoke(1);
    scene.DestroyImmediate(gone->gameObject());
    event.Invoke(2);
    // Listeners run in the order they were added, and removing the middle one leaves the order of
    // the others alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"alive1", "gone1", "free1", "alive2", "free2"}));
}

TEST(Events, NestedRaiseFinishesTheOuterListenersWithTheOuterValue) {
    Event<int> event;
    std::vector<int> seen;
    event.AddListener(nullptr, [&](int v) {
        seen.push_back(v);
        // The test on v ends the recursion: the nested raise passes 2 and raises nothing more. The
        // nested call reaches both listeners (2, then 20) before the outer one goes on to the
        // second listener with its own 1, which gives 10.
        if (v == 1) event.Invoke(2);
    });
    event.AddListener(nullptr, [&](int v) { seen.push_back(v * 10); });
    event.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 20, 10}));
}

TEST(FrameLoop, FixedStepsFollowScaledTime) {
    Scene scene;
    struct Steps : Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* s = scene.CreateGameObject("o")->AddComponent<Steps>();
    for (int i = 0; i < 60; ++i) scene.Tick(1.f / 60.f);
    // Sixty frames of 1/60 s make 1 s of scaled time, and 50 steps in it mean a fixed step of 0.02
    // s. Steps are thus counted from elapsed time, not one per frame.
    EXPECT_EQ(s->fixed, 50);
    scene.time().timeScale = 0;
    for (int i = 0; i < 60; ++i) scene.Tick(1.f / 60.f);
    EXPECT_EQ(s->fixed, 50);
    // The second, frozen second counts for the unscaled clock only: 2 s against 1 s scaled.
    EXPECT_NEAR(scene.time().unscaledTime, 2.0, 1e-4);
    EXPECT_NEAR(scene.time().time, 1.0, 1e-4);
}

TEST(FrameLoop, ASystemMayBeAddedFromInsideAnotherSystemsStep) {
    // A contact callback (inside the physics step) is often where the first tween of a scene
    // starts, which creates the tween system.
    struct Late : SceneSystem {
        int steps = 0;
        void FixedStep(Scene&, float) override { ++steps; }
    };
    struct Spawner : SceneSystem {
        Late* late = nullptr;
        void FixedStep(Scene& scene, float) override {
            // late is also the guard: once it is set, later steps add nothing, so the count below
            // belongs to a single system.
            for (int i = 0; i < 8 && !late; ++i) late = scene.AddSystem(std::make_unique<Late>());
        }
    };
    Scene scene;
    auto* spawner = scene.AddSystem(std::make_unique<Spawner>());
    for (int i = 0; i < 5; ++i) scene.Tick(0.02f);
    ASSERT_NE(spawner->late, nullptr);
    // Five ticks of 0.02 s give about five fixed steps. The system joins during the first, and the
    // test leaves open whether it already takes part in that one, hence at least 4.
    EXPECT_GE(spawner->late->steps, 4);
}

}  // namespace
