/*
 * Fits the game's shape into the window with whole-number arithmetic and centres it; the point
 * functions subtract the resulting origin to turn window points into picture points.
 */
#include "engine/render/PictureFrame.h"

#include <algorithm>
#include <cstdint>

#include <glm/common.hpp>

namespace engine {

PictureRect FitPicture(glm::ivec2 window) {
    if (window.x <= 0 || window.y <= 0) return {};
    // In 64 bits: a side of 16384 pixels times 1170 still fits, but not squared sides.
    const int64_t w = window.x, h = window.y;
    PictureRect r;
    // Compares the shapes without dividing. For 1920 by 1080, 2246400 exceeds 583200, so the
    // height is kept, the width rounds to 498 and the picture starts at x 711.
    if (w * PICTURE_ASPECT_HEIGHT > h * PICTURE_ASPECT_WIDTH) {
        // Wider than the game: full height, bars left and right.
        const int64_t width =
            (h * PICTURE_ASPECT_WIDTH * 2 + PICTURE_ASPECT_HEIGHT) / (2 * PICTURE_ASPECT_HEIGHT);
        r.size = {static_cast<int>(std::max<int64_t>(width, 1)), window.y};
    } else {
        const int64_t height =
            (w * PICTURE_ASPECT_HEIGHT * 2 + PICTURE_ASPECT_WIDTH) / (2 * PICTURE_ASPECT_WIDTH);
        r.size = {window.x, static_cast<int>(std::min<int64_t>(std::max<int64_t>(height, 1), h))};
    }
    // An odd spare pixel goes to the right or top bar.
    r.origin = {(window.x - r.size.x) / 2, (window.y - r.size.y) / 2};
    return r;
}

std::optional<glm::vec2> ToPicture(const PictureRect& picture, glm::vec2 p) {
    if (picture.size.x <= 0 || picture.size.y <= 0) return std::nullopt;
    const glm::vec2 q = p - glm::vec2(picture.origin);
    if (q.x < 0.f || q.y < 0.f || q.x > float(picture.size.x) || q.y > float(picture.size.y))
        return std::nullopt;
    return q;
}

// An empty picture gives (0, 0) for any finite point.
glm::vec2 ClampToPicture(const PictureRect& picture, glm::vec2 p) {
    const glm::vec2 q = p - glm::vec2(picture.origin);
    return glm::clamp(q, glm::vec2(0.f), glm::vec2(picture.size));
}

}  // namespace engine
