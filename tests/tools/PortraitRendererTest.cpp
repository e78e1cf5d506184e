// Portraits drawn from a monster's look: what is drawn, where, and what is left out.
#include <gtest/gtest.h>

#include "tools/portraitgen/PortraitRenderer.h"

namespace {

// Checks the portrait generator in two stages: CollectParts turns a JSON look into a flat list of
// shapes, and Render turns that list into RGBA bytes. The first and last tests stop at the list or
// at the error raised for a bad value. The two in between render at SIZE by SIZE and judge the
// picture by a few pixels read through Pixel.
constexpr int SIZE = 64;

// Four bytes per pixel, row after row: (32, 32) starts at byte (32 * 64 + 32) * 4 = 8320. Channels
// come back as floats from 0 to 255, not 0 to 1, and x and y must be below SIZE since nothing
// checks them.
glm::vec4 Pixel(const std::vector<uint8_t>& p, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * SIZE + static_cast<size_t>(x)) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

TEST(PortraitRenderer, CollectsTheFigureAndLeavesOutSharedPiecesDisksAndHiddenParts) {
    const auto look = nlohmann::json::parse(R"({
      "name": "M", "position": [5, 0, 5],
      "components": [{"type": "MeshRenderer", "mesh": "Sphere", "size": [1, 1, 1], "materials": [{"color": "#ff0000ff"}]}],
      "children": [
        {"name": "Disk", "components": [{"type": "MeshRenderer", "mesh": "Disk", "materials": [{}]}]},
        {"template": "Common/HpBar"},
        {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "mesh": "Box", "materials": [{}]}]},
        {"name": "Nose", "position": [0, 0, 0.6], "components": [{"type": "MeshRenderer", "mesh": "Cone", "size": [0.2, 0.4, 0.2], "materials": [{"color": "#0000ffff"}]}]}
      ]})");
    const auto parts = portraitgen::CollectParts(look);
    // Of the root and its four children only the sphere and the nose remain. The check is fatal
    // because both entries are indexed below.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].shape, portraitgen::Shape::Sphere);
    // glm indexes the column first, so [3][0] is the x translation: 0, although the root's
    // position says 5.
    EXPECT_FLOAT_EQ(parts[0].toWorld[3][0], 0.f) << "the template's own placement is not part of the look";
    EXPECT_EQ(parts[1].shape, portraitgen::Shape::Cone);
    EXPECT_FLOAT_EQ(parts[1].toWorld[3][2], 0.6f);
    EXPECT_FLOAT_EQ(parts[1].color.b, 1.f);
}

TEST(PortraitRenderer, AFigureFillsTheMiddleOnATransparentBackground) {
    const auto look = nlohmann::json::parse(R"({
      "components": [{"type": "MeshRenderer", "mesh": "Box", "size": [1, 2, 1], "materials": [{"color": "#20c020ff"}]}]})");
    const auto pixels = portraitgen::Render(portraitgen::CollectParts(look), SIZE);
    // 64 * 64 * 4 = 16384 bytes; fatal, as Pixel reads without a bounds check.
    ASSERT_EQ(pixels.size(), size_t(SIZE) * SIZE * 4);
    const glm::vec4 middle = Pixel(pixels, SIZE / 2, SIZE / 2);
    EXPECT_EQ(middle.a, 255.f);
    EXPECT_GT(middle.g, middle.r) << "lit, but still green";
    EXPECT_EQ(Pixel(pixels, 0, 0).a, 0.f);
    EXPECT_EQ(Pixel(pixels, SIZE - 1, SIZE - 1).a, 0.f);
}

TEST(PortraitRenderer, ANearerPartHidesAFartherOne) {
    // A blue ball in front of a bigger red box: the middle is blue.
    const auto look = nlohmann::json::parse(R"({
      "components": [{"type": "MeshRenderer", "mesh": "Box", "size": [2, 2, 2], "materials": [{"color": "#ff0000ff"}]}],
      "children": [{"position": [0, 0, 1.1], "components": [{"type": "MeshRenderer", "mesh": "Sphere", "size": [1.4, 1.4, 1.4], "materials": [{"color": "#0000ffff"}]}]}]})");
    const auto pixels = portraitgen::Render(portraitgen::CollectParts(look), SIZE);
    const glm::vec4 middle = Pixel(pixels, SIZE / 2, SIZE / 2);
    EXPECT_GT(middle.b, middle.r);
}

TEST(PortraitRenderer, ABrokenValueNamesItsPath) {
    const auto look = nlohmann::json::parse(R"({"children": [{"components": [{"type": "MeshRenderer", "size": [1, 2]}]}]})");
    try {
        // Must throw a std::runtime_error.
        portraitgen::CollectParts(look);
        FAIL() << "a two-number size was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/children/0/components/0/size"), std::string::npos) << e.what();
    }
}

}  // namespace
