#include "engine/camera/CameraState.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float weight) {
    if (weight <= 0.f) return from;
    if (weight >= 1.f) return to;
    CameraState out;
    out.position = glm::mix(from.position, to.position, weight);
    // glm::slerp already picks the shorter arc for quaternions of opposite sign.
    out.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, weight));
    out.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * weight;
    return out;
}

glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up) {
    if (glm::dot(direction, direction) < 1e-12f) return {1.f, 0.f, 0.f, 0.f};
    const glm::vec3 f = glm::normalize(direction);
    glm::vec3 upHint = glm::dot(up, up) < 1e-12f ? glm::vec3(0, 1, 0) : glm::normalize(up);
    // Looking straight along the up hint leaves no right vector; any other up will do then.
    if (std::abs(glm::dot(f, upHint)) > 0.9999f) upHint = {0, 0, 1};
    const glm::vec3 r = glm::normalize(glm::cross(upHint, f));
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace engine
