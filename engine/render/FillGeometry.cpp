/*
 * Both functions bring the amount into 0 to 1, NaN counting as 0, and keep no state. The linear
 * one scales rectangle and texture range alike, so the image is cut, not squeezed; the radial one
 * casts rays from the centre.
 */
#include "engine/render/FillGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace engine {

LinearFillShape LinearFill(const Rect& box, FillMethod method, float amount) {
    const float a = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
    LinearFillShape s{box};
    if (method == FillMethod::Horizontal) {
        s.rect.size.x *= a;
        s.uvMax.x = a;
    } else if (method == FillMethod::Vertical) {
        s.rect.size.y *= a;
        s.uvMax.y = a;
    }
    return s;
}

std::vector<glm::vec2> RadialFillFan(const Rect& box, float amount, bool clockwise) {
    const float a = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
    if (a <= 0.f || !(box.size.x > 0.f) || !(box.size.y > 0.f)) return {};
    const float tau = glm::two_pi<float>();
    const float end = a * tau;
    const glm::vec2 c = box.center(), half = box.size * 0.5f;
    const float side = clockwise ? 1.f : -1.f;

    // Angles from straight up, in the sweep direction, where the outline turns a corner.
    const float corner = std::atan2(half.x, half.y);
    std::vector<float> angles{0.f};
    // Ascending, so the fan stays in sweep order. The strict test keeps a corner that equals the
    // end from appearing twice: a square at 0.25 gives 0, 45 and 90 degrees.
    for (float k : {corner, glm::pi<float>() - corner, glm::pi<float>() + corner, tau - corner})
        if (k < end) angles.push_back(k);
    angles.push_back(end);

    std::vector<glm::vec2> fan{c};
    for (float t : angles) {
        const glm::vec2 d{side * std::sin(t), std::cos(t)};
        // The nearer edge stops the ray; an almost zero component gives infinity, leaving the
        // other axis to decide.
        const float reach = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : INFINITY,
                                     std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : INFINITY);
        fan.push_back(c + d * reach);
    }
    return fan;
}

}  // namespace engine
