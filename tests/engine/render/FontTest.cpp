// Fonts read from the system's DejaVu files: a missing or broken file is reported by name, and a
// baked face answers metrics that agree at every size.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "tests/support/ScratchDir.h"

using namespace engine;

namespace {

constexpr const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(Font, UnreadableFilesAreReportedByName) {
    test_support::ScratchDir scratch{"font"};
    const std::filesystem::path missing = scratch / "NoSuchFont.ttf";
    const std::filesystem::path broken = scratch / "Broken.ttf";
    std::ofstream(broken) << "not a font at all";
    for (const std::filesystem::path& file : {missing, broken}) {
        SCOPED_TRACE(file.string());
        try {
            Font font(file, 32.f);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

TEST(Font, BakedGlyphsScaleWithTheDrawnSize) {
    Font font(DEJAVU, 40.f);
    EXPECT_GT(font.Ascent(), 0.5f);
    EXPECT_GT(font.Descent(), 0.f);
    EXPECT_GE(font.LineHeight(), font.Ascent() + font.Descent() - 1e-4f);
    EXPECT_GT(font.Advance(U'W'), font.Advance(U'i'));
    EXPECT_FLOAT_EQ(font.Advance(U'\u00E9'), font.Advance(U'e')) << "Latin-1 is baked";
    EXPECT_FLOAT_EQ(font.Advance(U'\u4E2D'), font.Advance(U'?')) << "others show as '?'";
    EXPECT_FALSE(font.GlyphQuad(U' ', 40.f).has_value());
    EXPECT_TRUE(font.GlyphQuad(U'\u2699', 40.f).has_value()) << "button icons are baked";
    EXPECT_NE(font.GlyphQuad(U'\u2699', 40.f)->uvTopLeft, font.GlyphQuad(U'?', 40.f)->uvTopLeft);

    const std::optional<Font::Quad> small = font.GlyphQuad(U'H', 20.f);
    const std::optional<Font::Quad> big = font.GlyphQuad(U'H', 80.f);
    ASSERT_TRUE(small && big);
    EXPECT_NEAR(big->max.y, small->max.y * 4.f, 1e-3f);
    EXPECT_NEAR(big->min.y, 0.f, 2.f) << "'H' stands on the baseline";
    EXPECT_LT(big->max.y, font.Ascent() * 80.f + 1e-3f);
    EXPECT_EQ(big->uvTopLeft, small->uvTopLeft);
    EXPECT_NEAR(TextLayout::Measure(U"Hello", font, 80.f),
                TextLayout::Measure(U"Hello", font, 20.f) * 4.f, 1e-3f);
}

}  // namespace
