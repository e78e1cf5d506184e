// Where boxes land on the screen: canvas scaling, anchors, pivots, nesting and transform offsets.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiScene.h"

using namespace engine;
using ui_test::Box;
using ui_test::ExpectRect;

namespace {

// Places boxes under a canvas and checks their screen rectangles as the screen size, the anchors
// and the parents' transforms change. Expected values are worked out in reference units for a 1248
// x 2688 screen and multiplied by the canvas scale elsewhere. Rectangles are read straight after a
// change, with no tick between, so they must be up to date on demand. The last test changes the
// chain of parents step by step, and each expectation builds on the steps before.
class Boxes : public ui_test::UiScene {};

TEST_F(Boxes, CanvasScaleFollowsWidthHeightOrABlend) {
    struct Case {
        int w, h;
        // 0 follows the width, 1 the height; values between blend the two ratios.
        float match;
        float expected;
    };
    // The half blend is the geometric mean: 0.8654 and 0.7143 give about 0.7862, where a plain
    // average would give 0.7898.
    const Case cases[] = {
        {1248, 2688, 0.f, 1.f},
        {624, 1344, 1.f, 0.5f},
        {1080, 1920, 0.f, 1080.f / 1248.f},
        {1080, 1920, 1.f, 1920.f / 2688.f},
        {1080, 1920, 0.5f, std::sqrt((1080.f / 1248.f) * (1920.f / 2688.f))},
        {1080, 1920, 7.f, 1920.f / 2688.f},  // out of range: clamped to height
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        // The canvas is kept while the screen changes, so its scale must follow the new size.
        Screen(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f);
    }
    // The height is still usable and the match still points to it, yet one zero side turns scaling
    // off altogether.
    canvas->referenceResolution = {0.f, 2688.f};
    EXPECT_EQ(canvas->scaleFactor(), 1.f) << "an unusable reference leaves pixels as they are";
}

TEST_F(Boxes, AnchorsAndPivotsPutBoxesWhereExpectedOnTwoScreenSizes) {
    struct Case {
        const char* name;
        // In order: lower anchor, upper anchor, pivot, offset from the anchor, size. Where the
        // anchors differ, the size is added to the span between them.
        Box box;
        glm::vec2 min, size;  // on the reference screen, pixels = reference units
    };
    // Centred: 624 - 100 = 524 and 1344 - 50 = 1294. Inset: 1248 - 40 = 1208 wide, 20 off each
    // side. Top edge: the pivot is at 2688 - 30 = 2658, and 200 lower is 2458.
    const Case cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {524, 1294},
         {200, 100}},
        {"pinned bottom-left, pivot at its corner",
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
         {10, 20},
         {100, 50}},
        {"pinned top-right, pivot at its corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}},
         {1138, 2578},
         {100, 100}},
        {"pivot moves the box around its anchor",
         {{0.5f, 0}, {0.5f, 0}, {0, 1}, {0, 0}, {100, 40}},
         {624, -40},
         {100, 40}},
        {"stretched, inset by a negative size",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}},
         {20, 20},
         {1208, 2648}},
        {"stretched along the top edge",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {0, 200}},
         {0, 2458},
         {1248, 200}},
    };
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = Place(c.name, canvas->transform(), c.box);
        for (float scale : {1.f, 0.5f}) {
            SCOPED_TRACE(scale);
            // Both sides shrink by the same factor, so the canvas scale is 0.5 whichever side it
            // follows.
            Screen(static_cast<int>(1248 * scale), static_cast<int>(2688 * scale));
            ExpectRect(rt->screenRect(), c.min * scale, c.size * scale);
        }
        Screen(1248, 2688);
    }
}

TEST_F(Boxes, AnotherAspectKeepsPinnedCornersAtTheScreenCorners) {
    Screen(1080, 1920);
    Canvas* canvas = MakeCanvas();
    canvas->matchWidthOrHeight = 1.f;
    const float s = 1920.f / 2688.f;
    RectTransform* topRight =
        Place("TopRight", canvas->transform(), {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}});
    // The far corner is 10 + 100 = 110 units from the screen corner, and units become pixels
    // through s, about 78.6 here.
    ExpectRect(topRight->screenRect(), {1080 - 110 * s, 1920 - 110 * s}, {100 * s, 100 * s});
    ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), {0, 0}, {1080, 1920});
    // The canvas covers the screen in pixels but measures itself in units: 1080 / s = 1512 wide
    // and 2688 high.
    const glm::vec2 units = canvas->GetComponent<RectTransform>()->localSize();
    EXPECT_NEAR(units.x, 1080 / s, 1e-2f);
    EXPECT_NEAR(units.y, 2688, 1e-2f);
}

TEST_F(Boxes, ChildrenArePlacedInTheirParentsBoxAndFollowItsTransform) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel =
        Place("Panel", canvas->transform(), {{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300}});
    RectTransform* child =
        Place("Child", panel->transform(), {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 20}});
    // The panel's bottom-right corner is (500, 200). The child's pivot goes to (490, 210), and its
    // 50 width reaches left to 440.
    ExpectRect(child->screenRect(), {440, 210}, {50, 20});

    // The panel's transform offset moves everything below it.
    panel->transform()->localPosition = {-110, 0, 0};
    ExpectRect(panel->screenRect(), {-10, 200}, {400, 300});
    ExpectRect(child->screenRect(), {330, 210}, {50, 20});

    // Scale grows the panel about its pivot and its children with it.
    panel->transform()->localPosition = {0, 0, 0};
    panel->transform()->localScale = {2, 2, 1};
    ExpectRect(panel->screenRect(), {100, 200}, {800, 600});
    // The child starts 340 right of and 10 above the panel's pivot. Doubled, that is 100 + 680 =
    // 780 and 200 + 20 = 220.
    ExpectRect(child->screenRect(), {780, 220}, {100, 40});
    EXPECT_EQ(panel->localSize(), glm::vec2(400, 300)) << "its own units do not change";

    // An object without a box in between passes its parent's box through.
    GameObject* group = scene.CreateGameObject("Group", panel->transform());
    // The group has no RectTransform, so this box starts at the panel's corner and takes on its
    // doubled scale: 10 becomes 20.
    RectTransform* deep =
        Place("Deep", group->transform(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
    ExpectRect(deep->screenRect(), {100, 200}, {20, 20});
}

}  // namespace

namespace {

// Adds nothing to UiScene; the name gives its test a suite of its own.
class BoxesAbove : public ui_test::UiScene {};

// Which box a widget is placed in is found once and kept; every change of the objects between
// it and the canvas must still move it.
TEST_F(BoxesAbove, AWidgetFollowsTheBoxAboveItWhenThatBoxIsAddedRemovedOrSwapped) {
    Canvas* canvas = MakeCanvas();
    const Box corner{{0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 400}};
    RectTransform* a = Place("a", canvas->transform(), corner);
    RectTransform* b =
        Place("b", canvas->transform(), {{0, 0}, {0, 0}, {0, 0}, {600, 900}, {400, 400}});
    GameObject* between = scene.CreateGameObject("between", a->transform());
    RectTransform* w =
        Place("w", between->transform(), {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 50}});

    // This read comes before the first change on purpose: it lets the box above be found and kept,
    // so the later steps can show a stale one.
    ExpectRect(w->screenRect(), {110, 220}, {50, 50});  // in a, through a plain object
    auto* mid = between->AddComponent<RectTransform>();
    mid->anchorMin = mid->anchorMax = mid->pivot = {0, 0};
    mid->anchoredPosition = {30, 40};
    // Offsets add up from a: 100 + 30 + 10 = 140 and 200 + 40 + 20 = 260.
    ExpectRect(w->screenRect(), {140, 260}, {50, 50});  // the new box in between
    mid->anchoredPosition = {35, 40};
    ExpectRect(w->screenRect(), {145, 260}, {50, 50});  // and its moves
    // The local offset of (35, 40) survives the move: 600 + 35 + 10 = 645 and 900 + 40 + 20 = 960.
    between->transform()->SetParent(b->transform(), false);
    ExpectRect(w->screenRect(), {645, 960}, {50, 50});  // carried into b
    // Removes the component alone. The object stays as a plain link, so w is now measured from b's
    // corner.
    scene.DestroyImmediate(mid);
    ExpectRect(w->screenRect(), {610, 920}, {50, 50});  // straight in b again
    // Again just the box goes, not its object, so w lives on and falls through to the canvas.
    scene.DestroyImmediate(b);
    ExpectRect(w->screenRect(), {10, 20}, {50, 50});  // in the canvas
}

}  // namespace
