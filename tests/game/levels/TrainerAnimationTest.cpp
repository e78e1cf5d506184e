// What the shipped trainer's animator plays: the intro pose its number asks for, the throw with
// its whoosh before the cubes leave the hand, the angry stomp, and a defeat that stays; each
// clip's sound event fires once, at its moment, and the one-shots hand back to Idle.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/game/levels/AnimatorSupport.h"

using namespace anim_test;

namespace {

class TrainerAnimation : public ShippedAnimation {
protected:
    TrainerAnimation()
        : ShippedAnimation("Trainer", "Trainer", {"StartAnimationSound", "PlayWooshSound"}) {}

    void Reset() { voice->Reset(); }
    // Plays up to `at`, saying whether the animator is still in `state` then.
    bool StillIn(std::string_view state, float at) {
        Run(at - voice->clock);
        return animator->IsInState(state);
    }

    // Stands in for the trainer: the sound events of its poses, with the clip time of each.
    EventRecorder* const voice = recorder;
};

TEST_F(TrainerAnimation, RestsInALoopingIdle) {
    Run(10.f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_GT(animator->normalizedTime(), 1.f);
    EXPECT_TRUE(voice->calls.empty());
}

struct IntroCase {
    int startRandom;
    std::string state;
};

class Intro : public TrainerAnimation, public ::testing::WithParamInterface<IntroCase> {};

TEST_P(Intro, PlaysThePoseItsNumberNamesWithOneGreetingThenIdles) {
    const IntroCase& c = GetParam();
    Run(0.5f);
    animator->SetTrigger("Start");
    animator->SetInteger("StartRandom", c.startRandom);
    Reset();
    Run(FRAME);
    ASSERT_TRUE(animator->IsInState(c.state)) << animator->currentStateName();
    EXPECT_TRUE(StillIn(c.state, 1.4f));  // long enough to be read
    EXPECT_FALSE(StillIn(c.state, 2.1f));
    EXPECT_TRUE(animator->IsInState("Idle")) << animator->currentStateName();
    ASSERT_EQ(voice->calls.size(), 1u);
    EXPECT_EQ(voice->calls[0].first, "StartAnimationSound");
    EXPECT_LT(voice->calls[0].second, 0.25f) << "the greeting opens the pose";
    Run(3.f);
    EXPECT_TRUE(animator->IsInState("Idle")) << "the trigger was used up";
    EXPECT_EQ(voice->calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryIntro, Intro,
                         ::testing::Values(IntroCase{0, "StartCap"}, IntroCase{1, "StartShy"},
                                           IntroCase{2, "StartLaugh"}, IntroCase{3, "StartCool"}));

class Throw : public TrainerAnimation, public ::testing::WithParamInterface<CueCase> {};

TEST_P(Throw, SwingsWithOneWhooshBeforeTheCubesLeaveAndReturnsToIdle) {
    Reach(GetParam());
    animator->SetTrigger("Invoke");
    Reset();
    Run(FRAME);
    ASSERT_TRUE(animator->IsInState("Invoke")) << animator->currentStateName();
    EXPECT_FALSE(StillIn("Invoke", 1.1f));
    EXPECT_TRUE(animator->IsInState("Idle")) << animator->currentStateName();
    ASSERT_EQ(voice->calls.size(), 1u);
    EXPECT_EQ(voice->calls[0].first, "PlayWooshSound");
    // The cubes start flying 0.8 s after the throw's cue: the arm is swinging before that.
    EXPECT_GT(voice->calls[0].second, 0.3f);
    EXPECT_LT(voice->calls[0].second, 0.8f);
}

INSTANTIATE_TEST_SUITE_P(FromWhereverItStands, Throw,
                         ::testing::Values(CueCase{"", 1.f}, CueCase{"Angry", 0.5f},
                                           CueCase{"Start", 0.7f}));

TEST_F(TrainerAnimation, AngerStompsForAMomentThenIdles) {
    animator->SetTrigger("Angry");
    Run(FRAME);
    ASSERT_TRUE(animator->IsInState("Angry"));
    EXPECT_TRUE(StillIn("Angry", 1.f));
    EXPECT_FALSE(StillIn("Angry", 1.4f));
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(voice->calls.empty());
}

class Defeat : public TrainerAnimation, public ::testing::WithParamInterface<CueCase> {};

TEST_P(Defeat, IsTakenFromAnyStateAndHeld) {
    Reach(GetParam());
    animator->SetTrigger("Defeated");
    Reset();
    Run(FRAME);
    ASSERT_TRUE(animator->IsInState("Defeated")) << animator->currentStateName();
    Run(20.f);
    EXPECT_TRUE(animator->IsInState("Defeated"));
    EXPECT_GT(animator->normalizedTime(), 1.f) << "a one-shot that ended and stays at its end";
    EXPECT_TRUE(voice->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(FromWhereverItStands, Defeat,
                         ::testing::Values(CueCase{"", 1.f}, CueCase{"Angry", 0.5f},
                                           CueCase{"Invoke", 0.3f}));

}  // namespace
