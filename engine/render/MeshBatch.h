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
//
// Given the view it will be drawn with, the batch leaves out the triangles that face away from
// the eye, which the rasteriser would cull anyway: it still pays for every vertex and triangle it
// culls, and half of a closed shape faces away. Only triangles wholly in front of the eye are
// judged; the rest are kept for the rasteriser to clip.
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

    // Empties the batch and sets the view it is drawn with: `viewProj` from world to clip space,
    // and `clockwiseFront` when the rasteriser takes clockwise triangles on screen as the front.
    // Without a view (the plain Clear), every triangle is kept.
    void Clear();
    void Clear(const glm::mat4& viewProj, bool clockwiseFront);
    // `model` places the mesh, `normal` turns its normals (the inverse transpose of model's
    // linear part); `mirrored` when model's determinant is negative; `twoSided` for a sheet.
    void Add(const MeshData& mesh, const glm::mat4& model, const glm::mat3& normal,
             const glm::vec3& color, bool lit, bool mirrored, bool twoSided);

    bool empty() const { return _indices.empty(); }
    size_t vertexCount() const { return _vertices.size() / STRIDE; }
    size_t triangleCount() const { return _indices.size() / 3; }
    size_t culledCount() const { return _culled; }  // left out as facing away since Clear
    const std::vector<float>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }

private:
    // The mesh's vertices, placed; answers the index of the first.
    uint32_t AddVertices(const MeshData& mesh, const glm::mat4& model, const glm::mat3& normal,
                         const glm::vec3& color, float lit);
    // The mesh's triangles over the vertices from `base`, turned round when `reversed`.
    void AddTriangles(const MeshData& mesh, uint32_t base, bool reversed);
    // Whether the triangle is seen from behind, by its clip-space corners.
    bool FacesAway(uint32_t a, uint32_t b, uint32_t c) const;

    std::vector<float> _vertices;
    std::vector<uint32_t> _indices;
    // With a view: each vertex's clip-space x, y and w, beside _vertices.
    bool _viewed = false;
    glm::mat4 _viewProj{1.f};
    float _frontSign = 1.f;  // the sign of a front face's screen area
    std::vector<glm::vec3> _clip;
    size_t _culled = 0;
};

}  // namespace engine
