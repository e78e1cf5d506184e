// Rigidbody: makes its object a moving body of the physics world. Dynamic bodies are moved by
// the simulation and write their pose back to the transform after each physics step; kinematic
// bodies follow their transform (also when a parent moves them, as a cube held in a hand) and
// push dynamic bodies without being pushed. The shape is the union of the colliders on the same
// object.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class ForceMode {
    Force,           // continuous, acts during the next physics step: dv = F * step / mass
    Impulse,         // at once: dv = J / mass
    VelocityChange,  // at once: dv = given, whatever the mass
    Acceleration,    // continuous, whatever the mass: dv = a * step
};

class Rigidbody final : public Component {
public:
    float mass = 1.f;         // kilograms, > 0
    float drag = 0.f;         // linear damping, 0 to 1 per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool freezeRotation = false;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    bool isKinematic() const { return _isKinematic; }
    // Switching to kinematic stops the body where it is; switching back lets it fall from rest.
    void SetKinematic(bool kinematic);

    // World velocity (m/s). Setting it replaces any velocity the body had.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // A push away from `center` that falls off linearly to nothing at `radius` (radius 0: no
    // falloff). `upwardsModifier` lowers the apparent centre, lifting the bodies it pushes.
    void AddExplosionForce(float power, const glm::vec3& center, float radius,
                           float upwardsModifier = 0.f, ForceMode mode = ForceMode::Force);

    // Teleports the body (and its transform) to a world position.
    void MovePosition(const glm::vec3& position);
    glm::vec3 position() const;

private:
    friend class PhysicsWorld;
    bool _isKinematic = false;
    // Applied at the next physics step: continuous force (N) and immediate velocity change.
    glm::vec3 _pendingForce{0.f};
    glm::vec3 _pendingVelocityChange{0.f};
    // Velocity set by code before the body exists or between steps.
    bool _velocitySet = false;
    glm::vec3 _setVelocity{0.f};
};

}  // namespace engine
