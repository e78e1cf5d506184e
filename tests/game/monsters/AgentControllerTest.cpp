// Movement over the navigation mesh: cool-downs, timed speed changes, snapping onto the mesh,
// the search for a mesh point and destinations the mesh cannot fully reach.
#include <gtest/gtest.h>

#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "tests/game/monsters/MonsterWorld.h"

using namespace game;
using monsters_test::MonsterWorld;

namespace {

// Most tests lay platforms, bake the mesh and only then spawn a walker, in that order: the mesh is
// built from the platforms present at that moment, and a monster looks for its mesh point when it
// starts.
class Movement : public MonsterWorld {
protected:
    // A walkable platform with its top face at y = 0, spanning x in [x0, x1] and z in [-5, 5].
    void Platform(float x0, float x1) {
        // The box is 1 high and centred at y = -0.5, which puts its top at 0. Platform(-15, -5)
        // gives a centre at x = -10 and a width of 10.
        engine::GameObject* o = env.scene->CreateGameObject("platform", _level->transform());
        o->transform()->localPosition = {(x0 + x1) / 2, -0.5f, 0};
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = {x1 - x0, 1, 10};
        box->walkable = true;
    }
    void BuildMesh() {
        auto* surface = _level->AddComponent<engine::NavMeshSurface>();
        // Building on start is switched off so that the mesh is baked exactly once, here, where a
        // failure can be reported.
        surface->buildOnStart = false;
        ASSERT_TRUE(surface->BuildNavMesh());
    }
    // A monster that has started (snapped onto the mesh, initial speed taken).
    AgentController* Walker(glm::vec3 at) {
        Monster* m = SpawnMonster({at, 3, 5, false});
        Frame();
        return m->agentController();
    }
    // The tolerance holds for each axis on its own, so a failure names the axis, and a diagonal
    // miss may be longer than the tolerance.
    static void ExpectNear(glm::vec3 got, glm::vec3 want, float tolerance, const char* what) {
        EXPECT_NEAR(got.x, want.x, tolerance) << what;
        EXPECT_NEAR(got.y, want.y, tolerance) << what;
        EXPECT_NEAR(got.z, want.z, tolerance) << what;
    }

    // The mesh ends short of the platform's edge by the agents' clearance.
    static constexpr float MESH_EDGE = 9.2f;

    // Created by a member initialiser, which works because env belongs to the base class and is
    // constructed first.
    engine::GameObject* _level = env.scene->CreateGameObject("level");
};

TEST_F(Movement, ARequestWithACoolDownIsDroppedWhileTheLastOneRuns) {
    Platform(-10, 10);
    BuildMesh();
    AgentController* c = Walker({0, 0, 0});
    engine::NavMeshAgent* agent = c->agent();
    c->GoTo({5, 0, 0}, false, 2);
    EXPECT_EQ(c->cooldown(), 2);
    Run(1);
    c->GoTo({-5, 0, 3}, false, 2);
    ExpectNear(agent->destination(), {5, 0, 0}, 0.3f, "still going to the first point");
    c->GoTo({-5, 0, 3}, false, 0);
    ExpectNear(agent->destination(), {-5, 0, 3}, 0.3f, "a request without cool-down always goes");
    EXPECT_EQ(c->cooldown(), 0) << "and resets the cool-down";
    c->GoTo({5, 0, 3}, false, 2);
    Run(2.1f);
    c->GoTo({-5, 0, -3}, false, 2);
    ExpectNear(agent->destination(), {-5, 0, -3}, 0.3f, "accepted once the cool-down ran out");
}

// The speed of 4 is set directly on the agent, so it differs from the initial speed. Getting 4
// back after 2 s shows that the value before the call is restored, not the initial one.
TEST_F(Movement, ATimedSpeedChangeRestoresTheSpeedFromBeforeTheCall) {
    Platform(-10, 10);
    BuildMesh();
    AgentController* c = Walker({0, 0, 0});
    engine::NavMeshAgent* agent = c->agent();
    agent->SetSpeed(4);
    c->SetSpeed(0, false, 2);
    EXPECT_EQ(agent->speed, 0);
    Run(1.9f);
    EXPECT_EQ(agent->speed, 0);
    Run(0.2f);
    EXPECT_EQ(agent->speed, 4);
    // Passing true also makes 7 the new initial speed, which is why ResetSpeed further down
    // returns to 7 after the agent was slowed to 1.
    c->SetSpeed(7, true, -1);
    Run(3);
    EXPECT_EQ(agent->speed, 7) << "no duration: the change lasts";
    EXPECT_EQ(c->initialSpeed(), 7);
    agent->SetSpeed(1);
    c->ResetSpeed();
    EXPECT_EQ(agent->speed, 7);
}

// The start search ends at a radius of 38.4, which is 0.3 doubled seven times. When nothing is
// found within it, the monster is put at the origin.
TEST_F(Movement, AMonsterStartsOnTheNearestMeshPointOrAtTheOriginWhenNoneIsNear) {
    Platform(-10, 10);
    BuildMesh();
    struct Case {
        const char* name;
        glm::vec3 start, end;
    };
    // With the mesh ending at 9.2, a start at x = 45 is 35.8 away and still found, while x = 50 is
    // 40.8 away and falls back to the origin.
    const Case cases[] = {
        {"just above the platform", {3, 1, 2}, {3, 0, 2}},
        {"beside the platform, within 38.4", {45, 0, 0}, {MESH_EDGE, 0, 0}},
        {"more than 38.4 from any mesh", {50, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        AgentController* a = Walker(c.start);
        ExpectNear(a->transform()->position(), c.end, 0.35f, c.name);
    }
}

// All three coordinates are reset, the height of 2 included. The tolerance is tiny because no mesh
// sampling is involved.
TEST_F(Movement, WithoutAMeshAMonsterStartsAtTheOrigin) {
    AgentController* a = Walker({4, 2, 7});
    ExpectNear(a->transform()->position(), {0, 0, 0}, 1e-4f, "no mesh at all");
}

// A radius is doubled as long as it is below 20, so the last one tried can exceed 20: 12.8 becomes
// 25.6, and 19.2 becomes 38.4.
TEST_F(Movement, TheSearchDoublesItsRadiusUpToTwenty) {
    Platform(-10, 10);
    BuildMesh();
    AgentController* a = Walker({0, 0, 0});
    struct Case {
        float distanceFromMesh, firstRadius;
        bool found;  // from 0.1 the last radius is 25.6, from 0.3 it is 38.4
    };
    // The distances lie on both sides of the last radius: 25 is found within 25.6 but 30 is not,
    // and 30 is found within 38.4 but 40 is not.
    const Case cases[] = {{0.05f, 0.1f, true}, {12, 0.1f, true}, {25, 0.1f, true},
                          {30, 0.1f, false},   {30, 0.3f, true}, {40, 0.3f, false}};
    for (const Case& c : cases) {
        const glm::vec3 p =
            a->FindClosestNavPoint({MESH_EDGE + c.distanceFromMesh, 0, 0}, c.firstRadius);
        // The zero vector stands for "nothing found". It cannot be mistaken for a hit here,
        // because a real one lies at the mesh edge near x = 9.2.
        EXPECT_EQ(p != glm::vec3(0.f), c.found)
            << c.distanceFromMesh << " from the mesh, starting at " << c.firstRadius;
        if (c.found) {
            EXPECT_NEAR(p.x, MESH_EDGE, 0.1f);
        }
    }
}

// The gap from x = -5 to 5 splits the mesh in two, so no complete path exists and the agent is
// given the end of the partial one.
TEST_F(Movement, AnUnreachableDestinationSendsTheMonsterToTheEndOfThePartialPath) {
    Platform(-15, -5);
    Platform(5, 15);
    BuildMesh();
    AgentController* c = Walker({-10, 0, 0});
    c->GoTo({10, 0, 0});
    const glm::vec3 d = c->agent()->destination();
    // The first platform ends at -5 and the mesh 0.8 earlier, the same clearance as 10 against
    // 9.2, so about -5.8 is expected.
    EXPECT_GT(d.x, -6.2f) << "as far as the first platform goes";
    EXPECT_LT(d.x, -4.5f);
    Run(4);
    EXPECT_GT(c->transform()->position().x, -7.f) << "it walked to the edge";
}

// The target lies 6.8 beyond the mesh edge, so a point on the mesh has to be searched for before a
// path can be made.
TEST_F(Movement, ADestinationOffTheMeshIsReplacedByTheNearestMeshPoint) {
    Platform(-10, 10);
    BuildMesh();
    AgentController* c = Walker({0, 0, 0});
    c->GoTo({16, 0, 0});  // beyond the path search's reach of the target
    ExpectNear(c->agent()->destination(), {MESH_EDGE, 0, 0}, 0.15f,
               "the nearest point on the mesh");
}

}  // namespace
