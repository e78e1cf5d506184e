// Taps on buttons through the touch-claimer hook, driven the way the touch input drives it: a
// claim on touch-down, then the later phases of the claimed touch.
#include <gtest/gtest.h>

#include "engine/input/TouchClaimers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/engine/ui/UiScene.h"

using namespace engine;

namespace {

// Plays hand-made touches into the scene's UiEventSystem and checks which button claims, shows as
// pressed and clicks. SetUp gives a test one canvas with one button, whose listener counts into
// clicks. Tap runs a whole press and lift: its result tells whether the touch was claimed, and
// clicks tells whether it counted. Tests that look at the state between the two call ClaimTouch
// and ClaimedTouchChanged themselves, in that order. The counter keeps growing within a test, so
// later expectations include earlier taps unless it is reset.
class Taps : public ui_test::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        canvas = MakeCanvas();
        button =
            MakeButton("Play", canvas->transform(), {300, 300});  // spans x 200..400, y 250..350
        button->onClick.AddListener(nullptr, [this] { ++clicks; });
    }
    UiEventSystem& ui() { return UiEventSystem::Of(scene); }

    // Positions share the space of the button's span, with y growing upwards. Fields not set here
    // keep the defaults of Touch.
    static Touch At(int finger, TouchPhase phase, glm::vec2 p) {
        Touch t;
        t.fingerId = finger;
        t.phase = phase;
        t.position = p;
        return t;
    }
    // What the touch input does for one finger: ask on the way down, report the lift if claimed.
    bool Tap(glm::vec2 down, glm::vec2 up, int finger = 1) {
        // A refused touch ends here: its lift is never reported, because ClaimedTouchChanged is
        // for touches claimed earlier.
        if (!ui().ClaimTouch(At(finger, TouchPhase::Began, down))) return false;
        // The lift carries the same finger id as the press but its own position, so a tap can
        // start on a button and end off it.
        ui().ClaimedTouchChanged(At(finger, TouchPhase::Ended, up));
        return true;
    }

    Canvas* canvas = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(Taps, TheCanvasMakesTheUiTheScenesTouchClaimer) {
    auto* claimers = scene.GetSystem<TouchClaimers>();
    ASSERT_NE(claimers, nullptr);
    EXPECT_TRUE(claimers->Contains(&ui()));
}

TEST_F(Taps, ATouchClaimsAndClicksOnlyAnInteractableButtonUnderIt) {
    // The down point and interactable settle claimed; a click also needs the up point on the
    // button. That is why "down on it, up beside it" is claimed yet counts 0.
    struct Case {
        const char* name;
        bool interactable;
        glm::vec2 down, up;
        bool claimed;
        int clicks;
    };
    // The edge case (200, 250) is the button's bottom-left corner, so the lower bounds count as
    // inside. At (450, 300) the touch is 50 past the right edge.
    const Case cases[] = {
        {"down and up on it", true, {300, 300}, {310, 320}, true, 1},
        {"on its very edge", true, {200, 250}, {200, 250}, true, 1},
        {"beside it", true, {450, 300}, {450, 300}, false, 0},
        {"down on it, up beside it", true, {300, 300}, {600, 300}, true, 0},
        {"down beside it, up on it", true, {600, 300}, {300, 300}, false, 0},
        {"not interactable", false, {300, 300}, {300, 300}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so a click left over from the case before would spoil this
        // count.
        clicks = 0;
        button->interactable = c.interactable;
        EXPECT_EQ(Tap(c.down, c.up), c.claimed);
        EXPECT_EQ(clicks, c.clicks);
        // Holds on each path: after a click, after a lift off the button and after a refused
        // claim.
        EXPECT_FALSE(button->pressed());
    }
}

TEST_F(Taps, TheTopMostTargetUnderTheFingerDecides) {
    Button* later = MakeButton("Later", canvas->transform(), {350, 300});  // overlaps x 250..400
    int laterClicks = 0;
    later->onClick.AddListener(nullptr, [&] { ++laterClicks; });

    // x 300 lies in both buttons and x 220 in the first alone, so the choice of x picks what is
    // under the finger.
    EXPECT_TRUE(Tap({300, 300}, {300, 300}));
    EXPECT_EQ(laterClicks, 1) << "the later sibling lies on top";
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Tap({220, 300}, {220, 300}));
    EXPECT_EQ(clicks, 1) << "where only the first one is";

    // A non-interactable button on top keeps the one below from being pressed.
    later->interactable = false;
    // The search stops at the topmost target even though it cannot be pressed. It doesn't go on to
    // the usable button below.
    EXPECT_FALSE(Tap({300, 300}, {300, 300}));
    EXPECT_EQ(clicks, 1);

    // A graphic that is no touch target, or switched off, lets the touch through.
    later->GetComponent<Image>()->raycastTarget = false;
    // The later button is still not interactable here; the tap gets through because its image has
    // left the search, not because it became usable.
    EXPECT_TRUE(Tap({300, 300}, {300, 300}));
    EXPECT_EQ(clicks, 2);
    // Being a target again leaves the disabled image as the one reason for the next tap to pass.
    later->GetComponent<Image>()->raycastTarget = true;
    later->GetComponent<Image>()->SetEnabled(false);
    EXPECT_TRUE(Tap({300, 300}, {300, 300}));
    EXPECT_EQ(clicks, 3);

    // A plain image over the button blocks it without claiming anything.
    RectTransform* cover = Place("Cover", canvas->transform(), {{0, 0}, {1, 1}, {}, {}, {0, 0}});
    // Anchors from corner to corner with no extra size make the cover fill the canvas, and as the
    // newest sibling it lies over both buttons.
    cover->gameObject()->AddComponent<Image>();
    EXPECT_FALSE(Tap({220, 300}, {220, 300}));
    cover->gameObject()->SetActive(false);
    EXPECT_TRUE(Tap({220, 300}, {220, 300})) << "an inactive object is never hit";
    EXPECT_EQ(clicks, 4);
}

TEST_F(Taps, ALabelOnAButtonPassesTheTouchToIt) {
    // The label fills the button and, as its child, is drawn over it, so (300, 300) is inside
    // both.
    RectTransform* label = Place("Label", button->transform(), {{0, 0}, {1, 1}, {}, {}, {0, 0}});
    label->gameObject()->AddComponent<Text>()->text = "PLAY";
    EXPECT_TRUE(Tap({300, 300}, {300, 300}));
    // Now the label itself is hit. It has no Button of its own, so the one to press is found among
    // its parents; the cover in the test above had none there.
    label->gameObject()->GetComponent<Text>()->raycastTarget = true;
    EXPECT_TRUE(Tap({300, 300}, {300, 300})) << "a targeted label finds the button above it";
    EXPECT_EQ(clicks, 2);
}

TEST_F(Taps, CanvasesAreSearchedInSortingOrder) {
    Canvas* overlay = MakeCanvas("Overlay", 5);
    // Same centre as the first button, so both are under the tap and the canvas order alone
    // decides.
    Button* front = MakeButton("Front", overlay->transform(), {300, 300});
    int frontClicks = 0;
    front->onClick.AddListener(nullptr, [&] { ++frontClicks; });

    // 10 beats the overlay's 5, and the 0 set below loses to it. No tick runs in between, so a
    // changed order must count from the next touch on.
    canvas->sortingOrder = 10;
    EXPECT_TRUE(Tap({300, 300}, {300, 300}));
    EXPECT_EQ(clicks, 1) << "the first canvas now sorts above the overlay";
    canvas->sortingOrder = 0;
    EXPECT_TRUE(Tap({300, 300}, {300, 300}));
    EXPECT_EQ(frontClicks, 1);
    overlay->SetEnabled(false);
    EXPECT_TRUE(Tap({300, 300}, {300, 300}));
    EXPECT_EQ(clicks, 2) << "a disabled canvas is not searched";
}

TEST_F(Taps, AButtonGoneBeforeTheLiftIsNotClicked) {
    ASSERT_TRUE(ui().ClaimTouch(At(1, TouchPhase::Began, {300, 300})));
    // Read while the button still exists; past the destruction below the pointer must not be used.
    EXPECT_TRUE(button->pressed());
    scene.DestroyImmediate(button->gameObject());
    // The lift is where the button was, so a click is ruled out by its absence and not by the
    // position.
    ui().ClaimedTouchChanged(At(1, TouchPhase::Ended, {300, 300}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(Taps, ACancelledTouchReleasesWithoutClicking) {
    ASSERT_TRUE(ui().ClaimTouch(At(1, TouchPhase::Began, {300, 300})));
    ui().ClaimedTouchChanged(At(1, TouchPhase::Moved, {305, 300}));
    EXPECT_TRUE(button->pressed());
    // (305, 300) is still on the button, where an ordinary lift would click. The phase makes the
    // difference.
    ui().ClaimedTouchChanged(At(1, TouchPhase::Canceled, {305, 300}));
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(clicks, 0);
}

TEST_F(Taps, TheButtonTintsItsImageWithoutTouchingItsColour) {
    Image* image = button->GetComponent<Image>();
    image->color = {1.f, 0.f, 0.f, 1.f};
    scene.Tick(0.1f);
    EXPECT_EQ(image->tint, button->normalColor);

    ASSERT_TRUE(ui().ClaimTouch(At(1, TouchPhase::Began, {300, 300})));
    // No tick since the claim: press and lift change the tint at once, while a change of
    // interactable is given a tick below before its tint is checked.
    EXPECT_EQ(image->tint, button->pressedColor);
    ui().ClaimedTouchChanged(At(1, TouchPhase::Ended, {300, 300}));
    EXPECT_EQ(image->tint, button->normalColor);

    button->interactable = false;
    scene.Tick(0.1f);
    EXPECT_EQ(image->tint, button->disabledColor);
    EXPECT_EQ(image->color, Color(1.f, 0.f, 0.f, 1.f));
    const Color d = button->disabledColor;
    // The drawn colour is colour times tint per channel: red 1 * d.r, green and blue 0, alpha 1 *
    // d.a.
    EXPECT_EQ(image->drawColor(), Color(d.r, 0.f, 0.f, d.a));
}

TEST_F(Taps, ClickListenersCanBeRemovedAndClickNeedsAnInteractableButton) {
    int extra = 0;
    const uint64_t id = button->onClick.AddListener(nullptr, [&] { ++extra; });
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(extra, 1);
    button->onClick.RemoveListener(id);
    // Calling the operation by name must run the same listeners as Click, minus the one just
    // removed.
    EXPECT_TRUE(button->CallOperation("Click"));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(extra, 1);
    button->interactable = false;
    button->Click();
    // Switched back on so that the next refusal comes from the inactive object alone.
    button->interactable = true;
    button->gameObject()->SetActive(false);
    button->Click();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
