// NavMeshSurface: builds the navigation mesh from the walkable colliders at or below its object,
// at its start and whenever BuildNavMesh is called, and makes it the scene's active mesh.
// Disabling or destroying the surface that owns the active mesh leaves the scene with none;
// enabled again while the scene still has none (a level hidden behind a stage and shown again),
// it builds its mesh again, and the agents standing on it walk once more.
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class NavMeshSurface final : public Component {
public:
    NavMeshBuildSettings settings;
    bool buildOnStart = true;

    void Fields(FieldVisitor& v) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Builds and activates the mesh; false (and a log line) when nothing walkable was found.
    bool BuildNavMesh();
    int polygonCount() const { return _polygons; }

private:
    int _polygons = 0;
    bool _ownedWhenDisabled = false;
};

}  // namespace engine
