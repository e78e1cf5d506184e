// AgentController: the thin layer between a monster and the navigation agent on its object. It
// remembers the speed to come back to after an attack or a reset, throttles destination requests
// that ask for a cool-down, snaps the monster onto the navigation mesh when it starts, and turns
// a destination into the best path the mesh allows (the whole way, or as far as it can get).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/MVBehaviour.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class AgentController : public MVBehaviour {
public:
    // The first radius searched around the object when it is put onto the mesh at start.
    static constexpr float SURFACE_SEARCH_RADIUS = 0.3f;
    // The first radius searched around an unreachable destination.
    static constexpr float DESTINATION_SEARCH_RADIUS = 0.1f;
    // Searches double their radius while it is at most this.
    static constexpr float MAX_SEARCH_RADIUS = 20.f;

    void Awake() override;
    void Start() override;
    void Update() override;

    engine::NavMeshAgent* agent() const;
    float GetSpeed() const;
    float initialSpeed() const { return _initialSpeed; }
    float cooldown() const { return _cooldown; }

    // Agent speed = `newSpeed` (and the speed to return to, with `setAsInitialSpeed`). With a
    // positive `duration`, the speed the agent had before the call comes back after that many
    // seconds; otherwise the change lasts.
    void SetSpeed(float newSpeed, bool setAsInitialSpeed = false, float duration = -1);
    void ResetSpeed();
    // Agent radius *= `rangeMultiplier`.
    void SetRange(float rangeMultiplier);
    // Puts the agent in the crowd and heads for `target`. A request with a non-zero `coolDown`
    // is dropped while the previous cool-down runs; a zero one always goes through.
    void GoTo(const glm::vec3& target, bool resetSpeed = false, float coolDown = 0);
    // Stays where it is: the destination is forgotten (the agent slows to a stop).
    void Stop();
    // Takes the agent out of the crowd.
    void Disable();
    // Moves the object to the nearest mesh point (the world origin when there is none near).
    void TpOnSurface();

    // The nearest mesh point within `distance`, doubling the radius up to MAX_SEARCH_RADIUS;
    // the zero vector, which callers read as none, when nothing was found.
    glm::vec3 FindClosestNavPoint(const glm::vec3& destination, float distance = 0.1f) const;

private:
    void SetDestination(const glm::vec3& destination);

    engine::Ref<engine::NavMeshAgent> _navMeshAgent;
    float _initialSpeed = 0;
    float _cooldown = 0;
};

}  // namespace game
