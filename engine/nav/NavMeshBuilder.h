// Builds a Detour navigation mesh with Recast from a soup of world-space triangles. The build
// settings mirror what a level designer sets on a NavMeshSurface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

class dtNavMesh;

namespace engine {

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;    // clearance kept from edges, world units
    float agentHeight = 2.f;     // headroom needed
    float agentMaxClimb = 0.4f;  // step height an agent walks up
    float agentMaxSlope = 45.f;  // degrees
    float cellSize = 0.15f;      // voxel size across; smaller is finer and slower
    float cellHeight = 0.1f;     // voxel size up
    float minRegionSize = 1.f;   // islands smaller than this (world units across) are dropped

    bool operator==(const NavMeshBuildSettings&) const = default;
};

struct NavMeshBuildResult {
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh{nullptr, nullptr};
    int polygons = 0;
    std::string error;  // empty on success
};

// Smallest cell size, and most cells across the walkable geometry (a finer grid or a larger area
// is refused with an error, never allocated).
constexpr float MIN_CELL_SIZE = 0.01f;
constexpr int MAX_GRID_CELLS = 8192;
// Farthest a walkable triangle may lie from the origin, world units.
constexpr float MAX_COORDINATE = 100000.f;
// Largest agent size (radius, height, climb; the slope in degrees) and smallest region.
constexpr float MAX_AGENT_SIZE = 1000.f;

// `triangles` holds three corners per triangle; upward faces (counter-clockwise seen from above)
// can be walked on. Settings out of the ranges above, or geometry that is not finite, give an
// error and no mesh.
NavMeshBuildResult BuildNavMesh(const std::vector<glm::vec3>& triangles,
                                const NavMeshBuildSettings& settings);

// The same in two steps, for keeping a mesh to make copies of: the Detour data a mesh is made
// from (empty bytes and the error when it cannot be built), and a mesh made from such data.
struct NavMeshData {
    std::vector<unsigned char> bytes;
    int polygons = 0;
    std::string error;  // empty on success
};
NavMeshData BuildNavMeshData(const std::vector<glm::vec3>& triangles,
                             const NavMeshBuildSettings& settings);
NavMeshBuildResult MeshFromData(const NavMeshData& data);

}  // namespace engine
