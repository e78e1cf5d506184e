// MeshBatch: many opaque meshes gathered into one list of world-space vertices, so the world
// renderer draws all of them with one call. The software rasteriser we run on pays for every draw
// call about as much as for a few hundred small triangles, whatever their size, and a level is
// hundreds of small shapes.
//
// Each vertex carries what a draw's uniforms carried before: its colour and whether it is lit.
// A mesh whose matrix mirrors it has its triangles turned round as they are added, and a sheet
// seen from both sides is added twice, once facing each way with its normals turned to match, so
// the whole batch shares one winding and back faces can be culled. Triangles keep the order they
// were added in, so a later surface exactly on an earlier one still wins the depth test (LEQUAL)
// as it did drawn on its own. Nothing here touches OpenGL.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct MeshData;

class MeshBatch {
public:
    // Position (3), unit normal (3), colour (3), lit (1: 0 or 1).
    static constexpr int STRIDE = 10;

    void Clear();
    // `model` places the mesh, `normal` turns its normals (the inverse transpose of model's
    // linear part); `mirrored` when model's determinant is negative; `twoSided` for a sheet.
    void Add(const MeshData& mesh, const glm::mat4& model, const glm::mat3& normal,
             const glm::vec3& color, bool lit, bool mirrored, bool twoSided);

    bool empty() const { return _indices.empty(); }
    size_t vertexCount() const { return _vertices.size() / STRIDE; }
    size_t triangleCount() const { return _indices.size() / 3; }
    const std::vector<float>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }

private:
    // The mesh's vertices, placed; answers the index of the first.
    uint32_t AddVertices(const MeshData& mesh, const glm::mat4& model, const glm::mat3& normal,
                         const glm::vec3& color, float lit);
    // The mesh's triangles over the vertices from `base`, turned round when `reversed`.
    void AddTriangles(const MeshData& mesh, uint32_t base, bool reversed);

    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
};

}  // namespace engine
