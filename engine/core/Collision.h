// What a contact callback receives: the other object and where the two touched.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Component;

struct Collision {
    Ref<GameObject> gameObject;  // the other object
    Ref<Component> collider;     // the other object's collider that touched
    Ref<Component> rigidbody;    // the other object's rigid body, if it has one
    glm::vec3 point{0.f};        // world position of the first contact point
    glm::vec3 normal{0.f};       // contact normal, pointing towards this object
    glm::vec3 relativeVelocity{0.f};
};

}  // namespace engine
