// The monsters' portraits, drawn by the game's own renderer in a real window: one for each
// catalogue monster, painted the first time it is asked for and kept, showing the monster in its
// colours on a transparent ground, without disturbing the frame being drawn around it.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <memory>

#include "app/MonsterPortraits.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/camera/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/platform/Services.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Window.h"
#include "game/core/ResourcesManager.h"
#include "game/monsters/Monster.h"
#include "tests/game/GameTestSupport.h"

namespace {

// Loads the Main scene, gathers its catalogue of monsters and asks the renderer's texture store
// for their portraits by sprite name. AddMonsterPortraits has to run first; after that, asking is
// what paints, and the studio's painted() count shows when it happened. The tests use that count
// to check laziness and caching, read the textures back to judge the pictures, and ask at awkward
// moments: amid foreign GL state and during the world's drawing.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    glm::ivec4 At(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Copies the texture back from the GPU, so it needs the window's context to be current. The active
// unit is left with no 2D texture bound.
Pixels Read(const engine::gl::Texture& texture) {
    Pixels p{texture.width(), texture.height(), {}};
    // GL writes straight into this buffer, so it needs its full size beforehand.
    p.rgba.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture.id());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return p;
}

// Whether a lit pixel shows `colour`: the same hue and mix of channels, brighter or darker.
bool Shows(const glm::ivec4& pixel, const engine::Color& colour) {
    const glm::vec3 p(pixel.r, pixel.g, pixel.b),
        c(colour.r * 255.f, colour.g * 255.f, colour.b * 255.f);
    // A nearly black pixel has no usable hue, and a black one would divide by zero below.
    if (glm::length(p) < 1.f) return false;
    // The cosine compares the mix of channels regardless of brightness. For a colour (200, 100,
    // 50), the pixel (100, 50, 25) gives cosine 1 and brightness 0.5 and passes; grey (100, 100,
    // 100) gives about 0.88 and fails.
    const float cosine = glm::dot(p, c) / (glm::length(p) * glm::length(c));
    const float brightness = glm::length(p) / glm::length(c);
    return cosine > 0.995f && brightness > 0.4f && brightness < 1.4f;
}

class MonsterPortraits : public ::testing::Test {
protected:
    void SetUp() override {
        assets.AddOverlay(CUBETAMER_GENERATED_ASSETS);  // the monsters' cries
        engine::AssetDatabase::SetCurrent(&assets);
        window = std::make_unique<engine::Window>("portraits", 270, 585);
        const glm::ivec2 d = window->drawableSize();
        engine::Services::SetScreenSize(d.x, d.y);
        renderer = std::make_unique<engine::FrameRenderer>(assets);
        assets.LoadScene("Main", *env.scene);
        // Collects plain pointers to the monsters listed by each ResourcesManager found under a
        // root; the fixture does not own them.
        for (engine::GameObject* root : env.scene->roots())
            if (auto* c = root->GetComponentInChildren<game::ResourcesManager>(true))
                for (const auto& m : c->monsters()) catalogue.push_back(m.Get());
        // The tests use the first and last entries unchecked. A fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_GE(catalogue.size(), 6u);
    }
    // The scene and the renderer go while the window, and with it the GL context, still exists.
    void TearDown() override {
        env.scene->Quit();
        env.scene.reset();
        renderer.reset();
        window.reset();
        engine::AssetDatabase::SetCurrent(nullptr);
    }
    const engine::gl::Texture* Portrait(const game::Monster* m) {
        return renderer->textures().Get(m->monsterCustomization.spriteMonster);
    }

    test_support::GameTestEnvironment env;
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::FrameRenderer> renderer;
    std::vector<game::Monster*> catalogue;
};

TEST_F(MonsterPortraits, EachMonsterIsPaintedOnceTheFirstTimeItsPortraitIsAskedFor) {
    ASSERT_EQ(app::AddMonsterPortraits(*renderer, *env.scene), static_cast<int>(catalogue.size()));
    EXPECT_EQ(renderer->portraits().painted(), 0) << "opening the window draws none";
    std::vector<const engine::gl::Texture*> first;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        SCOPED_TRACE(catalogue[i]->monsterCustomization.spriteMonster);
        const engine::gl::Texture* t = Portrait(catalogue[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), engine::PortraitStudio::SIZE);
        EXPECT_EQ(t->height(), engine::PortraitStudio::SIZE);
        // The count rises by exactly one per ask, so asking for one monster does not paint the
        // others.
        EXPECT_EQ(renderer->portraits().painted(), static_cast<int>(i + 1)) << "this one, now";
        first.push_back(t);
    }
    // Frames of the game and every portrait again: kept for the run, none painted twice.
    for (int frame = 0; frame < 2; ++frame) {
        env.scene->Tick(1.f / 60.f);
        renderer->Render(*env.scene, window->drawableSize());
    }
    // The same pointer means the same texture object; the count below also rules out repainting
    // into it.
    for (size_t i = 0; i < catalogue.size(); ++i) EXPECT_EQ(Portrait(catalogue[i]), first[i]);
    EXPECT_EQ(renderer->portraits().painted(), static_cast<int>(catalogue.size()));
}

TEST_F(MonsterPortraits, APortraitShowsItsMonsterInItsColoursOnATransparentGround) {
    app::AddMonsterPortraits(*renderer, *env.scene);
    std::vector<Pixels> pictures;
    for (const game::Monster* m : catalogue) {
        SCOPED_TRACE(m->monsterCustomization.spriteMonster);
        const engine::gl::Texture* t = Portrait(m);
        ASSERT_NE(t, nullptr);
        const Pixels p = Read(*t);
        size_t opaque = 0, body = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const glm::ivec4 px = p.At(x, y);
                // Counts only solid pixels, leaving out soft edges that are partly transparent.
                if (px.a < 250) continue;
                ++opaque;
                if (Shows(px, m->monsterCustomization.color)) ++body;
            }
        const double share = double(opaque) / double(p.width * p.height);
        EXPECT_GT(share, 0.15) << "the figure fills the picture";
        EXPECT_LT(share, 0.9) << "with room around it";
        // Of 1000 solid pixels more than 100 must match, which leaves room for parts in other
        // colours and for strong light or shade.
        EXPECT_GT(double(body) / double(opaque), 0.1) << "in its body colour";
        for (const glm::ivec2 corner :
             {glm::ivec2(0, 0), glm::ivec2(p.width - 1, 0), glm::ivec2(0, p.height - 1),
              glm::ivec2(p.width - 1, p.height - 1)})
            EXPECT_EQ(p.At(corner.x, corner.y).a, 0) << "a transparent ground";
        pictures.push_back(p);
    }
    // Comparing with the first picture catches one painting being handed out under several names.
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_NE(pictures[i].rgba, pictures[0].rgba) << "each monster its own picture";
}

TEST_F(MonsterPortraits, PaintingInTheMiddleOfAFrameLeavesTheFramesStateAsItWas) {
    app::AddMonsterPortraits(*renderer, *env.scene);
    // The state an interface pass might hold when it asks for an image.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Unusual numbers, so that a viewport reset to the window or the portrait size would show.
    glViewport(3, 5, 70, 90);
    glClearColor(0.2f, 0.4f, 0.6f, 1.f);
    // Cleared before the scissor test goes on, so the whole window gets the colour.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // Scissoring applies to any framebuffer: a portrait painted with this left on would be cut to
    // a 50 by 50 corner.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 50, 50);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0);
    const engine::gl::Texture own(2, 2, std::vector<uint8_t>(16, 255).data());
    // Bound explicitly after its creation, so the binding to be restored is known.
    glBindTexture(GL_TEXTURE_2D, own.id());

    ASSERT_NE(Portrait(catalogue[0]), nullptr);
    // Proves a portrait was really painted; otherwise the state checks below would show nothing.
    ASSERT_EQ(renderer->portraits().painted(), 1);

    GLint value[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, value);
    EXPECT_EQ(value[0], 0);
    glGetIntegerv(GL_VIEWPORT, value);
    EXPECT_EQ(glm::ivec4(value[0], value[1], value[2], value[3]), glm::ivec4(3, 5, 70, 90));
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, value);
    EXPECT_EQ(value[0], static_cast<GLint>(vao));
    // Answers for the active texture unit, which was set to unit 0 above.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, value);
    EXPECT_EQ(value[0], static_cast<GLint>(own.id()));
    glGetIntegerv(GL_BLEND_DST_ALPHA, value);
    EXPECT_EQ(value[0], GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[2], 0.6f);
    // Nothing was drawn into the window's own picture.
    uint8_t pixel[4] = {};
    // (10, 10) lies inside both the viewport and the scissor box, where a stray draw could land.
    // The clear colour gives 0.2 * 255 = 51, then 102 and 153.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glm::ivec3(pixel[0], pixel[1], pixel[2]), glm::ivec3(51, 102, 153));
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(MonsterPortraits, APortraitAskedForWhileTheWorldIsDrawnWaitsForTheNextAsk) {
    app::AddMonsterPortraits(*renderer, *env.scene);
    env.scene->Tick(1.f / 60.f);
    // Camera::main() is asked with this scene active, and the former active scene is put back
    // afterwards.
    engine::Scene* previous = engine::Scene::Active();
    engine::Scene::SetActive(env.scene.get());
    const bool seen = engine::Camera::main() != nullptr;
    engine::Scene::SetActive(previous);
    // With no camera the world would not be drawn, and the unchanged count below would prove
    // nothing.
    ASSERT_TRUE(seen) << "the main scene's camera draws the world";
    // The home screen's own portraits (its safari cards) are painted as the interface draws.
    renderer->Render(*env.scene, window->drawableSize());
    // The baseline: whatever the home screen itself has painted by now.
    const int shown = renderer->portraits().painted();
    EXPECT_GT(shown, 0);

    // A mesh of the world textured with a portrait the home screen does not show: the world
    // renderer asks for it in the middle of its walk, when no figure can be drawn.
    const game::Monster* unseen = catalogue.back();
    engine::GameObject* board = env.scene->CreateGameObject("Board");
    auto* mesh = board->AddComponent<engine::MeshRenderer>();
    mesh->materials.resize(1);
    mesh->materials[0].texture = unseen->monsterCustomization.spriteMonster;
    renderer->Render(*env.scene, window->drawableSize());
    // The world's request painted nothing.
    EXPECT_EQ(renderer->portraits().painted(), shown);
    ASSERT_NE(Portrait(unseen), nullptr) << "asked again outside the world's drawing";
    // One more than before also confirms that this monster was not among the portraits already
    // painted.
    EXPECT_EQ(renderer->portraits().painted(), shown + 1);
}

}  // namespace
