// The poses behind the animator states: each starts from rest (no pop on entering a state), the
// one-shots come back to rest or end as they should, and each motion goes the way its state
// means (a lunge forward, a lean back, a slump, a handshake, a wave...).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "engine/render/AnimationPose.h"

using namespace engine;

namespace {

constexpr glm::vec3 UP{0, 1, 0};
constexpr glm::vec3 FORWARD{0, 0, 1};

// How far the pose moves the object's head (a point one unit up) from where it stands.
float Displacement(const AnimationPose& p) {
    const glm::vec3 head(p.Matrix() * glm::vec4(UP, 1.f));
    return glm::distance(head, UP) + glm::distance(p.offset, glm::vec3(0.f));
}

// The object's up axis under the pose: its z says leaning forward (+) or back (-).
glm::vec3 Up(const AnimationPose& p) {
    return p.rotation * UP;
}

class EveryState : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryState, StartsFromRest) {
    EXPECT_LT(Displacement(AnimationPose::For(GetParam(), 0.f, 0.f)), 1e-4f) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(MonstersAndTrainer, EveryState,
                         ::testing::Values("Idle", "Walk", "Attack", "Hit", "Death", "Aim", "Throw",
                                           "Capture", "Change", "Lose", "StartCap", "StartShy",
                                           "StartLaugh", "StartCool", "Invoke", "Angry", "Defeated",
                                           "Trading", "Bye", "EggIdle", "EggOpen"));

struct EndCase {
    std::string state;
    float normalizedTime, seconds;
};

class OneShotEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(OneShotEnd, IsBackAtRest) {
    const EndCase& c = GetParam();
    EXPECT_LT(Displacement(AnimationPose::For(c.state, c.normalizedTime, c.seconds)), 1e-3f)
        << c.state;
}

INSTANTIATE_TEST_SUITE_P(
    ClipsThatReturn, OneShotEnd,
    ::testing::Values(EndCase{"Attack", 1.f, 0.6f}, EndCase{"Throw", 1.f, 0.6f},
                      EndCase{"Change", 1.f, 0.5f},  // a whole turn
                      EndCase{"Hit", 1.f, 0.35f}, EndCase{"Attack", 1.4f, 0.84f},
                      // the trainer's clips hand back to Idle at their end
                      EndCase{"StartCap", 1.f, 1.6f}, EndCase{"StartShy", 1.f, 1.8f},
                      EndCase{"StartLaugh", 1.f, 1.8f}, EndCase{"StartCool", 1.f, 2.f},
                      EndCase{"Invoke", 1.f, 1.f}, EndCase{"Angry", 1.f, 1.2f},
                      // and so does the trader's handshake
                      EndCase{"Trading", 1.f, 1.2f}));

// The trainer's clips as its controller times them: each visibly moves in the middle.
struct ClipCase {
    std::string state;
    float duration;
};

class TrainerClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(TrainerClip, MovesVisiblyMidClip) {
    const ClipCase& c = GetParam();
    float most = 0.f;
    for (float n : {0.35f, 0.5f, 0.65f})
        most = std::max(most, Displacement(AnimationPose::For(c.state, n, n * c.duration)));
    EXPECT_GT(most, 0.05f) << c.state;
}

INSTANTIATE_TEST_SUITE_P(EnemyTrainer, TrainerClip,
                         ::testing::Values(ClipCase{"StartCap", 1.6f}, ClipCase{"StartShy", 1.8f},
                                           ClipCase{"StartLaugh", 1.8f}, ClipCase{"StartCool", 2.f},
                                           ClipCase{"Invoke", 1.f}, ClipCase{"Angry", 1.2f},
                                           ClipCase{"Defeated", 1.5f}));

INSTANTIATE_TEST_SUITE_P(Trader, TrainerClip,
                         ::testing::Values(ClipCase{"Trading", 1.2f}, ClipCase{"Bye", 1.5f}));

TEST(AnimationPose, DefeatedHoldsItsSlumpOnceOver) {
    const AnimationPose end = AnimationPose::For("Defeated", 1.f, 1.5f);
    const AnimationPose later = AnimationPose::For("Defeated", 4.f, 6.f);
    EXPECT_GT(Displacement(end), 0.2f);
    EXPECT_LT(end.offset.y, -0.05f);  // sinks a little
    EXPECT_NEAR(glm::distance(end.offset, later.offset), 0.f, 1e-6f);
    EXPECT_NEAR(glm::distance(Up(end), Up(later)), 0.f, 1e-6f);
    EXPECT_NEAR(glm::distance(end.scale, later.scale), 0.f, 1e-6f);
}

TEST(AnimationPose, InvokeWindsUpBeforeSwingingThroughAsTheCubesLeave) {
    // The cubes leave the hand 0.8 s into the throw, the clip lasting 1 s.
    float back = 0.f, backAt = -1.f, through = 0.f, throughAt = -1.f;
    for (int i = 0; i <= 100; ++i) {
        const float n = static_cast<float>(i) / 100.f;
        const float lean = Up(AnimationPose::For("Invoke", n, n)).z;
        if (lean < back) back = lean, backAt = n;
        if (lean > through) through = lean, throughAt = n;
    }
    EXPECT_LT(back, -0.1f);
    EXPECT_GT(through, 0.2f);
    EXPECT_LT(backAt, throughAt);
    EXPECT_GT(throughAt, 0.6f);
    EXPECT_LE(throughAt, 0.8f);
}

struct BeatCase {
    std::string state;
    int beats;  // hops or stomps in one clip
};

class Beats : public ::testing::TestWithParam<BeatCase> {};

TEST_P(Beats, LeaveTheGroundAsOftenAsTheStateMeans) {
    const BeatCase& c = GetParam();
    int peaks = 0;
    float previous = 0.f;
    bool rising = true;
    for (int i = 1; i <= 600; ++i) {
        const float n = static_cast<float>(i) / 600.f;
        const float y = AnimationPose::For(c.state, n, n).offset.y;
        EXPECT_GE(y, 0.f) << c.state << " sinks into the ground at " << n;
        if (rising && y < previous && previous > 0.01f) ++peaks;
        rising = y >= previous;
        previous = y;
    }
    EXPECT_EQ(peaks, c.beats) << c.state;
}

INSTANTIATE_TEST_SUITE_P(EnemyTrainer, Beats,
                         ::testing::Values(BeatCase{"StartLaugh", 6}, BeatCase{"Angry", 4}));

TEST(AnimationPose, TradingShakesOnTheDealThreeTimes) {
    // Each pump of the handshake nods the body further in; between them it rises a little.
    int pumps = 0;
    float previous = 0.f;
    bool rising = true;
    for (int i = 1; i <= 600; ++i) {
        const float n = static_cast<float>(i) / 600.f;
        const float lean = Up(AnimationPose::For("Trading", n, n * 1.2f)).z;
        EXPECT_GE(lean, 0.f) << "never leans back, at " << n;
        if (rising && lean < previous && previous > 0.05f) ++pumps;
        rising = lean >= previous;
        previous = lean;
    }
    EXPECT_EQ(pumps, 3);
}

TEST(AnimationPose, ByeWavesFromSideToSideUntilTheTraderIsGone) {
    // The trader vanishes 3 s into its wave: the wave must still be as wide then as in its
    // first clip, rock both ways twice a clip, and repeat from one clip to the next.
    for (float start : {0.f, 1.f}) {
        float left = 0.f, right = 0.f;
        int swings = 0;
        float previous = 0.f;
        for (int i = 0; i <= 300; ++i) {
            const float n = start + static_cast<float>(i) / 300.f;
            if (n * 1.5f < 0.3f) continue;  // still easing in
            const float side = Up(AnimationPose::For("Bye", n, n * 1.5f)).x;
            left = std::min(left, side), right = std::max(right, side);
            if (previous != 0.f && (side > 0.f) != (previous > 0.f)) ++swings;
            previous = side;
        }
        EXPECT_LT(left, -0.1f) << "clip from " << start;
        EXPECT_GT(right, 0.1f) << "clip from " << start;
        EXPECT_GE(swings, 3) << "clip from " << start;
        EXPECT_LE(swings, 4) << "clip from " << start;
    }
    const AnimationPose a = AnimationPose::For("Bye", 1.3f, 1.95f);
    const AnimationPose b = AnimationPose::For("Bye", 2.3f, 3.45f);
    EXPECT_NEAR(glm::distance(a.offset, b.offset), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(Up(a), Up(b)), 0.f, 1e-5f);
    EXPECT_GT(Displacement(a), 0.05f);
}

// How far the egg's top is tipped off the vertical, in degrees, whichever way.
float Tilt(const AnimationPose& p) {
    return glm::degrees(std::acos(std::clamp(Up(p).y, -1.f, 1.f)));
}

TEST(AnimationPose, EggIdleRocksGentlyBothWaysAndLoopsWithoutASeam) {
    float left = 0.f, right = 0.f, most = 0.f;
    for (int i = 0; i <= 200; ++i) {
        const float n = static_cast<float>(i) / 200.f;
        const AnimationPose p = AnimationPose::For("EggIdle", n, n * 2.4f);
        left = std::min(left, Up(p).x), right = std::max(right, Up(p).x);
        most = std::max(most, Tilt(p));
        EXPECT_NEAR(p.offset.y, 0.f, 1e-6f) << "stays on its bottom at " << n;
    }
    EXPECT_LT(left, -0.05f);
    EXPECT_GT(right, 0.05f);
    EXPECT_LT(most, 10.f);  // a stir, not the shake of the opening
    const AnimationPose a = AnimationPose::For("EggIdle", 0.3f, 0.72f);
    const AnimationPose b = AnimationPose::For("EggIdle", 2.3f, 5.52f);
    EXPECT_NEAR(glm::distance(Up(a), Up(b)), 0.f, 1e-5f);
}

TEST(AnimationPose, EggOpenShakesHarderAndFasterUntilTheBurst) {
    // The clip is cut in quarters: each shakes wider than the one before, and the last half
    // swings from side to side more often than the first.
    constexpr int STEPS = 1200;
    std::array<float, 4> widest{};
    std::array<int, 2> swings{};
    float previous = 0.f;
    for (int i = 1; i < STEPS; ++i) {
        const float n = static_cast<float>(i) / STEPS;
        const AnimationPose p = AnimationPose::For("EggOpen", n, n * 1.2f);
        const float side = Up(p).x;
        const size_t quarter = std::min<size_t>(3, static_cast<size_t>(n * 4.f));
        widest[quarter] = std::max(widest[quarter], Tilt(p));
        if (previous != 0.f && (side > 0.f) != (previous > 0.f)) ++swings[n < 0.5f ? 0 : 1];
        previous = side;
    }
    for (size_t q = 1; q < widest.size(); ++q)
        EXPECT_GT(widest[q], widest[q - 1] * 1.3f) << "quarter " << q;
    EXPECT_GT(widest[3], 10.f);
    EXPECT_GE(swings[0], 2);
    EXPECT_GT(swings[1], swings[0] * 3 / 2);
    EXPECT_GT(AnimationPose::For("EggOpen", 0.9f, 1.08f).scale.x,
              1.05f);  // swells before it bursts
}

TEST(AnimationPose, EggOpenLeavesTheBurstPiecesUnposed) {
    // The pieces fly off as children of the egg: from the burst on, the pose must not move them,
    // and it reaches rest without a jump.
    for (float n : {1.f, 1.01f, 1.5f, 4.f})
        EXPECT_TRUE(AnimationPose::For("EggOpen", n, n * 1.2f).IsIdentity()) << n;
    EXPECT_LT(Displacement(AnimationPose::For("EggOpen", 0.999f, 1.199f)), 0.01f);
}

TEST(AnimationPose, ShyShrinksAndSwaysBothWays) {
    float left = 0.f, right = 0.f;
    for (int i = 0; i <= 100; ++i) {
        const float n = static_cast<float>(i) / 100.f;
        const AnimationPose p = AnimationPose::For("StartShy", n, n * 1.8f);
        EXPECT_LE(p.scale.y, 1.f);
        left = std::min(left, p.offset.x), right = std::max(right, p.offset.x);
    }
    EXPECT_LT(AnimationPose::For("StartShy", 0.5f, 0.9f).scale.y, 0.92f);
    EXPECT_LT(left, -0.02f);
    EXPECT_GT(right, 0.02f);
}

TEST(AnimationPose, UnknownStatesAndBrokenTimesStandStill) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(AnimationPose::For("Dance", 0.5f, 0.5f).IsIdentity());
    EXPECT_TRUE(AnimationPose::For("", 0.5f, 0.5f).IsIdentity());
    EXPECT_TRUE(AnimationPose::For("Walk", nan, 0.5f).IsIdentity());
    EXPECT_TRUE(
        AnimationPose::For("Attack", 0.5f, std::numeric_limits<float>::infinity()).IsIdentity());
}

TEST(AnimationPose, WalkBouncesTwicePerStrideAndLoops) {
    int peaks = 0;
    float previous = 0.f;
    bool rising = true;
    for (int i = 1; i <= 200; ++i) {
        const float n = static_cast<float>(i) / 200.f;
        const AnimationPose p = AnimationPose::For("Walk", n, 1.f + n);
        EXPECT_GE(p.offset.y, 0.f);  // never sinks into the ground
        if (rising && p.offset.y < previous) ++peaks;
        rising = p.offset.y >= previous;
        previous = p.offset.y;
    }
    EXPECT_EQ(peaks, 2);
    const AnimationPose a = AnimationPose::For("Walk", 0.3f, 2.f);
    const AnimationPose b = AnimationPose::For("Walk", 1.3f, 2.6f);
    EXPECT_NEAR(glm::distance(a.offset, b.offset), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(Up(a), Up(b)), 0.f, 1e-5f);
}

TEST(AnimationPose, AttackLungesForwardAroundTheBlow) {
    float best = 0.f, bestAt = 0.f;
    for (int i = 0; i <= 100; ++i) {
        const float n = static_cast<float>(i) / 100.f;
        const float z = AnimationPose::For("Attack", n, n * 0.6f).offset.z;
        if (z > best) best = z, bestAt = n;
    }
    EXPECT_GT(best, 0.3f);
    // The clip's blow lands at 0.35 s of 0.6 s.
    EXPECT_GT(bestAt, 0.45f);
    EXPECT_LT(bestAt, 0.7f);
}

TEST(AnimationPose, HitSquashesThenStretches) {
    const AnimationPose squash = AnimationPose::For("Hit", 0.2f, 0.06f);
    const AnimationPose stretch = AnimationPose::For("Hit", 0.6f, 0.24f);
    EXPECT_LT(squash.scale.y, 0.95f);
    EXPECT_GT(squash.scale.x, 1.f);
    EXPECT_GT(stretch.scale.y, 1.f);
    EXPECT_LT(stretch.scale.x, 1.f);
}

TEST(AnimationPose, DeathShrinksToNothingAndSinks) {
    const AnimationPose half = AnimationPose::For("Death", 0.5f, 0.5f);
    const AnimationPose end = AnimationPose::For("Death", 1.f, 1.f);
    const AnimationPose after = AnimationPose::For("Death", 3.f, 3.f);
    EXPECT_LT(half.scale.y, 1.f);
    EXPECT_GT(half.scale.y, 0.f);
    EXPECT_LT(end.offset.y, half.offset.y);
    EXPECT_EQ(end.scale, glm::vec3(0.f));
    EXPECT_EQ(after.scale, glm::vec3(0.f));  // a finished one-shot stays gone
}

struct LeanCase {
    std::string state;
    float normalizedTime, seconds;
    float leanSign;  // + forward, - back
};

class Leans : public ::testing::TestWithParam<LeanCase> {};

TEST_P(Leans, GoTheWayTheStateMeans) {
    const LeanCase& c = GetParam();
    const float z = Up(AnimationPose::For(c.state, c.normalizedTime, c.seconds)).z;
    EXPECT_GT(z * c.leanSign, 0.05f) << c.state << " at " << c.normalizedTime;
}

INSTANTIATE_TEST_SUITE_P(
    TrainerAndMonsters, Leans,
    ::testing::Values(LeanCase{"Aim", 1.5f, 1.5f, -1.f},     // leans back to aim
                      LeanCase{"Throw", 0.2f, 0.12f, -1.f},  // arm back
                      LeanCase{"Throw", 0.45f, 0.27f, 1.f},  // swings through
                      LeanCase{"Capture", 2.3f, 2.3f, 1.f},  // holds on, leaning in
                      LeanCase{"Lose", 1.f, 1.5f, 1.f},      // slumps
                      LeanCase{"Attack", 0.55f, 0.33f, 1.f},
                      LeanCase{"StartCap", 0.45f, 0.72f, 1.f},  // bows
                      LeanCase{"StartLaugh", 0.5f, 0.9f, -1.f},
                      LeanCase{"StartCool", 0.5f, 1.f, -1.f}, LeanCase{"Angry", 0.5f, 0.6f, 1.f},
                      LeanCase{"Defeated", 2.f, 3.f, 1.f},
                      LeanCase{"Trading", 0.5f, 0.6f, 1.f},  // leans in to shake on it
                      LeanCase{"Bye", 1.25f, 1.9f, -1.f}));

TEST(AnimationPose, CaptureTremblesAroundASteadyLean) {
    float low = 1.f, high = -1.f, leanLow = 1.f, leanHigh = -1.f;
    for (int i = 0; i < 40; ++i) {
        const float t = 1.f + static_cast<float>(i) * 0.01f;
        const AnimationPose p = AnimationPose::For("Capture", t, t);
        low = std::min(low, p.offset.x), high = std::max(high, p.offset.x);
        leanLow = std::min(leanLow, Up(p).z), leanHigh = std::max(leanHigh, Up(p).z);
    }
    EXPECT_LT(low, 0.f);
    EXPECT_GT(high, 0.f);
    EXPECT_LT(high - low, 0.1f);           // a tremble, not a sway
    EXPECT_LT(leanHigh - leanLow, 0.02f);  // the lean itself holds
}

TEST(AnimationPose, ChangeHopsAndTurnsAround) {
    const AnimationPose mid = AnimationPose::For("Change", 0.5f, 0.25f);
    EXPECT_GT(mid.offset.y, 0.2f);
    EXPECT_LT((mid.rotation * FORWARD).z, -0.9f);  // facing back, halfway through the turn
}

TEST(AnimationPose, MatrixScalesAboutTheFeetThenOffsets) {
    AnimationPose p;
    p.offset = {0, 0, 0.5f};
    p.scale = {1, 0.5f, 1};
    const glm::vec3 feet(p.Matrix() * glm::vec4(0, 0, 0, 1));
    const glm::vec3 head(p.Matrix() * glm::vec4(0, 2, 0, 1));
    EXPECT_NEAR(glm::distance(feet, glm::vec3(0, 0, 0.5f)), 0.f, 1e-6f);
    EXPECT_NEAR(glm::distance(head, glm::vec3(0, 1, 0.5f)), 0.f, 1e-6f);
}

}  // namespace
