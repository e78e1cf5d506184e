// A scene with one full-screen canvas and helpers to add boxes, images and buttons to it; the
// screen size is restored after each test.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

using namespace engine;

// Gives UI tests an empty scene, a fixed screen size and builders that attach widgets under a
// parent, plus a rectangle comparison with a tolerance. A Box left at its defaults is 100 x 100
// and centred in its parent. The screen size is shared through Services rather than held by the
// scene, so a fixture that overrides SetUp has to call the base SetUp first.
struct Box {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.f}, size{100.f};
};

class UiScene : public ::testing::Test {
protected:
    void SetUp() override { Screen(1248, 2688); }
    void TearDown() override { Services::SetScreenSize(1248, 2688); }

    void Screen(int w, int h) { Services::SetScreenSize(w, h); }

    Canvas* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        GameObject* o = scene.CreateGameObject(name);
        o->AddComponent<RectTransform>();
        auto* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    RectTransform* Place(const char* name, Transform* parent, const Box& b) {
        GameObject* o = scene.CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = b.anchorMin;
        rt->anchorMax = b.anchorMax;
        rt->pivot = b.pivot;
        rt->anchoredPosition = b.position;
        // The size adds to the span between the anchors: with equal anchors it is the box's real
        // size, and with anchors (0, 0) and (1, 1) a zero size fills the parent.
        rt->sizeDelta = b.size;
        return rt;
    }
    // A 200 x 100 button image centred at `center` (reference units from the canvas bottom-left).
    Button* MakeButton(const char* name, Transform* parent, glm::vec2 center) {
        RectTransform* rt =
            Place(name, parent, {{0.f, 0.f}, {0.f, 0.f}, {0.5f, 0.5f}, center, {200.f, 100.f}});
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<Button>();
    }

    Scene scene;
};

// The tolerance is absolute, so boxes a few hundredths of a unit wide need a smaller one than the
// default.
inline void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 size, float tolerance = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, tolerance);
    EXPECT_NEAR(r.min.y, min.y, tolerance);
    EXPECT_NEAR(r.size.x, size.x, tolerance);
    EXPECT_NEAR(r.size.y, size.y, tolerance);
}

}  // namespace ui_test
