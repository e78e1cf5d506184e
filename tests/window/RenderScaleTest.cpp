// The 3D world drawn at a render scale below 1, by the game's renderer in a real window: the
// picture still fills the window, the world-placed interface is still hidden behind what stands
// in front of it, and it is drawn at the window's own sharpness, not stretched with the world.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/platform/Services.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

const glm::ivec3 RED(255, 0, 0), GREEN(0, 255, 0);

class RenderScale : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<engine::Window>("render scale", 270, 585);
        size = window->drawableSize();
        engine::Services::SetScreenSize(size.x, size.y);
        renderer = std::make_unique<engine::FrameRenderer>(assets);
        engine::Scene::SetActive(&scene);

        // The eye at the origin looking along +Z; a green box 5 ahead, in front of a red board
        // placed in the world 8 ahead and about two and a half times as wide on screen.
        scene.CreateGameObject("Eye")->AddComponent<engine::Camera>();
        engine::GameObject* box = scene.CreateGameObject("Box");
        box->transform()->localPosition = {0.f, 0.f, 5.f};
        auto* mesh = box->AddComponent<engine::MeshRenderer>();
        mesh->materials.resize(1);
        mesh->materials[0].color = engine::Color(0.f, 1.f, 0.f, 1.f);
        mesh->materials[0].lit = false;
        engine::GameObject* board = scene.CreateGameObject("Board");
        board->transform()->localPosition = {0.f, 0.f, 8.f};
        board->AddComponent<engine::RectTransform>()->sizeDelta = {4.f, 4.f};
        board->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
        engine::GameObject* paint = scene.CreateGameObject("Paint", board->transform());
        auto* rt = paint->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0.f, 0.f};
        rt->anchorMax = {1.f, 1.f};
        rt->sizeDelta = {0.f, 0.f};
        paint->AddComponent<engine::Image>()->color = engine::Color(1.f, 0.f, 0.f, 1.f);
        scene.Tick(1.f / 60.f);
    }
    void TearDown() override {
        scene.Quit();
        engine::Scene::SetActive(nullptr);
        renderer.reset();
        window.reset();
    }

    // The frame drawn at `scale`, read back from the window (rows from the bottom, RGB).
    std::vector<glm::ivec3> Draw(float scale) {
        renderer->SetRenderScale(scale);
        renderer->Render(scene, size);
        std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        window->SwapBuffers();
        std::vector<glm::ivec3> rgb(rgba.size() / 4);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]};
        return rgb;
    }
    glm::ivec3 At(const std::vector<glm::ivec3>& p, int x, int y) const {
        return p[static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)];
    }

    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    engine::Scene scene;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::FrameRenderer> renderer;
    glm::ivec2 size{0};
};

TEST_F(RenderScale, TheWorldPlacedInterfaceStaysBehindTheWorldAndSharp) {
    ASSERT_EQ(size, glm::ivec2(270, 585));
    const glm::ivec2 middle = size / 2;
    const std::vector<glm::ivec3> full = Draw(1.f);
    for (float scale : {1.f, 0.7f, 0.5f, 0.25f}) {
        SCOPED_TRACE(scale);
        const std::vector<glm::ivec3> p = Draw(scale);
        EXPECT_EQ(renderer->renderScale(), scale);
        EXPECT_EQ(At(p, middle.x, middle.y), GREEN) << "the box hides the board behind it";
        EXPECT_EQ(At(p, middle.x + 80, middle.y), RED) << "the board beside the box";
        EXPECT_EQ(At(p, middle.x, middle.y + 200), At(full, middle.x, middle.y + 200))
            << "the sky above both";
        // Across the board's right edge, on a row clear of the box: red, then the sky at once.
        int between = 0, red = 0;
        const glm::ivec3 sky = At(p, size.x - 1, middle.y + 80);
        for (int x = middle.x; x < size.x; ++x) {
            const glm::ivec3 c = At(p, x, middle.y + 80);
            red += c == RED;
            between += c != RED && c != sky;
        }
        EXPECT_GT(red, 90);
        EXPECT_LE(between, 1) << "the board's edge is blurred";
        // The box's edge is the world's: soft at a small scale, exactly as at 1 at 1.
        int differing = 0;
        for (size_t i = 0; i < p.size(); ++i) differing += p[i] != full[i];
        if (scale == 1.f)
            EXPECT_EQ(differing, 0);
        else
            EXPECT_GT(differing, 0) << "drawn at full size all the same";
    }
}

}  // namespace
