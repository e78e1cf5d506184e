// How the portrait studio frames a figure and finishes the picture read back from its
// framebuffer; both are pure, so no GL context is needed here (the painting itself is covered by
// the window tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/graphics/GraphicsComponents.h"
#include "engine/render/PortraitStudio.h"
#include "tests/support/ScratchDir.h"

using namespace engine;

namespace {

constexpr float MARGIN = 1.12f;  // the studio's frame over the figure's half extent

class PortraitFramingTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGraphicsComponents(); }
    GameObject* Figure(const std::string& name, const std::string& json) {
        const auto file = scratch.path() / "Resources" / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
        return db.LoadTemplate(name);
    }

    test_support::ScratchDir scratch{"portraits"};
    AssetDatabase db{scratch.path()};
};

// Where the corners of the box of `size` around `centre` land in the frame (-1 to 1).
std::pair<glm::vec2, glm::vec2> Projected(const WorldView& v, const glm::vec3& centre,
                                          const glm::vec3& size) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner =
            centre + 0.5f * glm::vec3(c & 1 ? size.x : -size.x, c & 2 ? size.y : -size.y,
                                      c & 4 ? size.z : -size.z);
        const glm::vec4 clip = v.projection * v.view * glm::vec4(corner, 1.f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    return {lo, hi};
}

const char* BALL =
    R"({"name": "Ball", "position": [4, 0, -3], "components": [{"type": "MeshRenderer",
  "mesh": "Sphere", "size": [1, 2, 1], "materials": [{"color": "#ff0000ff"}]}]})";

TEST_F(PortraitFramingTest, TheFigureFillsTheFrameUpToTheMarginAroundItsMiddle) {
    const PortraitFraming f = FramePortrait(*Figure("Ball", BALL));
    ASSERT_FALSE(f.empty);
    // The sphere stands where its own transform puts it, 2 units tall.
    const auto [lo, hi] = Projected(f.view, {4, 0, -3}, {1, 2, 1});
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 0.f, 1e-4f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 0.f, 1e-4f);
    EXPECT_NEAR(std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f, 1.f / MARGIN, 1e-4f)
        << "the longer side fills the frame but for the margin";
    // Everything lies between the near and far planes.
    for (const glm::vec3 p : {glm::vec3(4, 1, -3), glm::vec3(4, -1, -3), glm::vec3(4.5f, 0, -2.5f),
                              glm::vec3(3.5f, 0, -3.5f)}) {
        const glm::vec4 clip = f.view.projection * f.view.view * glm::vec4(p, 1.f);
        EXPECT_LT(std::abs(clip.z / clip.w), 1.f) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(PortraitFramingTest, TheEyeIsInFrontOfTheFigureToItsLeftAndALittleAbove) {
    const PortraitFraming f = FramePortrait(*Figure("Ball", BALL));
    ASSERT_FALSE(f.empty);
    const glm::vec3 toEye = f.view.eye - glm::vec3(4, 0, -3);
    EXPECT_GT(toEye.z, 0.f) << "in front (+Z)";
    EXPECT_LT(toEye.x, 0.f) << "on the figure's left (-X)";
    EXPECT_GT(toEye.y, 0.f) << "above";
    EXPECT_LT(toEye.y, toEye.z) << "only a little above";
    // Facing the figure, its left hand shows on the picture's right.
    const glm::vec4 left = f.view.view * glm::vec4(3.5f, 0, -3, 1.f);
    const glm::vec4 right = f.view.view * glm::vec4(4.5f, 0, -3, 1.f);
    EXPECT_GT(left.x, right.x);
}

TEST_F(PortraitFramingTest, OnlyWhatIsDrawnCountsTowardsTheFrame) {
    const PortraitFraming plain = FramePortrait(*Figure("Ball", BALL));
    // The same ball with a giant hidden child, a disabled mesh, a mesh without materials, a ground
    // sprite and an undrawable size around it (made in code: content may not hold one).
    GameObject* figure = Figure("Busy", R"({"name": "Busy",
      "position": [4, 0, -3], "components": [{"type": "MeshRenderer", "mesh": "Sphere",
      "size": [1, 2, 1], "materials": [{"color": "#ff0000ff"}]}],
      "children": [
        {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "mesh": "Box",
         "size": [50, 50, 50], "materials": [{}]}]},
        {"name": "Off", "components": [{"type": "MeshRenderer", "mesh": "Box", "enabled": false,
         "size": [40, 40, 40], "materials": [{}]}]},
        {"name": "Bare", "components": [{"type": "MeshRenderer", "mesh": "Box",
         "size": [30, 30, 30], "materials": []}]},
        {"name": "Disk", "components": [{"type": "SpriteRenderer", "size": [20, 20]}]}]})");
    ASSERT_NE(figure, nullptr);
    GameObject* flat = figure->scene()->CreateGameObject("Flat", figure->transform());
    auto* mesh = flat->AddComponent<MeshRenderer>();
    mesh->mesh = MeshShape::Box;
    mesh->size = {25, 0, 25};
    mesh->materials.resize(1);
    const PortraitFraming busy = FramePortrait(*figure);
    ASSERT_FALSE(busy.empty);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(busy.view.view[c][r], plain.view.view[c][r], 1e-4f);
            EXPECT_NEAR(busy.view.projection[c][r], plain.view.projection[c][r], 1e-4f);
        }
}

TEST_F(PortraitFramingTest, AChildIsFramedWhereItsPlacementRotationAndScalePutIt) {
    const PortraitFraming f = FramePortrait(*Figure("Tailed", R"({"name": "Tailed",
      "position": [4, 0, -3], "components": [{"type": "MeshRenderer", "mesh": "Sphere",
      "size": [1, 2, 1], "materials": [{"color": "#ff0000ff"}]}],
      "children": [{"name": "Tail", "position": [0, 0, -2], "rotation": [0, 0, 90],
        "scale": [3, 1, 1], "components": [{"type": "MeshRenderer", "mesh": "Box",
        "size": [0.5, 0.5, 0.5], "materials": [{}]}]}]})"));
    ASSERT_FALSE(f.empty);
    // The tail, a cube stretched three times along X and then stood up on end, is 1.5 tall and
    // 0.5 wide, 2 behind the ball. Together they fill the frame but for the margin.
    const auto ball = Projected(f.view, {4, 0, -3}, {1, 2, 1});
    const auto tail = Projected(f.view, {4, 0, -5}, {0.5f, 1.5f, 0.5f});
    const glm::vec2 lo = glm::min(ball.first, tail.first), hi = glm::max(ball.second, tail.second);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 0.f, 1e-4f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 0.f, 1e-4f);
    EXPECT_NEAR(std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f, 1.f / MARGIN, 1e-4f);
}

TEST_F(PortraitFramingTest, AFigureWithNothingToDrawIsEmpty) {
    EXPECT_TRUE(FramePortrait(*Figure("Marker", R"({"name": "Marker", "components": [
      {"type": "SpriteRenderer", "size": [1, 1]}]})"))
                    .empty);
}

// RGBA pixels of a `side` x `side` picture, all transparent.
std::vector<uint8_t> Blank(int side) {
    return std::vector<uint8_t>(static_cast<size_t>(side * side * 4), 0);
}
void Put(std::vector<uint8_t>& p, int side, int x, int y, glm::ivec4 c) {
    const size_t at = static_cast<size_t>((y * side + x) * 4);
    for (int i = 0; i < 4; ++i) p[at + static_cast<size_t>(i)] = static_cast<uint8_t>(c[i]);
}
glm::ivec4 At(const std::vector<uint8_t>& p, int side, int x, int y) {
    const size_t at = static_cast<size_t>((y * side + x) * 4);
    return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

TEST(FinishPortrait, TurnsTheFramebufferRightSideUpAndShrinksItKeepingEdgeColours) {
    // 8 x 8, read back at twice the size, rows from the bottom: a red floor along the bottom.
    std::vector<uint8_t> raw = Blank(16);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 2; ++y) Put(raw, 16, x, y, {255, 0, 0, 255});
    // Half of one top-row pixel is green; the other half is the cleared framebuffer's
    // transparent black, which must not darken it.
    Put(raw, 16, 6, 15, {0, 200, 0, 255});
    Put(raw, 16, 6, 14, {0, 200, 0, 255});
    const std::vector<uint8_t> out = FinishPortrait(raw, 8, 2);
    ASSERT_EQ(out.size(), 8u * 8u * 4u);

    EXPECT_EQ(At(out, 8, 4, 7), glm::ivec4(255, 0, 0, 255)) << "the floor stays at the bottom";
    EXPECT_EQ(At(out, 8, 4, 6), glm::ivec4(24, 24, 24, 255)) << "the rim above the floor";
    EXPECT_EQ(At(out, 8, 4, 5).a, 0) << "clear of the figure and its rim: transparent";
    const glm::ivec4 half = At(out, 8, 3, 0);
    EXPECT_GT(half.a, 128) << "half covered, with the rim's half below";
    EXPECT_LT(half.a, 255);
    EXPECT_GT(half.g, 120) << "still green, not dimmed by the background";
    EXPECT_EQ(At(out, 8, 3, 1), glm::ivec4(24, 24, 24, 128)) << "a half-covered pixel's rim";
}

TEST(FinishPortrait, TheRimIsASixtyFourthOfTheSide) {
    struct Case {
        int size, rim;
    };
    for (const Case c : {Case{64, 1}, Case{192, 3}, Case{256, 4}}) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> raw = Blank(c.size);
        const int mid = c.size / 2;
        Put(raw, c.size, mid, mid, {0, 0, 255, 255});
        const std::vector<uint8_t> out = FinishPortrait(raw, c.size, 1);
        const int row = c.size - 1 - mid;  // rows turn over
        EXPECT_EQ(At(out, c.size, mid, row), glm::ivec4(0, 0, 255, 255));
        EXPECT_EQ(At(out, c.size, mid + c.rim, row), glm::ivec4(24, 24, 24, 255));
        EXPECT_EQ(At(out, c.size, mid, row - c.rim), glm::ivec4(24, 24, 24, 255));
        EXPECT_EQ(At(out, c.size, mid + c.rim + 1, row).a, 0);
        EXPECT_EQ(At(out, c.size, mid + c.rim, row + c.rim).a, 0) << "round, not square";
    }
}

TEST(FinishPortrait, AShortReadBackGivesATransparentPicture) {
    const std::vector<uint8_t> out = FinishPortrait(std::vector<uint8_t>(10, 255), 4, 2);
    ASSERT_EQ(out.size(), 4u * 4u * 4u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
