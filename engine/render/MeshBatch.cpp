#include "engine/render/MeshBatch.h"

#include <glm/geometric.hpp>

#include "engine/render/ProceduralMeshes.h"

namespace engine {

void MeshBatch::Clear() {
    _vertices.clear();
    _indices.clear();
}

uint32_t MeshBatch::AddVertices(const MeshData& mesh, const glm::mat4& model,
                                const glm::mat3& normal, const glm::vec3& color, float lit) {
    const auto base = static_cast<uint32_t>(vertexCount());
    const size_t count = mesh.vertexCount();
    _vertices.reserve(_vertices.size() + count * STRIDE);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 p(model * glm::vec4(mesh.Position(i), 1.f));
        glm::vec3 n = normal * mesh.Normal(i);
        const float length = glm::length(n);
        if (length > 0.f) n /= length;
        _vertices.insert(_vertices.end(),
                         {p.x, p.y, p.z, n.x, n.y, n.z, color.r, color.g, color.b, lit});
    }
    return base;
}

void MeshBatch::Add(const MeshData& mesh, const glm::mat4& model, const glm::mat3& normal,
                    const glm::vec3& color, bool lit, bool mirrored, bool twoSided) {
    if (mesh.vertexCount() == 0 || mesh.indices.size() < 3) return;
    const uint32_t front = AddVertices(mesh, model, normal, color, lit ? 1.f : 0.f);
    AddTriangles(mesh, front, mirrored);
    if (!twoSided) return;
    // The back: the same vertices, their normals turned, the triangles wound the other way.
    const auto back = static_cast<uint32_t>(vertexCount());
    const size_t first = static_cast<size_t>(front) * STRIDE;
    const size_t floats = mesh.vertexCount() * STRIDE;
    _vertices.reserve(_vertices.size() + floats);
    for (size_t i = first; i < first + floats; ++i) {
        const size_t field = (i - first) % STRIDE;
        _vertices.push_back(field >= 3 && field < 6 ? -_vertices[i] : _vertices[i]);
    }
    AddTriangles(mesh, back, !mirrored);
}

void MeshBatch::AddTriangles(const MeshData& mesh, uint32_t base, bool reversed) {
    _indices.reserve(_indices.size() + mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = base + mesh.indices[i];
        const uint32_t b = base + mesh.indices[i + 1];
        const uint32_t c = base + mesh.indices[i + 2];
        if (reversed)
            _indices.insert(_indices.end(), {a, c, b});
        else
            _indices.insert(_indices.end(), {a, b, c});
    }
}

}  // namespace engine
