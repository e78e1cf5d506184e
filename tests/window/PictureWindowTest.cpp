// The window itself, with events handed to it as the desktop would: clicks land in the picture's
// pixels (on a bar, nowhere), F11 switches full screen on and off, and the window tells when it
// has the player's attention.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/input/TouchInput.h"
#include "engine/render/Window.h"

namespace {

class PictureWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<engine::Window>("picture", 900, 900);
        // What the display sends on its own (mapping, first focus) is behind us before we start.
        SDL_Delay(200);
        Poll();
    }
    void Poll() { window->PollEvents(engine::TouchInput::Of(scene)); }
    void Mouse(uint32_t type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    }
    void WindowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        SDL_PushEvent(&e);
    }
    const std::vector<engine::Touch>& Changes() {
        scene.Tick(1.f / 60.f);
        return engine::TouchInput::Of(scene).unclaimedChanges();
    }

    engine::Scene scene;
    std::unique_ptr<engine::Window> window;
};

TEST_F(PictureWindow, ClicksLandInThePicturesPixelsAndNotOnTheBars) {
    ASSERT_EQ(window->drawableSize(), glm::ivec2(900, 900));
    EXPECT_EQ(window->picture(), (engine::PictureRect{{242, 0}, {415, 900}}));

    // Down in the middle, dragged out over the right bar and lifted there: held at the edge.
    Mouse(SDL_MOUSEBUTTONDOWN, 450, 450);
    Poll();
    auto changes = Changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(changes[0].position, glm::vec2(208, 450));
    Mouse(SDL_MOUSEBUTTONUP, 800, 100);
    Poll();
    changes = Changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(changes[0].position, glm::vec2(415, 800)) << "y up: 100 from the top is 800";

    // A click on the left bar is nothing: no touch begins, and its release ends none.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 450);
    Mouse(SDL_MOUSEBUTTONUP, 100, 450);
    Poll();
    EXPECT_EQ(engine::TouchInput::Of(scene).pendingCount(), 0);
    EXPECT_TRUE(Changes().empty());
}

TEST_F(PictureWindow, F11SwitchesFullScreenOnAndOff) {
    ASSERT_FALSE(window->fullscreen());
    Key(SDLK_F11);
    Poll();
    EXPECT_TRUE(window->fullscreen());
    EXPECT_TRUE(window->TakeResized()) << "the picture is fitted again";
    Key(SDLK_F11);
    Poll();
    EXPECT_FALSE(window->fullscreen());
    EXPECT_FALSE(window->quitRequested());
}

TEST_F(PictureWindow, FocusFollowsTheDesktopsFocusAndMinimising) {
    struct Step {
        SDL_WindowEventID event;
        bool focused;
    };
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, true},
        {SDL_WINDOWEVENT_MINIMIZED, false},  {SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT_RESTORED, true},
    };
    for (const Step& s : steps) {
        WindowEvent(s.event);
        Poll();
        EXPECT_EQ(window->focused(), s.focused) << "after window event " << int(s.event);
    }
}

}  // namespace
