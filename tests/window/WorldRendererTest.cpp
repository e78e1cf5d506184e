// What the world renderer sends to the GPU for small scenes built in code, in a real window: meshes
// the eye cannot see are left out (yet still size their body's ground shadow), round shapes far
// away get fewer facets than near ones, and each detail level is built once and kept. And how
// meshes are shaded: the fog by each pixel's own distance, an image only where a material has one,
// and a flat shape lit alike from either side.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Highlight.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/platform/Services.h"
#include "engine/render/ProceduralMeshes.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Window.h"
#include "engine/render/WorldRenderer.h"

namespace {

using engine::MeshShape;

constexpr int WIDTH = 270, HEIGHT = 585;

int Triangles(MeshShape shape, const glm::vec3& size, int segments) {
    return static_cast<int>(engine::BuildShape(shape, size, segments).indices.size() / 3);
}

class WorldRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<engine::Window>("world", WIDTH, HEIGHT);
        viewport = window->drawableSize();
        engine::Services::SetScreenSize(viewport.x, viewport.y);
        renderer = std::make_unique<engine::WorldRenderer>(assets, textures);
        // At the origin, looking along +Z with the default lens.
        camera = scene.CreateGameObject("Camera")->AddComponent<engine::Camera>();
        // What an empty world costs: the sky alone.
        const engine::WorldStats& empty = Render();
        ASSERT_EQ(empty.draws, 1);
        sky = empty.triangles;
    }
    void TearDown() override {
        scene.Quit();
        renderer.reset();
        window.reset();
    }
    engine::MeshRenderer* ShapeRenderer(MeshShape shape, const glm::vec3& size,
                                        const glm::vec3& at) {
        return Shape(shape, size, at)->GetComponent<engine::MeshRenderer>();
    }
    engine::GameObject* Shape(MeshShape shape, const glm::vec3& size, const glm::vec3& at,
                              engine::GameObject* parent = nullptr) {
        engine::GameObject* o = scene.CreateGameObject("shape");
        if (parent) o->transform()->SetParent(parent->transform(), false);
        o->transform()->localPosition = at;
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = shape;
        r->size = size;
        return o;
    }
    const engine::WorldStats& Render() {
        glViewport(0, 0, viewport.x, viewport.y);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer->Render(scene, *camera, viewport);
        return renderer->stats();
    }
    // The framebuffer's pixel at a point of the world (which must be in view).
    glm::ivec3 PixelAt(const glm::vec3& world) const {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        unsigned char rgb[3] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<int>(screen.x), static_cast<int>(screen.y), 1, 1, GL_RGB,
                     GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    std::unique_ptr<engine::Window> window;
    glm::ivec2 viewport{0};
    engine::AssetDatabase assets{CUBETAMER_ASSETS};
    engine::TextureCache textures{assets};
    std::unique_ptr<engine::WorldRenderer> renderer;
    engine::Scene scene;
    engine::Camera* camera = nullptr;
    int sky = 0;  // triangles
};

// --- Culling ---------------------------------------------------------------------------------

struct CullCase {
    const char* what;
    glm::vec3 at;  // a ball of radius 0.5
    bool sent;
};

void PrintTo(const CullCase& c, std::ostream* out) {
    *out << c.what;
}

class WorldCulling : public WorldRendererTest, public ::testing::WithParamInterface<CullCase> {};

// Where the view's right side is, 10 units in front of the eye.
float RightEdgeAt10() {
    const float aspect = static_cast<float>(WIDTH) / static_cast<float>(HEIGHT);
    return 10.f * aspect * std::tan(glm::radians(30.f));
}

TEST_P(WorldCulling, SendsOnlyMeshesThatReachIntoTheView) {
    const CullCase& c = GetParam();
    Shape(MeshShape::Sphere, glm::vec3(1.f), c.at);
    const engine::WorldStats& stats = Render();
    EXPECT_EQ(stats.meshes, c.sent ? 1 : 0) << c.what;
    EXPECT_EQ(stats.culled, c.sent ? 0 : 1) << c.what;
    EXPECT_EQ(stats.draws, c.sent ? 2 : 1) << c.what << ": the sky, then the ball";
    if (!c.sent) {
        EXPECT_EQ(stats.triangles, sky) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, WorldCulling,
    ::testing::Values(
        CullCase{"in front", {0.f, 0.f, 10.f}, true},
        CullCase{"behind the eye", {0.f, 0.f, -10.f}, false},
        CullCase{"far out to the side", {50.f, 0.f, 10.f}, false},
        CullCase{"far above", {0.f, 80.f, 10.f}, false},
        CullCase{"beyond the far plane", {0.f, 0.f, 1010.f}, false},
        // The side plane leans by about 15 degrees: 0.4 across is 0.39 from it, 0.6 is 0.58.
        CullCase{"centre just outside the right edge, its side inside",
                 {RightEdgeAt10() + 0.4f, 0.f, 10.f},
                 true},
        CullCase{"just beyond the right edge", {RightEdgeAt10() + 0.6f, 0.f, 10.f}, false},
        CullCase{"round the eye", {0.f, 0.f, 0.2f}, true}));

TEST_F(WorldRendererTest, ABodysShadowKeepsItsSizeWhenAPartIsOutOfView) {
    // Looking straight down on a body standing at the origin.
    camera->transform()->localPosition = {0.f, 10.f, 0.f};
    camera->transform()->LookAt({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    engine::GameObject* body = scene.CreateGameObject("body");
    body->AddComponent<engine::Animator>()->SetController(engine::AnimatorController::Parse(
        R"({"states": [{"name": "Still", "duration": 1, "loop": true}]})", "still"));
    Shape(MeshShape::Sphere, glm::vec3(1.f), {0.f, 0.5f, 0.f}, body);
    const glm::vec3 nearGround(2.5f, 0.f, 0.f);  // beyond the ball's own blob

    const engine::WorldStats& alone = Render();
    ASSERT_EQ(alone.culled, 0);
    const glm::ivec3 open = PixelAt(nearGround);

    // A long reach: the blob now covers the whole view, though the arm is not drawn.
    Shape(MeshShape::Box, glm::vec3(1.f), {30.f, 0.5f, 0.f}, body);
    const engine::WorldStats& reaching = Render();
    EXPECT_EQ(reaching.culled, 1);
    EXPECT_EQ(reaching.meshes, 1);
    const glm::ivec3 shaded = PixelAt(nearGround);
    EXPECT_LT(shaded.r + shaded.g + shaded.b, (open.r + open.g + open.b) * 8 / 10)
        << "open " << open.r << "," << open.g << "," << open.b << " shaded " << shaded.r << ","
        << shaded.g << "," << shaded.b;
}

// --- Level of detail -------------------------------------------------------------------------

TEST_F(WorldRendererTest, AFarBallGetsFewerFacetsThanANearOne) {
    const glm::vec3 size(1.f);
    engine::GameObject* ball = Shape(MeshShape::Sphere, size, {0.f, 0.f, 3.f});
    // The shape's own triangles: those seen from behind are left out of the draw.
    const auto shapeTriangles = [&] {
        const engine::WorldStats& s = Render();
        return s.triangles + s.facingAway - sky;
    };
    const int near = shapeTriangles();
    // A body-sized ball close to the eye stays smooth.
    EXPECT_GE(near, Triangles(MeshShape::Sphere, size, 24));

    ball->transform()->localPosition = {0.f, 0.f, 200.f};
    const int far = shapeTriangles();
    EXPECT_EQ(far, Triangles(MeshShape::Sphere, size, engine::DETAIL_LEVELS[0]));
    EXPECT_LT(far * 4, near);
}

TEST_F(WorldRendererTest, EachDetailLevelIsBuiltOnceAndKept) {
    const glm::vec3 size(0.6f, 1.8f, 0.6f);
    engine::GameObject* pole = Shape(MeshShape::Capsule, size, {0.f, 0.f, 4.f});
    EXPECT_EQ(Render().built, 1);
    const int near = renderer->stats().triangles;
    EXPECT_EQ(Render().built, 0) << "the same view again";

    pole->transform()->localPosition = {0.f, 0.f, 150.f};
    EXPECT_EQ(Render().built, 1) << "a coarser level";
    const int far = renderer->stats().triangles;
    EXPECT_LT(far, near);
    EXPECT_EQ(Render().built, 0);

    pole->transform()->localPosition = {0.f, 0.f, 4.f};
    EXPECT_EQ(Render().built, 0) << "back to the first level, kept";
    EXPECT_EQ(renderer->stats().triangles, near);

    // A second capsule of that size and distance shares the mesh.
    Shape(MeshShape::Capsule, size, {1.f, 0.f, 4.f});
    EXPECT_EQ(Render().built, 0);
    EXPECT_EQ(renderer->stats().meshes, 2);
}

TEST_F(WorldRendererTest, BoxesAndQuadsHaveOneLevel) {
    engine::GameObject* box = Shape(MeshShape::Box, glm::vec3(1.f), {0.f, 0.f, 3.f});
    const engine::WorldStats& near = Render();
    EXPECT_EQ(near.triangles + near.facingAway, sky + 12);
    box->transform()->localPosition = {0.f, 0.f, 300.f};
    const engine::WorldStats& far = Render();
    EXPECT_EQ(far.built, 0);
    EXPECT_EQ(far.triangles + far.facingAway, sky + 12);
}

// --- Shading ---------------------------------------------------------------------------------

int Distance(const glm::ivec3& a, const glm::ivec3& b) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.r + d.g + d.b;
}

TEST_F(WorldRendererTest, FogFollowsEachPixelsDistanceAcrossAWideGround) {
    // One ground box far wider than the fog's reach, its corners all deep in the fog: the ground at
    // the eye's feet is clear, the ground far ahead is the horizon's colour.
    auto* ground = ShapeRenderer(MeshShape::Box, {440.f, 1.f, 440.f}, {0.f, -2.f, 0.f});
    ground->materials[0].lit = false;
    ground->materials[0].color = {1.f, 0.f, 0.f, 1.f};
    Render();
    const glm::ivec3 nearby = PixelAt({0.f, -1.5f, 6.f});
    const glm::ivec3 far = PixelAt({0.f, -1.5f, 190.f});
    const engine::Color& c = camera->clearColor;
    const glm::ivec3 horizon(glm::vec3(c.r, c.g, c.b) * 255.f + 0.5f);
    EXPECT_LE(Distance(nearby, {255, 0, 0}), 6)
        << nearby.r << "," << nearby.g << "," << nearby.b << ": fogged at 6 units";
    EXPECT_LE(Distance(far, horizon), 6) << far.r << "," << far.g << "," << far.b;
}

TEST_F(WorldRendererTest, ASmallMeshIsFoggedAtItsCornersAsAtEveryPixel) {
    // Fogged at its corners, a box small beside the fog's depth (45 to 140 units) takes the fog of
    // its distance all the same: a face 89 units off is 44% of the way to the horizon's colour.
    auto* box = ShapeRenderer(MeshShape::Box, glm::vec3(2.f), {0.f, 0.f, 90.f});
    box->materials[0].lit = false;
    box->materials[0].color = {1.f, 0.f, 0.f, 1.f};
    auto* ground = ShapeRenderer(MeshShape::Box, {440.f, 1.f, 440.f}, {0.f, -3.f, 0.f});
    ground->materials[0].lit = false;
    const engine::WorldStats& stats = Render();
    EXPECT_EQ(stats.batched, 2);
    EXPECT_EQ(stats.draws, 3) << "the wide ground, the small box, the sky";
    const float t = (89.f - 45.f) / (140.f - 45.f), fog = t * t * (3.f - 2.f * t);
    const engine::Color& c = camera->clearColor;
    const glm::vec3 expected = glm::mix(glm::vec3(1.f, 0.f, 0.f), glm::vec3(c.r, c.g, c.b), fog);
    const glm::ivec3 seen = PixelAt({0.f, 0.f, 89.f});
    EXPECT_LE(Distance(seen, glm::ivec3(expected * 255.f + 0.5f)), 6)
        << seen.r << "," << seen.g << "," << seen.b;
}

TEST_F(WorldRendererTest, OnlyAMaterialWithAnImageIsDrawnWithIt) {
    const std::vector<uint8_t> green = {40, 200, 60, 255};
    textures.Provide("Test/Green",
                     [&green]() -> std::optional<std::unique_ptr<engine::gl::Texture>> {
                         return std::make_unique<engine::gl::Texture>(1, 1, green.data());
                     });
    auto* imaged = ShapeRenderer(MeshShape::Box, glm::vec3(1.f), {-1.f, 0.f, 8.f});
    auto* plain = ShapeRenderer(MeshShape::Box, glm::vec3(1.f), {1.f, 0.f, 8.f});
    for (engine::MeshRenderer* r : {imaged, plain}) r->materials[0].lit = false;
    imaged->materials[0].texture = "Test/Green";
    Render();
    EXPECT_LE(Distance(PixelAt({-1.f, 0.f, 7.5f}), {40, 200, 60}), 6);
    EXPECT_LE(Distance(PixelAt({1.f, 0.f, 7.5f}), {255, 255, 255}), 6);

    // Blended ones, drawn after the opaque world: an image, then a plain colour after it, each
    // half over the sky behind.
    const glm::vec3 left(-1.f, 1.5f, 7.5f), right(1.f, 1.5f, 7.5f);
    const glm::ivec3 skyLeft = PixelAt(left), skyRight = PixelAt(right);
    auto* glass = ShapeRenderer(MeshShape::Box, glm::vec3(1.f), {-1.f, 1.5f, 8.f});
    glass->materials[0] = {{1.f, 1.f, 1.f, 0.5f}, false, true, "Test/Green"};
    auto* veil = ShapeRenderer(MeshShape::Box, glm::vec3(1.f), {1.f, 1.5f, 8.f});
    veil->materials[0] = {{1.f, 1.f, 1.f, 0.5f}, false, true, ""};
    Render();
    EXPECT_LE(Distance(PixelAt(left), (glm::ivec3(40, 200, 60) + skyLeft) / 2), 9);
    EXPECT_LE(Distance(PixelAt(right), (glm::ivec3(255) + skyRight) / 2), 9);
}

TEST_F(WorldRendererTest, AFlatShapeIsLitAlikeFromEitherSide) {
    Shape(MeshShape::Quad, {2.f, 2.f, 1.f}, {-1.5f, 0.f, 8.f});
    engine::GameObject* back = Shape(MeshShape::Quad, {2.f, 2.f, 1.f}, {1.5f, 0.f, 8.f});
    back->transform()->localRotation = glm::angleAxis(glm::radians(180.f), glm::vec3(0, 1, 0));
    Render();
    const glm::ivec3 a = PixelAt({-1.5f, 0.f, 8.f}), b = PixelAt({1.5f, 0.f, 8.f});
    EXPECT_LE(Distance(a, b), 6) << a.r << "," << a.g << "," << a.b << " and " << b.r << "," << b.g
                                 << "," << b.b;
    EXPECT_GT(a.r + a.g + a.b, 3 * 60) << "lit, not black";
}

// --- Batching --------------------------------------------------------------------------------

TEST_F(WorldRendererTest, OpaqueMeshesWithoutAnImageAreDrawnInOneCall) {
    for (float x : {-1.5f, 0.f, 1.5f}) Shape(MeshShape::Box, glm::vec3(1.f), {x, 0.f, 8.f});
    Shape(MeshShape::Quad, glm::vec3(1.f), {0.f, 1.5f, 8.f});
    const engine::WorldStats& opaque = Render();
    EXPECT_EQ(opaque.meshes, 4);
    EXPECT_EQ(opaque.batched, 4);
    EXPECT_EQ(opaque.draws, 2) << "the batch, then the sky";
    // Seen from the eye at the origin, the middle box shows its near face, the outer two a side
    // as well, and the sheet its front: the rest is left out of the draw.
    EXPECT_EQ(opaque.triangles, sky + 2 + 4 + 4 + 2);
    EXPECT_EQ(opaque.facingAway, 10 + 8 + 8 + 2) << "the sheet's back among them";

    // One blended: a draw of its own, after the batch.
    auto* glass = ShapeRenderer(MeshShape::Box, glm::vec3(1.f), {0.f, -1.5f, 8.f});
    glass->materials[0].color.a = 0.5f;
    const engine::WorldStats& mixed = Render();
    EXPECT_EQ(mixed.meshes, 5);
    EXPECT_EQ(mixed.batched, 4);
    EXPECT_EQ(mixed.draws, 3);
}

TEST_F(WorldRendererTest, ALaterSurfaceOnAnEarlierOneStillWins) {
    // Two sheets in the same place: the one the walk meets second covers the first, as it did
    // when each was drawn on its own.
    auto* first = ShapeRenderer(MeshShape::Quad, {2.f, 2.f, 1.f}, {0.f, 0.f, 8.f});
    auto* second = ShapeRenderer(MeshShape::Quad, {2.f, 2.f, 1.f}, {0.f, 0.f, 8.f});
    for (engine::MeshRenderer* r : {first, second}) r->materials[0].lit = false;
    first->materials[0].color = {1.f, 0.f, 0.f, 1.f};
    second->materials[0].color = {0.f, 0.f, 1.f, 1.f};
    Render();
    EXPECT_LE(Distance(PixelAt({0.f, 0.f, 8.f}), {0, 0, 255}), 6);
}

// --- Outlines --------------------------------------------------------------------------------

// A highlighted figure gets a rim just past its silhouette, of the highlight's colour, for every
// mesh below it; the figure's own face keeps its look, and switching the highlight off removes it.
TEST_F(WorldRendererTest, AHighlightDrawsARimAroundTheFigureAndNothingOverIt) {
    engine::GameObject* figure = Shape(MeshShape::Sphere, glm::vec3(2.f), {0.f, 0.f, 10.f});
    figure->GetComponent<engine::MeshRenderer>()->materials[0] = {{0.2f, 0.4f, 1.f, 1.f}, false};
    engine::GameObject* part = Shape(MeshShape::Box, glm::vec3(0.6f), {0.f, 1.3f, 0.f}, figure);
    part->GetComponent<engine::MeshRenderer>()->materials[0] = {{0.2f, 0.4f, 1.f, 1.f}, false};
    auto* highlight = figure->AddComponent<engine::Highlight>();
    highlight->color = {1.f, 0.9f, 0.f, 1.f};
    highlight->width = 0.15f;
    const glm::ivec3 yellow{255, 230, 0}, blue{51, 102, 255};
    const int plain = [&] {
        highlight->SetEnabled(false);
        const int t = Render().triangles;
        highlight->SetEnabled(true);
        return t;
    }();
    const engine::WorldStats& lit = Render();
    EXPECT_GT(lit.triangles, plain) << "the shells are drawn";
    EXPECT_LE(Distance(PixelAt({1.07f, 0.f, 10.f}), yellow), 12) << "the rim beside the ball";
    EXPECT_LE(Distance(PixelAt({0.f, 1.67f, 10.f}), yellow), 12) << "and above the part on it";
    EXPECT_LE(Distance(PixelAt({0.f, 0.f, 9.f}), blue), 12) << "the face itself is not covered";
    highlight->SetEnabled(false);
    Render();
    EXPECT_GT(Distance(PixelAt({1.07f, 0.f, 10.f}), yellow), 100) << "off: no rim";
}

}  // namespace
