// Navigation costs: chasing agents through our NavMeshAgent layer against a raw DetourCrowd loop
// doing the same work on the same mesh, the game's own path rule, and building a map's mesh.
#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.f / 60.f;

// A typical level: four 12 x 12 platforms one after another along z, each 1 unit higher, joined
// by ramps.
void TypicalMap(Scene& scene, GameObject* root) {
    for (int i = 0; i < 4; ++i) {
        GameObject* p = scene.CreateGameObject("step", root->transform());
        // The box is 1 high, so lowering its centre by 0.5 puts the walkable top at y = i.
        // Platform 2 has its top at 2 and covers z from 34 to 46.
        p->transform()->localPosition = {0, i * 1.f - 0.5f, i * 20.f};
        auto* box = p->AddComponent<BoxCollider>();
        box->size = {12, 1, 12};
        box->walkable = true;
        if (i == 3) break;
        // Ramp from z = i*20 + 6 (height i) to z = i*20 + 14 (height i + 1).
        const float angle = std::atan2(1.f, 8.f);
        GameObject* r = scene.CreateGameObject("ramp", root->transform());
        // The extra 0.1 is half the ramp's thickness, so the top surface rather than the centre
        // line passes close to height i + 0.5 midway between the platforms.
        r->transform()->localPosition = {0, i + 0.5f - 0.1f, i * 20.f + 10};
        r->transform()->SetLocalEulerAngles({-glm::degrees(angle), 0, 0});
        auto* rb = r->AddComponent<BoxCollider>();
        // A run of 8 with a rise of 1 gives a slope of sqrt(65), about 8.06; the added 0.2 makes
        // the ends reach into the platforms so that no gap is left.
        rb->size = {4, 0.2f, std::sqrt(64.f + 1.f) + 0.2f};
        rb->walkable = true;
    }
}

// The fixed seed gives the same points on each call, so Level and the raw crowd start their agents
// from the same places. The range of 4.5 keeps them 1.5 inside the platform edges.
std::vector<glm::vec3> StartPoints(int count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xz(-4.5f, 4.5f);
    std::vector<glm::vec3> points;
    for (int i = 0; i < count; ++i) {
        // Agents go round the four platforms, so agent i + 1 mostly starts one step higher than
        // agent i. Agent 4 is back on the lowest, and agent 3, which chases it, has to come down
        // all three ramps.
        const int step = i % 4;
        points.emplace_back(xz(rng), float(step), step * 20.f + xz(rng));
    }
    return points;
}

// Agents the crowd turned away (or that are off the mesh) make the figures meaningless: an error.
bool ReportAgentsOffTheMesh(benchmark::State& state, const std::vector<NavMeshAgent*>& agents) {
    const auto off = std::count_if(agents.begin(), agents.end(), [](const NavMeshAgent* a) { return !a->isOnNavMesh(); });
    if (off == 0) return false;
    // Marks the run as failed; the caller must then return before its timing loop, which is what
    // the true result tells it.
    state.SkipWithError((std::to_string(off) + " of " + std::to_string(agents.size()) +
                         " agents are not on the mesh (a full crowd?)")
                            .c_str());
    return true;
}

// Takes a copy because it sorts. The index is q times the size, rounded down and capped at the
// last value: 50 waits at 0.99 give 49.5, so index 49, the largest.
double Percentile(std::vector<int> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Sets up map, mesh and agents in that order, since the agents need a mesh to stand on. The mesh
// is built by hand because no benchmark here ticks the scene.
struct Level {
    Scene scene;
    std::vector<NavMeshAgent*> agents;
    explicit Level(int count) {
        GameObject* root = scene.CreateGameObject("map");
        TypicalMap(scene, root);
        auto* surface = root->AddComponent<NavMeshSurface>();
        surface->buildOnStart = false;
        surface->BuildNavMesh();
        for (const glm::vec3& p : StartPoints(count)) {
            GameObject* o = scene.CreateGameObject("monster");
            o->transform()->localPosition = p;
            agents.push_back(o->AddComponent<NavMeshAgent>());
        }
        // Without a Tick the frame time has to be set by hand, to the same step the raw crowd
        // gets.
        scene.time().deltaTime = FRAME;
    }
};

// The chase rule: every agent heads for another agent's current position, every frame.
void BM_ChaseThroughNavMeshAgent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Level level(n);
    if (ReportAgentsOffTheMesh(state, level.agents)) return;
    NavWorld& world = NavWorld::Of(level.scene);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            level.agents[size_t(i)]->SetDestination(level.agents[size_t((i + 1) % n)]->transform()->position());
        world.PostUpdate(level.scene);
    }
    const auto waits = world.TakeRequestWaits();
    state.counters["searches"] = double(waits.size());
    state.counters["wait_p99_frames"] = Percentile(waits, 0.99);
    // On an empty list max_element returns the end iterator, which must not be read.
    state.counters["wait_max_frames"] = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
}
BENCHMARK(BM_ChaseThroughNavMeshAgent)->Arg(12)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

// The same work straight on DetourCrowd: the same mesh, parameters, corridor stretching and
// queued searches, positions kept in the crowd only.
void BM_ChaseRawDetourCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // The level supplies the mesh, while its own agents stay idle because its world is not updated
    // in this loop. The crowd and the query only borrow the mesh, so the level must outlive them.
    Level level(n);
    NavWorld& world = NavWorld::Of(level.scene);
    dtNavMesh* mesh = world.mesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(NavWorld::MAX_AGENTS, NavWorld::MAX_AGENT_RADIUS, mesh);
    // The same avoidance pattern as the engine's crowd.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float ext[3] = {2, 4, 2};
    std::vector<int> ids;
    for (const glm::vec3& p : StartPoints(n)) {
        dtPolyRef ref;
        float nearest[3];
        query->findNearestPoly(&p.x, ext, filter, &ref, nearest);
        // Zeroed parameters select filter 0 and avoidance pattern 0, the filter fetched and the
        // pattern changed above.
        dtCrowdAgentParams params{};
        params.radius = 0.5f;
        params.height = 2;
        params.maxAcceleration = 8;
        params.maxSpeed = 3.5f;
        params.collisionQueryRange = 6;
        params.pathOptimizationRange = 15;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        params.separationWeight = 2;
        const int id = crowd->addAgent(nearest, &params);
        if (id < 0) break;
        ids.push_back(id);
    }
    if (static_cast<int>(ids.size()) < n) {
        state.SkipWithError(("the crowd is full: it took " + std::to_string(ids.size()) + " of " +
                             std::to_string(n) + " agents")
                                .c_str());
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        return;
    }
    // requested[i] is the frame in which agent i's pending search was asked for, or 0 for none;
    // frames count from 1 so that 0 stays free.
    std::vector<int> requested(size_t(n), 0), waits;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < n; ++i) {
            const float* target = crowd->getAgent(ids[size_t((i + 1) % n)])->npos;
            dtPolyRef ref;
            float nearest[3];
            query->findNearestPoly(target, ext, filter, &ref, nearest);
            dtCrowdAgent* ag = crowd->getEditableAgent(ids[size_t(i)]);
            // A finished path is stretched to the target's new place instead of being searched
            // again. That is accepted only if the corridor's end lands within 0.01 of the wanted
            // point; otherwise the last branch asks for a new search.
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0 &&
                ag->corridor.moveTargetPosition(nearest, query, filter) &&
                dtVdist(ag->corridor.getTarget(), nearest) < 0.01f) {
                ag->targetRef = ag->corridor.getLastPoly();
                dtVcopy(ag->targetPos, ag->corridor.getTarget());
            } else if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                       ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                       ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
                // A search is still under way, so only its goal is moved; a new request every
                // frame would keep starting it over.
                ag->targetRef = ref;
                dtVcopy(ag->targetPos, nearest);
            } else {
                crowd->requestMoveTarget(ids[size_t(i)], ref, nearest);
                if (!requested[size_t(i)]) requested[size_t(i)] = frame;
            }
        }
        crowd->update(FRAME, nullptr);
        for (int i = 0; i < n; ++i) {
            const unsigned char s = crowd->getAgent(ids[size_t(i)])->targetState;
            if (requested[size_t(i)] && s != DT_CROWDAGENT_TARGET_REQUESTING &&
                s != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE && s != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
                // Waits are counted in frames: asked for in frame 10 and settled by the update of
                // frame 12 gives 2, settled in the same frame gives 0. A failed search counts too,
                // as it also leaves the pending states.
                waits.push_back(frame - requested[size_t(i)]);
                requested[size_t(i)] = 0;
            }
        }
    }
    state.counters["searches"] = double(waits.size());
    state.counters["wait_p99_frames"] = Percentile(waits, 0.99);
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}
BENCHMARK(BM_ChaseRawDetourCrowd)->Arg(12)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

// The movement rule of the monsters as written: a full path search by every agent every frame,
// handed to the agent, then the crowd update.
void BM_ChaseCalculatePathEveryFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Level level(n);
    if (ReportAgentsOffTheMesh(state, level.agents)) return;
    NavWorld& world = NavWorld::Of(level.scene);
    NavMeshPath path;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            NavMeshAgent* a = level.agents[size_t(i)];
            // An agent for which no path is found is handed nothing this frame.
            if (a->CalculatePath(level.agents[size_t((i + 1) % n)]->transform()->position(), path)) a->SetPath(path);
        }
        world.PostUpdate(level.scene);
    }
}
BENCHMARK(BM_ChaseCalculatePathEveryFrame)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_BuildNavMeshOfFourPlatforms(benchmark::State& state) {
    Scene scene;
    GameObject* root = scene.CreateGameObject("map");
    TypicalMap(scene, root);
    auto* surface = root->AddComponent<NavMeshSurface>();
    surface->buildOnStart = false;
    // Rebuilds the mesh of one surface over and over; the map is laid out once, outside the
    // timing.
    for (auto _ : state) benchmark::DoNotOptimize(surface->BuildNavMesh());
    state.counters["polygons"] = surface->polygonCount();
}
BENCHMARK(BM_BuildNavMeshOfFourPlatforms)->Unit(benchmark::kMillisecond);

}  // namespace
