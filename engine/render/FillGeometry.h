// FillGeometry: the shapes a filled image covers, worked out on the CPU so the renderer only
// copies them into vertices (and tests check them without a GPU). A linear fill is a shorter box
// with the matching part of the texture; a radial fill is a fan from the box centre, starting
// straight up and sweeping clockwise or counter-clockwise, cut exactly at the box's edges (the
// corners are points of the outline, so a quarter fill of a square is a square's quarter).
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"

namespace engine {

struct LinearFillShape {
    Rect rect;
    glm::vec2 uvMin{0.f}, uvMax{1.f};  // texture coordinates, v up like the box
};

// The part of `box` a Horizontal (from the left) or Vertical (from the bottom) fill of
// `amount` (0 to 1) shows. Radial360 gets the whole box: use RadialFillFan for it.
LinearFillShape LinearFill(const Rect& box, FillMethod method, float amount);

// The outline of a Radial360 fill of `amount` (0 to 1) as a fan: the box centre first, then the
// points on the box edge from 12 o'clock on, in sweep order. Consecutive edge points with the
// centre make the triangles. Empty when nothing shows.
std::vector<glm::vec2> RadialFillFan(const Rect& box, float amount, bool clockwise);

}  // namespace engine
