// The pause card as the player sees it, drawn by the game's renderer in a real window: the level
// dimmed under it and its words in the middle; gone again after the tap.
#include <gtest/gtest.h>


#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/platform/Services.h"
#include "engine/platform/WindowFocus.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Window.h"
#include "game/core/Game.h"
#include "game/core/PauseManager.h"
#include "tests/e2e/RunBinary.h"
#include "tests/window/Picture.h"
#include "tests/game/GameTestSupport.h"

namespace {

using window_test::Picture;

// Runs the Main scene in a 540 by 1170 window and judges the pause card by comparing three
// screenshots: playing, paused and resumed. Losing the reported focus brings the card up and a tap
// takes it away. Frames moves the game on and Shoot draws it, so a change shows in a picture only
// after some ticks.
class PauseCard : public ::testing::Test {
protected:
    void SetUp() override {
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);
        engine::AssetDatabase::SetCurrent(&assets);
        window = std::make_unique<engine::Window>("pause", 540, 1170);
        engine::Services::SetScreenSize(540, 1170);
        renderer = std::make_unique<engine::FrameRenderer>(assets);
        assets.LoadScene("Main", *env.scene);
        engine::Services::Focus().SetFollowed(true);
    }
    // Focus is handed back first because it is shared through Services. The renderer goes before
    // the window that holds its GL context, and the current database is cleared before `assets`
    // dies with the fixture.
    void TearDown() override {
        engine::Services::Focus().Report(true);
        engine::Services::Focus().SetFollowed(false);
        env.scene->Quit();
        env.scene.reset();
        renderer.reset();
        window.reset();
        engine::AssetDatabase::SetCurrent(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) env.scene->Tick(1.f / 60.f);
    }
    // Saves before the swap, since the back buffer's contents are undefined after it.
    Picture Shoot(const std::string& name) {
        const auto file = dir / (name + ".png");
        renderer->Render(*env.scene, window->drawableSize(), window->picture());
        EXPECT_TRUE(window->SaveScreenshot(file));
        window->SwapBuffers();
        return Picture::Load(file);
    }

    test_support::GameTestEnvironment env;
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::FrameRenderer> renderer;
    const std::filesystem::path dir = e2e::TempDir("pause");
};

TEST_F(PauseCard, DimsTheLevelWithItsWordsAndGoesWithTheTap) {
    Frames(2);
    game::MVBehaviour::GAME->SetState(game::Game::States::Playing);
    Frames(30);
    const Picture playing = Shoot("playing");
    engine::Services::Focus().Report(false);
    Frames(2);
    const Picture paused = Shoot("paused");
    // An unreadable screenshot has width 0 and a brightness of 0, which would pass as dimmed; stop
    // here instead.
    ASSERT_EQ(paused.width, 540);
    // Above and below the words the level shows through, darker.
    EXPECT_LT(paused.Brightness(0, 400), playing.Brightness(0, 400) * 0.5);
    EXPECT_LT(paused.Brightness(800, 1170), playing.Brightness(800, 1170) * 0.5);
    // These 90 rows lie around the middle row, 1170 / 2 = 585.
    EXPECT_GT(paused.White(540, 630), 500u) << "the words across the middle";
    EXPECT_EQ(paused.White(0, 400), 0u) << "nothing white elsewhere on the dim card";

    // Press and release are a tick apart, so the game sees the finger down before it lifts.
    engine::Input::Down(0, 270, 200);
    Frames(1);
    engine::Input::Up(0, 270, 200);
    Frames(2);
    const Picture after = Shoot("resumed");
    // With a playing brightness of 100, the paused picture had to be below 50 and this one must be
    // above 80. The margin leaves room for the level having moved on.
    EXPECT_GT(after.Brightness(800, 1170), playing.Brightness(800, 1170) * 0.8)
        << "the card has gone";
}

}  // namespace
