// One ray cast through Physics::Raycast against a raw Bullet rayTest on the same world.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Four platforms and twenty kinematic monsters standing on them, as in a level.
void Populate(Scene& scene) {
    for (int i = 0; i < 4; ++i) {
        GameObject* p = scene.CreateGameObject("step");
        p->transform()->localPosition = {0, i - 0.5f, i * 20.f};
        p->AddComponent<BoxCollider>()->size = {12, 1, 12};
    }
    for (int i = 0; i < 20; ++i) {
        GameObject* m = scene.CreateGameObject("monster");
        // Five monsters per step, 2 apart in x from -4 to 4: monster 7 is at x = 0, y = 1.5, z =
        // 22, over the second platform.
        m->transform()->localPosition = {float(i % 5) * 2 - 4, float(i / 5) + 0.5f, float(i / 5) * 20.f + 2};
        m->AddComponent<CapsuleCollider>();
        // Gravity does not move kinematic bodies, so the monsters stay where they are put.
        m->AddComponent<Rigidbody>()->SetKinematic(true);
    }
    // Both benchmarks cast after this one tick and never tick again, so their rays meet the same
    // still world.
    scene.Tick(0.02f);
}

void BM_RaycastThroughPhysics(benchmark::State& state) {
    Scene scene;
    Populate(scene);
    RaycastHit hit;
    for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast({0, 1.5f, -10}, {0.05f, -0.02f, 1}, hit));
}
BENCHMARK(BM_RaycastThroughPhysics);

void BM_RaycastRawBullet(benchmark::State& state) {
    Scene scene;
    Populate(scene);
    btDiscreteDynamicsWorld* world = PhysicsWorld::Of(scene).bullet();
    const btVector3 dir = btVector3(0.05f, -0.02f, 1).normalized();
    // Bullet wants two end points, not a direction, so the ray becomes a segment a million units
    // long.
    const btVector3 from(0, 1.5f, -10), to = from + dir * 1e6f;
    for (auto _ : state) {
        // The callback remembers the closest hit so far, so each cast needs a fresh one; a reused
        // one would ignore hits further away.
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        world->rayTest(from, to, ray);
        benchmark::DoNotOptimize(ray.hasHit());
    }
}
BENCHMARK(BM_RaycastRawBullet);

}  // namespace
