// Touches fed to the real touch input, reaching buttons and gestures through one frame loop.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/GestureSystem.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/input/TouchInput.h"
#include "tests/engine/ui/UiScene.h"

using namespace engine;

namespace {

// Checks which of two receivers gets a touch, a button or the pan gesture. SetUp hooks both to
// simple records, a click count and a list of pan states, and Drag plays one finger over three
// frames, down, move and lift, so the tests can compare the records afterwards.
class TapThroughInput : public ui_test::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        button = MakeButton("Play", MakeCanvas()->transform(), {300, 300});
        button->onClick.AddListener(nullptr, [this] { ++clicks; });
        pan = std::make_shared<PanGestureRecognizer>();
        pan->stateUpdated = [this](AGestureRecognizer& g) { panStates.push_back(g.state()); };
        GestureSystem::Of(scene).Add(pan);
    }
    void Drag(glm::vec2 from, glm::vec2 to) {
        TouchInput& in = TouchInput::Of(scene);
        in.Down(1, from.x, from.y);
        scene.Tick(0.1f);
        in.Move(1, to.x, to.y);
        scene.Tick(0.1f);
        in.Up(1, to.x, to.y);
        scene.Tick(0.1f);
    }

    Button* button = nullptr;
    std::shared_ptr<PanGestureRecognizer> pan;
    std::vector<GestureState> panStates;
    int clicks = 0;
};

TEST_F(TapThroughInput, ATouchOnAButtonClicksItAndStartsNoPan) {
    // The button covers x 200 to 400 and y 250 to 350, so a move of (10, 5) stays inside it and
    // still counts as a click.
    Drag({300, 300}, {310, 305});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(panStates.empty());
}

TEST_F(TapThroughInput, ATouchOnADisabledButtonOrBesideItStartsThePan) {
    const std::vector<GestureState> pannedOnce = {GestureState::Began, GestureState::Executing,
                                                  GestureState::Ended};
    Drag({600, 300}, {640, 300});
    EXPECT_EQ(panStates, pannedOnce);
    // The list grows across drags, so it is emptied to judge the disabled button's drag by itself.
    panStates.clear();
    button->interactable = false;
    Drag({300, 300}, {340, 300});
    EXPECT_EQ(panStates, pannedOnce);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
