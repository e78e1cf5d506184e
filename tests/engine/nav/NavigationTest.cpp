// Navigation meshes built from walkable colliders, paths over them, and agents walking them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Holds a scene with one `level` object under which the walkable geometry is placed. A surface
// gathers the colliders below its own object, so tests place their platforms first, then build,
// then add agents.
class Navigation : public ::testing::Test {
protected:
    // A platform whose top face is at `top`, spanning x in [x0, x1] and z in [-5, 5].
    void Platform(float x0, float x1, float top) {
        GameObject* o = scene.CreateGameObject("platform", level->transform());
        // The box is 1 thick, so its centre sits half a unit below the wanted top. Platform(-15,
        // -5, 0) gives a centre of (-10, -0.5, 0) and a size of (10, 1, 10).
        o->transform()->localPosition = {(x0 + x1) / 2, top - 0.5f, 0};
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {x1 - x0, 1, 10};
        box->walkable = true;
    }
    // A ramp from (x0, y0) up to (x1, y1), 4 wide.
    void Ramp(float x0, float y0, float x1, float y1) {
        // For a ramp from (-5, 0) to (5, 2), dx is 10 and dy is 2, which gives a length of about
        // 10.2 and a slope of about 11.3 degrees.
        const float dx = x1 - x0, dy = y1 - y0;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx);
        GameObject* o = scene.CreateGameObject("ramp", level->transform());
        const glm::vec3 topCentre((x0 + x1) / 2, (y0 + y1) / 2, 0);
        // The normal points straight up out of the tilted top face. Moving the centre back along
        // it by 0.1, half the thickness, puts the top face, and not the middle of the box, on the
        // line between the two given points.
        const glm::vec3 normal(-std::sin(angle), std::cos(angle), 0);
        o->transform()->localPosition = topCentre - normal * 0.1f;
        o->transform()->SetLocalEulerAngles({0, 0, glm::degrees(angle)});
        auto* box = o->AddComponent<BoxCollider>();
        // The extra 0.2 lets the ramp reach 0.1 past each end, so it overlaps the platforms it
        // joins and leaves no gap in the walkable ground.
        box->size = {length + 0.2f, 0.2f, 4};
        box->walkable = true;
    }
    // Builds at once instead of on start, so the mesh can be queried without a tick. The geometry
    // must be in place before the call. The check is an EXPECT because GoogleTest's ASSERT macros
    // can't be used in a function that returns a value.
    NavMeshSurface* Build() {
        auto* surface = level->AddComponent<NavMeshSurface>();
        surface->buildOnStart = false;
        EXPECT_TRUE(surface->BuildNavMesh());
        return surface;
    }
    // A second level, far away, with its own mesh built: it takes the scene's mesh over.
    GameObject* FarSurface() {
        GameObject* other = scene.CreateGameObject("other");
        GameObject* p = scene.CreateGameObject("far platform", other->transform());
        // The platform covers x from 95 to 105 with its top at y = 0, far out of reach of the
        // short query radii and the agents used around the origin.
        p->transform()->localPosition = {100, -0.5f, 0};
        auto* box = p->AddComponent<BoxCollider>();
        box->size = {10, 1, 10};
        box->walkable = true;
        auto* surface = other->AddComponent<NavMeshSurface>();
        surface->buildOnStart = false;
        EXPECT_TRUE(surface->BuildNavMesh());
        return other;
    }
    // The tests tick the scene once after this before they rely on the agent standing on the mesh.
    NavMeshAgent* Agent(glm::vec3 at) {
        GameObject* o = scene.CreateGameObject("agent");
        o->transform()->localPosition = at;
        return o->AddComponent<NavMeshAgent>();
    }
    // Advances in steps of a 60th of a second. The time is summed in floats, so the number of
    // ticks is close to 60 per second but not guaranteed to the last one.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) scene.Tick(1.f / 60);
    }

    Scene scene;
    // Declared after `scene` because its initializer uses it; members are initialized in the order
    // of their declaration.
    GameObject* level = scene.CreateGameObject("level");
};

TEST(NavMeshBuild, SettingsOrGeometryOutOfRangeGiveAnErrorAndNoMesh) {
    // One walkable square, 10 across.
    const std::vector<glm::vec3> square = {{0, 0, 0}, {0, 0, 10},  {10, 0, 10},
                                           {0, 0, 0}, {10, 0, 10}, {10, 0, 0}};
    struct Case {
        const char* name;
        NavMeshBuildSettings settings;
        std::vector<glm::vec3> triangles;
        // A piece of the expected message. Checking it makes sure that an input is refused for its
        // own reason and not for some other one.
        const char* said;
    };
    NavMeshBuildSettings zeroCell, nanHeight, hugeRadius, fineCell;
    zeroCell.cellSize = 0;
    // NaN compares false with everything, so a plain "smaller than the minimum" test would let it
    // through.
    nanHeight.cellHeight = std::nanf("");
    hugeRadius.agentRadius = 1e30f;
    fineCell.cellSize = 0.001f;
    std::vector<glm::vec3> vast = square, tall = square, far = square, thin = square;
    // Entries 2 and 4 are the same corner, once in each triangle. Both are moved, so the square
    // stays in one piece while it grows to 9000 across.
    vast[2].x = vast[4].x = 9000.f;
    // Raising one vertex is enough, since the height limit applies to the extent of the whole
    // geometry.
    tall[2].y = 3000.f;
    // Neighbouring floats near 1.04e11 are 8192 apart, so the 10 units between the corners are
    // lost in the addition.
    for (glm::vec3& v : far) v.z += 1.04e11f;  // the corners collapse onto one float
    // Shrinks the width from 10 to 0.01 and leaves the depth at 10, so a single narrow side is
    // enough to be refused with the 0.5 cells used for this case.
    for (glm::vec3& v : thin) v.x *= 0.001f;
    NavMeshBuildSettings coarse;
    coarse.cellSize = coarse.cellHeight = 0.5f;
    const Case cases[] = {
        {"zero cell size", zeroCell, square, "cell sizes must be at least"},
        {"cell height not a number", nanHeight, square, "cell sizes must be at least"},
        {"huge agent", hugeRadius, square, "agent sizes and the smallest region"},
        {"cell finer than the least", fineCell, square, "cell sizes must be at least"},
        {"geometry too wide", {}, vast, "cells across or up"},
        {"geometry too tall", {}, tall, "cells across or up"},
        {"geometry far from the origin", {}, far, "farther than 100000 from the origin"},
        {"geometry thinner than a cell", coarse, thin, "less than one cell across"},
    };
    for (const Case& c : cases) {
        const NavMeshBuildResult r = BuildNavMesh(c.triangles, c.settings);
        EXPECT_EQ(r.mesh, nullptr) << c.name;
        EXPECT_NE(r.error.find(c.said), std::string::npos) << c.name << ": " << r.error;
    }
    EXPECT_NE(BuildNavMesh(square, {}).mesh, nullptr) << "the defaults build";
}

TEST_F(Navigation, PlatformsJoinedByARampGiveACompletePath) {
    Platform(-15, -5, 0);
    Ramp(-5, 0, 5, 2);
    Platform(5, 15, 2);
    Build();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 2, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.back().x, 10, 0.2);
    EXPECT_NEAR(path.corners.back().y, 2, 0.3);
}

TEST_F(Navigation, SeparatePlatformsGiveAPartialPathEndingAtTheEdge) {
    Platform(-15, -5, 0);
    Platform(5, 15, 0);
    // A query volume between them, even marked walkable, is no ground.
    GameObject* volume = scene.CreateGameObject("volume", level->transform());
    volume->transform()->localPosition = {0, -0.5f, 0};
    auto* box = volume->AddComponent<BoxCollider>();
    box->size = {12, 1, 10};
    box->walkable = true;
    // The volume spans x from -6 to 6 with its top level with the platforms, overlapping both by
    // 1. If triggers counted as ground it would close the gap and the path would be complete.
    box->isTrigger = true;
    Build();
    NavMeshPath path;
    // A partial path also returns true, so callers have to read the status to learn whether the
    // goal is reached.
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    const glm::vec3 end = path.corners.back();
    // The platform ends at x = -5, but the mesh stops short of it because the edge is drawn in to
    // keep an agent's body on the ground. The path therefore ends a little before -5.
    EXPECT_GT(end.x, -6.2f) << "as far as the first platform goes";
    EXPECT_LT(end.x, -5.f);
}

TEST_F(Navigation, SamplePositionFindsOrMissesByRadius) {
    Platform(-5, 5, 0);
    Build();
    glm::vec3 found;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 1, 0}, 1.5f, found));
    EXPECT_NEAR(found.y, 0, 0.2);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 5, 0}, 1.f, found)) << "too high above";
    EXPECT_FALSE(NavMesh::SamplePosition({20, 0, 0}, 3.f, found)) << "too far aside";
    // The mesh ends near x = 4.5, about 15.5 away from the query point: a radius of 3 misses it
    // and 16 just reaches it.
    EXPECT_TRUE(NavMesh::SamplePosition({20, 0, 0}, 16.f, found));
    EXPECT_NEAR(found.x, 4.5f, 0.2) << "the eroded edge";
}

TEST_F(Navigation, AgentReachesItsDestinationAndStops) {
    Platform(-15, -5, 0);
    Ramp(-5, 0, 5, 2);
    Platform(5, 15, 2);
    Build();
    NavMeshAgent* agent = Agent({-10, 0, 0});
    scene.Tick(1.f / 60);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({10, 2, 0}));
    // The way is about 20.2 long, 5 on each platform and 10.2 on the ramp. At 3.5 units/s that
    // takes about 6 s, so 10 s leaves time to speed up, brake and come to rest.
    Run(10);
    const glm::vec3 p = agent->transform()->position();
    EXPECT_NEAR(p.x, 10, 0.3);
    EXPECT_NEAR(p.y, 2, 0.3);
    EXPECT_LT(glm::length(agent->velocity()), 0.1f);
    EXPECT_NEAR(agent->remainingDistance(), 0, 0.3);
    // It faces the way it walked: +X.
    EXPECT_GT(agent->transform()->forward().x, 0.9f);
}

TEST_F(Navigation, SetPathFollowsACalculatedPathWithoutSearching) {
    Platform(-15, -5, 0);
    Platform(5, 15, 0);
    Build();
    NavMeshAgent* agent = Agent({-10, 0, 0});
    scene.Tick(1.f / 60);
    NavMeshPath path;
    ASSERT_TRUE(agent->CalculatePath({10, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    // Calculating only fills `path`; this call makes the agent follow it. The path counts as
    // present straight away, with nothing pending and no tick in between, and it keeps its partial
    // status.
    ASSERT_TRUE(agent->SetPath(path));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    Run(4);
    EXPECT_NEAR(agent->transform()->position().x, path.corners.back().x, 0.3)
        << "walks to the edge";
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(Navigation, DisabledAgentsLeaveTheCrowdAndComeBack) {
    Platform(-10, 10, 0);
    Build();
    NavMeshAgent* a = Agent({-5, 0, 0});
    NavMeshAgent* b = Agent({5, 0, 2});
    scene.Tick(1.f / 60);
    ASSERT_TRUE(a->isOnNavMesh());
    // Takes effect immediately: with no tick in between, the agent is off the mesh and refuses a
    // destination.
    a->SetEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({0, 0, 0}));
    const glm::vec3 before = a->transform()->position();
    // Gives the other agent somewhere to go, so that the crowd is really moving during the second
    // in which the first one must stand still.
    b->SetDestination({-5, 0, 0});
    Run(1);
    EXPECT_EQ(a->transform()->position(), before) << "a disabled agent does not move";
    a->SetEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->SetDestination({0, 0, -3}));
    Run(3);
    EXPECT_NEAR(a->transform()->position().z, -3, 0.5);
}

TEST_F(Navigation, ChasingAMovingTargetStretchesTheCorridorInsteadOfSearching) {
    Platform(-15, 15, 0);
    Build();
    NavMeshAgent* agent = Agent({-10, 0, 0});
    scene.Tick(1.f / 60);
    NavWorld& world = NavWorld::Of(scene);
    // The result is dropped on purpose: waits recorded before the chase must not count in the
    // reading taken after it.
    world.TakeRequestWaits();
    glm::vec3 target(10, 0, -3);
    for (int frame = 0; frame < 240; ++frame) {
        // The target slides from z = -3 to almost 3, which is 0.025 per frame. No step is large,
        // yet the destination differs in each of the 240 frames.
        target.z = -3 + 6 * (frame / 240.f);  // drifts a little every frame
        agent->SetDestination(target);
        scene.Tick(1.f / 60);
    }
    const std::vector<int> waits = world.TakeRequestWaits();
    EXPECT_LE(waits.size(), 2u) << "one search to start, not one a frame";
    for (int w : waits) EXPECT_LE(w, 2);
    // 4 s at up to 3.5 units/s from x = -10: it kept walking the whole time.
    EXPECT_GT(agent->transform()->position().x, 2.f);
}

TEST_F(Navigation, ADestinationIsPutOntoTheMeshAgainOnlyWhenItMovesOrTheMeshChanges) {
    Platform(-15, 15, 0);
    NavMeshSurface* surface = Build();
    NavMeshAgent* agent = Agent({-10, 0, 0});
    scene.Tick(1.f / 60);
    NavWorld& world = NavWorld::Of(scene);
    // Only differences from this count are compared, so searches made while the agent was set up
    // do not matter.
    const uint64_t start = world.targetSearches();
    struct Step {
        glm::vec3 target;
        bool rebuild;
        uint64_t searches;  // since the start
    };
    // The count rises with a new point and with a new mesh. Going back to the first point costs a
    // search again, from 2 to 3, so only the latest destination is remembered. After the rebuild
    // the same point costs one more and is then remembered as before.
    const Step steps[] = {
        {{10, 0, 0}, false, 1},                          // first destination
        {{10, 0, 0}, false, 1},                          // the same point, frame after frame
        {{10, 0, 0}, false, 1}, {{10, 0, 4}, false, 2},  // it moved
        {{10, 0, 0}, false, 3},                          // and back
        {{10, 0, 0}, true, 4},  // a new mesh: what the old one gave no longer holds
        {{10, 0, 0}, false, 4},
    };
    for (const Step& s : steps) {
        if (s.rebuild) {
            ASSERT_TRUE(surface->BuildNavMesh());
        }
        EXPECT_TRUE(agent->SetDestination(s.target));
        EXPECT_EQ(world.targetSearches() - start, s.searches);
        EXPECT_NEAR(agent->destination().x, s.target.x, 0.3f);
        EXPECT_NEAR(agent->destination().z, s.target.z, 0.3f);
        scene.Tick(1.f / 60);
    }
    // Off the mesh: no destination, asked again or not.
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(agent->SetDestination({60, 0, 0}));
    // Two refused calls add a single search, from 4 to 5: a miss is remembered like a hit.
    EXPECT_EQ(world.targetSearches() - start, 5u);
}

TEST_F(Navigation, MovingTheTransformTeleportsTheAgent) {
    Platform(-10, 10, 0);
    Build();
    NavMeshAgent* agent = Agent({-5, 0, 0});
    scene.Tick(1.f / 60);
    // The jump is 10 units along x, while an agent walks only about 0.06 per frame. If the crowd's
    // own position won over the transform, the agent would be back near x = -5 after the tick.
    agent->transform()->SetPosition({5, 0.2f, 3});
    scene.Tick(1.f / 60);
    EXPECT_NEAR(agent->transform()->position().x, 5, 0.05);
    EXPECT_NEAR(agent->transform()->position().z, 3, 0.05);
}

TEST_F(Navigation, ANewSurfaceReplacesTheMeshAndRemovingItLeavesNone) {
    Platform(-10, 10, 0);
    NavMeshSurface* first = Build();
    NavMeshAgent* agent = Agent({0, 0, 0});
    scene.Tick(1.f / 60);
    GameObject* other = FarSurface();
    glm::vec3 found;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1, found)) << "the old mesh is gone";
    EXPECT_TRUE(NavMesh::SamplePosition({100, 0, 0}, 1, found));
    // The far platform begins 95 units away. The agent loses its place as soon as the new mesh is
    // built, without a tick.
    EXPECT_FALSE(agent->isOnNavMesh()) << "too far from the new mesh";
    // Switching off a surface takes its mesh away only while that mesh is the scene's current one.
    // The far surface has replaced it by now, so this must leave the newer mesh alone.
    first->SetEnabled(false);
    EXPECT_TRUE(NavMesh::exists()) << "the first surface no longer owns the mesh";
    scene.DestroyImmediate(other);
    EXPECT_FALSE(NavMesh::exists());
}

TEST_F(Navigation, ASurfaceHiddenAndShownAgainBuildsItsMeshAgainAndItsAgentsWalk) {
    Platform(-10, 10, 0);
    Build();
    NavMeshAgent* agent = Agent({0, 0, 0});
    // Puts the agent under the level, so that it is hidden and shown together with the surface and
    // has to find its place on the rebuilt mesh.
    agent->transform()->SetParent(level->transform());
    scene.Tick(1.f / 60);
    ASSERT_TRUE(agent->isOnNavMesh());
    level->SetActive(false);
    EXPECT_FALSE(NavMesh::exists()) << "hidden, it leaves no mesh";
    // The surface rebuilds although buildOnStart is off, and it does so within this call: the
    // query below finds ground before the next tick.
    level->SetActive(true);
    glm::vec3 found;
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 0}, 1, found)) << "shown again, it walks again";
    scene.Tick(1.f / 60);
    EXPECT_TRUE(agent->isOnNavMesh());
    agent->SetDestination({8, 0, 0});
    Run(4.f);
    EXPECT_NEAR(agent->transform()->position().x, 8.f, 0.6f);

    // Another surface took over meanwhile: shown again, the old one leaves it alone.
    level->SetActive(false);
    // Built while the level is hidden, so the scene has a current mesh when the old surface
    // returns. The two queries at the end show that the far mesh stays and the old one is not
    // built over it.
    FarSurface();
    level->SetActive(true);
    EXPECT_TRUE(NavMesh::SamplePosition({100, 0, 0}, 1, found));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 1, found));
}

TEST_F(Navigation, AFullCrowdTurnsTheNextAgentAwayUntilAPlaceIsFree) {
    Platform(-45, 45, 0);
    Build();
    // 128 walkers on one mesh, more than the busiest benchmark's 100, all get a place.
    std::vector<NavMeshAgent*> crowd;
    // Rows hold 18 agents, 5 apart from x = -42.5 to 42.5. The integer division i / 18 picks the
    // row, 1.2 apart in z. With 128 agents the last one is in row 7 at z = 4.2, still on the
    // platform.
    for (int i = 0; i < std::max(128, NavWorld::MAX_AGENTS); ++i)
        crowd.push_back(Agent({-42.5f + 5.f * float(i % 18), 0, -4.2f + 1.2f * float(i / 18)}));
    scene.Tick(1.f / 60);
    ASSERT_EQ(std::count_if(crowd.begin(), crowd.end(), [](auto* a) { return a->isOnNavMesh(); }),
              std::max(128, NavWorld::MAX_AGENTS));

    // Started only after the crowd is filled, so the counts below cover the latecomer alone.
    test_support::LogCapture log;
    // Made by hand and not with Agent(), because the warning is searched for this object's name.
    GameObject* latecomer = scene.CreateGameObject("latecomer");
    NavMeshAgent* late = latecomer->AddComponent<NavMeshAgent>();
    scene.Tick(1.f / 60);
    EXPECT_FALSE(late->isOnNavMesh());
    EXPECT_FALSE(late->SetDestination({10, 0, 0}));
    EXPECT_FALSE(late->hasPath());
    EXPECT_EQ(late->velocity(), glm::vec3(0.f));
    // About 30 more ticks without a place: the agent must not move, and the warning must not be
    // repeated in each frame.
    Run(0.5f);
    EXPECT_EQ(late->transform()->position(), glm::vec3(0, 0, 0)) << "it stands";
    EXPECT_EQ(log.Count(spdlog::level::warn, "crowd is full"), 1);
    EXPECT_EQ(log.Count(spdlog::level::warn, "latecomer"), 1);

    // A place freed and taken again in the same frame: the latecomer keeps waiting, unannounced.
    crowd[0]->SetEnabled(false);
    // Created after the place was freed and before the next tick. Having waited longer gives the
    // latecomer no claim to it.
    NavMeshAgent* quicker = Agent({0, 0, 2.4f});
    scene.Tick(1.f / 60);
    EXPECT_TRUE(quicker->isOnNavMesh());
    EXPECT_FALSE(late->isOnNavMesh());
    EXPECT_EQ(log.Count(spdlog::level::warn, "crowd is full"), 1) << "said once";

    // The next place freed is the latecomer's, and it walks.
    crowd[1]->SetEnabled(false);
    scene.Tick(1.f / 60);
    ASSERT_TRUE(late->isOnNavMesh());
    // The destination refused earlier left no path behind, so the agent is given a new one now
    // that it has a place.
    EXPECT_TRUE(late->SetDestination({0, 0, -3}));
    Run(2);
    EXPECT_NEAR(late->transform()->position().z, -3, 0.5);
}

}  // namespace
