// NavMeshCache: the last few navigation meshes built, kept by the exact walkable geometry and
// settings they were built from. A level played again, or the next one on the same map, gets a
// copy of its mesh instead of building it anew: a build takes tens of milliseconds at a level's
// start, a copy a fraction of one. A build that failed is not kept, so it is tried (and its
// error given) again. The least recently used mesh makes way for a new one.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMeshCache {
public:
    static constexpr size_t DEFAULT_CAPACITY = 4;

    explicit NavMeshCache(size_t capacity = DEFAULT_CAPACITY) : _capacity(capacity) {}
    // The one the game's surfaces share.
    static NavMeshCache& Shared();

    // A mesh for `triangles` and `settings`, as BuildNavMesh would give it.
    NavMeshBuildResult Build(const std::vector<glm::vec3>& triangles,
                             const NavMeshBuildSettings& settings);

    // Meshes built rather than copied since this cache was made.
    int builds() const { return _builds; }
    size_t size() const { return _kept.size(); }

private:
    struct Kept {
        std::vector<glm::vec3> triangles;
        NavMeshBuildSettings settings;
        NavMeshData data;
    };
    size_t _capacity;
    std::list<Kept> _kept;  // most recently used first
    int _builds = 0;
};

}  // namespace engine
