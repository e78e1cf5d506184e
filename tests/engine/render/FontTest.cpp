// Fonts read from the system's DejaVu files: a missing or broken file is reported by name, and a
// baked face answers metrics that agree at every size, from an atlas that holds every glyph apart;
// bakes of one file share its bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "tests/support/ScratchDir.h"

using namespace engine;

namespace {

// Bakes faces from the DejaVu files and compares what Font answers with what must hold at any
// size. The first tests look at errors, metrics and quads; the atlas test turns quads back into
// texel boxes and checks each pair for overlap; the last one breaks a copied file on disk to see
// when it is read again. The DejaVu files must be installed, since a Font that cannot read its
// file throws and fails the test.
constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(Font, UnreadableFilesAreReportedByName) {
    test_support::ScratchDir scratch{"font"};
    const std::filesystem::path missing = scratch / "NoSuchFont.ttf";
    const std::filesystem::path broken = scratch / "Broken.ttf";
    // The temporary stream closes at the end of this statement, so the text is on disk before Font
    // opens the file.
    std::ofstream(broken) << "not a font at all";
    for (const std::filesystem::path& file : {missing, broken}) {
        SCOPED_TRACE(file.string());
        try {
            Font font(file, 32.f);
            // Reached only when the constructor did not throw; it records the failure without
            // leaving, so the second file is still tried.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

TEST(Font, BakedGlyphsScaleWithTheDrawnSize) {
    Font font(DEJAVU, 40.f);
    // The metrics are fractions of the drawn size: multiplied by 80 below, the ascent is the limit
    // in pixels for an 'H' drawn at 80.
    EXPECT_GT(font.Ascent(), 0.5f);
    EXPECT_GT(font.Descent(), 0.f);
    EXPECT_GE(font.LineHeight(), font.Ascent() + font.Descent() - 1e-4f);
    EXPECT_GT(font.Advance(U'W'), font.Advance(U'i'));
    EXPECT_FLOAT_EQ(font.Advance(U'\u00E9'), font.Advance(U'e')) << "Latin-1 is baked";
    EXPECT_FLOAT_EQ(font.Advance(U'\u4E2D'), font.Advance(U'?')) << "others show as '?'";
    EXPECT_FALSE(font.GlyphQuad(U' ', 40.f).has_value());
    EXPECT_TRUE(font.GlyphQuad(U'\u2699', 40.f).has_value()) << "button icons are baked";
    // Having a quad is not enough, as a character that is not baked would show the one of '?'; the
    // icon must have its own place in the atlas.
    EXPECT_NE(font.GlyphQuad(U'\u2699', 40.f)->uvTopLeft, font.GlyphQuad(U'?', 40.f)->uvTopLeft);

    const std::optional<Font::Quad> small = font.GlyphQuad(U'H', 20.f);
    const std::optional<Font::Quad> big = font.GlyphQuad(U'H', 80.f);
    ASSERT_TRUE(small && big);
    EXPECT_NEAR(big->max.y, small->max.y * 4.f, 1e-3f);
    EXPECT_NEAR(big->min.y, 0.f, 2.f) << "'H' stands on the baseline";
    EXPECT_LT(big->max.y, font.Ascent() * 80.f + 1e-3f);
    // The drawn size stretches the quad only; both sizes sample the same texels.
    EXPECT_EQ(big->uvTopLeft, small->uvTopLeft);
    EXPECT_NEAR(TextLayout::Measure(U"Hello", font, 80.f),
                TextLayout::Measure(U"Hello", font, 20.f) * 4.f, 1e-3f);
}

}  // namespace

namespace {

constexpr const char* DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Every character the font bakes, each once (others fall back to '?').
std::vector<char32_t> BakedCharacters() {
    std::vector<char32_t> out;
    // Codes 127 to 159 are control characters and are not expected in the atlas.
    for (char32_t c = Font::FIRST_CHAR; c <= Font::LAST_CHAR; ++c)
        if (c < 127 || c >= 160) out.push_back(c);
    out.insert(out.end(), Font::SYMBOLS.begin(), Font::SYMBOLS.end());
    return out;
}

// One bake and the exact atlas it must end up with. The heights are a power of two plus the opaque
// rows, such as 260 = 256 + 4.
struct AtlasCase {
    const char* file;
    float bake;
    glm::ivec2 size;  // the smallest of the growing sizes that holds every glyph, and 4 rows
};

// The bakes the interface makes.
const AtlasCase ATLASES[] = {
    {DEJAVU, 24.f, {512, 260}},
    {DEJAVU_BOLD, 30.f, {512, 516}},
    {DEJAVU_BOLD, 60.f, {1024, 516}},
    {DEJAVU_BOLD, 120.f, {2048, 1028}},
};

TEST(Font, AtlasHoldsEveryGlyphOnceDrawnAndApart) {
    for (const AtlasCase& test : ATLASES) {
        SCOPED_TRACE(std::string(test.file) + " at " + std::to_string(test.bake));
        const Font font(test.file, test.bake);
        EXPECT_EQ(font.atlasRenders(), 1) << "glyphs are drawn once, into the size that fits";
        EXPECT_EQ(font.atlasSize(), test.size);
        const glm::vec2 size(font.atlasSize());
        struct Box {
            char32_t c;
            glm::ivec2 min, max;
        };
        std::vector<Box> boxes;
        for (char32_t c : BakedCharacters()) {
            const std::optional<Font::Quad> q = font.GlyphQuad(c, test.bake);
            if (!q) continue;
            // Asked for at the bake size and scaled from UV to texels. Rounding matters: a corner
            // that comes out as 11.9999 would be cut to 11 by the plain conversion.
            const Box box{c, glm::ivec2(glm::round(q->uvTopLeft * size)),
                          glm::ivec2(glm::round(q->uvBottomRight * size))};
            EXPECT_GE(box.min.x, 0);
            EXPECT_GE(box.min.y, 0);
            EXPECT_LE(box.max.x, font.atlasSize().x);
            EXPECT_LE(box.max.y, font.atlasSize().y - 4) << "clear of the opaque rows";
            boxes.push_back(box);
        }
        // Without this, a font that gave no quads would pass the overlap check with nothing to
        // compare.
        EXPECT_GT(boxes.size(), 200u);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                // Touching edges count as apart, since max is exclusive: columns 0 to 10 and 10 to
                // 20 share no texel.
                const bool apart = a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y ||
                                   b.max.y <= a.min.y;
                EXPECT_TRUE(apart) << "U+" << std::hex << uint32_t(a.c) << " and U+"
                                   << uint32_t(b.c) << " overlap";
            }
    }
}

TEST(Font, BakesOfOneFileShareItsBytesWhileAnyLives) {
    test_support::ScratchDir scratch{"font-share"};
    const std::filesystem::path file = scratch / "Face.ttf";
    // A copy, because the test overwrites the file.
    std::filesystem::copy_file(DEJAVU, file);
    {
        const Font small(file, 24.f);
        const Font other(DEJAVU_BOLD, 24.f);
        // Broken on disk now: a bake made while one lives reads nothing from the disk.
        std::ofstream(file, std::ios::trunc) << "not a font at all";
        // This would throw if it went to the disk, so it must take the bytes that `small` keeps
        // alive.
        const Font big(file, 60.f);
        EXPECT_EQ(small.fileData(), big.fileData());
        EXPECT_NE(small.fileData(), other.fileData());
        EXPECT_FLOAT_EQ(small.Kerning(U'A', U'V'), big.Kerning(U'A', U'V'));
    }
    // None left: the next bake reads the file as it is now.
    EXPECT_THROW(Font(file, 24.f), std::runtime_error);
}

}  // namespace
