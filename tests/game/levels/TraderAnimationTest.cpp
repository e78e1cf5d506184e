// What the shipped trader's animator plays: an idle loop until the deal, one handshake that hands
// back to Idle, and a goodbye wave taken from wherever the trader stands that goes on until the
// trader vanishes, even when it comes in the middle of the handshake.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "tests/game/levels/AnimatorSupport.h"

using namespace anim_test;

namespace {

// The trader vanishes this long after its goodbye.
constexpr float BYE_TO_GONE = 3.f;

class TraderAnimation : public ShippedAnimation {
protected:
    TraderAnimation() : ShippedAnimation("Trader", "Figure") {}

    // Frame by frame for `seconds`, the seconds spent in `state`, and how often the animator
    // entered it.
    std::pair<float, int> Track(std::string_view state, float seconds) {
        float in = 0.f;
        int entries = 0;
        bool was = animator->IsInState(state);
        for (float t = 0.f; t < seconds - 1e-4f; t += FRAME) {
            scene.Tick(FRAME);
            const bool is = animator->IsInState(state);
            if (is) in += FRAME;
            if (is && !was) ++entries;
            was = is;
        }
        return {in, entries};
    }
};

TEST_F(TraderAnimation, WaitsInALoopingIdle) {
    Run(10.f);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_GT(animator->normalizedTime(), 1.f);
}

TEST_F(TraderAnimation, ShakesOnTheDealOnceThenIdles) {
    Run(0.5f);
    animator->SetTrigger("Trading");
    Run(FRAME);
    ASSERT_TRUE(animator->IsInState("Trading")) << animator->currentStateName();
    const auto [seconds, entries] = Track("Trading", 4.f);
    EXPECT_EQ(entries, 0) << "the trigger is used up by the one handshake";
    EXPECT_GT(seconds, 1.f) << "long enough to be read";
    EXPECT_LT(seconds, 1.4f);
    EXPECT_TRUE(animator->IsInState("Idle")) << animator->currentStateName();
}

class Goodbye : public TraderAnimation, public ::testing::WithParamInterface<CueCase> {};

TEST_P(Goodbye, WavesOnUntilTheTraderIsGone) {
    Reach(GetParam());
    animator->SetTrigger("Bye");
    Run(FRAME);
    ASSERT_TRUE(animator->IsInState("Bye")) << animator->currentStateName();
    const auto [seconds, entries] = Track("Bye", BYE_TO_GONE + 1.f);
    EXPECT_EQ(entries, 0) << "never left the wave";
    EXPECT_NEAR(seconds, BYE_TO_GONE + 1.f, 2 * FRAME);
    EXPECT_GT(animator->normalizedTime(), 2.f) << "a wave that loops, not a held end";
    animator->SetTrigger("Trading");
    Run(1.f);
    EXPECT_TRUE(animator->IsInState("Bye")) << "a late deal does not interrupt the goodbye";
}

INSTANTIATE_TEST_SUITE_P(FromWhereverItStands, Goodbye,
                         ::testing::Values(CueCase{"", 1.f}, CueCase{"Trading", 0.5f},
                                           CueCase{"Trading", 2.f}));

}  // namespace
