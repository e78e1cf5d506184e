// A canvas placed in the world and turned to face the eye from off to one side and below, drawn
// by the game's renderer in a real window: it turns as a whole, so its long bar still reads level
// on the screen instead of spinning in its own plane.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

const glm::ivec3 RED(255, 0, 0);

class WorldCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<engine::Window>("world canvas", 270, 585);
        size = window->drawableSize();
        engine::Services::SetScreenSize(size.x, size.y);
        renderer = std::make_unique<engine::FrameRenderer>(assets);
        engine::Scene::SetActive(&scene);
        scene.CreateGameObject("Eye")->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        scene.Quit();
        engine::Scene::SetActive(nullptr);
        renderer.reset();
        window.reset();
    }

    // A red bar `width` by `height` at `at`, its face turned to the eye at the origin.
    void Bar(const glm::vec3& at, float width, float height) {
        engine::GameObject* bar = scene.CreateGameObject("Bar");
        bar->transform()->localPosition = at;
        bar->AddComponent<engine::RectTransform>()->sizeDelta = {width, height};
        bar->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
        bar->transform()->LookAt(glm::vec3(0.f), {0, 1, 0});
        engine::GameObject* paint = scene.CreateGameObject("Paint", bar->transform());
        auto* rt = paint->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0.f, 0.f};
        rt->anchorMax = {1.f, 1.f};
        rt->sizeDelta = {0.f, 0.f};
        paint->AddComponent<engine::Image>()->color = engine::Color(1.f, 0.f, 0.f, 1.f);
        scene.Tick(1.f / 60.f);
    }
    // Red pixels of the frame: how many, and the rows and columns they span.
    struct Red {
        int low = 1 << 30, high = -1, left = 1 << 30, right = -1, count = 0;
        int rows() const { return high - low + 1; }
        int columns() const { return right - left + 1; }
    };
    Red DrawRed() {
        renderer->SetRenderScale(1.f);
        renderer->Render(scene, size);
        std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        window->SwapBuffers();
        Red red;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * size.x + x) * 4];
                if (glm::ivec3(p[0], p[1], p[2]) != RED) continue;
                red.low = std::min(red.low, y);
                red.high = std::max(red.high, y);
                red.left = std::min(red.left, x);
                red.right = std::max(red.right, x);
                ++red.count;
            }
        return red;
    }

    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    engine::Scene scene;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::FrameRenderer> renderer;
    glm::ivec2 size{0};
};

TEST_F(WorldCanvas, ABarTurnedToFaceTheEyeFromASideAndBelowStaysLevelOnTheScreen) {
    // Down and to the right of the eye, as a monster beside the path is from a camera above.
    Bar({1.f, -2.5f, 10.f}, 2.f, 0.2f);
    const Red red = DrawRed();
    ASSERT_GT(red.count, 200) << "the bar is in view";
    // Level, the bar is ten times as wide as it is tall on the screen too (give or take its
    // perspective); spun by its own turn about z it would slant across many more rows.
    EXPECT_GT(red.columns(), 6 * red.rows()) << red.columns() << " by " << red.rows();
}

}  // namespace
