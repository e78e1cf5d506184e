// NavWorld: the scene's navigation: the active Detour mesh, its query object and the DetourCrowd
// that moves every enabled NavMeshAgent. One mesh is active at a time; a new one replaces it and
// the agents are put back onto it where they stand.
//
// The crowd starts at most 8 new path searches per update and shares 100 search iterations
// among its queue. Agents therefore never ask it for a full search when a cheap one serves:
// a target that moved a little is followed by stretching the agent's corridor (see
// NavMeshAgent::SetDestination); only a target the corridor cannot reach queues a search. How
// many frames each queued search waited is recorded (requestWaits).
//
// The crowd has MAX_AGENTS places, more than the busiest level and the navigation benchmarks
// (100 walkers) put on one mesh at once. An agent that finds the crowd full is not on the mesh
// (isOnNavMesh false, every move refused): its object stands where it is, the world says so once
// in the log, and the agent takes the next place that another agent leaves.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshPath.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavWorld final : public SceneSystem {
public:
    static constexpr int MAX_AGENTS = 128;
    static constexpr float MAX_AGENT_RADIUS = 2.f;

    explicit NavWorld(Scene& scene);
    ~NavWorld() override;

    static NavWorld& Of(Scene& scene);

    // Makes `mesh` the active mesh (nullptr: none), owned from now on.
    void SetMesh(dtNavMesh* mesh, NavMeshSurface* owner);
    bool hasMesh() const { return _mesh != nullptr; }
    const NavMeshSurface* owner() const;

    // Nearest point of the mesh within `maxDistance` of `position`.
    bool SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& found) const;
    // A path between two points, each first put onto the mesh within `extents`.
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;
    // A path from a known polygon and point on it.
    bool PathFrom(uint64_t startPolygon, const glm::vec3& start, const glm::vec3& to, NavMeshPath& path) const;

    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);

    void PostUpdate(Scene& scene) override;

    // Frames each finished full search waited, since the last call.
    std::vector<int> TakeRequestWaits();

    dtNavMesh* mesh() const { return _mesh; }
    dtNavMeshQuery* query() const { return _query; }
    dtCrowd* crowd() const { return _crowd; }
    const dtQueryFilter& filter() const;
    uint64_t frame() const { return _frame; }
    void RecordWait(int frames) { _waits.push_back(frames); }
    // Goes up each time the mesh is replaced: what was found on the old one no longer holds.
    uint64_t meshVersion() const { return _meshVersion; }

    // The polygon nearest to a destination (within the target box) and the nearest point on it;
    // false when there is none. Every call is a search (counted for tests and benchmarks).
    bool NearestTargetPolygon(const glm::vec3& target, uint64_t& polygon, glm::vec3& nearest);
    uint64_t targetSearches() const { return _targetSearches; }

    // Half extents of the box in which a target is looked for on the mesh.
    static constexpr float TARGET_EXTENT_XZ = 2.f;
    static constexpr float TARGET_EXTENT_Y = 4.f;

private:
    void AddToCrowd(NavMeshAgent* agent);
    // Agents turned away by a full crowd, tried again after a place was freed.
    void AdmitWaiting();

    Scene& _scene;
    dtNavMesh* _mesh = nullptr;
    dtNavMeshQuery* _query = nullptr;
    dtCrowd* _crowd = nullptr;
    Ref<NavMeshSurface> _owner;
    std::vector<Ref<NavMeshAgent>> _agents;
    std::vector<int> _waits;
    uint64_t _frame = 0;
    uint64_t _meshVersion = 0;
    uint64_t _targetSearches = 0;
    bool _placeFreed = false;  // an agent left the crowd since the last AdmitWaiting
};

// The active mesh of the active scene.
class NavMesh {
public:
    static bool SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& found);
    static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);
    static bool exists();
};

}  // namespace engine
