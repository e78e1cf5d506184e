// Small presentation components of the screens: the slide-in panel, the bubble, the spawn scale.
#include <gtest/gtest.h>

#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/core/PopOnEnable.h"
#include "game/core/ScaleOnSpawn.h"
#include "game/core/UIBubble.h"
#include "tests/game/GameTestSupport.h"

using namespace game;

namespace {

// Drives three small screen components frame by frame and reads the transforms they move or scale.
// Each test sets the transform it depends on before the component wakes, because the component
// takes its starting point or target scale from there.
class Presentation : public ::testing::Test {
protected:
    // The added half rounds to the nearest frame, so a product just under a whole number does not
    // lose one: 2.1 s gives 126 frames.
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) env.scene->Tick(1.f / 60);
    }
    test_support::GameTestEnvironment env;
};

TEST_F(Presentation, APanelPastTheMarkStaysThenSlidesInAfterItWasDisabled) {
    engine::GameObject* panel = env.scene->CreateGameObject("panel");
    panel->transform()->localPosition = {300, 700, 0};
    panel->SetActive(false);
    panel->AddComponent<PopOnEnable>();
    panel->SetActive(true);
    Run(1);
    EXPECT_FLOAT_EQ(panel->transform()->position().x, 300) << "above 200 nothing moves";
    panel->SetActive(false);
    // Disabling alone puts the panel at x = -10 and keeps its y; the next enable then starts below
    // the mark of 200 and slides.
    EXPECT_EQ(panel->transform()->position(), glm::vec3(-10, 700, 0));
    panel->SetActive(true);
    // Starts at the panel's own x, so the peak over the 90 frames (1.5 s) is caught whichever
    // frame it falls on.
    float highest = -10;
    for (int i = 0; i < 90; ++i) {
        env.scene->Tick(1.f / 60);
        highest = std::max(highest, panel->transform()->position().x);
    }
    EXPECT_NEAR(highest, 220, 0.5) << "overshoots first";
    EXPECT_NEAR(panel->transform()->position().x, 200, 1e-3) << "and settles at 200";
}

TEST_F(Presentation, ABubbleGrowsBackToItsScaleAndStopsAtOnceWhenDestroyed) {
    engine::GameObject* a = env.scene->CreateUnderConstruction("a");
    a->transform()->localScale = glm::vec3(2);
    a->AddComponent<UIBubble>();
    env.scene->FinishConstruction(a);
    EXPECT_EQ(a->transform()->localScale, glm::vec3(0));
    Run(2.1f);
    EXPECT_NEAR(a->transform()->localScale.x, 2, 1e-3);

    engine::GameObject* b = env.scene->CreateGameObject("b");
    b->AddComponent<UIBubble>();
    // Half a second is short of the full growth, so one tween is still running when the object is
    // destroyed.
    Run(0.5f);
    EXPECT_EQ(engine::TweenSystem::Of(*env.scene).activeCount(), 1);
    env.scene->DestroyImmediate(b);
    EXPECT_EQ(engine::TweenSystem::Of(*env.scene).activeCount(), 0) << "stopped at once";
}

TEST_F(Presentation, ScaleOnSpawnSetsAUniformScale) {
    auto* s = env.scene->CreateGameObject("m")->AddComponent<ScaleOnSpawn>();
    s->Scale();
    EXPECT_EQ(s->transform()->localScale, glm::vec3(0.5f));
}

}  // namespace
