// Font: one TrueType face read with stb_truetype and baked once into an alpha atlas at a fixed
// pixel size, for the user interface's texts. It covers printable ASCII and Latin-1 (accented
// letters of western languages), typographic punctuation and the few symbols buttons use as
// icons (SYMBOLS: arrows, play marks, stars, hearts, a gear, ticks and crosses); any other
// character is drawn as '?'. Texts of other sizes scale
// the baked glyphs, so the renderer keeps a few bakes and picks the nearest one above the size
// it draws.
//
// Sizes are em sizes: a 40-pixel text has an em square of 40 pixels (capitals come out about
// 29 pixels tall in DejaVu Sans). Metrics are answered per unit of that size (AGlyphMetrics).
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/AGlyphMetrics.h"
#include "engine/render/Gl.h"

namespace engine {

class Font final : public AGlyphMetrics {
public:
    static constexpr char32_t FIRST_CHAR = 32;
    static constexpr char32_t LAST_CHAR = 255;
    // Baked beside Latin-1, sorted.
    static constexpr std::array<char32_t, 24> SYMBOLS = {
        0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
        0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x21BB, 0x25B6, 0x25C0,
        0x2605, 0x2606, 0x2665, 0x2699, 0x2713, 0x2714, 0x2715, 0x2716};

    // Reads and bakes `file` at `bakePixels`. Throws std::runtime_error naming the file when it
    // cannot be read or holds no usable font. Needs no OpenGL context (see texture()).
    Font(const std::filesystem::path& file, float bakePixels);
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float Advance(char32_t c) const override;
    float Kerning(char32_t left, char32_t right) const override;
    float Ascent() const override { return _ascent; }
    float Descent() const override { return _descent; }
    float LineHeight() const override { return _lineHeight; }

    // The glyph's box around its pen point and its corner in the atlas, at `pixelSize`.
    // Offsets are pixels, x right and y up from the pen on the baseline; uv.y grows downward
    // from the atlas's top row.
    struct Quad {
        glm::vec2 min, max;
        glm::vec2 uvTopLeft, uvBottomRight;
    };
    // Nothing for characters that draw nothing (spaces).
    std::optional<Quad> GlyphQuad(char32_t c, float pixelSize) const;

    // A fully opaque spot of the atlas: plain boxes drawn with it share the texts' draw calls.
    glm::vec2 solidUv() const;

    float bakePixels() const { return _bakePixels; }
    const std::filesystem::path& file() const { return _file; }
    // The font file's bytes, shared with every other bake of the same file alive with this one.
    const unsigned char* fileData() const;
    // Pixels of the atlas: the glyphs, then a few opaque rows.
    glm::ivec2 atlasSize() const;
    // How often glyphs were drawn into an atlas while baking: once, whatever the sizes tried.
    int atlasRenders() const { return _atlasRenders; }
    // The atlas, uploaded on first use: needs a current context. The font keeps no copy of its
    // pixels after that.
    const gl::Texture& texture() const;

private:
    struct Baked;
    size_t Slot(char32_t c) const;

    std::filesystem::path _file;
    float _bakePixels;
    float _ascent = 0.f, _descent = 0.f, _lineHeight = 0.f;
    int _atlasRenders = 0;
    std::unique_ptr<Baked> _baked;
    mutable std::optional<gl::Texture> _texture;
};

}  // namespace engine
