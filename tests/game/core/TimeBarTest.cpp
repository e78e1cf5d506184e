// The safari's time bar: counted on physics steps, its completion run once at the step that
// reaches zero, its fill following the time left and frozen once the time is up.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/core/TimeBar.h"
#include "tests/game/GameTestSupport.h"

using namespace game;

namespace {

// Each test shows the bar through Display, drives it with Step and looks at the completion
// callback, the fill image and the object's active state. Step ticks the scene by its own fixed
// delta, so loop counts translate directly into time on the bar. The bar's object starts inactive,
// so a test has to call Display before any step can count. Cancel and Hide are then checked as two
// different ways of ending the count.
class TimeBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* o = env.scene->CreateGameObject("TimeBar");
        bar = o->AddComponent<TimeBar>();
        fill = env.scene->CreateGameObject("Fill", o->transform())->AddComponent<engine::Image>();
        fill->imageType = engine::ImageType::Filled;
        bar->fillBar = engine::Ref<engine::Image>(fill);
        o->SetActive(false);
    }
    // One physics step per frame.
    void Step() { env.scene->Tick(env.scene->time().fixedDeltaTime); }

    test_support::GameTestEnvironment env;
    TimeBar* bar = nullptr;
    engine::Image* fill = nullptr;
};

TEST_F(TimeBarTest, TheCompletionRunsOnceAtTheStepThatReachesZeroThenTheBarHides) {
    std::vector<int> completions;
    int steps = 0;
    // The callback captures steps by reference, so it records the loop counter of the step in
    // which it runs. 20 / 0.02 gives 1000, and the 100 further steps would expose a second run.
    bar->Display(20.f, [&] { completions.push_back(steps); });
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    for (steps = 1; steps <= 1100; ++steps) Step();
    ASSERT_EQ(completions.size(), 1u) << "once";
    EXPECT_EQ(completions[0], 1000) << "20 s of 0.02 s steps";
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "hidden after its completion";
}

TEST_F(TimeBarTest, TheFillFallsWithTheTimeLeftAndFreezesOnceItIsUp) {
    bar->Display(1.f, nullptr);  // no completion: the bar stays shown
    std::vector<float> fills;
    for (int i = 0; i < 60; ++i) {
        Step();
        fills.push_back(fill->fillAmount());
    }
    EXPECT_NEAR(fills[0], 0.98f, 1e-4f);
    // Index 24 is the state after 25 steps: 0.5 s of the 1 s is left.
    EXPECT_NEAR(fills[24], 0.5f, 1e-4f);
    for (size_t i = 1; i < 50; ++i) EXPECT_LT(fills[i], fills[i - 1]) << "step " << i;
    EXPECT_NEAR(fills[49], 0.f, 1e-4f) << "empty at the step that reaches zero";
    for (size_t i = 50; i < fills.size(); ++i) EXPECT_EQ(fills[i], fills[49]) << "frozen, step " << i;
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_LE(bar->timeRemaining(), 0.f);
}

TEST_F(TimeBarTest, ACancelledBarRunsNothingAndAHiddenOneDoesNotCount) {
    int completions = 0;
    bar->Display(0.1f, [&] { ++completions; });
    bar->Cancel();
    // Ten steps make 0.2 s, twice the bar's duration, so a count still running would have
    // completed.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(completions, 0);

    bar->Display(0.1f, [&] { ++completions; });
    bar->Hide();
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(completions, 0) << "steps count only while it shows";
    EXPECT_NEAR(bar->timeRemaining(), 0.1f, 1e-6f);
}

}  // namespace
