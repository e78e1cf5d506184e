// PictureFrame: where the game's portrait picture sits in a window of any shape. The picture
// keeps the game's aspect (540:1170, the shipped window) at the largest size that fits, centred,
// with black bars filling the rest: left and right in a wide window, above and below in a tall
// one. Window points are mapped into the picture for touches; a point on a bar is in no picture.
// Everything is in drawable pixels, x right and y up from the bottom-left corner.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

namespace engine {

// The shape the game is made for, width over height.
constexpr int PICTURE_ASPECT_WIDTH = 540;
constexpr int PICTURE_ASPECT_HEIGHT = 1170;

struct PictureRect {
    glm::ivec2 origin{0};  // bottom-left corner in the window
    glm::ivec2 size{0};
    bool operator==(const PictureRect&) const = default;
};

// The picture in a window of `window` pixels: empty (size 0) when the window has none (minimised).
PictureRect FitPicture(glm::ivec2 window);

// The picture point at window point `p`; none on the bars (a point on the picture's edge is in).
std::optional<glm::vec2> ToPicture(const PictureRect& picture, glm::vec2 p);
// The picture point nearest to `p`: a finger that slides onto a bar stays on the picture's edge.
glm::vec2 ClampToPicture(const PictureRect& picture, glm::vec2 p);

}  // namespace engine
