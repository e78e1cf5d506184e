// ProceduralMeshes: the vertex data of the seven MeshRenderer shapes, built on the CPU for one
// `size` (full extents, see MeshRenderer.h for each shape's convention). Sizes are baked into
// the vertices rather than scaled by the model matrix because a capsule's caps must stay round
// whatever its height. Nothing here touches OpenGL, so the geometry is testable headless; the
// world renderer uploads each result once and keeps it by shape and size.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/graphics/MeshRenderer.h"

namespace engine {

struct MeshData {
    // Interleaved: position (3), outward unit normal (3), texture coordinate (2).
    static constexpr int STRIDE = 8;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;  // counter-clockwise triangles seen from outside

    size_t vertexCount() const { return vertices.size() / STRIDE; }
    glm::vec3 Position(size_t i) const {
        return {vertices[i * STRIDE], vertices[i * STRIDE + 1], vertices[i * STRIDE + 2]};
    }
    glm::vec3 Normal(size_t i) const {
        return {vertices[i * STRIDE + 3], vertices[i * STRIDE + 4], vertices[i * STRIDE + 5]};
    }
};

// Whether the shape is a single sheet seen from both sides (Quad, Disk) rather than closed.
bool IsFlatShape(MeshShape shape);

// Whether `size` can be drawn for the shape: the extents the shape uses are positive and finite.
// MeshRenderer reports a bad size when it wakes; the renderer then skips it instead of building
// a degenerate mesh.
bool IsDrawableSize(MeshShape shape, const glm::vec3& size);

// The shape's vertices for `size`; empty when the size is not drawable.
MeshData BuildShape(MeshShape shape, const glm::vec3& size);

}  // namespace engine
