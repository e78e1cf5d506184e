// Ray: a half line in world space, as a camera shoots it through a screen point for picking
// (hand it to Physics::Raycast as origin and direction).
#pragma once

#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
