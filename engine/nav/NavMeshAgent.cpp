/*
 * Drives one agent's entry in the scene's DetourCrowd. The crowd is reached through NavWorld and
 * _crowdIndex, which is negative while the agent has no entry; methods check this before touching
 * the crowd, and QueueFullSearch relies on its caller having done so. SetDestination stretches the
 * corridor or asks for a search, while SetPath installs a finished path directly. The queries
 * combine the crowd's target state with _hasDestination.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWorld.h"

namespace engine {
namespace {
// Within this distance a stretched corridor counts as reaching the new target.
constexpr float REACHED = 0.01f;
}  // namespace

// Only the tunable settings are visited; the destination, the stopped flag and the crowd state are
// not.
void NavMeshAgent::Fields(FieldVisitor& v) {
    v("speed", speed);
    v("acceleration", acceleration);
    v("angularSpeed", angularSpeed);
    v("radius", radius);
    v("height", height);
    v("stoppingDistance", stoppingDistance);
    v("updateRotation", updateRotation);
}

void NavMeshAgent::OnEnable() { NavWorld::Of(*scene()).Register(this); }
void NavMeshAgent::OnDisable() {
    NavWorld::Of(*scene()).Unregister(this);
    _hasDestination = false;
}

void NavMeshAgent::ApplyParameters() {
    NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex < 0 || !world.crowd()) return;
    float maxSpeed = _stopped ? 0.f : speed;
    // Stopping short works through the speed limit alone, so the path stays. If the remaining
    // distance grows past stoppingDistance again, the next call restores the speed.
    if (stoppingDistance > 0.f && hasPath() && remainingDistance() <= stoppingDistance) maxSpeed = 0.f;
    // Skips the crowd update when nothing changed. The applied values start at -1, so ordinary
    // non-negative settings go through on the first call.
    if (maxSpeed == _appliedSpeed && acceleration == _appliedAcceleration && radius == _appliedRadius &&
        height == _appliedHeight)
        return;
    // Starts from a copy of the current parameters, so those not set here keep their values.
    dtCrowdAgentParams p = world.crowd()->getAgent(_crowdIndex)->params;
    p.maxSpeed = maxSpeed;
    p.maxAcceleration = acceleration;
    p.radius = std::min(radius, NavWorld::MAX_AGENT_RADIUS);
    p.height = height;
    // Both ranges follow the clamped radius: 0.5 gives 6 units for collision queries and 15 for
    // path optimization.
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    // Standing still there is no velocity to choose: avoidance sampling is skipped (the crowd still
    // pushes overlapping agents apart).
    if (maxSpeed > 0.f)
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    else
        p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    world.crowd()->updateAgentParameters(_crowdIndex, &p);
    _appliedSpeed = maxSpeed;
    _appliedAcceleration = acceleration;
    // The unclamped radius is remembered, since the comparison above uses it. Storing the clamped
    // one would make an oversized agent look changed on every call.
    _appliedRadius = radius;
    _appliedHeight = height;
}

void NavMeshAgent::SetSpeed(float value) {
    speed = value;
    ApplyParameters();
}

// Stopping sets the maximum speed to zero but keeps the corridor and destination, so clearing it
// resumes the same path.
void NavMeshAgent::SetStopped(bool stopped) {
    _stopped = stopped;
    ApplyParameters();
}

void NavMeshAgent::QueueFullSearch(uint64_t polygon, const float* target) {
    NavWorld& world = NavWorld::Of(*scene());
    world.crowd()->requestMoveTarget(_crowdIndex, static_cast<dtPolyRef>(polygon), target);
    // Keeps the frame of the oldest unanswered request. Since 0 means none, a request made in
    // frame 0 is stored as 1.
    if (_requestFrame == 0) _requestFrame = world.frame() == 0 ? 1 : world.frame();
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex < 0 || !world.crowd()) return false;
    // The lookup is repeated only when the mesh version or the exact target changes. A zero
    // polygon is remembered too, so a target that gave none is refused without another search.
    if (_placed.meshVersion != world.meshVersion() || _placed.target != target) {
        _placed.meshVersion = world.meshVersion();
        _placed.target = target;
        world.NearestTargetPolygon(target, _placed.polygon, _placed.nearest);
    }
    if (!_placed.polygon) return false;
    const dtPolyRef ref = static_cast<dtPolyRef>(_placed.polygon);
    const float nearest[3] = {_placed.nearest.x, _placed.nearest.y, _placed.nearest.z};
    // destination() therefore reports the point on the mesh, which can differ from the requested
    // target.
    _destination = _placed.nearest;
    _hasDestination = true;

    dtCrowdAgent* ag = world.crowd()->getEditableAgent(_crowdIndex);
    switch (ag->targetState) {
        // moveTargetPosition slides along the surface and can succeed yet stop at a wall, so the
        // distance is checked as well: ending 0.5 short exceeds REACHED and leads to a full
        // search.
        case DT_CROWDAGENT_TARGET_VALID:
            // Stretch the corridor towards the new target; only if that cannot get there, search.
            if (ag->corridor.getPathCount() > 0 &&
                ag->corridor.moveTargetPosition(nearest, world.query(), &world.filter()) &&
                dtVdist(ag->corridor.getTarget(), nearest) < REACHED) {
                // The crowd's own record of the target must match the stretched corridor; the
                // state is already valid and stays so.
                ag->targetRef = ag->corridor.getLastPoly();
                dtVcopy(ag->targetPos, ag->corridor.getTarget());
                return true;
            }
            QueueFullSearch(ref, nearest);
            return true;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            // A search is under way: point it at the new target without losing its place in the
            // queue. When it ends at the old target the corridor is stretched from there.
            ag->targetRef = ref;
            dtVcopy(ag->targetPos, nearest);
            return true;
        // Without a usable target, for example after ResetPath or a failed search, there is no
        // corridor to stretch.
        default:
            QueueFullSearch(ref, nearest);
            return true;
    }
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) const {
    const NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex < 0 || !world.crowd()) {
        path.Clear();
        return false;
    }
    const dtCrowdAgent* ag = world.crowd()->getAgent(_crowdIndex);
    const glm::vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
    // The search starts from the corridor's first polygon, the same one SetPath later compares
    // with to tell whether the path is stale.
    return world.PathFrom(ag->corridor.getFirstPoly(), at, target, path);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex < 0 || !world.crowd() || path.status == NavMeshPathStatus::PathInvalid ||
        path.polygons.empty() || path.corners.empty())
        return false;
    dtCrowdAgent* ag = world.crowd()->getEditableAgent(_crowdIndex);
    // A path from another polygon than the agent's own is stale.
    if (static_cast<dtPolyRef>(path.polygons.front()) != ag->corridor.getFirstPoly()) return false;
    std::vector<dtPolyRef> polys(path.polygons.begin(), path.polygons.end());
    const glm::vec3 end = path.corners.back();
    ag->corridor.setCorridor(&end.x, polys.data(), static_cast<int>(polys.size()));
    ag->partial = path.status == NavMeshPathStatus::PathPartial;
    ag->targetRef = polys.back();
    dtVcopy(ag->targetPos, &end.x);
    // Lets go of any search still queued, so its late result cannot replace this path, and clears
    // the pending replan. The state can then be valid at once.
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    _destination = end;
    _hasDestination = true;
    _requestFrame = 0;
    return true;
}

// destination() keeps returning the old point afterwards; hasPath() is what turns false.
void NavMeshAgent::ResetPath() {
    NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex >= 0 && world.crowd()) world.crowd()->resetMoveTarget(_crowdIndex);
    _hasDestination = false;
    _requestFrame = 0;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    NavWorld& world = NavWorld::Of(*scene());
    if (!world.crowd() || !isActiveAndEnabled()) return false;
    const float ext[3] = {NavWorld::TARGET_EXTENT_XZ, NavWorld::TARGET_EXTENT_Y, NavWorld::TARGET_EXTENT_XZ};
    dtPolyRef ref = 0;
    float nearest[3];
    // findNearestPoly can succeed without finding a polygon, so the reference is tested too. On
    // failure the agent has not been moved and keeps its path.
    if (dtStatusFailed(world.query()->findNearestPoly(&position.x, ext, &world.filter(), &ref, nearest)) || !ref)
        return false;
    // Leaving the crowd before the move and joining after it gives the agent a fresh entry at the
    // new place, without its old corridor.
    world.Unregister(this);
    transform()->SetPosition({nearest[0], nearest[1], nearest[2]});
    world.Register(this);
    _hasDestination = false;
    // Joining can fail, for instance when the crowd is full; the object has moved by then even
    // though the result is false.
    return _crowdIndex >= 0;
}

bool NavMeshAgent::hasPath() const {
    const NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex < 0 || !world.crowd() || !_hasDestination) return false;
    // False while a search is running, even though a destination is set.
    return world.crowd()->getAgent(_crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
    const NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex < 0 || !world.crowd()) return false;
    const unsigned char s = world.crowd()->getAgent(_crowdIndex)->targetState;
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    const NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex < 0 || !world.crowd()) return NavMeshPathStatus::PathInvalid;
    const dtCrowdAgent* ag = world.crowd()->getAgent(_crowdIndex);
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE)
        return NavMeshPathStatus::PathInvalid;
    // While a search is pending this reflects the crowd's current partial flag, so pathPending()
    // should be read first.
    return ag->partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

glm::vec3 NavMeshAgent::velocity() const {
    const NavWorld& world = NavWorld::Of(*scene());
    if (_crowdIndex < 0 || !world.crowd()) return glm::vec3(0.f);
    const float* v = world.crowd()->getAgent(_crowdIndex)->vel;
    return {v[0], v[1], v[2]};
}

// The result is also 0 while a search is pending, so 0 alone does not mean arrival.
float NavMeshAgent::remainingDistance() const {
    const NavWorld& world = NavWorld::Of(*scene());
    if (!hasPath()) return 0.f;
    const dtCrowdAgent* ag = world.crowd()->getAgent(_crowdIndex);
    // The corners the crowd is steering by; the path beyond them runs straight to the target.
    float distance = 0.f;
    const float* from = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        distance += dtVdist(from, &ag->cornerVerts[i * 3]);
        from = &ag->cornerVerts[i * 3];
    }
    // Agent at (0, 0, 0), corners (3, 0, 0) and (3, 0, 4), target (3, 0, 9): 3 + 4 + 5 = 12. When
    // the last corner is the target this adds 0, and with no corners it is the straight line from
    // the agent.
    return distance + dtVdist(from, ag->corridor.getTarget());
}

}  // namespace engine
