// AGlyphMetrics: what text layout needs to know about a typeface, in units of the font size (a
// value of 0.5 at a 40-pixel size is 20 pixels). The font behind the renderer answers it from
// the TrueType tables; tests answer it with simple fixed-width faces, so layout is checked
// without a font file or a GPU.
#pragma once

namespace engine {

class AGlyphMetrics {
public:
    virtual ~AGlyphMetrics() = default;
    // Pen advance after `c`, kerning not included.
    virtual float Advance(char32_t c) const = 0;
    // Extra advance between `left` and `right` when they follow each other (usually negative).
    virtual float Kerning(char32_t, char32_t) const { return 0.f; }
    // Distance from the baseline up to the top of the tallest glyphs.
    virtual float Ascent() const = 0;
    // Distance from the baseline down to the bottom of the lowest glyphs (positive).
    virtual float Descent() const = 0;
    // Baseline-to-baseline distance of consecutive lines.
    virtual float LineHeight() const { return Ascent() + Descent(); }

protected:
    AGlyphMetrics() = default;
};

}  // namespace engine
