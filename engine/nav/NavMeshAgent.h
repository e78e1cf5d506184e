// NavMeshAgent: moves its object over the navigation mesh through the scene's crowd (steering
// and local avoidance by DetourCrowd). Each frame, after Update, the crowd moves the agent and
// writes its position to the transform, turning it towards where it walks. Moving the transform
// from code teleports the agent. Disabling the component takes the agent out of the crowd.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;          // maximum speed, units per second
    float acceleration = 8.f;    // units per second squared
    float angularSpeed = 120.f;  // degrees per second the object turns towards its motion
    float radius = 0.5f;
    float height = 2.f;
    float stoppingDistance = 0.f;  // stops this far from the destination
    bool updateRotation = true;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Heads for `target` (put onto the mesh first). A target near the current one only stretches
    // the current corridor; a far one queues a search. False when the agent or the target is off
    // the mesh.
    bool SetDestination(const glm::vec3& target);
    // A path from where the agent stands, searched at once.
    bool CalculatePath(const glm::vec3& target, NavMeshPath& path) const;
    // Follows a path computed by CalculatePath (no new search). False for an invalid or stale path.
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    // Teleports onto the mesh at (or nearest to) `position`.
    bool Warp(const glm::vec3& position);

    bool isOnNavMesh() const { return _crowdIndex >= 0; }
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    glm::vec3 destination() const { return _destination; }
    glm::vec3 velocity() const;
    // Distance left along the path; 0 without one.
    float remainingDistance() const;
    bool isStopped() const { return _stopped; }
    void SetStopped(bool stopped);
    // Pushes speed, acceleration, radius and height into the crowd (called by the setters below
    // and each frame by the world when they changed).
    void SetSpeed(float value);

private:
    friend class NavWorld;
    void ApplyParameters();
    void QueueFullSearch(uint64_t polygon, const float* target);

    int _crowdIndex = -1;
    glm::vec3 _destination{0.f};
    glm::vec3 _lastWritten{0.f};
    bool _stopped = false;
    bool _hasDestination = false;
    bool _turnedAway = false;  // the crowd was full when it tried to join, and it is waiting
    uint64_t _requestFrame = 0;  // frame of the pending full search, 0 for none
    // The last destination put onto the mesh and what it gave: a monster chasing one that stands
    // still asks for the same point every frame.
    struct PlacedTarget {
        uint64_t meshVersion = 0;  // 0: none yet (a world's first mesh is version 1)
        glm::vec3 target{0.f};
        uint64_t polygon = 0;
        glm::vec3 nearest{0.f};
    } _placed;
    float _appliedSpeed = -1, _appliedAcceleration = -1, _appliedRadius = -1, _appliedHeight = -1;
};

}  // namespace engine
