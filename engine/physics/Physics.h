// Physics queries against the active scene's physics world: ray casts and sphere overlaps,
// filtered by layer (GameObject::layer, 0 to 31).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Scene;

struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;   // valid for the current frame
    Rigidbody* rigidbody = nullptr; // the hit collider's body, none for static geometry
};

class Physics {
public:
    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
    // Every layer but "ignore raycast".
    static constexpr uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << IGNORE_RAYCAST_LAYER);
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    // The closest hit along `direction` (need not be normalised) within `maxDistance`.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE,
                        uint32_t layerMask = DEFAULT_RAYCAST_LAYERS);
    // Every enabled collider touching the sphere, in no particular order.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                                uint32_t layerMask = ALL_LAYERS);

    // Gravity of the active scene's world (default (0, -9.81, 0)).
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
};

}  // namespace engine
