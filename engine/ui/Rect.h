// Rect: an axis-aligned rectangle in screen pixels (x right, y up, origin bottom-left), the unit
// of every user-interface placement and hit test.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

struct Rect {
    glm::vec2 min{0.f};   // bottom-left corner
    glm::vec2 size{0.f};  // width and height; a negative extent contains nothing

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    // Edges included, so a point on the border of two touching widgets hits both (the top-most
    // one wins).
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

}  // namespace engine
