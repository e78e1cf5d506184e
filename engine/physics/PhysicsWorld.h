// PhysicsWorld: the scene's Bullet world. Every object with enabled colliders or a rigid body has
// one Bullet body here whose shape is the compound of its colliders. Bodies are (re)built lazily,
// when a collider or rigid body is enabled, disabled, switched kinematic or destroyed, just
// before the next step or query.
//
// Each fixed step: build pending bodies, read the pose of static and kinematic bodies (and of
// dynamic ones that code has moved) from their transforms, apply pending forces, step, write
// dynamic poses back, then call OnCollisionEnter on both objects of every pair that began to
// touch in this step (pairs where at least one body is dynamic, as a held kinematic cube brushing
// a platform is no collision).
#pragma once

#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

class btDiscreteDynamicsWorld;
class btRigidBody;
class btCompoundShape;
class btCollisionShape;
class btStridingMeshInterface;
class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btSequentialImpulseConstraintSolver;
class btMotionState;
class btCollisionObject;

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    // The world of `scene`, created on first use.
    static PhysicsWorld& Of(Scene& scene);

    void MarkDirty(GameObject* object);
    // Builds pending bodies and reads static and kinematic poses; queries call it themselves.
    void Sync();

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance, uint32_t layerMask);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask);

    glm::vec3 gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& g);

    // Number of bodies in the world (tests, benchmarks).
    int bodyCount() const { return static_cast<int>(_bodies.size()); }
    // Transforms read into bodies so far, one per body each time the poses are read (tests).
    uint64_t poseReads() const { return _poseReads; }
    // The raw Bullet world, for comparisons in benchmarks.
    btDiscreteDynamicsWorld* bullet() { return _world.get(); }

    void FixedStep(Scene& scene, float dt) override;
    void OnObjectDestroyed(GameObject& object) override;

    // The Bullet body of an object, if it has one (Rigidbody uses it).
    btRigidBody* BodyOf(const GameObject* object);

    struct Body;  // one object's Bullet body and the colliders it was built from

private:
    struct ContactEvent;

    void BuildPending();
    void Rebuild(GameObject* object);
    void Remove(uint64_t key);
    void ReadPoses(bool applyForces, float dt);
    void WriteBack();
    void DispatchContacts();
    Collider* ColliderAt(const Body& body, int childIndex, const glm::vec3& point) const;

    Scene& _scene;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unordered_map<uint64_t, std::unique_ptr<Body>> _bodies;
    std::vector<Ref<GameObject>> _dirty;
    std::set<std::pair<uint64_t, uint64_t>> _touching;
    glm::vec3 _gravity{0.f, -9.81f, 0.f};
    uint64_t _syncedFrame = UINT64_MAX;
    uint64_t _poseReads = 0;
};

}  // namespace engine
