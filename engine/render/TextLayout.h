// TextLayout: where the glyphs of a string go inside a box, on the CPU alone. It decodes the
// UTF-8 of content, breaks lines at newlines and, when a line is wider than the box, at the last
// space that still fits (a single word wider than the box is cut between letters), then lines
// the block up by one of the nine TextAnchor alignments. The renderer turns the placed glyphs
// into quads; nothing here touches a font file or OpenGL.
//
// Coordinates are pixels from the box's top-left corner with y growing downward, the way text
// is read; pens are on the baseline. A text taller than its box overflows evenly above and below
// for middle alignments, downward for upper ones and upward for lower ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/AGlyphMetrics.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class TextLayout {
public:
    struct Glyph {
        char32_t c;
        glm::vec2 pen;  // left end of the glyph on its baseline
    };
    struct Line {
        size_t first = 0, count = 0;  // range in `glyphs`
        float width = 0.f;            // trailing spaces excluded
        float baseline = 0.f;
    };

    std::vector<Glyph> glyphs;  // spaces dropped at line breaks; every other character kept
    std::vector<Line> lines;
    glm::vec2 size{0.f};  // of the laid-out block: widest line, and line count x line height

    // Lays `text` out at `pixelSize` in a box of `box` pixels. `wrap` false keeps each
    // newline-separated line whole however wide it is.
    static TextLayout Lay(std::u32string_view text, const AGlyphMetrics& metrics, float pixelSize,
                          glm::vec2 box, TextAnchor alignment, bool wrap = true);
    // Width of one line of `text` at `pixelSize`, kerning included, no wrapping.
    static float Measure(std::u32string_view text, const AGlyphMetrics& metrics, float pixelSize);
};

// Code points of UTF-8 `text`. A malformed byte reads as U+FFFD, so broken content shows a
// replacement mark instead of stopping the frame.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
