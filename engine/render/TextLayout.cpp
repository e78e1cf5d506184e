/*
 * Turns text into placed glyphs in two passes, keeping no state between calls. Lay first cuts the
 * text into lines, by newline and, if asked, through the greedy Wrap; only then is the block's
 * height known, so a second pass aligns the block and its lines and sets the pens. Measure decides
 * both what fits and how wide a line is, so wrapping and alignment agree.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;
// Rounding in the sums of advances must not push a line that fits exactly onto two lines.
constexpr float FIT_SLACK = 1e-3f;

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0;
}

std::u32string_view TrimTrailingSpaces(std::u32string_view s) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Lines of one paragraph (no newlines in it) as they fit `maxWidth`.
std::vector<std::u32string> Wrap(std::u32string_view paragraph, const AGlyphMetrics& metrics,
                                 float pixelSize, float maxWidth) {
    // Greedy: with letters and spaces 10 pixels wide, no kerning and a 60 pixel box, "aaa bbb cc"
    // first keeps "aaa", since "aaa bbb" needs 70; the space at the break is dropped, and "bbb cc"
    // fits at exactly 60.
    std::vector<std::u32string> lines;
    std::u32string line;
    auto fits = [&](std::u32string_view s) {
        return TextLayout::Measure(TrimTrailingSpaces(s), metrics, pixelSize) <=
               maxWidth + FIT_SLACK;
    };
    size_t i = 0;
    while (i < paragraph.size()) {
        // One word with the spaces before it.
        size_t wordStart = i;
        while (wordStart < paragraph.size() && IsSpace(paragraph[wordStart])) ++wordStart;
        size_t wordEnd = wordStart;
        while (wordEnd < paragraph.size() && !IsSpace(paragraph[wordEnd])) ++wordEnd;
        const std::u32string_view spaces = paragraph.substr(i, wordStart - i);
        std::u32string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
        i = wordEnd;

        std::u32string candidate = line;
        candidate.append(spaces);
        candidate.append(word);
        if (fits(candidate)) {
            line = std::move(candidate);
            continue;
        }
        if (!TrimTrailingSpaces(line).empty()) {
            lines.push_back(line);
            line.clear();
        }
        // A word wider than the whole box is cut between letters, at least one a line.
        while (!word.empty() && !fits(word)) {
            // Starting at 1 keeps the loop moving even in a box narrower than a letter. At 10
            // pixels a letter and a 35 pixel box, "abcdefgh" gives "abc" and "def"; "gh" stays as
            // the open line.
            size_t take = 1;
            while (take < word.size() && fits(word.substr(0, take + 1))) ++take;
            lines.emplace_back(word.substr(0, take));
            word.remove_prefix(take);
        }
        line = word;
    }
    // Reached for an empty paragraph too, so a blank line keeps its height.
    lines.push_back(line);
    return lines;
}

}  // namespace

// Advances and kernings count in units of the pixel size. Lay moves its pens by the same sums;
// change one and the other must follow.
float TextLayout::Measure(std::u32string_view text, const AGlyphMetrics& metrics, float pixelSize) {
    float width = 0.f;
    for (size_t i = 0; i < text.size(); ++i) {
        width += metrics.Advance(text[i]);
        if (i + 1 < text.size()) width += metrics.Kerning(text[i], text[i + 1]);
    }
    return width * pixelSize;
}

TextLayout TextLayout::Lay(std::u32string_view text, const AGlyphMetrics& metrics, float pixelSize,
                           glm::vec2 box, TextAnchor alignment, bool wrap) {
    TextLayout out;
    if (text.empty() || !(pixelSize > 0.f)) return out;

    std::vector<std::u32string> lineTexts;
    for (size_t start = 0;;) {
        // Without a further newline find gives npos, which min turns into the text's end. A text
        // ending in a newline goes round once more and gets an empty last line.
        const size_t end = std::min(text.find(U'\n', start), text.size());
        std::u32string_view paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.remove_suffix(1);
        if (wrap) {
            for (std::u32string& l : Wrap(paragraph, metrics, pixelSize, box.x))
                lineTexts.push_back(std::move(l));
        } else {
            lineTexts.emplace_back(paragraph);
        }
        if (end == text.size()) break;
        start = end + 1;
    }

    const glm::vec2 align = AlignmentFactors(alignment);
    const float ascent = metrics.Ascent() * pixelSize;
    const float lineHeight = metrics.LineHeight() * pixelSize;
    // Three lines with ascent 15, descent 5 and line height 24 make 2 x 24 + 20 = 68. With align.y
    // at 0.5, a box 100 high puts the top at 16, one 60 high at -4. lineTexts has at least one
    // entry here, so the subtraction cannot wrap.
    const float blockHeight = static_cast<float>(lineTexts.size() - 1) * lineHeight + ascent +
                              metrics.Descent() * pixelSize;
    const float top = (box.y - blockHeight) * align.y;

    for (size_t n = 0; n < lineTexts.size(); ++n) {
        const std::u32string_view shown = TrimTrailingSpaces(lineTexts[n]);
        Line line;
        line.first = out.glyphs.size();
        line.width = Measure(shown, metrics, pixelSize);
        line.baseline = top + ascent + static_cast<float>(n) * lineHeight;
        float x = (box.x - line.width) * align.x;
        for (size_t i = 0; i < shown.size(); ++i) {
            out.glyphs.push_back({shown[i], {x, line.baseline}});
            x += metrics.Advance(shown[i]) * pixelSize;
            if (i + 1 < shown.size()) x += metrics.Kerning(shown[i], shown[i + 1]) * pixelSize;
        }
        line.count = out.glyphs.size() - line.first;
        out.size.x = std::max(out.size.x, line.width);
        out.lines.push_back(line);
    }
    out.size.y = blockHeight;
    return out;
}

// A bad sequence costs one byte, and decoding resumes at the next: E2 82 41 gives U+FFFD for E2,
// another for the stray 82, then 'A'.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        bool ok = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = (cb & 0xC0) == 0x80;
            c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms and surrogates are as broken as a stray byte.
        static constexpr char32_t MIN_OF_LENGTH[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 a two-byte form must reach, so it is refused.
        if (!ok || c < MIN_OF_LENGTH[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace engine
