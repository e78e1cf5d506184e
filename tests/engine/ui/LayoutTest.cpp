// Layout groups placing the active children of a box.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "tests/engine/ui/UiScene.h"

using namespace engine;
using ui_test::ExpectRect;

namespace {

// Puts children under a layout group, runs the layout and compares their screen rectangles with
// positions worked out by hand. The layout runs either within scene.Tick or by a direct
// ApplyLayout call, and has to run before the rectangles are read. Panel makes a new canvas on
// each call, so the looping tests destroy the whole root after a case. One test asks a bare grid
// for its column count without any scene objects.
class Layouts : public ui_test::UiScene {
protected:
    // A 600 x 200 box with its bottom-left corner at (100, 100).
    RectTransform* Panel() {
        return Place("Panel", MakeCanvas()->transform(),
                     {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {600, 200}});
    }
    // The stretched anchors and the (7, 7) offset are no use for a row or grid. A child lands
    // where expected only if the group overrides them, and one left alone can be told by its (7,
    // 7).
    RectTransform* Child(RectTransform* parent, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
        return Place("Child", parent->transform(),
                     {{0.3f, 0.3f}, {0.7f, 0.9f}, pivot, {7, 7}, size});
    }
};

TEST_F(Layouts, AHorizontalGroupLinesUpActiveChildrenByAlignment) {
    struct Case {
        TextAnchor alignment;
        float firstX;           // left edge of the row
        // Upper: the top is 280, so 280 - 50 = 230 and 280 - 60 = 220. Middle: the centre is 195,
        // so 195 - 25 = 170 and 195 - 30 = 165. Lower: both stand on 110.
        std::vector<float> ys;  // bottom edge of each placed child
    };
    // Padded area: x 110..690, y 110..280 (padding l10 r10 t20 b10); row width 100 + 5 + 80 = 185.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 110, {230, 220}},
        {TextAnchor::MiddleCenter, 110 + (580 - 185) / 2.f, {170, 165}},
        {TextAnchor::LowerRight, 690 - 185, {110, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        RectTransform* panel = Panel();
        auto* row = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->padding = {10, 10, 20, 10};
        row->spacing = 5;
        row->childAlignment = c.alignment;
        RectTransform* a = Child(panel, {100, 50});
        // Sits between the two visible children with a huge size, so counting it would push b far
        // off.
        RectTransform* hidden = Child(panel, {999, 999});
        hidden->gameObject()->SetActive(false);
        // A top-left pivot, unlike a's centred one: the group must allow for the pivot to get the
        // same kind of placement.
        RectTransform* b = Child(panel, {80, 60}, {0, 1});
        scene.Tick(0.1f);  // the layout runs in LateUpdate
        ExpectRect(a->screenRect(), {c.firstX, c.ys[0]}, {100, 50});
        // b starts after a's width of 100 and the spacing of 5.
        ExpectRect(b->screenRect(), {c.firstX + 105, c.ys[1]}, {80, 60});
        EXPECT_EQ(hidden->anchoredPosition, glm::vec2(7, 7)) << "inactive children are left alone";
        // Destroys the canvas along with the panel; the child pointers are dead after this.
        scene.DestroyImmediate(panel->transform()->root()->gameObject());
    }
}

TEST_F(Layouts, AGridFillsRowsWithCellSizedChildren) {
    struct Case {
        const char* name;
        GridConstraint constraint;
        int count;
        // Rows go down from the top edge in steps of 110: 290 - 100 = 190, then 80, then -30. The
        // last lies below the box, whose bottom is 100, as the grid does not cut off rows that
        // don't fit.
        std::vector<glm::vec2> mins;  // bottom-left corner of each of 5 children
    };
    // Padded box: x 110..690, top edge 290; its width fits 5 cells of 100 with spacing 10.
    const Case cases[] = {
        {"flexible",
         GridConstraint::Flexible,
         0,
         {{110, 190}, {220, 190}, {330, 190}, {440, 190}, {550, 190}}},
        {"two columns",
         GridConstraint::FixedColumnCount,
         2,
         {{110, 190}, {220, 190}, {110, 80}, {220, 80}, {110, -30}}},
        {"two rows",
         GridConstraint::FixedRowCount,
         2,
         {{110, 190}, {220, 190}, {330, 190}, {110, 80}, {220, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* panel = Panel();
        auto* grid = panel->gameObject()->AddComponent<GridLayoutGroup>();
        grid->padding = {10, 10, 10, 10};
        grid->cellSize = {100, 100};
        grid->spacing = {10, 10};
        grid->constraint = c.constraint;
        // With two rows fixed, 5 children need 3 columns (5 / 2 rounded up). They still fill row
        // by row: three on top, two below.
        grid->constraintCount = c.count;
        std::vector<RectTransform*> children;
        // Size and pivot differ from the cell on purpose: the expected 100 x 100 must come from
        // cellSize, and the corner must not depend on the pivot.
        for (int i = 0; i < 5; ++i) children.push_back(Child(panel, {30, 40}, {0.2f, 0.9f}));
        grid->ApplyLayout();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            ExpectRect(children[i]->screenRect(), c.mins[i], {100, 100});
        }
        scene.DestroyImmediate(panel->transform()->root()->gameObject());
    }
}

TEST_F(Layouts, AFlexibleGridWrapsWhenTheBoxIsNarrow) {
    // Needs no game object, since the count follows from the cell size, the spacing and the two
    // arguments.
    GridLayoutGroup grid;
    grid.cellSize = {100, 100};
    grid.spacing = {10, 10};
    // n columns take n * 110 - 10: two need 210, three need 320, so 319 is one short.
    EXPECT_EQ(grid.ColumnCount(5, 319), 2);
    EXPECT_EQ(grid.ColumnCount(5, 320), 3) << "3 cells and 2 gaps fit 320 exactly";
    EXPECT_EQ(grid.ColumnCount(5, 50), 1) << "never fewer than one column";
    // 1000 would hold 9 columns, but there are two children to place.
    EXPECT_EQ(grid.ColumnCount(2, 1000), 2) << "never more columns than children";
}

TEST_F(Layouts, ARowTooWideShrinksToFitDownToItsMinimumScaleThenOverflows) {
    struct Case {
        int count;
        float scale;      // of every child and of the spacing
        float preferred;  // PreferredWidth of the 600 box
    };
    // Children 100 wide (80 high), 10 apart, in a 600 x 200 box; never below half size.
    const Case cases[] = {
        {3, 1.f, 320},                   // 320 fits as it is
        {5, 1.f, 540},                   // 540 still fits
        {6, 600.f / 650.f, 600},         // 650 shrunk to 600
        {10, 600.f / 1090.f, 600},       // 1090 shrunk to 600, just above half
        {12, 0.5f, 655},                 // 1310 would need 0.458: half size, and 55 left over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        RectTransform* panel = Panel();
        auto* row = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 10;
        row->childAlignment = TextAnchor::MiddleCenter;
        row->childScaleToFit = true;
        row->minChildScale = 0.5f;
        std::vector<RectTransform*> children;
        for (int i = 0; i < c.count; ++i) children.push_back(Child(panel, {100, 80}));
        // Asked before the layout runs, so it must work from the unscaled children.
        EXPECT_NEAR(row->PreferredWidth(600), c.preferred, 1e-3f);
        row->ApplyLayout();
        // Six children: 6 * 110 - 10 = 650, times 600 / 650 gives 600.
        const float width = (c.count * 110 - 10) * c.scale;
        // Twelve children: width 655, so left = 100 - 27.5 = 72.5, with 27.5 sticking out on
        // either side.
        const float left = 100 + (600 - width) / 2;  // centred, overflowing evenly when too wide
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(children[i]->transform()->localScale.x, c.scale, 1e-5f);
            // Neighbours are 110 * scale apart because the gap shrinks too. Vertically the row is
            // centred on y 200, half a child's height being 40 * scale.
            ExpectRect(children[i]->screenRect(), {left + i * 110 * c.scale, 200 - 40 * c.scale},
                       {100 * c.scale, 80 * c.scale});
        }
        scene.DestroyImmediate(panel->transform()->root()->gameObject());
    }
}

TEST_F(Layouts, ARowThatFitsAgainGivesItsChildrenBackTheirSize) {
    RectTransform* panel = Panel();
    auto* row = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->childScaleToFit = true;
    row->minChildScale = 0.25f;
    std::vector<RectTransform*> children;
    for (int i = 0; i < 8; ++i) children.push_back(Child(panel, {100, 80}));
    scene.Tick(0.1f);
    // Eight children of 100 with no spacing set take 800, and 600 / 800 = 0.75, well above the
    // minimum of 0.25.
    EXPECT_NEAR(children[0]->transform()->localScale.x, 0.75f, 1e-5f);
    // Two children stay active and need 200 of 600, so the scale left by the first tick has to be
    // undone.
    for (int i = 2; i < 8; ++i) children[i]->gameObject()->SetActive(false);
    scene.Tick(0.1f);
    EXPECT_EQ(children[0]->transform()->localScale, glm::vec3(1.f));
    // No alignment is set, so the row starts at the upper left: x 100 + 100 = 200, y 300 - 80 =
    // 220.
    ExpectRect(children[1]->screenRect(), {200, 220}, {100, 80});
}

}  // namespace
