#include "engine/render/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>

// stb_truetype's code is compiled here: sizing the atlas needs its packer's rectangle type,
// which only the implementation defines.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {
namespace {

constexpr size_t LATIN_COUNT = Font::LAST_CHAR - Font::FIRST_CHAR + 1;
constexpr size_t GLYPH_COUNT = LATIN_COUNT + Font::SYMBOLS.size();
// Blank columns between glyphs, so linear filtering never bleeds a neighbour into a scaled one.
constexpr int PADDING = 2;
// Opaque rows below the glyphs (see solidUv).
constexpr int SOLID_ROWS = 4;

using FileBytes = std::shared_ptr<const std::vector<unsigned char>>;

// The bytes of `file`, shared by every bake of it alive at the moment (the bakes of one face
// differ in size only, and each file is most of a megabyte); read afresh once none is left.
// Null when the file cannot be read.
FileBytes ReadShared(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::weak_ptr<const std::vector<unsigned char>>> open;
    const std::lock_guard<std::mutex> lock(mutex);
    if (FileBytes bytes = open[file].lock()) return bytes;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    std::vector<unsigned char> read(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(read.size())))
        return nullptr;
    FileBytes bytes = std::make_shared<const std::vector<unsigned char>>(std::move(read));
    open[file] = bytes;
    return bytes;
}

}  // namespace

struct Font::Baked {
    FileBytes ttf;  // stb_truetype reads kerning from it
    stbtt_fontinfo info{};
    float emScale = 0.f;  // font units to ems
    int width = 0, height = 0;
    std::vector<unsigned char> alpha;
    std::array<stbtt_packedchar, GLYPH_COUNT> chars{};
};

Font::Font(const std::filesystem::path& file, float bakePixels)
    : _file(file), _bakePixels(bakePixels), _baked(std::make_unique<Baked>()) {
    _baked->ttf = ReadShared(file);
    if (!_baked->ttf) throw std::runtime_error("font '" + file.string() + "' cannot be read");
    const unsigned char* data = _baked->ttf->data();
    // Too short for a font's header (or empty): nothing to look into.
    const int offset = _baked->ttf->size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&_baked->info, data, offset))
        throw std::runtime_error("font '" + file.string() + "' is not a TrueType font");
    if (!(bakePixels >= 4.f && bakePixels <= 512.f))
        throw std::runtime_error("font '" + file.string() + "': bake size must be 4 to 512 pixels");

    _baked->emScale = stbtt_ScaleForMappingEmToPixels(&_baked->info, 1.f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&_baked->info, &ascent, &descent, &gap);
    _ascent = static_cast<float>(ascent) * _baked->emScale;
    _descent = static_cast<float>(-descent) * _baked->emScale;
    _lineHeight = static_cast<float>(ascent - descent + gap) * _baked->emScale;

    // Try growing atlas sizes on the glyphs' rectangles alone, then draw the glyphs once into the
    // first size that holds them all: rasterising every glyph for each size tried cost more than
    // the rest of the start-up.
    int symbols[SYMBOLS.size()];
    std::copy(SYMBOLS.begin(), SYMBOLS.end(), symbols);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = ranges[1].font_size = STBTT_POINT_SIZE(bakePixels);
    ranges[0].first_unicode_codepoint_in_range = static_cast<int>(FIRST_CHAR);
    ranges[0].num_chars = static_cast<int>(LATIN_COUNT);
    ranges[0].chardata_for_range = _baked->chars.data();
    ranges[1].array_of_unicode_codepoints = symbols;
    ranges[1].num_chars = static_cast<int>(SYMBOLS.size());
    ranges[1].chardata_for_range = _baked->chars.data() + LATIN_COUNT;
    std::vector<stbrp_rect> rects(GLYPH_COUNT);
    for (int w = 256, h = 256; w <= 4096; (w <= h ? w : h) *= 2) {
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, nullptr, w, h, w, PADDING, nullptr)) break;
        _baked->chars.fill(stbtt_packedchar{});
        const int n =
            stbtt_PackFontRangesGatherRects(&pack, &_baked->info, ranges, 2, rects.data());
        stbtt_PackFontRangesPackRects(&pack, rects.data(), n);
        const bool fits = std::all_of(rects.begin(), rects.begin() + n,
                                      [](const stbrp_rect& r) { return r.was_packed != 0; });
        if (fits) {
            _baked->alpha.assign(static_cast<size_t>(w) * static_cast<size_t>(h + SOLID_ROWS), 0);
            std::fill(_baked->alpha.begin() + static_cast<std::ptrdiff_t>(w) * h,
                      _baked->alpha.end(), 255);
            pack.pixels = _baked->alpha.data();
            stbtt_PackFontRangesRenderIntoRects(&pack, &_baked->info, ranges, 2, rects.data());
            ++_atlasRenders;
        }
        stbtt_PackEnd(&pack);
        if (fits) {
            _baked->width = w;
            _baked->height = h + SOLID_ROWS;
            return;
        }
    }
    throw std::runtime_error("font '" + file.string() + "': glyphs do not fit a 4096 atlas");
}

Font::~Font() = default;

size_t Font::Slot(char32_t c) const {
    if (c > LAST_CHAR) {
        const auto it = std::lower_bound(SYMBOLS.begin(), SYMBOLS.end(), c);
        if (it != SYMBOLS.end() && *it == c)
            return LATIN_COUNT + static_cast<size_t>(it - SYMBOLS.begin());
    }
    // Control characters draw nothing useful: '?' shows that something is there.
    if (c < FIRST_CHAR || c > LAST_CHAR || (c >= 127 && c < 160)) c = U'?';
    return static_cast<size_t>(c - FIRST_CHAR);
}

float Font::Advance(char32_t c) const {
    return _baked->chars[Slot(c)].xadvance / _bakePixels;
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (left > LAST_CHAR || right > LAST_CHAR) return 0.f;
    const char32_t l = FIRST_CHAR + static_cast<char32_t>(Slot(left));
    const char32_t r = FIRST_CHAR + static_cast<char32_t>(Slot(right));
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&_baked->info, static_cast<int>(l),
                                                            static_cast<int>(r))) *
           _baked->emScale;
}

std::optional<Font::Quad> Font::GlyphQuad(char32_t c, float pixelSize) const {
    const stbtt_packedchar& g = _baked->chars[Slot(c)];
    if (g.x1 <= g.x0 || g.y1 <= g.y0) return std::nullopt;
    const float k = pixelSize / _bakePixels;
    const float w = static_cast<float>(_baked->width), h = static_cast<float>(_baked->height);
    Quad q;
    q.min = {g.xoff * k, -g.yoff2 * k};
    q.max = {g.xoff2 * k, -g.yoff * k};
    q.uvTopLeft = {static_cast<float>(g.x0) / w, static_cast<float>(g.y0) / h};
    q.uvBottomRight = {static_cast<float>(g.x1) / w, static_cast<float>(g.y1) / h};
    return q;
}

glm::vec2 Font::solidUv() const {
    return {0.5f, (static_cast<float>(_baked->height) - SOLID_ROWS * 0.5f) /
                      static_cast<float>(_baked->height)};
}

const unsigned char* Font::fileData() const {
    return _baked->ttf->data();
}

glm::ivec2 Font::atlasSize() const {
    return {_baked->width, _baked->height};
}

const gl::Texture& Font::texture() const {
    if (!_texture) {
        _texture.emplace(gl::Texture::Alpha(_baked->width, _baked->height, _baked->alpha.data()));
        // The driver holds its own copy from here on.
        std::vector<unsigned char>().swap(_baked->alpha);
    }
    return *_texture;
}

}  // namespace engine
