/*
 * Keeps one Bullet body per object that has colliders or a Rigidbody, and moves poses between
 * those bodies and the transforms. Changes to an object are only queued; BuildPending rebuilds the
 * queued bodies before the next step or query. A fixed step reads poses and forces, advances
 * Bullet, writes dynamic poses back and then reports new contacts. Queries go through Sync, which
 * reads the poses at most once a frame unless something was marked dirty. Each Bullet body carries
 * a pointer to its Body record, which is how contacts and query hits find their way back to
 * objects and colliders.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Collision.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Packs the index into the high half and the generation into the low half: index 3, generation 2
// gives 0x0000000300000002. Two objects with the same index but different generations therefore
// never share a body entry.
uint64_t Key(const Object* o) {
    const ObjectId id = o->id();
    return (uint64_t(id.index) << 32) | id.generation;
}

btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 Glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
// glm's constructor takes w first, while Bullet's takes it last.
glm::quat Glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// The scaling handed to a body's shape. A compound shape rescales its children by the ratio of
// the new scaling to the old one, so a scale of exactly zero would leave them at zero (or at
// infinity) for good: an object shrunk to nothing and grown again (a form that grows out of
// nothing) keeps a shape too small to meet, not a lost one.
btVector3 ShapeScaling(const glm::vec3& scale) {
    constexpr float SMALLEST = 1e-4f;
    return Bt(glm::max(glm::abs(scale), glm::vec3(SMALLEST)));
}

// Compares squared lengths, so the tolerance is about 0.00001 units.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
// q and -q are the same rotation, hence the absolute value of the dot product.
bool Near(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.f - 1e-7f;
}

constexpr float FAR_AWAY = 1e6f;  // what an "infinite" ray length becomes
constexpr float TOUCHING = 0.001f;
constexpr int CONTACT_POOL_SIZE = 512;  // manifolds, and pair algorithms, before Bullet allocates

}  // namespace

// One object's body. The compound is in the object's own frame: body origin = object origin.
struct PhysicsWorld::Body {
    Ref<GameObject> object;
    // Entry i belongs to child shape i; ColliderAt and OverlapSphere rely on the two lists staying
    // aligned.
    std::vector<Ref<Collider>> colliders;  // in compound child order
    Ref<Rigidbody> rigidbody;
    bool dynamic = false;
    bool kinematic = false;
    std::unique_ptr<btCompoundShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    // Triangle data that the mesh shapes read in place, so it must live as long as they do.
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    glm::vec3 scale{1.f};
    glm::vec3 position{0.f};  // pose last read from or written to the transform
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

PhysicsWorld::PhysicsWorld(Scene& scene) : _scene(scene) {
    // Bullet reserves pools for 4096 contact manifolds and pair algorithms up front (4 MB per
    // scene); a level's few dozen bodies touch far fewer, and past its pool Bullet allocates
    // each one on its own, so a smaller pool changes nothing but the memory held.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = CONTACT_POOL_SIZE;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = CONTACT_POOL_SIZE;
    _config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // The world keeps plain pointers to these four parts and does not own them, so they have to
    // outlive it.
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(),
                                                       _solver.get(), _config.get());
    _world->setGravity(Bt(_gravity));
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies leave the world before they are freed, otherwise it would hold dangling pointers.
    for (auto& [key, body] : _bodies) _world->removeRigidBody(body->body.get());
    _bodies.clear();
}

// Creates the scene's physics world on first use.
PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return *scene.AddSystem(std::make_unique<PhysicsWorld>(scene));
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    _gravity = g;
    _world->setGravity(Bt(g));
    // Bullet's own setGravity also writes the new value into active dynamic bodies, so those with
    // useGravity off have to be put back to zero here.
    for (auto& [key, b] : _bodies)
        if (b->dynamic) {
            Rigidbody* rb = b->rigidbody.Get();
            b->body->setGravity(rb && rb->useGravity ? Bt(g) : btVector3(0, 0, 0));
        }
}

// Queues the object for a rebuild. Marking it several times is harmless, as BuildPending rebuilds
// it once. Resetting the synced frame makes the next query read the poses again, even within a
// frame that was already synced.
void PhysicsWorld::MarkDirty(GameObject* object) {
    if (!object) return;
    _dirty.emplace_back(object);
    _syncedFrame = UINT64_MAX;
}

void PhysicsWorld::Remove(uint64_t key) {
    auto it = _bodies.find(key);
    if (it == _bodies.end()) return;
    _world->removeRigidBody(it->second->body.get());
    _bodies.erase(it);
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    Remove(Key(&object));
}

// Does not build what is queued: an object marked but not yet rebuilt gives its old body, or null.
// The pointer lasts only until the next rebuild or removal.
btRigidBody* PhysicsWorld::BodyOf(const GameObject* object) {
    if (!object) return nullptr;
    auto it = _bodies.find(Key(object));
    return it == _bodies.end() ? nullptr : it->second->body.get();
}

// Replaces an object's body with one made from its present components. The old body is removed
// first, so each early return leaves the object with none: when it is inactive, or has neither an
// active collider nor an active Rigidbody. A Rigidbody alone still gets a body, with an empty
// shape.
void PhysicsWorld::Rebuild(GameObject* o) {
    const uint64_t key = Key(o);
    // Carry the motion of a dynamic body over a rebuild (a collider added in flight).
    glm::vec3 keptVelocity{0.f}, keptSpin{0.f};
    bool wasDynamic = false;
    if (auto it = _bodies.find(key); it != _bodies.end() && it->second->dynamic) {
        keptVelocity = Glm(it->second->body->getLinearVelocity());
        keptSpin = Glm(it->second->body->getAngularVelocity());
        wasDynamic = true;
    }
    Remove(key);
    if (!o->activeInHierarchy()) return;

    auto b = std::make_unique<Body>();
    b->object = Ref<GameObject>(o);
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
    std::vector<Collider*> colliders;
    for (Collider* c : o->GetComponents<Collider>())
        if (c->isActiveAndEnabled()) colliders.push_back(c);
    const bool solid = std::any_of(colliders.begin(), colliders.end(),
                                   [](const Collider* c) { return !c->isTrigger; });
    // One solid collider is enough to leave out all the object's triggers; a body made of triggers
    // alone is kept for queries.
    if (solid) std::erase_if(colliders, [](const Collider* c) { return c->isTrigger; });
    if (colliders.empty() && !rb) return;

    b->rigidbody = Ref<Rigidbody>(rb);
    b->kinematic = rb && rb->isKinematic();
    b->dynamic = rb && !b->kinematic;
    b->shape = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
    for (Collider* c : colliders) {
        std::unique_ptr<btCollisionShape> child;
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            child = std::make_unique<btBoxShape>(Bt(glm::abs(box->size) * 0.5f));
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            child = std::make_unique<btSphereShape>(std::abs(sphere->radius));
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
            const float r = std::abs(capsule->radius);
            // Bullet measures a capsule between the centres of its caps: radius 0.5 and height 2
            // give 1. A height below twice the radius gives 0, which is a sphere.
            child = std::make_unique<btCapsuleShape>(r, std::max(0.f, capsule->height - 2 * r));
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            // Bullet's triangle mesh shape works only for bodies the solver does not move, so a
            // dynamic body gets the convex hull of the vertices.
            if (b->dynamic) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update, which is then done once after the last
                // point.
                for (const glm::vec3& v : mesh->vertices) hull->addPoint(Bt(v), false);
                hull->recalcLocalAabb();
                child = std::move(hull);
            } else {
                auto triangles = std::make_unique<btTriangleMesh>();
                const auto& idx = mesh->triangles;
                const int n = static_cast<int>(mesh->vertices.size());
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    if (idx[i] < 0 || idx[i] >= n || idx[i + 1] < 0 || idx[i + 1] >= n ||
                        idx[i + 2] < 0 || idx[i + 2] >= n)
                        continue;  // a bad index drops its triangle, not the body
                    triangles->addTriangle(Bt(mesh->vertices[size_t(idx[i])]),
                                           Bt(mesh->vertices[size_t(idx[i + 1])]),
                                           Bt(mesh->vertices[size_t(idx[i + 2])]));
                }
                // Leaves before anything is added, so the child and collider lists stay aligned.
                if (triangles->getNumTriangles() == 0) continue;
                child = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
                b->meshes.push_back(std::move(triangles));
            }
        }
        if (!child) continue;
        btTransform local;
        local.setIdentity();
        // The centre is in unscaled local units; the compound's scaling below also scales this
        // offset.
        local.setOrigin(Bt(c->center));
        b->shape->addChildShape(local, child.get());
        b->children.push_back(std::move(child));
        b->colliders.emplace_back(c);
    }

    Transform* t = o->transform();
    b->scale = t->lossyScale();
    b->shape->setLocalScaling(ShapeScaling(b->scale));
    b->position = t->position();
    b->rotation = t->rotation();
    btTransform pose(Bt(b->rotation), Bt(b->position));
    b->motion = std::make_unique<btDefaultMotionState>(pose);

    // Bullet takes a mass of zero to mean an immovable body, so a dynamic one gets at least
    // 0.0001.
    const float mass = b->dynamic ? std::max(rb->mass, 1e-4f) : 0.f;
    btVector3 inertia(0, 0, 0);
    if (b->dynamic) {
        if (b->shape->getNumChildShapes() > 0)
            b->shape->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(mass, mass, mass);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, b->motion.get(), b->shape.get(), inertia);
    // A body has a single friction and bounciness, so the first collider's values stand for all of
    // them.
    info.m_friction = colliders.empty() ? 0.5f : colliders.front()->friction;
    info.m_restitution = colliders.empty() ? 0.f : colliders.front()->bounciness;
    if (rb) {
        info.m_linearDamping = std::clamp(rb->drag, 0.f, 1.f);
        info.m_angularDamping = std::clamp(rb->angularDrag, 0.f, 1.f);
    }
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b.get());
    if (b->kinematic) {
        b->body->setCollisionFlags(b->body->getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body must not fall asleep, or Bullet would stop reading its motion state and
        // miss later moves.
        b->body->setActivationState(DISABLE_DEACTIVATION);
    } else if (!b->dynamic) {
        b->body->setCollisionFlags(b->body->getCollisionFlags() |
                                   btCollisionObject::CF_STATIC_OBJECT);
    } else {
        b->body->setActivationState(DISABLE_DEACTIVATION);
        if (rb->freezeRotation) b->body->setAngularFactor(0.f);
        btVector3 aabbMin, aabbMax;
        b->shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
        const btVector3 size = aabbMax - aabbMin;
        // The thinnest side decides. For a side of 0.2, moving more than 0.1 in a step turns on
        // the swept test, made with a sphere of radius 0.08 that fits inside the shape.
        const float extent = std::max(0.01f, std::min({size.x(), size.y(), size.z()}));
        // Fast small bodies (a thrown cube) must not pass through thin platforms.
        b->body->setCcdMotionThreshold(extent * 0.5f);
        b->body->setCcdSweptSphereRadius(extent * 0.4f);
    }
    if (solid || colliders.empty()) {
        _world->addRigidBody(b->body.get());
    } else {
        // Triggers only: in no broadphase pair, so nothing touches them; the queries' own
        // filters still see them.
        b->body->setCollisionFlags(b->body->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
        _world->addRigidBody(b->body.get(), btBroadphaseProxy::SensorTrigger, 0);
    }
    if (b->dynamic) {
        // Has to come after addRigidBody, which gives a dynamic body the world's gravity and would
        // overwrite a zero set earlier.
        b->body->setGravity(rb->useGravity ? Bt(_gravity) : btVector3(0, 0, 0));
        // A velocity set by code wins over the one carried from the old body. Clearing the flag
        // keeps ReadPoses from applying it a second time.
        if (rb->_velocitySet) {
            keptVelocity = rb->_setVelocity;
            rb->_velocitySet = false;
        } else if (!wasDynamic) {
            keptVelocity = glm::vec3(0.f);
        }
        b->body->setLinearVelocity(Bt(keptVelocity));
        b->body->setAngularVelocity(Bt(wasDynamic ? keptSpin : glm::vec3(0.f)));
    }
    _bodies[key] = std::move(b);
}

void PhysicsWorld::BuildPending() {
    if (_dirty.empty()) return;
    // Works on a moved-out list, so an object marked during a rebuild joins the next round and
    // does not disturb this loop.
    auto dirty = std::move(_dirty);
    _dirty.clear();
    std::set<uint64_t> done;
    for (auto& ref : dirty)
        if (GameObject* o = ref.Get(); o && done.insert(Key(o)).second) Rebuild(o);
}

// Run by the queries before they look at the world. Queued rebuilds always happen, but poses are
// read only if this frame has not been synced yet. Forces are left alone, so a query between two
// steps does not use them up.
void PhysicsWorld::Sync() {
    BuildPending();
    if (_syncedFrame == _scene.time().frameCount) return;
    ReadPoses(false, 0.f);
    _syncedFrame = _scene.time().frameCount;
}

// Brings the bodies up to date with their transforms. Only a pose or scale that differs from the
// last one seen is pushed to Bullet, so a dynamic body nobody touched keeps its simulated motion.
// Pending forces and velocity changes are used only when applyForces is set, just before a step.
void PhysicsWorld::ReadPoses(bool applyForces, float dt) {
    for (auto& [key, bptr] : _bodies) {
        Body& b = *bptr;
        GameObject* o = b.object.Get();
        if (!o) continue;
        Transform* t = o->transform();
        glm::vec3 p, scale;
        glm::quat r;
        t->GetWorldPose(p, r, scale);
        ++_poseReads;
        if (!Near(scale, b.scale)) {
            b.scale = scale;
            b.shape->setLocalScaling(ShapeScaling(scale));
            if (b.dynamic && b.shape->getNumChildShapes() > 0) {
                btVector3 inertia;
                // Bullet stores the inverse mass; the lower limit set in Rebuild keeps this
                // division away from zero.
                const float mass = 1.f / b.body->getInvMass();
                b.shape->calculateLocalInertia(mass, inertia);
                b.body->setMassProps(mass, inertia);
                b.body->updateInertiaTensor();
            }
            // Queries find bodies by their broadphase bounds, which would stay at the old size
            // until the next step.
            _world->updateSingleAabb(b.body.get());
        }
        if (!Near(p, b.position) || !Near(r, b.rotation)) {
            const btTransform pose(Bt(r), Bt(p));
            b.position = p;
            b.rotation = r;
            if (b.kinematic) {
                // The motion state drives the step (Bullet derives the kinematic velocity from
                // it); the body's own pose serves queries made before that step.
                b.motion->setWorldTransform(pose);
                b.body->setWorldTransform(pose);
            } else {
                // Static ground moved, or code placed a dynamic body: a teleport.
                b.body->setWorldTransform(pose);
                // Without this, Bullet's interpolation pose would still hold the place the body
                // came from.
                b.body->setInterpolationWorldTransform(pose);
                b.motion->setWorldTransform(pose);
            }
            _world->updateSingleAabb(b.body.get());
        }
        if (!b.dynamic) continue;
        Rigidbody* rb = b.rigidbody.Get();
        if (!rb) continue;
        // The set velocity goes in before the pending change is added: (1, 0, 0) set and (0, 2, 0)
        // pending give (1, 2, 0).
        if (rb->_velocitySet) {
            b.body->setLinearVelocity(Bt(rb->_setVelocity));
            rb->_velocitySet = false;
        }
        if (applyForces) {
            if (rb->_pendingVelocityChange != glm::vec3(0.f)) {
                b.body->setLinearVelocity(b.body->getLinearVelocity() +
                                          Bt(rb->_pendingVelocityChange));
                rb->_pendingVelocityChange = glm::vec3(0.f);
            }
            if (rb->_pendingForce != glm::vec3(0.f)) {
                b.body->applyCentralForce(Bt(rb->_pendingForce));
                // Cleared once handed over, so a force acts for one step unless it is added again.
                rb->_pendingForce = glm::vec3(0.f);
            }
        }
        (void)dt;
    }
}

// Copies simulated poses to the transforms of dynamic bodies only; kinematic and static bodies
// follow their transforms, never the other way round.
void PhysicsWorld::WriteBack() {
    for (auto& [key, bptr] : _bodies) {
        Body& b = *bptr;
        if (!b.dynamic) continue;
        GameObject* o = b.object.Get();
        if (!o) continue;
        btTransform pose;
        b.motion->getWorldTransform(pose);
        const glm::vec3 p = Glm(pose.getOrigin());
        const glm::quat r = glm::normalize(Glm(pose.getRotation()));
        Transform* t = o->transform();
        t->SetPosition(p);
        t->SetRotation(r);
        // Remember what the transform now says, so round-off is not taken for a teleport.
        b.position = t->position();
        b.rotation = t->rotation();
    }
}

// forA is what object a is told and so describes b; forB is the reverse.
struct PhysicsWorld::ContactEvent {
    uint64_t a, b;
    Collision forA, forB;
};

// Finds the collider behind a hit. An index within the list is taken as the child number;
// otherwise the first child whose world bounds, widened by 0.01, hold the point is chosen. The
// body's first collider is the last resort, and the result is null when there is none or it was
// destroyed.
Collider* PhysicsWorld::ColliderAt(const Body& body, int childIndex, const glm::vec3& point) const {
    if (childIndex >= 0 && childIndex < static_cast<int>(body.colliders.size()))
        return body.colliders[static_cast<size_t>(childIndex)].Get();
    // A triangle index from a mesh child: find the child whose bounds hold the point.
    for (int i = 0; i < body.shape->getNumChildShapes(); ++i) {
        btVector3 mn, mx;
        btTransform world = body.body->getWorldTransform() * body.shape->getChildTransform(i);
        body.shape->getChildShape(i)->getAabb(world, mn, mx);
        const btVector3 p = Bt(point);
        if (p.x() >= mn.x() - 0.01f && p.y() >= mn.y() - 0.01f && p.z() >= mn.z() - 0.01f &&
            p.x() <= mx.x() + 0.01f && p.y() <= mx.y() + 0.01f && p.z() <= mx.z() + 0.01f)
            return body.colliders[static_cast<size_t>(i)].Get();
    }
    return body.colliders.empty() ? nullptr : body.colliders.front().Get();
}

void PhysicsWorld::FixedStep(Scene&, float dt) {
    // One read of the poses serves the step: nothing runs between it and the step.
    BuildPending();
    ReadPoses(true, dt);
    // Zero substeps makes Bullet advance once by exactly dt, with no splitting or interpolation of
    // its own.
    _world->stepSimulation(dt, 0);
    WriteBack();
    // The transforms and bodies now agree, so a raycast made in a contact callback need not read
    // the poses again.
    _syncedFrame = _scene.time().frameCount;
    // Comes last so that callbacks see the transforms as the step left them.
    DispatchContacts();
}

// Reports contacts that began in this step. Pairs now touching are compared with those of the step
// before, so a lasting contact is told once, and again only after a step in which the two were
// apart. Events are gathered first and delivered after the loop, because a callback may change
// bodies while the manifolds are being read.
void PhysicsWorld::DispatchContacts() {
    std::set<std::pair<uint64_t, uint64_t>> now;
    std::vector<ContactEvent> events;
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        int touching = -1;
        // A manifold can hold points that are still apart; one with a gap of at most 0.001 counts
        // as touching.
        for (int j = 0; j < n && touching < 0; ++j)
            if (m->getContactPoint(j).getDistance() <= TOUCHING) touching = j;
        if (touching < 0) continue;
        auto* b0 = static_cast<Body*>(m->getBody0()->getUserPointer());
        auto* b1 = static_cast<Body*>(m->getBody1()->getUserPointer());
        if (!b0 || !b1 || (!b0->dynamic && !b1->dynamic)) continue;
        GameObject* o0 = b0->object.Get();
        GameObject* o1 = b1->object.Get();
        if (!o0 || !o1) continue;
        const uint64_t k0 = Key(o0), k1 = Key(o1);
        // Sorting the keys makes (9, 5) and (5, 9) the same pair, so the order in which Bullet
        // lists the bodies does not matter.
        const auto pair = std::minmax(k0, k1);
        // A second manifold for the same pair is skipped too, so two objects give at most one
        // event per step.
        if (!now.insert(pair).second || _touching.count(pair)) continue;

        const btManifoldPoint& cp = m->getContactPoint(touching);
        const glm::vec3 point = Glm(cp.getPositionWorldOnB());
        const glm::vec3 normalOnB = Glm(cp.m_normalWorldOnB);  // points from B towards A
        const glm::vec3 v0 = Glm(b0->body->getLinearVelocity());
        const glm::vec3 v1 = Glm(b1->body->getLinearVelocity());
        ContactEvent e;
        e.a = k0;
        e.b = k1;
        e.forA.gameObject = Ref<GameObject>(o1);
        e.forA.collider = Ref<Component>(ColliderAt(*b1, cp.m_index1, point));
        e.forA.rigidbody = Ref<Component>(b1->rigidbody.Get());
        e.forA.point = point;
        e.forA.normal = normalOnB;
        // The receiver's velocity minus the other's: if A falls at (0, -3, 0) onto still ground, A
        // gets (0, -3, 0) and the ground (0, 3, 0). The normal likewise points towards whoever
        // receives it.
        e.forA.relativeVelocity = v0 - v1;
        e.forB.gameObject = Ref<GameObject>(o0);
        e.forB.collider = Ref<Component>(ColliderAt(*b0, cp.m_index0, point));
        e.forB.rigidbody = Ref<Component>(b0->rigidbody.Get());
        e.forB.point = point;
        e.forB.normal = -normalOnB;
        e.forB.relativeVelocity = v1 - v0;
        events.push_back(std::move(e));
    }
    // Stored before any callback runs, so the next step compares with this step's full set of
    // pairs.
    _touching = std::move(now);

    auto deliver = [](GameObject* target, const Collision& c) {
        // A callback may add or remove components, so a list of references is taken first;
        // destroyed or disabled ones are passed over when their turn comes.
        std::vector<Ref<Component>> components;
        for (const auto& comp : target->components()) components.emplace_back(comp.get());
        for (auto& ref : components)
            if (Component* comp = ref.Get(); comp && comp->isActiveAndEnabled())
                comp->OnCollisionEnter(c);
    };
    for (const ContactEvent& e : events) {
        // A callback may destroy either object: look both up again each time.
        if (GameObject* a = e.forB.gameObject.Get(); a && e.forA.gameObject) deliver(a, e.forA);
        if (GameObject* b = e.forA.gameObject.Get(); b && e.forB.gameObject) deliver(b, e.forB);
    }
}

namespace {

struct Hit {
    const btCollisionObject* object = nullptr;
    int child = -1;
};

struct LayerFilteredRay : btCollisionWorld::ClosestRayResultCallback {
    LayerFilteredRay(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    uint32_t layerMask;
    int child = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return LayerAccepts(co, layerMask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // Follows the closest hit, so child belongs to the object the base class records. It is -1
        // when Bullet gives no shape details, which sends ColliderAt to its search by bounds.
        if (r.m_hitFraction <= m_closestHitFraction)
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    static bool LayerAccepts(const btCollisionObject* co, uint32_t mask);
};

}  // namespace

bool LayerFilteredRay::LayerAccepts(const btCollisionObject* co, uint32_t mask) {
    const auto* body = static_cast<const PhysicsWorld::Body*>(co->getUserPointer());
    if (!body) return false;
    const GameObject* o = body->object.Get();
    if (!o) return false;
    // Keeps the shift within 32 bits: layer 40 counts as 31. Layer 2 tests bit value 4, which the
    // default raycast mask leaves out.
    const int layer = std::clamp(o->layer, 0, 31);
    return (mask & (1u << layer)) != 0;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask) {
    const float len = glm::length(direction);
    // A direction close to zero cannot be normalised. Writing the distance test this way round
    // also refuses NaN. On false, hit is left untouched.
    if (len < 1e-8f || !(maxDistance > 0.f)) return false;
    Sync();
    const glm::vec3 dir = direction / len;
    // Bullet needs a finite end point, so an infinite ray stops at FAR_AWAY.
    const float reach = std::isfinite(maxDistance) ? maxDistance : FAR_AWAY;
    const btVector3 from = Bt(origin), to = Bt(origin + dir * reach);
    LayerFilteredRay ray(from, to, layerMask);
    _world->rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    const auto* body = static_cast<const Body*>(ray.m_collisionObject->getUserPointer());
    hit.point = Glm(ray.m_hitPointWorld);
    hit.normal = glm::normalize(Glm(ray.m_hitNormalWorld));
    // The fraction runs along the whole ray: 0.25 of a reach of 20 is a distance of 5.
    hit.distance = ray.m_closestHitFraction * reach;
    hit.collider = ColliderAt(*body, ray.child, hit.point);
    hit.rigidbody = body->rigidbody.Get();
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   uint32_t layerMask) {
    Sync();
    btSphereShape sphere(std::max(radius, 0.f));
    // The probe is never added to the world; contactTest checks it against the bodies there, and
    // it needs no cleaning up.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(Bt(center));
    probe.setWorldTransform(pose);

    struct Collect : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        uint32_t mask;
        std::vector<std::pair<const Body*, int>> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // The probe has no Body behind it, so the layer test alone would turn it away.
            return co == probe || LayerFilteredRay::LayerAccepts(co, mask);
        }
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet may pass the probe on either side, so the other one is picked by comparing
            // pointers.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            if (const auto* body =
                    static_cast<const Body*>(other->getCollisionObject()->getUserPointer()))
                found.emplace_back(body, other->m_index);
            return 0;
        }
    } collect;
    collect.probe = &probe;
    collect.mask = layerMask;
    _world->contactTest(&probe, collect);

    std::vector<Collider*> out;
    for (const auto& [body, child] : collect.found) {
        Collider* c = child >= 0 && child < static_cast<int>(body->colliders.size())
                          ? body->colliders[static_cast<size_t>(child)].Get()
                          : (body->colliders.empty() ? nullptr : body->colliders.front().Get());
        // A collider can be reported once per contact point, so repeats are dropped, as are
        // colliders that no longer exist.
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

}  // namespace engine
