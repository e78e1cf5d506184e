// A row of buttons seen through a scroll rect: sized to the row, dragged by a finger without
// the gestures seeing it, while a tap still presses the button under it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/GestureSystem.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/input/TouchInput.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiScene.h"

using namespace engine;
using ui_test::ExpectRect;

namespace {

// Builds a canvas with a viewport, a content box and a row, then checks layout, dragging and
// tapping by feeding touches and ticking the scene. SetUp leaves the row empty, so a test adds
// buttons first, then touches, and reads the scroll offset, the buttons' screen rectangles and two
// logs, clicks and panStates. The offset and the logs carry over from one touch to the next within
// a test, so the order of touches matters.
class Scrolling : public ui_test::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        // A 600 x 200 viewport with its bottom-left corner at (100, 100), a background that takes
        // touches, and a row of 100 x 100 buttons 10 apart that may shrink to half size.
        viewport = Place("Viewport", MakeCanvas()->transform(),
                         {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 200}});
        viewport->gameObject()->AddComponent<Image>();
        scroll = viewport->gameObject()->AddComponent<ScrollRect>();
        content =
            Place("Content", viewport->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 10;
        row->childAlignment = TextAnchor::MiddleCenter;
        row->childScaleToFit = true;
        row->minChildScale = 0.5f;
        scroll->content = Ref<RectTransform>(content);
        pan = std::make_shared<PanGestureRecognizer>();
        pan->stateUpdated = [this](AGestureRecognizer& g) { panStates.push_back(g.state()); };
        GestureSystem::Of(scene).Add(pan);
    }
    // Adds buttons numbered from 0 and ticks once, so the row is laid out before rectangles are
    // read. Numbers restart on each call: a test that calls this again first clears the old
    // buttons, or RectOf and the click numbers would disagree.
    void Buttons(int count) {
        for (int i = 0; i < count; ++i) {
            Button* b = MakeButton("b", content->transform(), {0, 0});
            b->GetComponent<RectTransform>()->sizeDelta = {100, 100};
            b->onClick.AddListener(nullptr, [this, i] { clicks.push_back(i); });
            buttons.push_back(b);
        }
        scene.Tick(0.1f);
    }
    Rect RectOf(int i) const {
        return buttons[size_t(i)]->GetComponent<RectTransform>()->screenRect();
    }
    // A finger down at `from`, moved by each of `moves` in turn (one frame each), lifted.
    void Touch(glm::vec2 from, const std::vector<glm::vec2>& moves) {
        TouchInput& in = TouchInput::Of(scene);
        in.Down(1, from.x, from.y);
        scene.Tick(0.1f);
        glm::vec2 at = from;
        for (glm::vec2 m : moves) {
            at += m;
            in.Move(1, at.x, at.y);
            scene.Tick(0.1f);
        }
        in.Up(1, at.x, at.y);
        scene.Tick(0.1f);
    }

    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    HorizontalLayoutGroup* row = nullptr;
    std::vector<Button*> buttons;
    std::shared_ptr<PanGestureRecognizer> pan;
    std::vector<GestureState> panStates;
    std::vector<int> clicks;
};

TEST_F(Scrolling, TheContentIsSizedToTheRowAndStartsAtTheLeftEdge) {
    struct Case {
        int count;
        float scale, range;
    };
    const Case cases[] = {
        {3, 1.f, 0.f},            // fits: centred in the viewport, nothing to scroll
        {8, 600.f / 870.f, 0.f},  // shrunk to fit
        {12, 0.5f, 55.f},         // half size, 655 wide: 55 to scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The old buttons go at once, not at a later tick, so the row counts just the new ones;
        // clearing the list then drops the dangling pointers.
        for (Button* b : buttons) scene.DestroyImmediate(b->gameObject());
        buttons.clear();
        Buttons(c.count);
        EXPECT_NEAR(scroll->range().x, c.range, 1e-3f);
        EXPECT_EQ(scroll->range().y, 0.f);
        EXPECT_EQ(scroll->CanScroll(), c.range > 0.f);
        // There is no gap after the last button, and the gaps shrink with the buttons: for 12,
        // (1320 - 10) * 0.5 = 655.
        const float width = (c.count * 110 - 10) * c.scale;
        // A row that overflows starts at the viewport's left edge, 100; a shorter one is centred,
        // so three buttons 320 wide start at 100 + 280 / 2 = 240.
        const float left = c.range > 0.f ? 100.f : 100 + (600 - width) / 2;
        ExpectRect(RectOf(0), {left, 200 - 50 * c.scale}, {100 * c.scale, 100 * c.scale});
        EXPECT_NEAR(RectOf(c.count - 1).max().x, left + width, 1e-3f);
    }
}

TEST_F(Scrolling, ADragScrollsWithinTheRangeAndNeverPansNorClicks) {
    Buttons(12);  // half size, 50 wide, 55 units to scroll
    const glm::vec2 onButton1 = RectOf(1).center();
    // Crossing the threshold does not swallow the first 20 units: the finger's full 15 + 10
    // becomes an offset of 25.
    Touch(onButton1, {{-15, 0}, {-10, 0}});  // 25 past the 20 threshold: a drag from the start
    EXPECT_NEAR(scroll->offset().x, 25, 1e-3f);
    EXPECT_NEAR(RectOf(0).min.x, 100 - 25, 1e-3f) << "the content follows the finger";
    Touch(RectOf(5).center(), {{-30, 0}, {-100, 0}});
    EXPECT_NEAR(scroll->offset().x, 55, 1e-3f) << "held at the end";
    EXPECT_NEAR(RectOf(11).max().x, 700, 1e-3f) << "the last button at the viewport's right edge";
    // The buttons span y 175 to 225, so y = 120 misses them and hits the viewport's own image.
    // Moving right by 40 takes the offset from 55 back to 15.
    Touch({650, 120}, {{40, 5}});  // on the background, beside every button
    EXPECT_NEAR(scroll->offset().x, 15, 1e-3f);
    EXPECT_TRUE(clicks.empty()) << "a drag lets the button go without a click";
    EXPECT_TRUE(panStates.empty()) << "the gestures never saw a touch in the scroll rect";
    EXPECT_FALSE(scroll->dragging());
    for (Button* b : buttons) EXPECT_FALSE(b->pressed());
}

TEST_F(Scrolling, AShortMoveOrANothingToScrollIsStillATap) {
    struct Case {
        const char* name;
        int count;
        std::vector<glm::vec2> moves;
        float offset;
    };
    // The sideways distance decides: the second case adds up to 19, just under 20, and the third
    // is 22 long but straight up. The finger also ends inside button 2 in each case; in the third,
    // 200 + 22 = 222 is still below its top at 225.
    const Case cases[] = {
        {"still", 12, {}, 0},
        {"a move below the threshold", 12, {{-12, 0}, {-7, 3}}, 0},
        {"a vertical move", 12, {{0, 22}}, 0},
        {"a long move with nothing to scroll", 3, {{-30, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Button* b : buttons) scene.DestroyImmediate(b->gameObject());
        buttons.clear();
        clicks.clear();
        Buttons(c.count);
        Touch(RectOf(2).center(), c.moves);
        EXPECT_EQ(clicks, std::vector<int>{2});
        EXPECT_EQ(scroll->offset().x, c.offset);
        EXPECT_TRUE(panStates.empty());
    }
}

TEST_F(Scrolling, ScrollToEndShowsAChildAddedAtTheEnd) {
    Buttons(12);
    Button* added = MakeButton("added", content->transform(), {0, 0});
    added->GetComponent<RectTransform>()->sizeDelta = {100, 100};
    // Asked for before the new button is laid out, the end must be the one found on the tick: 13
    // buttons make 1420 * 0.5 = 710, so the offset is 110 and not the earlier 55.
    scroll->ScrollToEnd();
    scene.Tick(0.1f);
    EXPECT_NEAR(scroll->range().x, 110, 1e-3f);
    EXPECT_NEAR(scroll->offset().x, 110, 1e-3f);
    EXPECT_NEAR(added->GetComponent<RectTransform>()->screenRect().max().x, 700, 1e-3f);
}

// Laid out right to left (a left-handed team row), the row starts at the right: its first child
// is in sight at first, a drag to the right brings the far end in, and the end is at the left.
TEST_F(Scrolling, AReversedRowStartsAtItsFirstChildOnTheRightAndEndsOnTheLeft) {
    row->reverseArrangement = true;
    Buttons(12);  // half size, 55 units to scroll
    EXPECT_NEAR(scroll->offset().x, 0, 1e-3f);
    EXPECT_NEAR(RectOf(0).max().x, 700, 1e-3f) << "the first button at the viewport's right edge";
    Touch(RectOf(3).center(), {{15, 0}, {10, 0}});
    EXPECT_NEAR(scroll->offset().x, 25, 1e-3f);
    EXPECT_NEAR(RectOf(0).max().x, 725, 1e-3f) << "the content follows the finger";
    Button* added = MakeButton("added", content->transform(), {0, 0});
    added->GetComponent<RectTransform>()->sizeDelta = {100, 100};
    scroll->ScrollToEnd();
    scene.Tick(0.1f);
    EXPECT_NEAR(scroll->offset().x, 110, 1e-3f);
    EXPECT_NEAR(added->GetComponent<RectTransform>()->screenRect().min.x, 100, 1e-3f)
        << "the added button at the viewport's left edge";
}

TEST_F(Scrolling, OutsideTheScrollRectAnImageStillLeavesTheTouchToTheGestures) {
    Buttons(12);
    // A sibling of the viewport, covering y 400 to 600 while the viewport stops at 300, so the
    // touch at y = 500 meets an image with no scroll rect around it.
    Place("Backdrop", viewport->transform()->parent(),
          {{0, 0}, {0, 0}, {0, 0}, {100, 400}, {600, 200}})
        ->gameObject()
        ->AddComponent<Image>();
    Touch({300, 500}, {{40, 0}, {40, 0}});
    EXPECT_FALSE(panStates.empty());
    EXPECT_EQ(scroll->offset().x, 0.f);
}

}  // namespace
