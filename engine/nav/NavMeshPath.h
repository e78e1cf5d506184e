// A path on the navigation mesh: its corners (world positions from start to end) and whether it
// reaches the requested target.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class NavMeshPathStatus {
    PathComplete,  // ends at the target
    PathPartial,   // ends at the reachable point nearest the target
    PathInvalid,   // no path
};

struct NavMeshPath {
    std::vector<glm::vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    // The polygons crossed, first to last (lets an agent take the path without searching again).
    std::vector<uint64_t> polygons;

    void Clear() {
        corners.clear();
        polygons.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

}  // namespace engine
