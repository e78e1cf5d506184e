// CameraState: one complete view (where the eye is, where it looks, how wide) as a virtual camera
// proposes it and as blends mix two of them. Values only; the Camera applies the result.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct CameraState {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 60.f;  // vertical, degrees

    // `weight` 0 gives `from`, 1 gives `to`; rotations take the short way round.
    static CameraState Lerp(const CameraState& from, const CameraState& to, float weight);
};

// The rotation whose forward (+Z) points along `direction` with `up` as near to up as it allows;
// identity for a zero direction. Same frame as Transform::LookAt.
glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = {0.f, 1.f, 0.f});

}  // namespace engine
