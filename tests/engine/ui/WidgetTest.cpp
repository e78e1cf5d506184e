// Widget values: fill clamping, and widgets loaded from content like any other object.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "tests/engine/ui/UiScene.h"
#include "tests/support/ScratchDir.h"

using namespace engine;

namespace {

// Checks widgets from three sides: a fill amount set directly, a HUD tree written as JSON and
// instantiated, and canvases moved about the hierarchy. The first two read values back from the
// components. The last runs on the UiScene fixture itself and does not tick, so what it reads must
// be up to date without a frame passing.
class Widgets : public ui_test::UiScene {};

TEST_F(Widgets, FillAmountClampsToZeroOne) {
    struct Case {
        float given, kept;
    };
    // A NaN fails every ordered comparison, so a clamp built from plain comparisons could let it
    // through; here it has to come out as 0. The infinities end at the nearer bound.
    const Case cases[] = {{-0.5f, 0.f}, {0.f, 0.f}, {0.25f, 0.25f},   {1.f, 1.f},
                          {3.f, 1.f},   {NAN, 0.f}, {-INFINITY, 0.f}, {INFINITY, 1.f}};
    Image* image = scene.CreateGameObject("Bar")->AddComponent<Image>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        image->SetFillAmount(c.given);
        EXPECT_EQ(image->fillAmount(), c.kept);
    }
}

TEST_F(Widgets, WidgetsLoadFromContentAndOutOfRangeValuesAreRepaired) {
    // The JSON names its components by type, so the types are registered before it is loaded.
    RegisterUiComponents();
    test_support::ScratchDir scratch{"ui"};
    std::filesystem::create_directories(scratch / "Resources");
    // Sprite paths must name existing files; their pixels are not read here.
    std::filesystem::create_directories(scratch / "Resources/Ui");
    std::ofstream(scratch / "Resources/Ui/Slot.png") << "";
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before the database looks for it.
    std::ofstream(scratch / "Resources/Hud.json") << R"({
      "name": "Hud",
      "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 3,
                      "matchWidthOrHeight": 1}],
      "children": [
        {"name": "Slots", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
            "sizeDelta": [0, 300]},
           {"type": "GridLayoutGroup", "cellSize": [200, 200], "constraint": "FixedColumnCount",
            "constraintCount": 4, "childAlignment": "LowerCenter", "padding": {"left": 8}}],
         "children": [
           {"name": "Slot", "components": [
              {"type": "RectTransform", "sizeDelta": [200, 200]},
              {"type": "Image", "sprite": "Ui/Slot", "color": "#ff800080", "imageType": "Filled",
               "fillMethod": "Radial360", "fillAmount": 2},
              {"type": "Button", "interactable": false, "targetGraphic": {"ref": "Slots/Slot"}},
              {"type": "Outline", "enabled": false, "effectColor": [1, 1, 0], "effectDistance": [3, -3]}],
            "children": [
              {"name": "Label", "components": [
                 {"type": "RectTransform"},
                 {"type": "Text", "text": "LEVEL 3", "fontSize": 32, "alignment": "UpperRight"}]}]}]}]
    })";
    AssetDatabase db(scratch.path());
    GameObject* hud = Instantiate(db.LoadTemplate("Hud"));
    ASSERT_NE(hud, nullptr);

    auto* canvas = hud->GetComponent<Canvas>();
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 3);
    auto* grid = hud->transform()->Find("Slots")->gameObject()->GetComponent<GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->constraint, GridConstraint::FixedColumnCount);
    EXPECT_EQ(grid->childAlignment, TextAnchor::LowerCenter);
    EXPECT_EQ(grid->padding.left, 8.f);

    GameObject* slot = hud->transform()->Find("Slots/Slot")->gameObject();
    auto* image = slot->GetComponent<Image>();
    EXPECT_EQ(image->sprite, "Ui/Slot");
    EXPECT_EQ(image->imageType, ImageType::Filled);
    EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
    // Nothing has ticked yet: the clamp, and the button's tint below, have to be in place as soon
    // as Instantiate returns.
    EXPECT_EQ(image->fillAmount(), 1.f) << "2 in content is clamped when the image wakes";
    // The digits are red, green, blue, alpha: ff 80 00 80, so green is 0x80 = 128 of 255.
    EXPECT_NEAR(image->color.g, 128.f / 255.f, 1e-3f);
    auto* button = slot->GetComponent<Button>();
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(button->targetGraphic.Get(), image) << "the reference points into the clone";
    EXPECT_EQ(image->tint, button->disabledColor) << "tinted from the start";
    auto* outline = slot->GetComponent<Outline>();
    EXPECT_FALSE(outline->enabled());
    EXPECT_EQ(outline->effectDistance, glm::vec2(3, -3));
    auto* label = hud->transform()->Find("Slots/Slot/Label")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(label->text, "LEVEL 3");
    EXPECT_EQ(label->fontSize, 32);
    EXPECT_EQ(label->alignment, TextAnchor::UpperRight);

    // The grid puts the slot at the bottom-centre of its strip on the next frame.
    scene.Tick(0.1f);
    // The strip is 1248 wide and the left padding leaves 1240, so the slot starts at 8 + 520 =
    // 528. One child makes a row one cell wide: centring all four allowed columns would give 8 +
    // (1240 - 800) / 2 = 228 instead.
    ui_test::ExpectRect(slot->GetComponent<RectTransform>()->screenRect(),
                        {8 + (1240 - 200) / 2.f, 0}, {200, 200});
}

}  // namespace

namespace {

using namespace ui_test;

// Root canvases and widget boxes are remembered between frames; every change of the hierarchy
// must still show at once.
TEST_F(UiScene, RootCanvasesFollowReparentingAndSwitchingAtOnce) {
    Canvas* outer = MakeCanvas("Outer");
    Canvas* inner = MakeCanvas("Inner");
    RectTransform* box = Place("Box", inner->transform(), {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {10.f, 20.f}, {50.f, 50.f}});
    EXPECT_TRUE(inner->isRootCanvas());
    // Taken while Inner is a root and kept as a copy, to compare with after the moves below.
    const Rect alone = box->screenRect();

    inner->transform()->SetParent(outer->transform(), false);
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(inner->rootCanvas(), outer);

    outer->SetEnabled(false);
    EXPECT_TRUE(inner->isRootCanvas()) << "a switched-off canvas above does not count";
    outer->SetEnabled(true);
    EXPECT_EQ(inner->rootCanvas(), outer);

    Canvas* third = MakeCanvas("Third");
    third->transform()->SetParent(inner->transform(), false);
    // The root is the topmost enabled canvas, not the nearest one above: Third sits in Inner,
    // which sits in Outer.
    EXPECT_EQ(third->rootCanvas(), outer);
    inner->transform()->SetParent(nullptr, false);
    // Third itself was not moved; detaching its parent is enough to change its root.
    EXPECT_EQ(third->rootCanvas(), inner);
    // A widget placed by a root canvas follows it when moved back under one.
    box->transform()->SetParent(third->transform(), false);
    box->transform()->SetParent(inner->transform(), false);
    EXPECT_EQ(box->screenRect().min, alone.min);
    EXPECT_EQ(box->screenRect().size, alone.size);
    // Inner was detached earlier, so destroying Outer does not take it along.
    scene.DestroyImmediate(outer->gameObject());
    EXPECT_TRUE(inner->isRootCanvas());
}

}  // namespace
