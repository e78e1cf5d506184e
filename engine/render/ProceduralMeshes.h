// ProceduralMeshes: the vertex data of the seven MeshRenderer shapes, built on the CPU for one
// `size` (full extents, see MeshRenderer.h for each shape's convention). Sizes are baked into
// the vertices rather than scaled by the model matrix because a capsule's caps must stay round
// whatever its height. Nothing here touches OpenGL, so the geometry is testable headless; the
// world renderer uploads each result once and keeps it by shape, size and detail.
//
// Round shapes (Sphere, Capsule, Cylinder, Cone, Disk) come in a few levels of detail: the number
// of facets around the axis. The renderer picks one from how large the shape's round part is on
// screen, so a far tree or a small eye costs a few dozen triangles and a body near the eye stays
// smooth.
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

// Whether the shape is a surface of revolution, built with a number of facets around its axis.
bool IsRoundShape(MeshShape shape);

// The detail levels of a round shape, coarsest first: facets around the axis. Each is a multiple
// of four, so a capsule's caps and a sphere's rings divide evenly.
inline constexpr int DETAIL_LEVELS[] = {8, 12, 16, 24, 32};
// The facets for a round shape whose round part has a radius of `pixels` on screen: the fewest
// that keep its outline within a pixel of the true curve.
int SegmentsForScreenRadius(float pixels);
// The facets a round shape of `size` gets when nothing is known of how large it is seen (its
// unused extents zero).
int DefaultSegments(const glm::vec3& size);

// The radius of the sphere about the shape's centre that holds all of it.
float BoundingRadius(MeshShape shape, const glm::vec3& size);
// The radius of the shape's round part (what its facets go round), in local units; 0 for a shape
// that is not round.
float RoundRadius(MeshShape shape, const glm::vec3& size);

// The shape's vertices for `size`, round shapes with `segments` facets around the axis (at least
// the coarsest level; 0: DefaultSegments); empty when the size is not drawable.
MeshData BuildShape(MeshShape shape, const glm::vec3& size, int segments = 0);

}  // namespace engine
