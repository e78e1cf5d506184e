/*
 * Turns a requested position into movement of the NavMeshAgent on the same object. GoTo switches
 * the agent on, applies the cool-down and hands over to SetDestination, which first re-aims a
 * running path, then calculates a new one, and falls back to the nearest mesh point. Start snaps
 * the object onto the mesh and records the agent's speed at that moment as the one ResetSpeed
 * returns to.
 */
#include "game/monsters/AgentController.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavWorld.h"

namespace game {

void AgentController::Awake() {
    MVBehaviour::Awake();
    _navMeshAgent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    if (!_navMeshAgent)
        spdlog::error("{}: AgentController needs a NavMeshAgent on the same object",
                      gameObject()->name);
}

void AgentController::Start() {
    TpOnSurface();
    _initialSpeed = GetSpeed();
}

void AgentController::Update() {
    if (_cooldown > 0) _cooldown -= time().deltaTime;
}

engine::NavMeshAgent* AgentController::agent() const {
    return _navMeshAgent.Get();
}

float AgentController::GetSpeed() const {
    const engine::NavMeshAgent* a = agent();
    return a ? a->speed : 0.f;
}

void AgentController::SetSpeed(float newSpeed, bool setAsInitialSpeed, float duration) {
    engine::NavMeshAgent* a = agent();
    if (!a) return;
    // Read before the change, for the timed return: at speed 3, SetSpeed(1, false, 2) gives 1 for
    // two seconds, then 3 again.
    const float actualSpeed = a->speed;
    a->SetSpeed(newSpeed);
    if (setAsInitialSpeed) _initialSpeed = newSpeed;
    if (duration > 0) {
        InvokeCallback(duration, [this, actualSpeed, setAsInitialSpeed] {
            // The agent is fetched again because it may be gone by the time the callback runs.
            if (engine::NavMeshAgent* later = agent()) later->SetSpeed(actualSpeed);
            if (setAsInitialSpeed) _initialSpeed = actualSpeed;
        });
    }
}

void AgentController::ResetSpeed() {
    if (engine::NavMeshAgent* a = agent()) a->SetSpeed(_initialSpeed);
}

void AgentController::SetRange(float rangeMultiplier) {
    if (engine::NavMeshAgent* a = agent()) a->radius *= rangeMultiplier;
}

void AgentController::GoTo(const glm::vec3& target, bool resetSpeed, float coolDown) {
    engine::NavMeshAgent* a = agent();
    if (!a) return;
    // Undoes an earlier Disable, and comes before the cool-down test, so even a dropped request
    // puts the agent back on.
    a->SetEnabled(true);
    if (resetSpeed) a->SetSpeed(_initialSpeed);
    // After a request with 0.5, another with 0.5 is dropped until that time has run out. A request
    // with 0 passes and also clears the running cool-down.
    if (coolDown == 0 || _cooldown <= 0) {
        _cooldown = coolDown;
        SetDestination(target);
    }
}

void AgentController::Stop() {
    if (engine::NavMeshAgent* a = agent()) a->ResetPath();
}

void AgentController::Disable() {
    if (engine::NavMeshAgent* a = agent()) a->SetEnabled(false);
}

void AgentController::TpOnSurface() {
    transform()->SetPosition(FindClosestNavPoint(transform()->position(), SURFACE_SEARCH_RADIUS));
}

glm::vec3 AgentController::FindClosestNavPoint(const glm::vec3& destination, float distance) const {
    // A loop rather than the recursion it stands for; radii 0.1, 0.2, ... 25.6 from 0.1.
    if (!(distance > 0)) return glm::vec3(0.f);
    // The limit is tested after each search, so the last radius may exceed it: from 0.3 the radii
    // run 0.3, 0.6 and so on to 19.2 and 38.4. The guard above is needed because doubling 0 would
    // never reach the limit.
    for (;;) {
        glm::vec3 found(0.f);
        if (engine::NavMesh::SamplePosition(destination, distance, found)) return found;
        if (distance > MAX_SEARCH_RADIUS) return glm::vec3(0.f);
        distance *= 2;
    }
}

void AgentController::SetDestination(const glm::vec3& destination) {
    engine::NavMeshAgent* a = agent();
    if (!a) return;
    // On its way already: the agent is re-aimed inside the crowd (its corridor stretched when the
    // destination moved a little, a search queued otherwise) instead of a new search each frame.
    if (a->hasPath() && a->SetDestination(destination)) return;
    // Drops the old path first, so that an invalid result below leaves the agent without a goal
    // instead of walking to the previous one.
    a->ResetPath();
    engine::NavMeshPath path;
    if (a->CalculatePath(destination, path)) {
        switch (path.status) {
            case engine::NavMeshPathStatus::PathComplete:
                a->SetPath(path);
                break;
            case engine::NavMeshPathStatus::PathPartial:
                // Walks as far towards the destination as the mesh allows.
                if (!path.corners.empty()) a->SetDestination(path.corners.back());
                break;
            case engine::NavMeshPathStatus::PathInvalid:
                break;
        }
        return;
    }
    // Reached only when no path could be calculated; if the search finds nothing either, the agent
    // stays without a destination.
    const glm::vec3 p = FindClosestNavPoint(destination, DESTINATION_SEARCH_RADIUS);
    if (p != glm::vec3(0.f)) a->SetDestination(p);
}

}  // namespace game
