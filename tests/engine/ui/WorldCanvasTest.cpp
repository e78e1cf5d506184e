// Canvases placed in the world: their widgets lay out in the canvas plane in world units, the
// screen size plays no part, and touches never land on them.
#include <gtest/gtest.h>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/UiEventSystem.h"
#include "tests/engine/ui/UiScene.h"

using namespace engine;
using ui_test::Box;
using ui_test::ExpectRect;

namespace {

class WorldCanvases : public ui_test::UiScene {
protected:
    // A world canvas of `size` world units around its pivot.
    Canvas* MakeWorldCanvas(glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
        Canvas* canvas = MakeCanvas("Bar");
        canvas->renderMode = RenderMode::WorldSpace;
        auto* rt = canvas->GetComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return canvas;
    }
};

TEST_F(WorldCanvases, BoxesLieInTheCanvasPlaneInWorldUnitsWhateverTheScreen) {
    struct Case {
        const char* name;
        Box box;
        glm::vec2 min, size;
    };
    // The canvas spans x -0.6..0.6, y -0.08..0.08.
    const Case cases[] = {
        {"stretched, inset",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-0.04f, -0.04f}},
         {-0.58f, -0.06f},
         {1.16f, 0.12f}},
        {"pinned to the right edge",
         {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {0.02f, 0.1f}},
         {0.58f, -0.05f},
         {0.02f, 0.1f}},
        {"left half",
         {{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {-0.6f, -0.08f},
         {0.6f, 0.16f}},
    };
    Canvas* canvas = MakeWorldCanvas({1.2f, 0.16f});
    ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), {-0.6f, -0.08f}, {1.2f, 0.16f});
    EXPECT_EQ(canvas->scaleFactor(), 1.f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = Place(c.name, canvas->transform(), c.box);
        for (glm::ivec2 screen : {glm::ivec2{1248, 2688}, glm::ivec2{540, 1170}}) {
            SCOPED_TRACE(screen.x);
            Screen(screen.x, screen.y);
            ExpectRect(rt->screenRect(), c.min, c.size, 1e-5f);
            EXPECT_EQ(rt->placement().worldCanvas, canvas);
        }
    }
    Canvas* screenCanvas = MakeCanvas("Hud");
    RectTransform* onScreen = Place("Label", screenCanvas->transform(), {});
    EXPECT_EQ(onScreen->placement().worldCanvas, nullptr);
}

TEST_F(WorldCanvases, TouchesGoThroughWorldCanvasesToTheScreenBelow) {
    // A world canvas whose plane box would cover the point (500, 500) if it were read as pixels,
    // over a screen canvas with a button there.
    Canvas* hud = MakeCanvas("Hud", 0);
    Button* below = MakeButton("bBelow", hud->transform(), {500.f, 500.f});
    Canvas* world = MakeWorldCanvas({1000.f, 1000.f}, {0.f, 0.f});
    world->sortingOrder = 10;
    Button* inWorld = MakeButton("bWorld", world->transform(), {500.f, 500.f});

    UiEventSystem& ui = UiEventSystem::Of(scene);
    EXPECT_EQ(ui.ButtonAt({500.f, 500.f}), below);
    EXPECT_EQ(ui.CanvasesTopFirst(), std::vector<Canvas*>{hud});
    EXPECT_EQ(ui.WorldCanvases(), std::vector<Canvas*>{world});

    world->renderMode = RenderMode::ScreenSpace;  // the same tree on the screen takes the touch
    EXPECT_EQ(ui.ButtonAt({500.f, 500.f}), inWorld);
    EXPECT_TRUE(ui.WorldCanvases().empty());
}

TEST_F(WorldCanvases, ARowThatControlsWidthsSharesTheBarEvenly) {
    Canvas* canvas = MakeWorldCanvas({1.2f, 0.16f});
    RectTransform* row =
        Place("Layout", canvas->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = true;
    for (int n : {1, 3, 4}) {
        SCOPED_TRACE(n);
        for (Transform* t : std::vector<Transform*>(row->transform()->children()))
            scene.DestroyImmediate(t->gameObject());
        std::vector<RectTransform*> cells;
        for (int i = 0; i < n; ++i)
            cells.push_back(Place("Cell", row->transform(),
                                  {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0.05f, 0.16f}}));
        group->ApplyLayout();
        const float width = 1.2f / static_cast<float>(n);
        for (int i = 0; i < n; ++i)
            ExpectRect(cells[static_cast<size_t>(i)]->screenRect(),
                       {-0.6f + width * static_cast<float>(i), -0.08f}, {width, 0.16f}, 1e-5f);
    }
}

}  // namespace
