/*
 * Places meshes in the world on the CPU and appends them to shared vertex and index lists. Clear
 * sets the view before the first Add; with a view, each vertex also gets a clip position, which
 * AddTriangles uses to drop triangles seen from behind. The clip list grows in step with the
 * vertices, so one index serves both. A dropped triangle leaves its vertices in place, which keeps
 * the other indices valid.
 */
#include "engine/render/MeshBatch.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/ProceduralMeshes.h"

namespace engine {

void MeshBatch::Clear() {
    _vertices.clear();
    _indices.clear();
    _clip.clear();
    _culled = 0;
    _viewed = false;
}

void MeshBatch::Clear(const glm::mat4& viewProj, bool clockwiseFront) {
    Clear();
    _viewed = true;
    _viewProj = viewProj;
    // Counter-clockwise corners give a positive area on screen, so a clockwise front flips the
    // sign.
    _frontSign = clockwiseFront ? -1.f : 1.f;
}

uint32_t MeshBatch::AddVertices(const MeshData& mesh, const glm::mat4& model,
                                const glm::mat3& normal, const glm::vec3& color, float lit) {
    // Mesh indices start at 0 and are shifted by this: with 250 floats already stored, the new
    // mesh starts at vertex 25.
    const auto base = static_cast<uint32_t>(vertexCount());
    const size_t count = mesh.vertexCount();
    _vertices.reserve(_vertices.size() + count * STRIDE);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 p(model * glm::vec4(mesh.Position(i), 1.f));
        glm::vec3 n = normal * mesh.Normal(i);
        const float length = glm::length(n);
        // A zero normal stays zero instead of becoming NaN.
        if (length > 0.f) n /= length;
        _vertices.insert(_vertices.end(),
                         {p.x, p.y, p.z, n.x, n.y, n.z, color.r, color.g, color.b, lit});
        if (_viewed) {
            const glm::vec4 clip = _viewProj * glm::vec4(p, 1.f);
            // The third component holds w, not depth; FacesAway reads it as z.
            _clip.emplace_back(clip.x, clip.y, clip.w);
        }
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
        // Fields 3 to 5 are the normal: float 13 of the copied block is field 3 of its second
        // vertex and is negated.
        const size_t field = (i - first) % STRIDE;
        _vertices.push_back(field >= 3 && field < 6 ? -_vertices[i] : _vertices[i]);
    }
    if (_viewed) {
        _clip.reserve(_clip.size() + (back - front));
        // Turning the normals does not move the corners, so the clip positions are copied, not
        // computed again.
        for (uint32_t i = front; i < back; ++i) _clip.push_back(_clip[i]);
    }
    AddTriangles(mesh, back, !mirrored);
}

void MeshBatch::AddTriangles(const MeshData& mesh, uint32_t base, bool reversed) {
    _indices.reserve(_indices.size() + mesh.indices.size());
    // An incomplete last triple is ignored: 8 indices give two triangles.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = base + mesh.indices[i];
        const uint32_t b = base + mesh.indices[i + 1];
        const uint32_t c = base + mesh.indices[i + 2];
        // Swapping the last two corners reverses the winding.
        const uint32_t second = reversed ? c : b;
        const uint32_t third = reversed ? b : c;
        // Judged in the final order, so mirrored meshes and back sides are culled correctly.
        if (_viewed && FacesAway(a, second, third)) {
            ++_culled;
            continue;
        }
        _indices.insert(_indices.end(), {a, second, third});
    }
}

bool MeshBatch::FacesAway(uint32_t a, uint32_t b, uint32_t c) const {
    const glm::vec3& p = _clip[a];
    const glm::vec3& q = _clip[b];
    const glm::vec3& r = _clip[c];
    // Behind the eye or across it, the rasteriser clips and judges what is left.
    if (p.z <= 0.f || q.z <= 0.f || r.z <= 0.f) return false;
    // With every w positive, the determinant of the corners' (x, y, w) has the sign of the
    // triangle's area on screen. A triangle seen edge-on is left to the rasteriser: the margin
    // keeps one that rounding could turn either way.
    const float t1 = p.x * (q.y * r.z - q.z * r.y);
    const float t2 = p.y * (q.x * r.z - q.z * r.x);
    const float t3 = p.z * (q.x * r.y - q.y * r.x);
    const float area = (t1 - t2 + t3) * _frontSign;
    // Measures the margin against the terms themselves, so it holds at any scale. Corners (0,0,1),
    // (1,0,1), (0,1,1) give an area of 1 and are kept when counter-clockwise is the front; with a
    // clockwise front it is -1 and they are dropped.
    const float scale = std::abs(t1) + std::abs(t2) + std::abs(t3);
    return area < -1e-5f * scale;
}

}  // namespace engine
