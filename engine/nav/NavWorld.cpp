/*
 * Keeps a scene's Detour mesh, query object and crowd, and moves the registered agents with them.
 * SetMesh replaces all three and adds the active agents again from the list that Register and
 * Unregister keep. PostUpdate lets waiting agents in, passes outside moves on to the crowd, steps
 * it, then writes positions and headings back to the transforms. An agent's _crowdIndex is its
 * place in the crowd, -1 for none, and _lastWritten tells the world's own moves from those of
 * other code.
 */
#include "engine/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {
namespace {
constexpr int MAX_PATH_POLYS = 256;
constexpr int MAX_NODES = 2048;
}  // namespace

NavWorld::NavWorld(Scene& scene) : _scene(scene) {}

NavWorld::~NavWorld() { SetMesh(nullptr, nullptr); }

const NavMeshSurface* NavWorld::owner() const { return _owner.Get(); }

NavWorld& NavWorld::Of(Scene& scene) {
    if (auto* world = scene.GetSystem<NavWorld>()) return *world;
    return *scene.AddSystem(std::make_unique<NavWorld>(scene));
}

// With a crowd its own filter is used, so searches made here and agents agree on which polygons
// can be crossed.
const dtQueryFilter& NavWorld::filter() const {
    static const dtQueryFilter defaultFilter;
    return _crowd ? *_crowd->getFilter(0) : defaultFilter;
}

void NavWorld::SetMesh(dtNavMesh* mesh, NavMeshSurface* owner) {
    // The indices refer to the crowd about to be freed, so they are reset first. Crowd and query
    // both hold the mesh pointer and are freed before it.
    for (auto& ref : _agents)
        if (NavMeshAgent* a = ref.Get()) a->_crowdIndex = -1;
    dtFreeCrowd(_crowd);
    dtFreeNavMeshQuery(_query);
    dtFreeNavMesh(_mesh);
    _crowd = nullptr;
    _query = nullptr;
    _mesh = mesh;
    ++_meshVersion;
    _owner = Ref<NavMeshSurface>(owner);
    if (!_mesh) return;
    _query = dtAllocNavMeshQuery();
    _crowd = dtAllocCrowd();
    // On failure _mesh stays set, so code that searches must test _query or _crowd rather than
    // hasMesh.
    if (dtStatusFailed(_query->init(_mesh, MAX_NODES)) || !_crowd->init(MAX_AGENTS, MAX_AGENT_RADIUS, _mesh)) {
        spdlog::error("navigation: the crowd could not be set up on the new mesh");
        dtFreeCrowd(_crowd);
        dtFreeNavMeshQuery(_query);
        _crowd = nullptr;
        _query = nullptr;
        return;
    }
    // Avoidance sampling is the crowd's main cost: a coarse adaptive pattern (5 directions, 2
    // rings, one refinement) keeps monsters apart at a fraction of the default's price.
    dtObstacleAvoidanceParams avoidance = *_crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    _crowd->setObstacleAvoidanceParams(0, &avoidance);
    for (auto& ref : _agents)
        if (NavMeshAgent* a = ref.Get(); a && a->isActiveAndEnabled()) AddToCrowd(a);
}

bool NavWorld::SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& found) const {
    if (!_query || !(maxDistance > 0.f)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(_query->findNearestPoly(&position.x, ext, &filter(), &ref, nearest)) || !ref) return false;
    const glm::vec3 p(nearest[0], nearest[1], nearest[2]);
    // The search box reaches further at its corners than maxDistance: with 1, the corner (1, 1, 1)
    // is 1.73 away. The true distance decides.
    if (glm::length(p - position) > maxDistance) return false;
    found = p;
    return true;
}

bool NavWorld::NearestTargetPolygon(const glm::vec3& target, uint64_t& polygon,
                                    glm::vec3& nearest) {
    polygon = 0;
    if (!_query) return false;
    ++_targetSearches;
    const float ext[3] = {TARGET_EXTENT_XZ, TARGET_EXTENT_Y, TARGET_EXTENT_XZ};
    dtPolyRef ref = 0;
    float found[3];
    if (dtStatusFailed(_query->findNearestPoly(&target.x, ext, &filter(), &ref, found)) || !ref)
        return false;
    polygon = ref;
    nearest = {found[0], found[1], found[2]};
    return true;
}

namespace {
// Expects `start` to lie on startRef; only the target is looked up here. findPath gives the chain
// of polygons, and findStraightPath pulls it tight into corners. On a false return the path is
// left cleared.
bool PathBetween(const dtNavMeshQuery* query, const dtQueryFilter& filter, dtPolyRef startRef,
                 const float* start, const glm::vec3& target, NavMeshPath& path) {
    path.Clear();
    const float ext[3] = {NavWorld::TARGET_EXTENT_XZ, NavWorld::TARGET_EXTENT_Y, NavWorld::TARGET_EXTENT_XZ};
    dtPolyRef endRef = 0;
    float end[3];
    if (dtStatusFailed(query->findNearestPoly(&target.x, ext, &filter, &endRef, end)) || !endRef) return false;
    dtPolyRef polys[MAX_PATH_POLYS];
    int count = 0;
    const dtStatus status = query->findPath(startRef, endRef, start, end, &filter, polys, &count, MAX_PATH_POLYS);
    if (dtStatusFailed(status) || count == 0) return false;
    // When the search ends short of endRef, the end point is moved onto the last polygon reached,
    // so the corners stop where an agent can get to.
    const bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (partial) query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    float straight[MAX_PATH_POLYS * 3];
    int corners = 0;
    query->findStraightPath(start, end, polys, count, straight, nullptr, nullptr, &corners, MAX_PATH_POLYS);
    for (int i = 0; i < corners; ++i) path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.polygons.assign(polys, polys + count);
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}
}  // namespace

bool NavWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const {
    path.Clear();
    if (!_query) return false;
    const float ext[3] = {TARGET_EXTENT_XZ, TARGET_EXTENT_Y, TARGET_EXTENT_XZ};
    dtPolyRef startRef = 0;
    float start[3];
    if (dtStatusFailed(_query->findNearestPoly(&from.x, ext, &filter(), &startRef, start)) || !startRef) return false;
    return PathBetween(_query, filter(), startRef, start, to, path);
}

// Saves CalculatePath's search for the start. The polygon must come from the current mesh, as ids
// from an older one no longer hold; 0 is refused.
bool NavWorld::PathFrom(uint64_t startPolygon, const glm::vec3& start, const glm::vec3& to,
                        NavMeshPath& path) const {
    path.Clear();
    if (!_query || !startPolygon) return false;
    return PathBetween(_query, filter(), static_cast<dtPolyRef>(startPolygon), &start.x, to, path);
}

// Without a crowd the agent just waits in the list until SetMesh adds it.
void NavWorld::Register(NavMeshAgent* agent) {
    _agents.emplace_back(agent);
    if (_crowd) AddToCrowd(agent);
}

void NavWorld::Unregister(NavMeshAgent* agent) {
    if (_crowd && agent->_crowdIndex >= 0) {
        _crowd->removeAgent(agent->_crowdIndex);
        _placeFreed = true;
    }
    agent->_crowdIndex = -1;
    agent->_turnedAway = false;
    agent->_requestFrame = 0;
    std::erase_if(_agents, [agent](const Ref<NavMeshAgent>& r) { return !r || r.Get() == agent; });
}

// Needs _query and _crowd. An agent with no polygon in reach keeps index -1, and this does not
// mark it as turned away, so AdmitWaiting is not what brings it back; the next SetMesh tries it
// again.
void NavWorld::AddToCrowd(NavMeshAgent* agent) {
    const glm::vec3 at = agent->transform()->position();
    const float ext[3] = {TARGET_EXTENT_XZ, TARGET_EXTENT_Y, TARGET_EXTENT_XZ};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(_query->findNearestPoly(&at.x, ext, &filter(), &ref, nearest)) || !ref) {
        spdlog::debug("navigation: '{}' is too far from the mesh to walk on it", agent->transform()->Path());
        return;
    }
    dtCrowdAgentParams p{};
    p.radius = std::min(agent->radius, MAX_AGENT_RADIUS);
    p.height = agent->height;
    p.maxAcceleration = agent->acceleration;
    p.maxSpeed = agent->_stopped ? 0.f : agent->speed;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.f;
    agent->_crowdIndex = _crowd->addAgent(nearest, &p);
    // The warning comes once per wait: _turnedAway stays set through later failed tries and is
    // cleared on admission or by Unregister.
    if (agent->_crowdIndex < 0) {
        if (!agent->_turnedAway)
            spdlog::warn("navigation: the crowd is full ({} agents); '{}' stands still", MAX_AGENTS,
                         agent->transform()->Path());
        agent->_turnedAway = true;
        return;
    }
    agent->_turnedAway = false;
    agent->_appliedSpeed = p.maxSpeed;
    agent->_appliedAcceleration = agent->acceleration;
    agent->_appliedRadius = agent->radius;
    agent->_appliedHeight = agent->height;
    agent->transform()->SetPosition({nearest[0], nearest[1], nearest[2]});
    // Read back rather than copied from `nearest`, so rounding in the transform does not look like
    // an outside move in PostUpdate.
    agent->_lastWritten = agent->transform()->position();
}

void NavWorld::AdmitWaiting() {
    if (!_placeFreed) return;
    // Cleared before the tries: if the crowd fills up again, the rest wait for the next departure
    // instead of trying each frame.
    _placeFreed = false;
    for (auto& ref : _agents)
        if (NavMeshAgent* a = ref.Get(); a && a->_turnedAway && a->_crowdIndex < 0 && a->isActiveAndEnabled())
            AddToCrowd(a);
}

void NavWorld::PostUpdate(Scene& scene) {
    if (!_crowd) return;
    ++_frame;
    const float dt = scene.time().deltaTime;
    // With dead references gone, the loops below use Get() without a null check.
    std::erase_if(_agents, [](const Ref<NavMeshAgent>& r) { return !r; });
    AdmitWaiting();
    for (auto& ref : _agents) {
        NavMeshAgent* a = ref.Get();
        if (a->_crowdIndex < 0) continue;
        // Code moved the object: the agent goes with it.
        const glm::vec3 p = a->transform()->position();
        const glm::vec3 d = p - a->_lastWritten;
        // The distance is squared: 1e-8 is a move of 0.0001 units, and smaller differences are
        // ignored.
        if (glm::dot(d, d) > 1e-8f) a->Warp(p);
        a->ApplyParameters();
    }
    if (dt > 0.f) _crowd->update(dt, nullptr);
    for (auto& ref : _agents) {
        NavMeshAgent* a = ref.Get();
        if (a->_crowdIndex < 0) continue;
        const dtCrowdAgent* ag = _crowd->getAgent(a->_crowdIndex);
        Transform* t = a->transform();
        const glm::vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
        t->SetPosition(at);
        a->_lastWritten = at;
        if (a->updateRotation && dt > 0.f) {
            // The 0.04 below is a squared speed, so turning starts above 0.2 units per second.
            const float vx = ag->vel[0], vz = ag->vel[2];
            // Only a real walk turns it: the slow drift of arrival and avoidance does not.
            if (vx * vx + vz * vz > 0.04f) {
                const glm::quat want = glm::angleAxis(std::atan2(vx, vz), glm::vec3(0, 1, 0));
                const glm::quat parent = t->parent() ? t->parent()->rotation() : glm::quat(1, 0, 0, 0);
                const glm::quat have = parent * t->localRotation;
                // The dot product is the cosine of half the angle; abs treats q and -q as the same
                // rotation, and min keeps rounding from taking acos past 1.
                const float angle = glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(want, have)))));
                const float step = a->angularSpeed * dt;
                // Turns by at most angularSpeed * dt degrees. With 120 per second and 0.02 s the
                // step is 2.4, so a gap of 24 is closed by a tenth. The tiny-angle case avoids
                // dividing by nearly zero.
                const glm::quat next = angle <= step || angle < 1e-3f ? want : glm::slerp(have, want, step / angle);
                t->localRotation = glm::inverse(parent) * next;
            }
        }
        // A nonzero _requestFrame marks a search still being timed; leaving all three pending
        // states ends it. Asked in frame 10 and settled in 13, it waited 3.
        if (a->_requestFrame != 0 && ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING &&
            ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE &&
            ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
            RecordWait(static_cast<int>(_frame - a->_requestFrame));
            a->_requestFrame = 0;
        }
    }
}

std::vector<int> NavWorld::TakeRequestWaits() {
    std::vector<int> out;
    // The swap empties _waits, so each wait is handed out once.
    out.swap(_waits);
    return out;
}

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& found) {
    Scene* scene = Scene::Active();
    return scene && NavWorld::Of(*scene).SamplePosition(position, maxDistance, found);
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) {
    Scene* scene = Scene::Active();
    if (!scene) {
        // Leaves PathInvalid, as NavWorld::CalculatePath does when it fails.
        path.Clear();
        return false;
    }
    return NavWorld::Of(*scene).CalculatePath(from, to, path);
}

bool NavMesh::exists() {
    Scene* scene = Scene::Active();
    return scene && NavWorld::Of(*scene).hasMesh();
}

}  // namespace engine
