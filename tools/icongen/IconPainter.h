// IconPainter: draws the game's desktop icon procedurally into RGBA pixels: an orange rounded
// square (the colour of the game's buttons), the first monster's green face (Sproutling, with its
// sprout) and a capture cube in front of it, white above its black band and slate below, as the
// cube in the trainer's hand. Every shape is a coverage test on the unit square, sampled several
// times a pixel, so each size is drawn sharp from the shapes themselves rather than scaled from
// another size.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace icongen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba Hex(uint32_t rgb, float a = 1.f) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, a};
}

struct Vec {
    float x = 0, y = 0;  // y grows downwards, as in the image
};

inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, float k) {
    return {a.x * k, a.y * k};
}

// Source-over of `top` on `under`, in straight (not premultiplied) alpha.
inline Rgba Over(Rgba under, Rgba top) {
    const float a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

inline bool InEllipse(Vec p, Vec centre, Vec radius, float turn = 0) {
    const Vec d = p - centre;
    const float c = std::cos(turn), s = std::sin(turn);
    const float x = (d.x * c + d.y * s) / radius.x, y = (-d.x * s + d.y * c) / radius.y;
    return x * x + y * y <= 1;
}

inline bool InRoundedSquare(Vec p, float inset, float radius) {
    const float lo = inset + radius, hi = 1 - inset - radius;
    const float dx = std::max({lo - p.x, 0.f, p.x - hi}), dy = std::max({lo - p.y, 0.f, p.y - hi});
    return p.x >= inset && p.x <= 1 - inset && p.y >= inset && p.y <= 1 - inset &&
           dx * dx + dy * dy <= radius * radius;
}

// Where `p` lies in the parallelogram origin + a * u + b * v: true inside, with (a, b) in [0, 1].
inline bool InQuad(Vec p, Vec origin, Vec u, Vec v, float& a, float& b) {
    const Vec d = p - origin;
    const float det = u.x * v.y - u.y * v.x;
    a = (d.x * v.y - d.y * v.x) / det;
    b = (u.x * d.y - u.y * d.x) / det;
    return a >= 0 && a <= 1 && b >= 0 && b <= 1;
}

// The game's colours (assets/Resources/UI/Button.json, Monsters/Monster0.json,
// Player/CapturePipe.json).
inline constexpr Rgba BUTTON_LIGHT = Hex(0xffc04d), BUTTON = Hex(0xff9f1c),
                      BUTTON_DEEP = Hex(0xf57c00);
inline constexpr Rgba MONSTER = Hex(0x66bb6a), BELLY = Hex(0xc5e1a5), CHEEK = Hex(0xf48fb1);
inline constexpr Rgba STEM = Hex(0x558b2f), LEAF = Hex(0x9ccc65), MOUTH = Hex(0x33691e);
inline constexpr Rgba CUBE_TOP = Hex(0xeceff1), CUBE_BOTTOM = Hex(0x37474f), BAND = Hex(0x212121);
inline constexpr Rgba WHITE = Hex(0xffffff), INK = Hex(0x212121), SHADOW = Hex(0x000000, 0.22f);

inline Rgba Shade(Rgba c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// One side face of the cube: `b` runs from its top edge (0) to its bottom edge (1).
inline Rgba CubeSide(float b, float light) {
    if (b < 0.52f) return Shade(CUBE_TOP, light);
    if (b < 0.64f) return BAND;
    return Shade(CUBE_BOTTOM, light);
}

// The icon's colour at point `p` of the unit square.
inline Rgba IconAt(Vec p) {
    Rgba c;
    if (!InRoundedSquare(p, 0.04f, 0.2f)) return c;
    // Background: the button's orange, lighter at the top, with a soft halo behind the monster.
    const float t = std::clamp((p.y - 0.04f) / 0.92f, 0.f, 1.f);
    const Rgba from = t < 0.5f ? BUTTON_LIGHT : BUTTON, to = t < 0.5f ? BUTTON : BUTTON_DEEP;
    const float k = t < 0.5f ? t * 2 : t * 2 - 1;
    c = {from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k, from.b + (to.b - from.b) * k,
         1};
    if (InEllipse(p, {0.44f, 0.42f}, {0.36f, 0.34f})) c = Over(c, Hex(0xffffff, 0.16f));

    // The monster: a round body with a sprout, big eyes and pink cheeks.
    const Vec head{0.42f, 0.45f};
    if (InEllipse(p, {0.44f, 0.76f}, {0.3f, 0.05f})) c = Over(c, SHADOW);
    if (p.x > 0.405f && p.x < 0.435f && p.y > 0.1f && p.y < 0.2f) c = STEM;
    if (InEllipse(p, {0.35f, 0.105f}, {0.08f, 0.038f}, 0.45f)) c = LEAF;
    if (InEllipse(p, {0.495f, 0.095f}, {0.085f, 0.04f}, -0.45f)) c = LEAF;
    if (InEllipse(p, head, {0.3f, 0.28f})) c = INK;
    if (InEllipse(p, head, {0.283f, 0.263f})) c = MONSTER;
    if (InEllipse(p, head + Vec{0, 0.13f}, {0.19f, 0.13f})) c = BELLY;
    for (const float side : {-1.f, 1.f}) {
        const Vec eye = head + Vec{side * 0.1f, -0.05f};
        if (InEllipse(p, eye, {0.068f, 0.078f})) c = WHITE;
        if (InEllipse(p, eye + Vec{0.012f, 0.014f}, {0.04f, 0.047f})) c = INK;
        if (InEllipse(p, eye + Vec{-0.004f, -0.012f}, {0.014f, 0.014f})) c = WHITE;
        if (InEllipse(p, head + Vec{side * 0.185f, 0.05f}, {0.045f, 0.028f})) c = CHEEK;
    }
    if (InEllipse(p, head + Vec{0, 0.07f}, {0.05f, 0.03f}) && p.y > head.y + 0.07f) c = MOUTH;

    // The capture cube, in front and to the right, seen from above one corner.
    const Vec centre{0.7f, 0.71f};
    const float s = 0.2f, w = s * 0.866f;
    const Vec top = centre + Vec{0, -s}, right = centre + Vec{w, -s / 2},
              left = centre + Vec{-w, -s / 2};
    const Vec down{0, s};
    if (InEllipse(p, centre + Vec{0.02f, s + 0.02f}, {0.2f, 0.045f})) c = Over(c, SHADOW);
    float a = 0, b = 0;
    const float line = 0.014f;  // the ink outline around the cube
    const Vec grow{0, -line * 1.2f};
    if (InQuad(p, top + grow, right - top + Vec{line, 0}, left - top - Vec{line, 0}, a, b) ||
        InQuad(p, left - Vec{line, 0}, centre - left + Vec{line, 0}, down + Vec{0, line * 1.5f}, a,
               b) ||
        InQuad(p, centre, right - centre + Vec{line, 0}, down + Vec{0, line * 1.5f}, a, b))
        c = INK;
    if (InQuad(p, top, right - top, left - top, a, b)) c = Shade(CUBE_TOP, 1.05f);
    if (InQuad(p, left, centre - left, down, a, b)) c = CubeSide(b, 0.92f);
    if (InQuad(p, centre, right - centre, down, a, b)) {
        c = CubeSide(b, 0.78f);
        // The cube's round display on its band.
        if (InEllipse(p, centre + (right - centre) * 0.5f + down * 0.58f, {0.03f, 0.034f}))
            c = WHITE;
    }
    if (InQuad(p, left, centre - left, down, a, b) &&
        InEllipse(p, left + (centre - left) * 0.5f + down * 0.58f, {0.03f, 0.034f}))
        c = Hex(0x4fc3f7);
    c.a = std::min(c.a, 1.f);
    return c;
}

// The icon as `size` x `size` RGBA bytes, rows from the top; each pixel averages 4 x 4 samples.
inline std::vector<uint8_t> PaintIcon(int size) {
    constexpr int SAMPLES = 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const Vec p{(x + (sx + 0.5f) / SAMPLES) / size,
                                (y + (sy + 0.5f) / SAMPLES) / size};
                    const Rgba c = IconAt(p);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            auto byte = [](float v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
            };
            out[0] = a > 0 ? byte(r / a) : 0;
            out[1] = a > 0 ? byte(g / a) : 0;
            out[2] = a > 0 ? byte(b / a) : 0;
            out[3] = byte(a / (SAMPLES * SAMPLES));
        }
    }
    return pixels;
}

}  // namespace icongen
