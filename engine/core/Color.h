// RGBA colour with components in [0, 1] (values above 1 are allowed for HDR tints).
#pragma once

#include <glm/vec4.hpp>

namespace engine {

// Holds a colour as four plain floats, opaque white by default, with memberwise comparison and
// conversion to a glm vector. Nothing here clamps: Lerp from 0 to 1 at t = 1.5 gives 1.5. Alpha is
// mixed like the other channels and does not weight them.
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.f)
        : r(red), g(green), b(blue), a(alpha) {}

    glm::vec4 vec() const { return {r, g, b, a}; }
    static Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
