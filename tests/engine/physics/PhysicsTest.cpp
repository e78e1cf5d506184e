// Bodies, forces, contacts and queries on the Bullet world, with small scenes built in code.
#include <gtest/gtest.h>

#include "engine/core/Collision.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Builds small scenes in code and checks what the simulation does to them: ray and sphere queries,
// pushes, contacts, kinematic bodies, triggers, and poses passing between transforms and bodies.
// The fixture owns the Scene; Box and Ball fill it and Steps drives it by ticking. Counting
// components are attached to objects and read after the steps as running totals. Queries and
// gravity go through static Physics functions that take no scene, while body and pose-read counts
// come from PhysicsWorld::Of(scene).
class ContactCounter : public Component {
public:
    int enters = 0;
    // Overwritten at each enter, so after several contacts it names the latest partner.
    Ref<GameObject> last;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        last = c.gameObject;
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    // Adds no Rigidbody, so the box is static geometry unless the caller adds one. The position is
    // local to the parent, and size is the full edge length: a 1-wide box at z = 5 has its near
    // face at 4.5.
    GameObject* Box(const char* name, glm::vec3 at, glm::vec3 size, Transform* parent = nullptr) {
        GameObject* o = scene.CreateGameObject(name, parent);
        o->transform()->localPosition = at;
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // With a radius of 0.5, a ball resting on a surface at y = 0 has its centre at y = 0.5. The
    // mass is set before the first step that sees the body.
    Rigidbody* Ball(const char* name, glm::vec3 at, float mass = 1.f) {
        GameObject* o = scene.CreateGameObject(name);
        o->transform()->localPosition = at;
        o->AddComponent<SphereCollider>()->radius = 0.5f;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    // Each tick is as long as one physics step, so 100 ticks simulate 2 seconds.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Tick(0.02f);
    }

    Scene scene;
};

TEST_F(PhysicsScene, RaycastAnswersTheNearestColliderAndMissesPastItsLength) {
    // The far box is created before the near one, so answering by creation order would give the
    // wrong box.
    Box("far", {0, 0, 10}, {1, 1, 1});
    GameObject* near = Box("near", {0, 0, 5}, {1, 1, 1});
    Box("behind", {0, 0, -5}, {1, 1, 1});
    RaycastHit hit;
    // The direction has length 2 on purpose. The distance must still come out in world units, 5 -
    // 0.5 = 4.5, and not 2.25 as a multiple of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->gameObject(), near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3);
    EXPECT_EQ(hit.rigidbody, nullptr) << "static geometry has no body";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.f)) << "ends before the box";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit));
}

TEST_F(PhysicsScene, RaycastSkipsMaskedLayersAndDisabledColliders) {
    GameObject* near = Box("near", {0, 0, 5}, {1, 1, 1});
    GameObject* far = Box("far", {0, 0, 10}, {1, 1, 1});
    // The layer changes after the collider was added and no step runs in between, so the query has
    // to see the current layer. The same holds for disabling and destroying below.
    near->layer = Physics::IGNORE_RAYCAST_LAYER;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), far) << "the default mask leaves out ignore-raycast";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::INFINITE_DISTANCE,
                                 Physics::ALL_LAYERS));
    EXPECT_EQ(hit.collider->gameObject(), near);
    far->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    scene.DestroyImmediate(near);
    // All layers are asked for, so the near box would be hit if it were still there; the far one
    // is still disabled.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::INFINITE_DISTANCE,
                                  Physics::ALL_LAYERS));
}

TEST_F(PhysicsScene, ForceModesChangeVelocityAsTheyShould) {
    Physics::SetGravity({0, 0, 0});
    struct Case {
        ForceMode mode;
        float mass;
        glm::vec3 push;
        // For a push of 10 on mass 2 and a step of 0.02 s: Force gives 10 * 0.02 / 2 = 0.1,
        // Acceleration ignores mass and gives 0.2, Impulse ignores time and gives 5,
        // VelocityChange ignores both and gives 10.
        float expectedVx;
    };
    // One step is 0.02 s.
    const Case cases[] = {
        {ForceMode::Force, 2.f, {10, 0, 0}, 10 * 0.02f / 2},
        {ForceMode::Acceleration, 2.f, {10, 0, 0}, 10 * 0.02f},
        {ForceMode::Impulse, 2.f, {10, 0, 0}, 10 / 2.f},
        {ForceMode::VelocityChange, 2.f, {10, 0, 0}, 10.f},
    };
    // Balls of earlier cases stay in the scene and keep drifting, so each new one starts 10 units
    // further along to avoid a collision that would change its velocity.
    float x = 0;
    for (const Case& c : cases) {
        Rigidbody* rb = Ball("b", {x, 100, 0}, c.mass);
        x += 10;
        Steps(1);
        rb->AddForce(c.push, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4) << int(c.mode);
        // A force left switched on would have reached 0.4 instead of 0.1 after these three extra
        // steps.
        Steps(3);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4)
            << "a continuous force acts for one step only";
    }
}

TEST_F(PhysicsScene, DynamicBodyFallsAndWritesItsPoseBack) {
    // One unit thick and centred at -0.5, so its top lies at y = 0.
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody* rb = Ball("ball", {0, 3, 0});
    // The centre drops 2.5 units, which takes about 0.7 s at 9.81, so more than a second is left
    // to settle.
    Steps(100);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f) << "resting on the ground";
    EXPECT_NEAR(rb->velocity().y, 0.f, 0.05f);
}

TEST_F(PhysicsScene, ContactEnterFiresOncePerNewPairOnBothObjects) {
    GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* groundCount = ground->AddComponent<ContactCounter>();
    Rigidbody* a = Ball("a", {0, 2, 0});
    auto* aCount = a->gameObject()->AddComponent<ContactCounter>();
    // Five units beside the first ball, so the two never meet and the ground's count of 2 is one
    // contact from each.
    Rigidbody* b = Ball("b", {5, 4, 0});
    auto* bCount = b->gameObject()->AddComponent<ContactCounter>();
    Steps(150);  // both land and rest for a while
    EXPECT_EQ(aCount->enters, 1);
    EXPECT_EQ(bCount->enters, 1);
    EXPECT_EQ(groundCount->enters, 2);
    EXPECT_EQ(aCount->last.Get(), ground);

    // Lifted off and dropped again: a new contact.
    a->transform()->localPosition = {0, 2, 0};
    // The transform moves the body but the velocity is separate, so it is cleared to make the
    // second drop start from rest.
    a->SetVelocity({0, 0, 0});
    Steps(100);
    EXPECT_EQ(aCount->enters, 2);
}

TEST_F(PhysicsScene, KinematicBodiesTouchingStaticGroundAreNoCollision) {
    GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* counter = ground->AddComponent<ContactCounter>();
    // The centre is at 0.4 with radius 0.5, so the ball overlaps the ground by 0.1. The shapes do
    // touch, and still no enter is reported because neither side is dynamic.
    Rigidbody* held = Ball("held", {0, 0.4f, 0});
    held->SetKinematic(true);
    Steps(20);
    EXPECT_EQ(counter->enters, 0);
}

TEST_F(PhysicsScene, SwitchingToKinematicStopsTheBodyAndBackLetsItFall) {
    Physics::SetGravity({0, -9.81f, 0});
    Rigidbody* rb = Ball("ball", {0, 50, 0});
    Steps(20);
    EXPECT_LT(rb->velocity().y, -1.f);
    rb->SetKinematic(true);
    // Read after the switch and compared exactly later: a kinematic body must not creep at all.
    const float y = rb->transform()->position().y;
    Steps(20);
    EXPECT_FLOAT_EQ(rb->transform()->position().y, y);
    EXPECT_EQ(rb->velocity(), glm::vec3(0));
    rb->SetKinematic(false);
    // Pushed between the release and the next step. The default mode acts as a force on mass 1, so
    // one step gives 100 * 0.02 = 2.
    rb->AddForce({0, 0, 100});
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 100 * 0.02f, 1e-4) << "the push right after release counts";
    // One step of gravity from zero is about -0.196. Had the speed from before the hold come back,
    // it would be near -4.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-3) << "falling from rest";
}

TEST_F(PhysicsScene, KinematicChildFollowsItsMovingParent) {
    GameObject* hand = scene.CreateGameObject("hand");
    GameObject* cube = Box("cube", {0, 0, 0}, {1, 1, 1}, hand->transform());
    cube->AddComponent<Rigidbody>()->SetKinematic(true);
    // The body first takes a step at the origin, so it holds an old pose that the later move has
    // to replace.
    Steps(1);
    hand->transform()->localPosition = {0, 0, 8};
    scene.Tick(0.001f);  // a frame without a physics step: queries still see the move
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3);
    EXPECT_NE(hit.rigidbody, nullptr);
}

class StepCounter : public Component {
public:
    int steps = 0;
    // Counts physics steps, not ticks; a tick shorter than a step may run none.
    void FixedUpdate() override { ++steps; }
};

// Every body, static or not, has its pose read exactly once per step. The falling ball matters
// here: writing its pose back must not cause a second read.
TEST_F(PhysicsScene, EachStepReadsEveryPoseOnceAndSeesWhatCodeMoved) {
    GameObject* wall = Box("wall", {0, 0, 5}, {1, 1, 1});
    Box("ground", {0, -3, 0}, {10, 0.2f, 10});
    Ball("ball", {0, 2, 0});
    auto* clock = scene.CreateGameObject("clock")->AddComponent<StepCounter>();
    Steps(1);
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    ASSERT_EQ(world.bodyCount(), 3);
    const uint64_t reads = world.poseReads();
    const int steps = clock->steps;
    wall->transform()->localPosition = {0, 0, 8};  // code moves a static body
    Steps(5);
    // Guards the next check, which would hold trivially as 0 == 0 if no step had run. Five steps
    // over three bodies make 15 reads.
    ASSERT_GT(clock->steps, steps);
    EXPECT_EQ(world.poseReads() - reads, uint64_t(3 * (clock->steps - steps)));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3);
}

TEST_F(PhysicsScene, ExplosionPushesBodiesWithinItsRadiusOnly) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody* close = Ball("close", {2, 0, 0});
    Rigidbody* edge = Ball("edge", {0, 0, 4});
    Rigidbody* far = Ball("far", {-8, 0, 0});
    Steps(1);
    // The bodies lie 2, 4 and 8 from the centre, and the radius is 5. Each sits on its own axis,
    // so its push shows in one velocity component.
    for (Rigidbody* rb : {close, edge, far})
        rb->AddExplosionForce(100, {0, 0, 0}, 5, 0, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(close->velocity().x, 0.f);
    EXPECT_GT(edge->velocity().z, 0.f);
    EXPECT_GT(close->velocity().x, edge->velocity().z) << "falls off with distance";
    EXPECT_EQ(far->velocity(), glm::vec3(0));

    // The upward modifier lifts what it pushes.
    Rigidbody* lifted = Ball("lifted", {2, 20, 0});
    Steps(1);
    lifted->AddExplosionForce(100, {0, 20, 0}, 5, 2, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(lifted->velocity().y, 0.f);
}

TEST_F(PhysicsScene, OverlapSphereFindsTouchingColliders) {
    GameObject* a = Box("a", {1, 0, 0}, {1, 1, 1});
    Box("b", {5, 0, 0}, {1, 1, 1});
    Rigidbody* c = Ball("c", {0, 0, 1.2f});
    // The box starts at x = 0.5 and the ball at z = 0.7, both inside the radius although neither
    // centre is. The other box starts at 4.5. The checks accept either order of results.
    auto found = Physics::OverlapSphere({0, 0, 0}, 1.f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE((found[0]->gameObject() == a) || (found[1]->gameObject() == a));
    EXPECT_TRUE((found[0]->gameObject() == c->gameObject()) ||
                (found[1]->gameObject() == c->gameObject()));
}

// A trigger is a volume for queries: rays and overlaps find it, bodies pass through it without a
// contact on either side, and the moving body it rides on keeps its own shape.
TEST_F(PhysicsScene, ATriggerAnswersQueriesButTouchesNothing) {
    GameObject* ground = Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* groundCount = ground->AddComponent<ContactCounter>();
    // Spans y from 1.5 to 2.5, straight in the path of the ball falling from 5.
    GameObject* volume = Box("volume", {0, 2, 0}, {3, 1, 3});
    volume->GetComponent<BoxCollider>()->isTrigger = true;
    auto* volumeCount = volume->AddComponent<ContactCounter>();
    Rigidbody* ball = Ball("ball", {0, 5, 0});
    auto* ballCount = ball->gameObject()->AddComponent<ContactCounter>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.f));
    EXPECT_EQ(hit.collider->gameObject(), ball->gameObject());
    // At x = 1.2 the ray passes outside the ball's radius of 0.5 but within the volume's half
    // width of 1.5.
    ASSERT_TRUE(Physics::Raycast({1.2f, 10, 0}, {0, -1, 0}, hit, 20.f));
    EXPECT_EQ(hit.collider->gameObject(), volume) << "a ray beside the ball meets the trigger";
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3);
    const auto found = Physics::OverlapSphere({0, 2, 0}, 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), volume);

    Steps(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f) << "fell through to the ground";
    EXPECT_EQ(volumeCount->enters, 0);
    EXPECT_EQ(ballCount->enters, 1);
    EXPECT_EQ(ballCount->last.Get(), ground);
    EXPECT_EQ(groundCount->enters, 1);
}

TEST_F(PhysicsScene, ATriggerBesideASolidColliderIsLeftOutOfTheBody) {
    GameObject* o = Box("both", {0, 0, 5}, {1, 1, 1});
    auto* wide = o->AddComponent<BoxCollider>();
    // Spans z from 2 to 8, so a ray that counted the trigger would report a distance of 2. The
    // last ray, at x = 2, lies inside it but outside the solid box.
    wide->size = {6, 6, 6};
    wide->isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, o->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3) << "the solid box, not the trigger around it";
    EXPECT_FALSE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsScene, AColliderGrownBackFromNothingIsFoundAtItsNewSize) {
    // As a form that grows from scale zero: the shape follows the scale every step.
    GameObject* box = Box("grower", {0, 0, 0}, {2, 2, 2});
    struct Step {
        float scale;
        bool found;  // at 0.6 from the centre, inside a 2-wide box from scale 0.6 on
    };
    // Zero comes up twice, followed once by a small scale and once directly by a large one. At 0.2
    // the half width is 0.2 and the ray at 0.6 misses; at 0.8 it hits, with the top at y = 0.8.
    for (const Step& s : {Step{1.f, true}, Step{0.f, false}, Step{0.2f, false}, Step{1.f, true},
                          Step{0.f, false}, Step{0.8f, true}}) {
        box->transform()->localScale = glm::vec3(s.scale);
        Steps(1);
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast({0.f, 5.f, 0.6f}, {0, -1, 0}, hit, 10.f), s.found)
            << "scale " << s.scale;
        if (s.found) EXPECT_NEAR(hit.point.y, s.scale, 1e-3f) << "the top at the new size";
    }
}

TEST_F(PhysicsScene, DeactivatedOrDestroyedObjectsLeaveTheWorld) {
    GameObject* box = Box("box", {0, 0, 5}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Deactivating and reactivating show in queries at once, without a step; Destroy is given one
    // step before it is checked.
    box->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    scene.Destroy(box);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(PhysicsWorld::Of(scene).bodyCount(), 0);
}

}  // namespace

namespace {

// More touching pairs than the world reserves contact pools for up front: every pair still
// reports, once, to both of its bodies.
TEST_F(PhysicsScene, ContactsPastTheReservedPoolStillReport) {
    Physics::SetGravity({0, 0, 0});
    constexpr int BALLS = 40;  // 780 pairs
    std::vector<ContactCounter*> counters;
    // Offsets reach at most 0.06 by 0.05, far less than the diameter of 1, so every ball overlaps
    // every other, yet no two centres coincide. Each ball must count 39 enters.
    for (int i = 0; i < BALLS; ++i) {
        Rigidbody* rb =
            Ball("b", {0.01f * static_cast<float>(i % 7), 0.01f * static_cast<float>(i / 7), 0});
        counters.push_back(rb->gameObject()->AddComponent<ContactCounter>());
    }
    Steps(1);
    for (int i = 0; i < BALLS; ++i) EXPECT_EQ(counters[i]->enters, BALLS - 1) << "ball " << i;
}

}  // namespace
