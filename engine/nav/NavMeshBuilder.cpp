/*
 * Turns a triangle soup into the bytes of a one-tile Detour mesh, and such bytes into a dtNavMesh.
 * BuildNavMeshData checks settings and extent first, then takes the geometry through voxels,
 * regions, contours and polygons to Detour's packed format; each stage reads the result of the one
 * before, so the order is fixed. The first failure returns with `error` set and `bytes` empty.
 * MeshFromData works on a private copy of the bytes, so one NavMeshData can yield several
 * independent meshes.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <glm/common.hpp>
#include <glm/gtx/component_wise.hpp>

namespace engine {
namespace {

// Frees a Recast object with its own free function on whichever return leaves the scope. Copying
// is deleted because two owners would free the same pointer twice.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* x) : p(x) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() { return p; }
    T& operator*() { return *p; }
};

std::string Format(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

}  // namespace

NavMeshBuildResult BuildNavMesh(const std::vector<glm::vec3>& triangles,
                                const NavMeshBuildSettings& settings) {
    return MeshFromData(BuildNavMeshData(triangles, settings));
}

NavMeshBuildResult MeshFromData(const NavMeshData& data) {
    NavMeshBuildResult result;
    // The default deleter is a null function pointer, so the real one goes in before anything can
    // return; reset(nav) below keeps it.
    result.mesh = {nullptr, dtFreeNavMesh};
    if (!data.error.empty() || data.bytes.empty()) {
        result.error = data.error.empty() ? "no mesh data" : data.error;
        return result;
    }
    // The mesh owns and frees its own copy.
    const int size = static_cast<int>(data.bytes.size());
    // DT_TILE_FREE_DATA lets Detour release the tile with dtFree, so the bytes must come from
    // dtAlloc, not from the vector.
    auto* copy = static_cast<unsigned char*>(dtAlloc(data.bytes.size(), DT_ALLOC_PERM));
    dtNavMesh* nav = copy ? dtAllocNavMesh() : nullptr;
    if (copy) std::memcpy(copy, data.bytes.data(), data.bytes.size());
    if (!nav || dtStatusFailed(nav->init(copy, size, DT_TILE_FREE_DATA))) {
        dtFree(copy);
        dtFreeNavMesh(nav);
        result.error = "Detour could not initialise the mesh";
        return result;
    }
    result.mesh.reset(nav);
    result.polygons = data.polygons;
    return result;
}

NavMeshData BuildNavMeshData(const std::vector<glm::vec3>& triangles,
                             const NavMeshBuildSettings& s) {
    NavMeshData result;
    const int triCount = static_cast<int>(triangles.size() / 3);
    if (triCount == 0) {
        result.error = "no walkable geometry";
        return result;
    }
    // Settings and geometry come from content: every size Recast turns into a count of cells must
    // be a positive, finite number, and the grid must stay of a size that can be allocated.
    const float sizes[] = {s.cellSize, s.cellHeight};
    // Written as a negated >= so that NaN, which fails the comparison, is refused too.
    for (float v : sizes)
        if (!(v >= MIN_CELL_SIZE && std::isfinite(v))) {
            result.error = "cell sizes must be at least " + Format(MIN_CELL_SIZE);
            return result;
        }
    const float others[] = {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                            s.minRegionSize};
    for (float v : others)
        if (!(v >= 0.f && v <= MAX_AGENT_SIZE)) {
            result.error = "agent sizes and the smallest region must lie in [0, " +
                           Format(MAX_AGENT_SIZE) + "]";
            return result;
        }
    glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& v : triangles) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    // Far from the origin a float cannot tell cells apart, and the grid would collapse.
    const float farthest = std::max(glm::compMax(glm::abs(low)), glm::compMax(glm::abs(high)));
    // Near 100000 neighbouring floats are about 0.008 apart, just under the smallest cell of 0.01.
    if (!(farthest <= MAX_COORDINATE)) {
        result.error = "the walkable geometry lies farther than " + Format(MAX_COORDINATE) +
                       " from the origin";
        return result;
    }
    // Divided as floats so that a huge ratio is refused before anything is cast to int. 30 units
    // at a cell size of 0.15 make 200 cells. The height has no lower bound, since flat ground is
    // valid.
    const float wide = (high.x - low.x) / s.cellSize, deep = (high.z - low.z) / s.cellSize;
    const float up = (high.y - low.y) / s.cellHeight;
    const float cells = float(MAX_GRID_CELLS);
    if (!(wide >= 1.f && deep >= 1.f)) {
        result.error = "the walkable geometry is less than one cell across";
        return result;
    }
    if (!(wide <= cells && deep <= cells && up <= cells)) {
        result.error = "the walkable geometry spans more than " + std::to_string(MAX_GRID_CELLS) +
                       " cells across or up";
        return result;
    }
    std::vector<float> verts;
    verts.reserve(triangles.size() * 3);
    for (const glm::vec3& v : triangles) verts.insert(verts.end(), {v.x, v.y, v.z});
    std::vector<int> tris(static_cast<size_t>(triCount) * 3);
    // Corners are not shared: triangle n uses vertices 3n, 3n + 1 and 3n + 2.
    for (size_t i = 0; i < tris.size(); ++i) tris[i] = static_cast<int>(i);
    const int vertCount = static_cast<int>(triangles.size());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast counts in cells. Height and radius round up so the clearance does not fall short,
    // climb rounds down so no higher step is allowed: a radius of 0.5 at cell size 0.15 is 3.33,
    // so 4 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Recast compares a region's area in cells, so the width is cut to whole cells and squared: 1
    // unit at cell size 0.15 is 6.67, so 6, which makes 36 cells.
    const int minRegion = static_cast<int>(s.minRegionSize / cfg.cs);
    cfg.minRegionArea = minRegion * minRegion;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most vertices per polygon Detour accepts.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), vertCount, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch)) {
        result.error = "cannot allocate the height field";
        return result;
    }
    // Zero means unwalkable. rcMarkWalkableTriangles sets only the triangles within the slope
    // limit, and the steep ones are still rasterised, as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(triCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertCount, tris.data(),
                            triCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertCount, tris.data(), areas.data(), triCount,
                              *hf, cfg.walkableClimb)) {
        result.error = "rasterising failed";
        return result;
    }
    // The filters only change which spans count as walkable, and rcBuildCompactHeightfield keeps
    // walkable spans alone, so they must come before it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    // Erosion pulls the area in by the agent radius, so later queries can treat an agent as a
    // point. It must precede the distance field, from which rcBuildRegions grows its regions; ||
    // stops the chain at the first failure.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        result.error = "region building failed";
        return result;
    }
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) ||
        !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *dmesh)) {
        result.error = "polygon mesh building failed";
        return result;
    }
    if (pmesh->npolys == 0) {
        result.error = "nothing walkable remained (too small, too steep or too low)";
        return result;
    }
    for (int i = 0; i < pmesh->npolys; ++i) {
        // The flag is taken from the area before the area is rewritten. Detour's default filter
        // passes a polygon only if it has a flag bit set, so walkable ones need a nonzero value.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof params);
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        result.error = "Detour refused the mesh data";
        return result;
    }
    result.bytes.assign(data, data + size);
    dtFree(data);
    result.polygons = pmesh->npolys;
    return result;
}

}  // namespace engine
