// Animator playback: animation events, triggers, transitions (conditions, exit time, any state,
// cross-fades), speed, Rebind, and the errors that broken controllers give.
#include <gtest/gtest.h>

#include "tests/support/ScratchDir.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Receives animation events and notes the frame each arrived in.
class Recorder : public Component {
public:
    // One entry for each operation that arrived, in order of arrival: its name and the frame count
    // at that moment. Count and Frames both read from this list.
    std::vector<std::pair<std::string, uint64_t>> calls;
    // Runs after the Hit has been noted, and may be left empty. Tests use it to change the scene
    // or the animator in the middle of a frame's events.
    std::function<void()> onHit;

    void Operations(OperationList& ops) override {
        // The lambda copies the name pointer, so each operation keeps its own name after the loop
        // moves on. The names are string literals and outlive the lambdas.
        for (const char* name : {"Step", "Hit", "Enter", "End"})
            ops.Add(name, [this, name] {
                calls.emplace_back(name, time().frameCount);
                // The string_view makes this a comparison of text; two plain char pointers would
                // compare addresses.
                if (std::string_view(name) == "Hit" && onHit) onHit();
            });
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const auto& c : calls) n += c.first == name;
        return n;
    }
    // A frame is listed once per call, so an event that fires twice in one frame shows up twice.
    std::vector<uint64_t> Frames(std::string_view name) const {
        std::vector<uint64_t> out;
        for (const auto& c : calls)
            if (c.first == name) out.push_back(c.second);
        return out;
    }
};

// Idle loops; "attack" plays a one-shot Attack that returns to Idle at its end; "walk" crosses
// into a looping Walk; "hit" interrupts anything.
constexpr const char* HERO = R"({
  "parameters": [
    {"name": "walk", "type": "bool"},
    {"name": "attack", "type": "trigger"},
    {"name": "hit", "type": "trigger"},
    {"name": "level", "type": "int", "default": 2},
    {"name": "blend", "type": "float", "default": 0.5}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Attack", "duration": 0.5,
     "events": [{"time": 0.3, "operation": "Hit"}],
     "transitions": [{"to": "Idle", "hasExitTime": true}]},
    {"name": "Idle", "duration": 1.0, "loop": true,
     "events": [{"time": 0.5, "operation": "Step"}],
     "transitions": [
       {"to": "Attack", "conditions": [{"parameter": "attack"}]},
       {"to": "Walk", "conditions": [{"parameter": "walk"}], "duration": 0.25}
     ]},
    {"name": "Walk", "duration": 0.8, "loop": true,
     "events": [{"time": 0.15, "operation": "End"}],
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "walk", "value": false}]}]},
    {"name": "Hurt", "duration": 0.4, "events": [{"time": 0, "operation": "Enter"}],
     "transitions": [{"to": "Idle", "hasExitTime": true}]}
  ],
  "anyState": [{"to": "Hurt", "conditions": [{"parameter": "hit"}]}]
})";

// A scene with one object, "hero", that carries a Recorder. The order of the members matters:
// object is made from scene and recorder from object, and members are initialised in the order
// they are declared. The animator stays null until Make adds it, so a test can first set up other
// objects or leave the hero without a controller.
class AnimatorTest : public ::testing::Test {
protected:
    // Parses the controller straight from text, so these tests need no files. The name passed to
    // Parse stands where an asset's file name would.
    Animator* Make(const char* json, float speed = 1.f) {
        animator = object->AddComponent<Animator>();
        animator->speed = speed;
        animator->SetController(AnimatorController::Parse(json, "test controller"));
        return animator;
    }
    // Plays frames ticks of frame seconds each: Run(0.1f, 3) moves the scene on by 0.3 s. Frame
    // counts start at 1 with the first tick, which the expected frame numbers below rely on.
    void Run(float frame, int frames) {
        for (int i = 0; i < frames; ++i) scene.Tick(frame);
    }

    Scene scene;
    GameObject* object = scene.CreateGameObject("hero");
    Recorder* recorder = object->AddComponent<Recorder>();
    Animator* animator = nullptr;
};

// --- Animation events ---------------------------------------------------------------------------

struct EventCase {
    // Length of one tick in seconds.
    float frame;
    bool loop;
};

class AnimatorEvents : public AnimatorTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimatorEvents, FireInTheFrameTheirTimeIsCrossedAndOncePerCrossing) {
    const EventCase c = GetParam();
    const std::string json =
        std::string(R"({"states": [{"name": "Clip", "duration": 1, "loop": )") +
        (c.loop ? "true" : "false") + R"(, "events": [{"time": 0.5, "operation": "Step"}]}]})";
    Make(json.c_str());

    // Expected frames: those whose clip time range (previous, now] holds 0.5 + whole loops.
    std::vector<uint64_t> expected;
    // The expected clock adds up the same float frame length that Tick is given, so a length such
    // as 0.1f, which is not exactly 0.1, is followed with its real value.
    double clock = 0;
    // Enough ticks to reach at least 3.2 s. Frames of 0.25 s give 12.8, rounded up to 13 ticks or
    // 3.25 s, which is still short of a fourth crossing at 3.5 s.
    const int frames = static_cast<int>(std::ceil(3.2 / c.frame));
    for (int f = 1; f <= frames; ++f) {
        const double before = clock;
        clock += double(c.frame);
        // The range is open at its start and closed at its end, so a time that falls on a frame
        // boundary counts once, in the earlier frame. With 0.25 s frames, 0.5 belongs to frame 2
        // and not to frame 3. With 0.3 s frames it lies between 0.3 and 0.6, again frame 2. A
        // one-shot clip stops the search after 0.5.
        for (double at = 0.5; at <= (c.loop ? clock : 0.5); at += 1.0)
            if (at > before && at <= clock) expected.push_back(uint64_t(f));
    }
    Run(c.frame, frames);

    EXPECT_EQ(recorder->Frames("Step"), expected);
    // The looping clip crosses the event at 0.5, 1.5 and 2.5 s.
    EXPECT_EQ(recorder->Count("Step"), c.loop ? 3 : 1) << "3.2 s of a 1 s clip";
}

// The lengths cover frames that land exactly on the event (0.25 s) and frames that step over it
// (0.3 s), both with and without looping.
INSTANTIATE_TEST_SUITE_P(FrameLengths, AnimatorEvents,
                         ::testing::Values(EventCase{1.f / 60, true}, EventCase{1.f / 30, true},
                                           EventCase{0.1f, true}, EventCase{0.25f, true},
                                           EventCase{0.3f, true}, EventCase{1.f / 60, false},
                                           EventCase{0.25f, false}, EventCase{0.3f, false}));

TEST_F(AnimatorTest, ALoopShorterThanAFrameFiresItsEventOncePerLoopPassed) {
    Make(R"({"states": [{"name": "Spin", "duration": 0.1, "loop": true,
                          "events": [{"time": 0.05, "operation": "Step"}]}]})");
    Run(0.25f, 1);  // passes 0.05, 0.15
    EXPECT_EQ(recorder->Count("Step"), 2);
    Run(0.25f, 1);  // passes 0.25, 0.35, 0.45
    // The count runs over both ticks: 2 from the first and 3 from the second.
    EXPECT_EQ(recorder->Count("Step"), 5);
}

TEST_F(AnimatorTest, AnEventAtTimeZeroFiresOnEnteringTheState) {
    Make(HERO);
    // Enter belongs to Hurt, which is not the default state, so nothing may arrive while Idle
    // plays.
    Run(0.1f, 3);
    EXPECT_EQ(recorder->Count("Enter"), 0);
    animator->SetTrigger("hit");
    Run(0.1f, 1);
    // The trigger is set between ticks, so the fourth tick takes the transition and fires the
    // event at time 0 in that same frame.
    EXPECT_EQ(recorder->Frames("Enter"), std::vector<uint64_t>{4});
    // Hurt has now played 0.3 s of its 0.4 s, so it is still the current state and the event had
    // the chance to fire a second time.
    Run(0.1f, 2);
    EXPECT_EQ(recorder->Count("Enter"), 1) << "the clip does not loop";
}

TEST_F(AnimatorTest, AnEventReachesOnlyTheFirstComponentThatHasTheOperation) {
    // Both recorders on the object offer Step; the fixture's own was added first, so it gets the
    // call.
    auto* second = object->AddComponent<Recorder>();
    Make(R"({"states": [{"name": "A", "duration": 1,
                          "events": [{"time": 0.1, "operation": "Step"}]}]})");
    Run(0.2f, 1);
    EXPECT_EQ(recorder->Count("Step"), 1);
    EXPECT_EQ(second->Count("Step"), 0);
}

TEST_F(AnimatorTest, AnEventTheObjectCannotTakeGoesToTheNearestParentThatCan) {
    // hero > body > arm, the animator on the arm; the hero and the body both record.
    GameObject* body = scene.CreateGameObject("body");
    // The parent chain is what an event climbs when the animator's own object has no component for
    // it.
    body->transform()->SetParent(object->transform(), false);
    auto* bodyRecorder = body->AddComponent<Recorder>();
    GameObject* arm = scene.CreateGameObject("arm");
    arm->transform()->SetParent(body->transform(), false);
    auto* armAnimator = arm->AddComponent<Animator>();
    armAnimator->SetController(AnimatorController::Parse(
        R"({"states": [{"name": "A", "duration": 1, "events": [{"time": 0.1, "operation": "Step"}]}]})",
        "test controller"));
    Run(0.2f, 1);
    EXPECT_EQ(bodyRecorder->Count("Step"), 1) << "the nearest parent";
    EXPECT_EQ(recorder->Count("Step"), 0) << "once, not at every level";

    // Its own receiver comes first.
    auto* armRecorder = arm->AddComponent<Recorder>();
    // Starts the one-shot clip over. It already stands at 0.2 s, past the event at 0.1 s, so
    // without this the event would not come again.
    armAnimator->Play("A");
    Run(0.2f, 1);
    EXPECT_EQ(armRecorder->Count("Step"), 1);
    // Still the one call from before, because the arm's own recorder now answers and the climb to
    // the body stops there.
    EXPECT_EQ(bodyRecorder->Count("Step"), 1);
}

// Lists one operation nobody animates; counts how often its operations are asked for.
class Bystander : public Component {
public:
    // Goes up by one whenever Operations is called, so it measures how often the horse's
    // components are searched for a receiver.
    int listed = 0;
    void Operations(OperationList& ops) override {
        ++listed;
        // No controller in these tests has a Wave event. The component is looked at in a search
        // but never receives anything.
        ops.Add("Wave", [] {});
    }
};

TEST_F(AnimatorTest, AnEventsReceiverIsSearchedForAgainOnlyAfterTheHierarchyChanges) {
    // rider > horse: the animator and a bystander on the horse, the receivers on the rider.
    GameObject* horse = scene.CreateGameObject("horse");
    horse->transform()->SetParent(object->transform(), false);
    auto* bystander = horse->AddComponent<Bystander>();
    auto* horseAnimator = horse->AddComponent<Animator>();
    horseAnimator->SetController(AnimatorController::Parse(
        R"({"states": [{"name": "A", "duration": 0.2, "loop": true,
                        "events": [{"time": 0.1, "operation": "Step"},
                                   {"time": 0.15, "operation": "Nobody"}]}]})",
        "test controller"));
    // 1.0 s of a 0.2 s loop is five loops, so each event comes up five times.
    Run(0.1f, 10);
    EXPECT_EQ(recorder->Count("Step"), 5);
    // Step is found on the rider and Nobody is found nowhere, yet both are searched for once in
    // five loops. A search that finds nothing has to be remembered too, or the count would grow
    // with each loop.
    EXPECT_EQ(bystander->listed, 2) << "one search for each of the two events";

    // A new receiver on the horse takes the events from the next one on.
    auto* near = horse->AddComponent<Recorder>();
    // Two more loops. Adding the component changed the hierarchy, so both events are searched for
    // once more and listed goes from 2 to 4.
    Run(0.1f, 4);
    EXPECT_EQ(recorder->Count("Step"), 5);
    EXPECT_EQ(near->Count("Step"), 2);
    EXPECT_EQ(bystander->listed, 4);

    // Gone again: the rider answers.
    scene.DestroyImmediate(near);
    Run(0.1f, 4);
    // The rider had 5 and gets 2 from these two loops; the two new searches bring listed to 6.
    EXPECT_EQ(recorder->Count("Step"), 7);
    EXPECT_EQ(bystander->listed, 6);
}

TEST_F(AnimatorTest, AnEventWithoutReceiverIsSkipped) {
    Make(R"({"states": [{"name": "A", "duration": 1, "loop": true,
                          "events": [{"time": 0.1, "operation": "Nobody"},
                                     {"time": 0.2, "operation": "Step"}]}]})");
    // A single tick crosses both event times, so the unanswered event at 0.1 is handled just
    // before Step in the same frame.
    Run(0.25f, 1);
    EXPECT_EQ(recorder->Count("Step"), 1) << "later events of the frame still fire";
}

TEST_F(AnimatorTest, AnEventThatDestroysTheObjectEndsTheFramesEvents) {
    Make(R"({"states": [{"name": "A", "duration": 1,
                          "events": [{"time": 0.1, "operation": "Hit"},
                                     {"time": 0.2, "operation": "Step"}]}]})");
    // The recorder dies with the object, so count through a survivor.
    GameObject* witness = scene.CreateGameObject("witness");
    auto* log = witness->AddComponent<Recorder>();
    // The callback destroys the object that owns both the running animator and the recorder, while
    // the animator is still going through the frame's events.
    recorder->onHit = [this, log] {
        log->calls.emplace_back("Hit", 0);
        scene.DestroyImmediate(object);
    };
    // The tick crosses 0.1 and 0.2, so Step is next in line when the object goes away. After this,
    // object, recorder and animator must not be used, which is why the checks go through log and
    // scene.
    Run(0.3f, 1);
    EXPECT_EQ(log->Count("Hit"), 1);
    EXPECT_EQ(scene.Find("hero"), nullptr);
}

TEST_F(AnimatorTest, AnEventThatRebindsDropsTheRestOfTheFramesEvents) {
    Make(R"({"states": [{"name": "A", "duration": 1,
                          "events": [{"time": 0.1, "operation": "Hit"},
                                     {"time": 0.2, "operation": "Step"}]}]})");
    // Rebind is called from inside the animator's own update, with the Step event of the same
    // frame still to come.
    recorder->onHit = [this] { animator->Rebind(); };
    Run(0.3f, 1);
    EXPECT_EQ(recorder->Count("Step"), 0);
    // Exactly 0, so the 0.3 s of the running frame is not added to the state that Rebind has just
    // entered.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.f);
}

// --- Triggers and transitions -------------------------------------------------------------------

TEST_F(AnimatorTest, ATriggerIsConsumedByTheOneTransitionItFires) {
    Make(HERO);
    animator->SetTrigger("attack");
    animator->SetTrigger("attack");  // setting twice is still one trigger
    Run(0.1f, 1);
    EXPECT_TRUE(animator->IsInState("Attack"));
    // GetBool also reads triggers: true while one is waiting, false once a transition has used it
    // up.
    EXPECT_FALSE(animator->GetBool("attack"));
    Run(0.1f, 5);  // 0.6 s: Attack (0.5 s) has ended
    EXPECT_TRUE(animator->IsInState("Idle"));
    // A full second more in Idle, where a trigger that was still waiting would start Attack at
    // once.
    Run(0.1f, 10);
    EXPECT_TRUE(animator->IsInState("Idle")) << "no second attack from the same trigger";
    // Attack passes its event at 0.3 s once, so one Hit means one attack.
    EXPECT_EQ(recorder->Count("Hit"), 1);
}

TEST_F(AnimatorTest, ATriggerNoTransitionCanTakeWaitsUntilOneDoes) {
    Make(HERO);
    animator->SetTrigger("attack");
    Run(0.1f, 1);
    animator->SetTrigger("attack");  // Attack has no transition on it
    // Attack stands at 0.3 s of 0.5 s here. Its one transition waits for the end of the clip and
    // does not ask for the trigger, so the trigger stays set.
    Run(0.1f, 2);
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_TRUE(animator->GetBool("attack"));
    // These ticks bring the total to 0.6 s. Attack ends at 0.5 s, and being in Attack again shows
    // that the waiting trigger was taken from Idle.
    Run(0.1f, 3);  // back in Idle, which consumes it at once
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_FALSE(animator->GetBool("attack"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    Make(HERO);
    animator->SetTrigger("attack");
    // The trigger is set and cleared between ticks, so no transition gets to see it.
    animator->ResetTrigger("attack");
    Run(0.1f, 3);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryState) {
    Make(HERO);
    for (const char* setup : {"Idle", "Attack", "Walk"}) {
        SCOPED_TRACE(setup);
        // Undoes the round before, which ended in Hurt.
        animator->Rebind();
        // Walk goes back to Idle as soon as walk is false, and Idle fades into Walk as soon as it
        // is true. The parameter must match the state under test, or the tick below would leave it
        // before the trigger is set.
        animator->SetBool("walk", std::string_view(setup) == "Walk");
        animator->Play(setup);
        Run(0.1f, 1);
        // Makes sure the round really starts from the named state; otherwise the check on Hurt
        // would prove nothing about it.
        ASSERT_TRUE(animator->IsInState(setup));
        animator->SetTrigger("hit");
        Run(0.1f, 1);
        EXPECT_TRUE(animator->IsInState("Hurt"));
        EXPECT_FALSE(animator->GetBool("hit"));
    }
}

TEST_F(AnimatorTest, AnAnyStateTransitionDoesNotRestartItsOwnTargetUnlessAllowed) {
    // Builds two controllers that differ in canTransitionToSelf alone.
    auto controller = [](bool toSelf) {
        return std::string(R"({
          "parameters": [{"name": "dead", "type": "bool"}],
          "states": [{"name": "Idle", "duration": 1, "loop": true},
                     {"name": "Dead", "duration": 1}],
          "anyState": [{"to": "Dead", "conditions": [{"parameter": "dead"}],
                        "canTransitionToSelf": )") +
               (toSelf ? "true" : "false") + "}]}";
    };
    Make(controller(false).c_str());
    animator->SetBool("dead", true);
    // Unlike a trigger, the bool stays true after the transition, so the any-state condition holds
    // in all five ticks.
    Run(0.1f, 5);
    EXPECT_TRUE(animator->IsInState("Dead"));
    // The first tick enters Dead and plays its whole 0.1 s there, so five ticks reach 0.5 of the 1
    // s clip.
    EXPECT_NEAR(animator->normalizedTime(), 0.5, 1e-4) << "entered once, then played on";

    animator->SetController(AnimatorController::Parse(controller(true), "self"));
    animator->SetBool("dead", true);
    Run(0.1f, 5);
    EXPECT_TRUE(animator->IsInState("Dead"));
    // Each tick goes back to 0 and then plays 0.1 s, so the time never gets past 0.1.
    EXPECT_NEAR(animator->normalizedTime(), 0.1, 1e-4) << "re-entered every frame";
}

// One condition and whether it lets the transition through. The condition is JSON text placed
// inside the conditions array, so it may hold several objects with commas between them. set
// changes parameters before the tick, and a case that leaves it empty tests the defaults: b true,
// i 3, f 0.5.
struct ConditionCase {
    const char* name;
    const char* condition;
    std::function<void(Animator&)> set;
    bool leaves;
};

class AnimatorConditions : public AnimatorTest,
                           public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditions, ATransitionFiresExactlyWhenItsConditionHolds) {
    const ConditionCase& c = GetParam();
    const std::string json = std::string(R"({
      "parameters": [{"name": "b", "type": "bool", "default": true},
                     {"name": "i", "type": "int", "default": 3},
                     {"name": "f", "type": "float", "default": 0.5}],
      "states": [{"name": "From", "duration": 1, "loop": true,
                  "transitions": [{"to": "To", "conditions": [)") +
                             c.condition + R"(]}]},
                 {"name": "To", "duration": 1, "loop": true}]})";
    Make(json.c_str());
    c.set(*animator);
    // One tick is enough: the transition has neither an exit time nor a fade, so To is current as
    // soon as the condition is met.
    Run(0.1f, 1);
    EXPECT_EQ(animator->IsInState("To"), c.leaves);
}

// Some cases sit right on the threshold: greater than 3 with i at 3, and less than 0.25 with f at
// 0.25, must both fail, so the comparisons are strict. In AllMustHold, b is true and passes, but 3
// is not less than 3, so one failed condition is enough to stop the transition. The last argument
// turns each case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimatorConditions,
    ::testing::Values(
        ConditionCase{"BoolFalseHolds", R"({"parameter": "b", "value": false})",
                      [](Animator& a) { a.SetBool("b", false); }, true},
        ConditionCase{"BoolFalseFails", R"({"parameter": "b", "value": false})", [](Animator&) {},
                      false},
        ConditionCase{"IntEquals", R"({"parameter": "i", "mode": "equals", "value": 7})",
                      [](Animator& a) { a.SetInteger("i", 7); }, true},
        ConditionCase{"IntEqualsFails", R"({"parameter": "i", "mode": "equals", "value": 7})",
                      [](Animator& a) { a.SetInteger("i", 6); }, false},
        ConditionCase{"IntNotEquals", R"({"parameter": "i", "mode": "notEquals", "value": 3})",
                      [](Animator&) {}, false},
        ConditionCase{"IntGreaterAtThreshold",
                      R"({"parameter": "i", "mode": "greater", "value": 3})", [](Animator&) {},
                      false},
        ConditionCase{"IntGreater", R"({"parameter": "i", "mode": "greater", "value": 3})",
                      [](Animator& a) { a.SetInteger("i", 4); }, true},
        ConditionCase{"IntLess", R"({"parameter": "i", "mode": "less", "value": 0})",
                      [](Animator& a) { a.SetInteger("i", -1); }, true},
        ConditionCase{"FloatGreater", R"({"parameter": "f", "mode": "greater", "value": 0.75})",
                      [](Animator& a) { a.SetFloat("f", 0.8f); }, true},
        ConditionCase{"FloatLessFails", R"({"parameter": "f", "mode": "less", "value": 0.25})",
                      [](Animator& a) { a.SetFloat("f", 0.25f); }, false},
        ConditionCase{"AllMustHold",
                      R"({"parameter": "b"}, {"parameter": "i", "mode": "less", "value": 3})",
                      [](Animator&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, AOneShotLeavesAtItsEndAndTheRestOfTheFramePlaysTheNextState) {
    Make(HERO);
    animator->SetTrigger("attack");
    Run(0.2f, 3);  // 0.6 s into a 0.5 s clip
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Attack uses 0.5 s of the 0.6 s and the 0.1 s left over goes into Idle, which is 0.1 of its 1
    // s clip.
    EXPECT_NEAR(animator->normalizedTime(), 0.1, 1e-4);
}

TEST_F(AnimatorTest, ALoopLeavesOnlyWhenItPassesItsExitTime) {
    Make(R"({
      "parameters": [{"name": "done", "type": "bool"}],
      "states": [{"name": "Loop", "duration": 1, "loop": true,
                  "events": [{"time": 0.1, "operation": "Step"}],
                  "transitions": [{"to": "End", "hasExitTime": true,
                                   "conditions": [{"parameter": "done"}]}]},
                 {"name": "End", "duration": 1}]})");
    Run(0.25f, 2);
    animator->SetBool("done", true);
    // The loop is at 0.75 s. The condition already holds, but the exit time, here the end of the
    // clip, has not been passed.
    Run(0.25f, 1);
    EXPECT_TRUE(animator->IsInState("Loop")) << "waits for the end of the loop";
    Run(0.25f, 2);  // 1.25 s: the loop ended at 1.0
    EXPECT_TRUE(animator->IsInState("End"));
    // The 0.25 s after the loop's end at 1.0 are played in End.
    EXPECT_NEAR(animator->normalizedTime(), 0.25, 1e-4);
    // Staying in the loop would have passed its event again at 1.1 s, inside the last tick.
    EXPECT_EQ(recorder->Count("Step"), 1) << "the second loop's event never played";
}

TEST_F(AnimatorTest, ACrossFadeReportsBothStatesUntilItEnds) {
    Make(HERO);
    animator->SetBool("walk", true);
    Run(0.1f, 1);
    EXPECT_TRUE(animator->IsInTransition());
    // While the fade runs, the state being left is still the current one and the target is
    // reported as the next.
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(animator->nextStateName(), "Walk");
    Run(0.1f, 2);  // 0.3 s, past the 0.25 s fade
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("Walk"));
    // Walk's time runs from the start of the fade and carries on when the fade ends, so it stands
    // at the full 0.3 s of its 0.8 s clip, not at the 0.05 s since the end.
    EXPECT_NEAR(animator->normalizedTime(), 0.3 / 0.8, 1e-4);
}

TEST_F(AnimatorTest, DuringACrossFadeBothClipsFireTheirEvents) {
    Make(HERO);
    // Brings Idle to 0.4 s, just short of its Step at 0.5 s, before the fade begins.
    Run(0.1f, 4);
    animator->SetBool("walk", true);
    Run(0.1f, 2);  // Idle plays 0.4 to 0.6, Walk 0 to 0.2
    ASSERT_TRUE(animator->IsInTransition());
    // Idle goes from 0.4 to 0.5 s in frame 5 and reaches Step although it is already fading out.
    // Walk goes from 0.1 to 0.2 s in frame 6 and passes its event at 0.15 s.
    EXPECT_EQ(recorder->Frames("Step"), std::vector<uint64_t>{5});
    EXPECT_EQ(recorder->Frames("End"), std::vector<uint64_t>{6});
}

// --- Speed and Rebind ---------------------------------------------------------------------------

struct SpeedCase {
    float speed;
    float timeScale;
    double normalized;
};

class AnimatorSpeed : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeed, PlaybackMovesAtFrameTimeTimesSpeed) {
    const SpeedCase c = GetParam();
    Make(R"({"parameters": [{"name": "go", "type": "trigger"}],
             "states": [{"name": "A", "duration": 2,
                         "events": [{"time": 0.5, "operation": "Step"}],
                         "transitions": [{"to": "B", "conditions": [{"parameter": "go"}]}]},
                        {"name": "B", "duration": 1}]})",
         c.speed);
    // The time scale belongs to the whole scene and the speed to this animator; the two are
    // multiplied.
    scene.time().timeScale = c.timeScale;
    Run(0.1f, 5);
    EXPECT_NEAR(animator->normalizedTime(), c.normalized, 1e-4);
    // Times 2 turns the normalized time back into clip seconds. Speed 1 ends exactly on the event
    // at 0.5 s, which counts as reached, while speed 0.5 gets to 0.25 s and fires nothing.
    EXPECT_EQ(recorder->Count("Step"), c.normalized * 2 >= 0.5 ? 1 : 0);
    animator->SetTrigger("go");
    Run(0.1f, 1);
    // The transition needs playback to move, not just a tick: if either factor is 0, the trigger
    // does not lead to B.
    EXPECT_EQ(animator->IsInState("B"), c.speed * c.timeScale > 0)
        << "frozen playback takes no transition either";
}

// The last two cases stop playback from both sides, once through the animator's speed and once
// through the scene's time scale.
INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorSpeed,
                         ::testing::Values(SpeedCase{1, 1, 0.25}, SpeedCase{2, 1, 0.5},
                                           SpeedCase{0.5, 1, 0.125}, SpeedCase{1.5, 2, 0.75},
                                           SpeedCase{0, 1, 0}, SpeedCase{1, 0, 0}));

TEST_F(AnimatorTest, StateSpeedScalesItsClip) {
    Make(R"({"states": [{"name": "Fast", "duration": 1, "loop": true, "speed": 3}]})");
    Run(0.1f, 2);
    // 0.2 s at state speed 3 is 0.6 s of the 1 s clip, with the animator's own speed left at 1.
    EXPECT_NEAR(animator->normalizedTime(), 0.6, 1e-4);
}

TEST_F(AnimatorTest, RebindReturnsToTheDefaultStateAndParameterDefaults) {
    Make(HERO);
    animator->SetBool("walk", true);
    animator->SetInteger("level", 9);
    animator->SetFloat("blend", 2.f);
    // 0.4 s is longer than the 0.25 s fade, so Walk is the current state by the time of the check
    // below.
    Run(0.1f, 4);
    ASSERT_TRUE(animator->IsInState("Walk"));
    // Left waiting on purpose. No tick runs before Rebind, so the trigger is still set when Rebind
    // has to clear it.
    animator->SetTrigger("hit");
    animator->Rebind();
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.f);
    EXPECT_FALSE(animator->GetBool("walk"));
    // Back to the default written in the controller. walk has no default there and goes back to
    // false.
    EXPECT_EQ(animator->GetInteger("level"), 2);
    EXPECT_FLOAT_EQ(animator->GetFloat("blend"), 0.5f);
    // Were hit still set, the any-state transition would move to Hurt in this tick.
    Run(0.1f, 1);
    EXPECT_TRUE(animator->IsInState("Idle")) << "the trigger was cleared too";
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreIgnored) {
    Make(HERO);
    animator->SetBool("nope", true);
    // Setting a parameter through the wrong type leaves its value alone and does not convert it:
    // were 1 taken as true, Idle would start to fade into Walk.
    animator->SetInteger("walk", 1);  // walk is a bool
    animator->SetTrigger("level");
    Run(0.1f, 1);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FALSE(animator->GetBool("walk"));
    EXPECT_EQ(animator->GetInteger("level"), 2);
    // Reading a name the controller does not have gives 0 and not an error.
    EXPECT_EQ(animator->GetInteger("nope"), 0);
}

TEST_F(AnimatorTest, WithoutControllerNothingPlays) {
    animator = object->AddComponent<Animator>();
    animator->SetTrigger("attack");
    Run(0.1f, 2);
    EXPECT_EQ(animator->currentStateName(), "");
    // The name is empty because there is no state, so asking for an empty name must not count as a
    // match.
    EXPECT_FALSE(animator->IsInState(""));
}

// --- Broken controllers -------------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    const char* json;
    const char* pointer;
    const char* message;
};

class BrokenController : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenController, IsAContentErrorNamingTheAssetAndThePlace) {
    const BrokenCase& c = GetParam();
    try {
        AnimatorController::Parse(c.json, "Resources/Anim/Hero.json");
        // Reached when Parse throws nothing. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "Resources/Anim/Hero.json");
        // Compared as a whole, so an error that names just the enclosing state or transition is
        // not enough.
        EXPECT_EQ(e.jsonPath(), c.pointer);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// Three cases are about the size of numbers: 1e400 fits no double, 1e39 fits a double but no
// float, and 18446744073709551615 is 2^64 - 1, which would turn into -1 if cut down to 32 bits.
// TransitionThatAlwaysFires has neither a condition nor an exit time, so nothing would hold it
// back. InvalidJson has a line break in its text, so that the line number in the message can be
// checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenController,
    ::testing::Values(
        BrokenCase{"InvalidJson", "{\"states\": [\n  {\"name\": \"A\",, }]}", "",
                   "invalid JSON at line 2"},
        BrokenCase{"UnknownParameterInCondition",
                   R"({"states": [{"name": "A", "duration": 1,
                       "transitions": [{"to": "A", "conditions": [{"parameter": "jump"}]}]}]})",
                   "/states/0/transitions/0/conditions/0/parameter", "unknown parameter \"jump\""},
        BrokenCase{"UnknownTargetState",
                   R"({"parameters": [{"name": "t", "type": "trigger"}],
                       "states": [{"name": "A", "duration": 1}],
                       "anyState": [{"to": "Ghost", "conditions": [{"parameter": "t"}]}]})",
                   "/anyState/0/to", "unknown state \"Ghost\""},
        BrokenCase{"UnknownDefaultState",
                   R"({"defaultState": "B", "states": [{"name": "A", "duration": 1}]})",
                   "/defaultState", "unknown state \"B\""},
        BrokenCase{"NoStates", R"({"states": []})", "/states", "at least one state"},
        BrokenCase{"DuplicateState",
                   R"({"states": [{"name": "A", "duration": 1}, {"name": "A", "duration": 2}]})",
                   "/states/1", "a second state named \"A\""},
        BrokenCase{"ZeroDuration", R"({"states": [{"name": "A", "duration": 0}]})",
                   "/states/0/duration", "above 0"},
        BrokenCase{"EventOutsideClip",
                   R"({"states": [{"name": "A", "duration": 1,
                       "events": [{"time": 1.5, "operation": "Step"}]}]})",
                   "/states/0/events/0/time", "outside the clip"},
        BrokenCase{"TransitionThatAlwaysFires",
                   R"({"states": [{"name": "A", "duration": 1, "transitions": [{"to": "A"}]}]})",
                   "/states/0/transitions/0", "fires every frame"},
        BrokenCase{"ModeNotForType",
                   R"({"parameters": [{"name": "f", "type": "float"}],
                       "states": [{"name": "A", "duration": 1, "transitions": [{"to": "A",
                         "conditions": [{"parameter": "f", "mode": "equals", "value": 1}]}]}]})",
                   "/states/0/transitions/0/conditions/0/mode", "does not apply to float"},
        BrokenCase{"WrongValueType",
                   R"({"parameters": [{"name": "i", "type": "int"}],
                       "states": [{"name": "A", "duration": 1, "transitions": [{"to": "A",
                         "conditions": [{"parameter": "i", "value": "two"}]}]}]})",
                   "/states/0/transitions/0/conditions/0/value", "expected a whole number"},
        BrokenCase{"UnknownParameterType",
                   R"({"parameters": [{"name": "x", "type": "vector"}],
                       "states": [{"name": "A", "duration": 1}]})",
                   "/parameters/0/type", "unknown parameter type \"vector\""},
        BrokenCase{"MisspeltKey", R"({"states": [{"name": "A", "duration": 1, "lop": true}]})",
                   "/states/0/lop", "unknown key \"lop\""},
        BrokenCase{"NumberPastJson", R"({"states": [{"name": "A", "duration": 1e400}]})",
                   "/states/0/duration", "the number 1e400 is out of range"},
        BrokenCase{"NumberPastFloat", R"({"states": [{"name": "A", "duration": 1e39}]})",
                   "/states/0/duration", "accepts -3.4e38 to 3.4e38"},
        BrokenCase{"WholeNumberThatWouldWrap",
                   R"({"parameters": [{"name": "i", "type": "int"}],
                       "states": [{"name": "A", "duration": 1, "transitions": [{"to": "A",
                         "conditions": [{"parameter": "i", "mode": "greater",
                                         "value": 18446744073709551615}]}]}]})",
                   "/states/0/transitions/0/conditions/0/value", "accepts -2147483648 to"},
        BrokenCase{"RepeatedKey", R"({"states": [{"name": "A", "name": "B", "duration": 1}]})",
                   "/states/0/name", "the key \"name\" appears twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Loading through the asset database ---------------------------------------------------------

class AnimatorAssets : public ::testing::Test {
protected:
    // The component types are registered first, so that templates can name "Animator". The folders
    // have to exist before Write is called, since an ofstream creates files but no directories.
    void SetUp() override {
        RegisterAnimComponents();
        std::filesystem::create_directories(dir / "Resources/Anim");
    }
    // The path is relative to Resources, and an existing file is replaced. The stream is a
    // temporary that closes at the end of the statement, so the text is written out before the
    // next line of a test runs.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(dir / "Resources" / path) << text;
    }
    // An animator naming `controller`, on an object that wakes up once the field is set.
    Animator* Wake(const std::string& controller) {
        GameObject* o = scene.CreateGameObject("hero");
        // An inactive object does not wake its components, which leaves time to set the controller
        // name.
        o->SetActive(false);
        auto* a = o->AddComponent<Animator>();
        a->controller = controller;
        // The animator wakes here and loads its controller, so the errors for a broken or missing
        // controller are thrown from this line.
        o->SetActive(true);
        return a;
    }

    // Declared before assets, which takes its path. Members are destroyed in reverse order, so the
    // folder outlives the database that reads from it.
    test_support::ScratchDir dir{"anim"};
    AssetDatabase assets{dir.path()};
    Scene scene;
};

TEST_F(AnimatorAssets, AnAnimatorPlaysTheControllerItsTemplateNames) {
    // A controller is named without folder and ending: "Anim/Hero" in the template stands for
    // Resources/Anim/Hero.controller.json.
    Write("Anim/Hero.controller.json", HERO);
    Write("Hero.json", R"({"name": "Hero", "components": [
                             {"type": "Animator", "controller": "Anim/Hero", "speed": 2}]})");
    GameObject* hero = Instantiate(assets.LoadTemplate("Hero"), nullptr);
    auto* a = hero->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // Holds before the first tick, since the controller is loaded when the object wakes.
    EXPECT_TRUE(a->IsInState("Idle"));
    a->SetTrigger("attack");
    scene.Tick(0.1f);
    EXPECT_TRUE(a->IsInState("Attack"));
    // 0.1 s at speed 2 is 0.2 s of the 0.5 s Attack clip, or 0.4.
    EXPECT_NEAR(a->normalizedTime(), 0.4, 1e-4) << "speed 2 from the template";
}

TEST_F(AnimatorAssets, ABrokenControllerFailsAtAwakeNamingTheFileAndPlace) {
    Write("Anim/Broken.controller.json", R"({"states": [{"name": "A", "duration": 1,
        "transitions": [{"to": "A", "conditions": [{"parameter": "jump"}]}]}]})");
    try {
        Wake("Anim/Broken");
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        // The file is given relative to the asset root, with the ending that the controller name
        // leaves out.
        EXPECT_EQ(e.file(), "Resources/Anim/Broken.controller.json");
        EXPECT_EQ(e.jsonPath(), "/states/0/transitions/0/conditions/0/parameter");
    }
}

TEST_F(AnimatorAssets, AMissingControllerFailsAtAwakeNamingThePath) {
    try {
        Wake("Anim/Nowhere");
        FAIL() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Anim/Nowhere"), std::string::npos) << e.what();
    }
}

TEST_F(AnimatorAssets, AControllerThatIsMissingOrEscapesIsReportedAtTheFieldThatNamesIt) {
    // A valid controller, placed beside Resources and not in it, so where it lies is the one
    // reason to turn it down.
    std::ofstream(dir / "Elsewhere.controller.json") << HERO;
    // The link itself lies inside Resources, so checking the text of the path is not enough; the
    // check has to follow the link to its target.
    std::filesystem::create_symlink(dir / "Elsewhere.controller.json",
                                    dir / "Resources/Anim/Linked.controller.json");
    const std::pair<const char*, const char*> cases[] = {
        {"Anim/Nowhere", "no file 'Anim/Nowhere.controller.json' in the content roots"},
        {"../Elsewhere", "leaves the asset root"},
        {"Anim/Linked", "leads outside the content roots"},
    };
    for (const auto& [controller, said] : cases) {
        Write("Hero.json", std::string(R"({"components": [{"type": "Animator", "controller": ")") +
                               controller + "\"}]}");
        // The same mistake has to be found in both ways of reading: LoadTemplate throws it and
        // CheckAll returns it in a list.
        for (const bool check : {false, true}) {
            // A new database for each round, so that nothing loaded in an earlier round can hide
            // or add an error.
            AssetDatabase db{dir.path()};
            std::string what;
            if (check) {
                const auto errors = db.CheckAll();
                ASSERT_EQ(errors.size(), 1u) << controller;
                what = errors[0];
            } else {
                try {
                    db.LoadTemplate("Hero");
                    // ADD_FAILURE notes the failure and goes on to the remaining cases, where FAIL
                    // would leave the test.
                    ADD_FAILURE() << controller << " accepted";
                } catch (const ContentError& e) {
                    EXPECT_EQ(e.file(), "Resources/Hero.json");
                    EXPECT_EQ(e.jsonPath(), "/components/0/controller");
                    what = e.what();
                }
            }
            // Searching backwards from position 0 can match at the start alone, so the message has
            // to begin with the template's file and field.
            EXPECT_EQ(what.rfind("Resources/Hero.json: /components/0/controller: ", 0), 0u)
                << what;
            EXPECT_NE(what.find(said), std::string::npos) << what;
        }
    }
}

TEST_F(AnimatorAssets, AnEditedControllerIsReadAgain) {
    Write("Anim/Hero.controller.json", R"({"states": [{"name": "First", "duration": 1}]})");
    // The first load gives the database a chance to remember this controller. Without it, the
    // second one would read the new text even if nothing checked for edits.
    EXPECT_TRUE(Wake("Anim/Hero")->IsInState("First"));
    Write("Anim/Hero.controller.json", R"({"states": [{"name": "Second", "duration": 1}]})");
    // Make sure the edit carries a different modification time.
    std::filesystem::last_write_time(
        dir / "Resources/Anim/Hero.controller.json",
        std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    // A new object, but the same database and the same controller name.
    EXPECT_TRUE(Wake("Anim/Hero")->IsInState("Second"));
}

TEST_F(AnimatorAssets, TheContentCheckReportsABrokenControllerBeforeAnythingWakes) {
    Write("Anim/Broken.controller.json",
          R"({"states": [{"name": "A", "duration": 1}], "defaultState": "B"})");
    Write("Hero.json", R"({"components": [{"type": "Animator", "controller": "Anim/Broken"}]})");
    // No object is created in this test; the check follows the template's controller field to the
    // file and parses it.
    const auto errors = assets.CheckAll();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Resources/Anim/Broken.controller.json"), std::string::npos)
        << errors[0];
    // The message gives both ends: the controller that is broken and the template field that uses
    // it.
    EXPECT_NE(errors[0].find("(named by Resources/Hero.json: /components/0/controller)"),
              std::string::npos)
        << errors[0];
}

}  // namespace
