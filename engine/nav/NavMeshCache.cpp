/*
 * Finds a request by linear search and answers hits and misses alike through MeshFromData, so
 * callers own their mesh and the cache holds only bytes.
 */
#include "engine/nav/NavMeshCache.h"

namespace engine {

NavMeshCache& NavMeshCache::Shared() {
    static NavMeshCache cache;
    return cache;
}

NavMeshBuildResult NavMeshCache::Build(const std::vector<glm::vec3>& triangles,
                                       const NavMeshBuildSettings& settings) {
    for (auto it = _kept.begin(); it != _kept.end(); ++it)
        if (it->settings == settings && it->triangles == triangles) {
            // splice relinks the node without copying it, which keeps the least recently used
            // entry at the back.
            _kept.splice(_kept.begin(), _kept, it);
            return MeshFromData(_kept.front().data);
        }
    ++_builds;
    NavMeshData data = BuildNavMeshData(triangles, settings);
    NavMeshBuildResult result = MeshFromData(data);
    if (!result.mesh || _capacity == 0) return result;
    _kept.push_front({triangles, settings, std::move(data)});
    if (_kept.size() > _capacity) _kept.pop_back();
    return result;
}

}  // namespace engine
