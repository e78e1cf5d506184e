/*
 * Forwards each call to the physics world of the active scene, which PhysicsWorld::Of finds or
 * creates. With no active scene, queries find nothing and a gravity change is dropped.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask) {
    Scene* scene = Scene::Active();
    if (!scene) return false;
    return PhysicsWorld::Of(*scene).Raycast(origin, direction, hit, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask) {
    Scene* scene = Scene::Active();
    if (!scene) return {};
    return PhysicsWorld::Of(*scene).OverlapSphere(center, radius, layerMask);
}

glm::vec3 Physics::gravity() {
    Scene* scene = Scene::Active();
    // Without a scene the caller still gets the default gravity, not zero.
    return scene ? PhysicsWorld::Of(*scene).gravity() : glm::vec3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const glm::vec3& g) {
    if (Scene* scene = Scene::Active()) PhysicsWorld::Of(*scene).SetGravity(g);
}

}  // namespace engine
