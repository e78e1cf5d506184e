/*
 * Queues forces and velocity changes in fields, which PhysicsWorld, a friend, takes up at its next
 * step, so calls work before a Bullet body exists. Enabling, disabling or switching kinematic only
 * marks the object for a rebuild. Angular velocity alone goes straight to the Bullet body, and
 * setting it without one does nothing.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Answers nullptr in a scene that is not live, without a physics world or for an object with no
// body, so callers must check.
btRigidBody* BodyOf(const Rigidbody* rb) {
    if (!rb->scene()->live()) return nullptr;
    PhysicsWorld* world = rb->scene()->GetSystem<PhysicsWorld>();
    return world ? world->BodyOf(rb->gameObject()) : nullptr;
}
}  // namespace

void Rigidbody::Fields(FieldVisitor& v) {
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", _isKinematic);
    v("freezeRotation", freezeRotation);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(*scene()).MarkDirty(gameObject()); }
void Rigidbody::OnDisable() { PhysicsWorld::Of(*scene()).MarkDirty(gameObject()); }

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    _isKinematic = kinematic;
    // Anything queued before the switch is dropped, and a set velocity of zero replaces the old
    // body's speed.
    _pendingForce = glm::vec3(0.f);
    _pendingVelocityChange = glm::vec3(0.f);
    _velocitySet = true;
    _setVelocity = glm::vec3(0.f);
    if (scene()->live() && isActiveAndEnabled()) PhysicsWorld::Of(*scene()).MarkDirty(gameObject());
}

glm::vec3 Rigidbody::velocity() const {
    if (_isKinematic) return glm::vec3(0.f);
    // A velocity set by code wins over Bullet's, so a read right after SetVelocity gives the new
    // value; queued forces are not counted in.
    if (_velocitySet) return _setVelocity;
    btRigidBody* body = BodyOf(this);
    return body ? Glm(body->getLinearVelocity()) : glm::vec3(0.f);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (_isKinematic) return;
    _velocitySet = true;
    _setVelocity = v;
    // Impulses queued earlier are dropped, as the new velocity replaces them; _pendingForce is
    // kept.
    _pendingVelocityChange = glm::vec3(0.f);
}

glm::vec3 Rigidbody::angularVelocity() const {
    btRigidBody* body = BodyOf(this);
    return body && !_isKinematic ? Glm(body->getAngularVelocity()) : glm::vec3(0.f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (btRigidBody* body = BodyOf(this); body && !_isKinematic) body->setAngularVelocity({w.x, w.y, w.z});
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // A kinematic body is moved by its transform only.
    if (_isKinematic) return;
    // The floor keeps impulses finite for a zero mass: an impulse of 1 then gives 10000 m/s.
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force: _pendingForce += force; break;
        case ForceMode::Acceleration: _pendingForce += force * m; break;
        case ForceMode::Impulse: _pendingVelocityChange += force / m; break;
        case ForceMode::VelocityChange: _pendingVelocityChange += force; break;
    }
}

void Rigidbody::AddExplosionForce(float power, const glm::vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
    glm::vec3 from = center;
    from.y -= upwardsModifier;
    const glm::vec3 delta = position() - from;
    const float distance = glm::length(delta);
    // Range is measured from the real centre, falloff from the lowered one: with radius 5 and
    // upwardsModifier 2, a body 4 above the centre is in range, but its distance of 6 clamps the
    // falloff to 0.
    if (radius > 0.f && glm::length(position() - center) > radius) return;
    const float falloff = radius > 0.f ? std::max(0.f, 1.f - distance / radius) : 1.f;
    // A body right at the lowered centre has no direction, so it is pushed straight up instead of
    // dividing by zero.
    const glm::vec3 dir = distance > 1e-6f ? delta / distance : glm::vec3(0.f, 1.f, 0.f);
    AddForce(dir * power * falloff, mode);
}

void Rigidbody::MovePosition(const glm::vec3& p) { transform()->SetPosition(p); }

glm::vec3 Rigidbody::position() const { return transform()->position(); }

}  // namespace engine
