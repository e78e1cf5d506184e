// Text placement without a font file: wrapping at spaces, the nine alignments, line spacing,
// kerning and the decoding of content strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextLayout.h"

using namespace engine;

namespace {

// Every character half an em wide, so widths are easy to count: 5 pixels a character at 10.
class HalfEmFace : public AGlyphMetrics {
public:
    float Advance(char32_t) const override { return 0.5f; }
    // Only A followed by V is kerned, not V followed by A, so a test can tell whether the order of
    // the pair is kept. At size 10 the -0.1 em is one pixel less.
    float Kerning(char32_t l, char32_t r) const override {
        return l == U'A' && r == U'V' ? -0.1f : 0.f;
    }
    // Ascent and descent add up to one em, less than the line height of 1.2. At size 10, n lines
    // are therefore 12 * (n - 1) + 10 pixels tall.
    float Ascent() const override { return 0.8f; }
    float Descent() const override { return 0.2f; }
    float LineHeight() const override { return 1.2f; }
};

// Rebuilds each line's text from its range in the shared glyph array, so a space dropped at a
// break is missing here too. The cast to char holds only for ASCII text.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const TextLayout::Line& line : layout.lines) {
        std::string s;
        for (size_t i = line.first; i < line.first + line.count; ++i)
            s.push_back(static_cast<char>(layout.glyphs[i].c));
        out.push_back(s);
    }
    return out;
}

const HalfEmFace FACE;

TEST(TextLayout, LinesBreakAtTheLastSpaceThatFits) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // In "aa   bb" the first space would still fit in 15 pixels, yet the line ends at "aa". An
    // empty string gives no line at all, while two newlines in a row give a line without glyphs.
    const Case cases[] = {
        {"aa bb cc", 25.f, {"aa bb", "cc"}},  // "aa bb" is exactly 25 pixels
        {"aa bb cc", 24.f, {"aa", "bb", "cc"}},
        {"aa bb cc", 1000.f, {"aa bb cc"}},
        {"aa   bb", 15.f, {"aa", "bb"}},       // the spaces at the break are dropped
        {"abcdefgh", 20.f, {"abcd", "efgh"}},  // a word wider than the box is cut
        {"aa\nbb", 1000.f, {"aa", "bb"}},
        {"a\n\nb", 1000.f, {"a", "", "b"}},
        {"", 100.f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" in " << c.width);
        const TextLayout layout = TextLayout::Lay(DecodeUtf8(c.text), FACE, 10.f, {c.width, 100.f},
                                                  TextAnchor::UpperLeft);
        EXPECT_EQ(LineTexts(layout), c.lines);
        // A line may not be wider than its box. The floor of 5 is the width of one character, and
        // 1e-3 absorbs float rounding.
        for (const TextLayout::Line& line : layout.lines)
            EXPECT_LE(line.width, std::max(c.width, 5.f) + 1e-3f);
    }
}

TEST(TextLayout, UnwrappedTextKeepsLongLinesWhole) {
    // The last argument turns wrapping off. The box holds two characters, yet the first line keeps
    // all eight and only the newline breaks the text.
    const TextLayout layout = TextLayout::Lay(DecodeUtf8("aa bb cc\ndd"), FACE, 10.f, {10.f, 100.f},
                                              TextAnchor::UpperLeft, false);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"aa bb cc", "dd"}));
    // The size is that of the widest line, 8 * 5 = 40, not that of the box.
    EXPECT_FLOAT_EQ(layout.size.x, 40.f);
}

TEST(TextLayout, EachAlignmentPutsTheBlockInItsPartOfTheBox) {
    // "ab " is 10 pixels wide once its trailing space is dropped, and 10 tall (ascent 8 +
    // descent 2), in a 100 x 50 box: 90 and 40 pixels to share out.
    struct Case {
        TextAnchor anchor;
        float x, baseline;
    };
    // The baseline is the top of the block plus the ascent of 8. The block starts at 0, 20 or 40,
    // which gives 8, 28 and 48.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 8},      {TextAnchor::UpperCenter, 45, 8},
        {TextAnchor::UpperRight, 90, 8},    {TextAnchor::MiddleLeft, 0, 28},
        {TextAnchor::MiddleCenter, 45, 28}, {TextAnchor::MiddleRight, 90, 28},
        {TextAnchor::LowerLeft, 0, 48},     {TextAnchor::LowerCenter, 45, 48},
        {TextAnchor::LowerRight, 90, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const TextLayout layout =
            TextLayout::Lay(DecodeUtf8("ab "), FACE, 10.f, {100.f, 50.f}, c.anchor);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_FLOAT_EQ(layout.lines[0].width, 10.f);
        // The trailing space gets no glyph, so three characters leave two.
        ASSERT_EQ(layout.glyphs.size(), 2u);
        EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, c.x);
        EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, c.x + 5.f);
        EXPECT_FLOAT_EQ(layout.glyphs[0].pen.y, c.baseline);
    }
}

TEST(TextLayout, LinesFollowOneLineHeightApartAndCentreAsABlock) {
    // Three lines: 2 x 12 + 10 = 34 pixels tall, so 33 above in a 100-pixel box.
    const TextLayout layout = TextLayout::Lay(DecodeUtf8("a\nbb\nccc"), FACE, 10.f, {100.f, 100.f},
                                              TextAnchor::MiddleCenter);
    ASSERT_EQ(layout.lines.size(), 3u);
    // The block starts at (100 - 34) / 2 = 33, the first baseline lies 8 below that, and the
    // others follow 12 apart.
    const float baselines[] = {41.f, 53.f, 65.f};
    const float widths[] = {5.f, 10.f, 15.f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(layout.lines[i].baseline, baselines[i]);
        // Each line is centred by its own width, not by that of the block: the lines start at
        // 47.5, 45 and 42.5.
        EXPECT_FLOAT_EQ(layout.glyphs[layout.lines[i].first].pen.x, (100.f - widths[i]) / 2.f);
    }
    EXPECT_FLOAT_EQ(layout.size.y, 34.f);
}

TEST(TextLayout, KerningMovesTheFollowingGlyphAndCountsInTheWidth) {
    EXPECT_FLOAT_EQ(TextLayout::Measure(U"AV", FACE, 10.f), 9.f);
    EXPECT_FLOAT_EQ(TextLayout::Measure(U"VA", FACE, 10.f), 10.f);
    const TextLayout layout =
        TextLayout::Lay(U"AVA", FACE, 10.f, {100.f, 20.f}, TextAnchor::UpperLeft);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    // V moves from 5 back to 4, and the last A follows 5 later at 9, because the pair VA has no
    // kerning.
    EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, 4.f);
    EXPECT_FLOAT_EQ(layout.glyphs[2].pen.x, 9.f);
}

TEST(TextLayout, Utf8DecodesAndBrokenBytesBecomeReplacementMarks) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // In the overlong and surrogate cases each byte becomes a mark of its own, two and three in
    // all. The literal with the stray byte is split because a hex escape would otherwise take the
    // following b as another digit.
    const Case cases[] = {
        {"ascii", "Go!", U"Go!"},
        {"latin-1 letters", "\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"three-byte", "A\xE2\x82\xAC", U"A\u20AC"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"cut short at the end", "a\xC3", U"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
    }
}

}  // namespace
