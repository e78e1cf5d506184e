/*
 * Collects triangles from the walkable colliders at or below an object, gets a mesh for them from
 * the shared cache and hands it to the scene's NavWorld, which owns it from then on. Start makes
 * the first build. OnDisable notes whether this surface owned the active mesh, and OnEnable builds
 * again only when it did and no other surface owns one by now.
 */
#include "engine/nav/NavMeshSurface.h"

#include <DetourNavMesh.h>

#include <chrono>

#include <spdlog/spdlog.h>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"

namespace engine {

void NavMeshSurface::Fields(FieldVisitor& v) {
    v("agentRadius", settings.agentRadius, Between(0, MAX_AGENT_SIZE));
    v("agentHeight", settings.agentHeight, Between(0, MAX_AGENT_SIZE));
    v("agentMaxClimb", settings.agentMaxClimb, Between(0, MAX_AGENT_SIZE));
    v("agentMaxSlope", settings.agentMaxSlope, Between(0, 90));
    v("cellSize", settings.cellSize, Between(MIN_CELL_SIZE, 10));
    v("cellHeight", settings.cellHeight, Between(MIN_CELL_SIZE, 10));
    v("minRegionSize", settings.minRegionSize, Between(0, MAX_AGENT_SIZE));
    v("buildOnStart", buildOnStart);
}

void NavMeshSurface::Start() {
    if (buildOnStart) BuildNavMesh();
}

// The first enabling returns at once because the flag is still false; that build belongs to Start.
void NavMeshSurface::OnEnable() {
    if (!_ownedWhenDisabled) return;
    _ownedWhenDisabled = false;
    if (!NavWorld::Of(*scene()).owner()) BuildNavMesh();
}

void NavMeshSurface::OnDisable() {
    NavWorld& world = NavWorld::Of(*scene());
    _ownedWhenDisabled = world.owner() == this;
    if (_ownedWhenDisabled) world.SetMesh(nullptr, nullptr);
}

bool NavMeshSurface::BuildNavMesh() {
    std::vector<glm::vec3> triangles;
    // Colliders switched on up to this object: while this object is being shown again, its
    // children are not active yet, though they are about to be.
    const auto shown = [this](const GameObject* o) {
        // Climbs from the collider's object and fails on the first one switched off below the
        // surface's object, which is itself not tested.
        for (; o && o != gameObject();
             o = o->transform()->parent() ? o->transform()->parent()->gameObject() : nullptr)
            if (!o->activeSelf()) return false;
        return true;
    };
    for (Collider* c : gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->walkable && !c->isTrigger && c->enabled() && shown(c->gameObject()))
            c->AppendTriangles(triangles);
    const auto started = std::chrono::steady_clock::now();
    NavMeshBuildResult result = NavMeshCache::Shared().Build(triangles, settings);
    // Failure returns before SetMesh, so a mesh that was active stays active and the old polygon
    // count is kept.
    if (!result.mesh) {
        spdlog::error("navigation mesh of '{}' not built: {}", transform()->Path(), result.error);
        return false;
    }
    _polygons = result.polygons;
    spdlog::debug(
        "navigation mesh of '{}': {} polygons in {:.1f} ms", transform()->Path(), _polygons,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count());
    // release() gives up the pointer without running its deleter, since the world now owns the
    // mesh.
    NavWorld::Of(*scene()).SetMesh(result.mesh.release(), this);
    return true;
}

}  // namespace engine
