// A text's own rim as the renderer draws it in a real window: white letters on a white ground are
// lost without it and read with it, the rim reaches past the letters by its width on all four
// sides, and a rim too thin for a pixel is still drawn one pixel wide.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Draws the word "HUD" over a ground that fills the canvas and judges its rim from the pixels read
// back. SetUp builds the scene and keeps pointers to the ground image and the text; each test
// changes colours or the rim's width through them and calls Draw. Draw turns the rendered frame
// into grey values, which the tests count or enclose in boxes. The letters are white and the rim
// black, so grey above 230 means letter or white ground, and grey below 80 means rim.
class TextRim : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<engine::Window>("text rim", 540, 300);
        size = window->drawableSize();
        engine::Services::SetScreenSize(size.x, size.y);
        renderer = std::make_unique<engine::FrameRenderer>(assets);
        engine::Scene::SetActive(&scene);
        engine::GameObject* root = scene.CreateGameObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        auto* canvas = root->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {float(size.x), float(size.y)};  // one unit, one pixel
        engine::GameObject* back = scene.CreateGameObject("Ground", root->transform());
        Fill(*back->AddComponent<engine::RectTransform>());
        ground = back->AddComponent<engine::Image>();
        ground->color = engine::Color::White();
        engine::GameObject* words = scene.CreateGameObject("Words", root->transform());
        Fill(*words->AddComponent<engine::RectTransform>());
        text = words->AddComponent<engine::Text>();
        text->text = "HUD";
        text->fontSize = 120;
        text->color = engine::Color::White();
        text->outlineColor = engine::Color(0.f, 0.f, 0.f, 1.f);
        // The fixture's only tick: the tests change colour and width afterwards and draw at once,
        // so they count on Render reading the current values.
        scene.Tick(1.f / 60.f);
    }
    void TearDown() override {
        scene.Quit();
        engine::Scene::SetActive(nullptr);
        // The renderer goes before the window, whose GL context its resources belong to.
        renderer.reset();
        window.reset();
    }
    // Anchors on the parent's opposite corners with no size added give exactly the parent's
    // rectangle.
    static void Fill(engine::RectTransform& rt) {
        rt.anchorMin = {0.f, 0.f};
        rt.anchorMax = {1.f, 1.f};
        rt.sizeDelta = {0.f, 0.f};
    }

    struct Frame {
        int width = 0, height = 0;
        std::vector<int> grey;  // rows from the bottom
        int DarkCount() const {
            int n = 0;
            for (int v : grey) n += v < 80;
            return n;
        }
        // The box (left, bottom, right, top) around the pixels whose grey `pick` takes; empty
        // (left > right) without any.
        template <class F>
        glm::ivec4 Box(F pick) const {
            // Starts inside out, so the first pixel taken sets all four sides. Pixels (3, 2) and
            // (7, 5) give {3, 2, 7, 5}: both ends are inclusive.
            glm::ivec4 box{width, height, -1, -1};
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (pick(grey[size_t(y) * size_t(width) + size_t(x)]))
                        box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x),
                               std::max(box.w, y)};
            return box;
        }
    };
    Frame Draw() {
        renderer->Render(scene, size);
        std::vector<uint8_t> rgba(size_t(size.x) * size_t(size.y) * 4);
        // Rows without padding, as the buffer's size and the flat index below assume.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        // Read before the swap, after which the back buffer's content is undefined.
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        window->SwapBuffers();
        Frame f{size.x, size.y, std::vector<int>(rgba.size() / 4)};
        for (size_t i = 0; i < f.grey.size(); ++i)
            f.grey[i] = (rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2]) / 3;
        return f;
    }

    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    engine::Scene scene;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::FrameRenderer> renderer;
    // Both point to components that belong to the scene's objects; SetUp fills them in.
    engine::Image* ground = nullptr;
    engine::Text* text = nullptr;
    glm::ivec2 size{0};
};

TEST_F(TextRim, WhiteLettersOnWhiteAreLostWithoutTheirRimAndReadWithIt) {
    text->outlineWidth = 0.f;
    EXPECT_EQ(Draw().DarkCount(), 0) << "white on white: nothing to see";
    text->outlineWidth = 4.f;
    const Frame rimmed = Draw();
    EXPECT_GT(rimmed.DarkCount(), 1000) << "the letters' edges";
    int white = 0;
    for (int v : rimmed.grey) white += v > 230;
    EXPECT_GT(white, size.x * size.y / 2) << "the ground and the letters themselves stay white";
}

TEST_F(TextRim, TheRimReachesItsWidthPastTheLettersOnEverySide) {
    // Mid grey, about 127, falls in neither box, so letters and rim are each told from the ground.
    ground->color = engine::Color(0.5f, 0.5f, 0.5f, 1.f);
    text->outlineWidth = 5.f;
    const Frame f = Draw();
    const glm::ivec4 letters = f.Box([](int v) { return v > 230; });
    const glm::ivec4 rim = f.Box([](int v) { return v < 80; });
    // An empty box fails here too, its left being the frame's width and its right -1.
    ASSERT_LT(letters.x, letters.z) << "the white letters on the grey ground";
    ASSERT_LT(rim.x, rim.z);
    // left, bottom, right, top: a shade cast one way would leave the other sides bare.
    const int reach[4] = {letters.x - rim.x, letters.y - rim.y, rim.z - letters.z,
                          rim.w - letters.w};
    for (int side = 0; side < 4; ++side) {
        // Two pixels either way of the width of 5 leave room for softened edge pixels that fall
        // between the two thresholds.
        EXPECT_GE(reach[side], 3) << "side " << side;
        EXPECT_LE(reach[side], 7) << "side " << side;
    }
}

TEST_F(TextRim, ARimThinnerThanAPixelIsDrawnOnePixelWideAndAWiderOneCoversMore) {
    std::vector<int> dark;
    for (float width : {0.2f, 1.f, 3.f, 6.f}) {
        text->outlineWidth = width;
        dark.push_back(Draw().DarkCount());
    }
    EXPECT_GT(dark[1], 200) << "one pixel round the word";
    // Black at a fifth of its strength over white would be about 204, too light to count as dark,
    // so merely fading the thin rim would fail here.
    EXPECT_NEAR(dark[0], dark[1], dark[1] / 10) << "a fifth of a pixel is drawn as one";
    EXPECT_GT(dark[2], dark[1]);
    EXPECT_GT(dark[3], dark[2]);
}

}  // namespace
