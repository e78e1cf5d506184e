#include "engine/render/ProceduralMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace engine {
namespace {

constexpr float PI = 3.14159265358979f;

// Where a silhouette may stray from the true curve, in pixels: a facet's chord falls short of its
// arc by r (1 - cos(pi / n)). Measured against screenshots at 540x1170, this is where more facets
// stop showing.
constexpr float OUTLINE_TOLERANCE = 0.75f;

// Collects vertices and triangles. Triangles are wound from their vertex normals, so every
// shape below only has to get its normals right; zero-area triangles (at poles and along hard
// edges, where two rings share positions) are dropped.
class Builder {
public:
    explicit Builder(MeshData& out) : _out(out) {}

    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        const size_t at = _out.vertices.size();
        _out.vertices.resize(at + MeshData::STRIDE);
        float* v = _out.vertices.data() + at;
        v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = n.x, v[4] = n.y, v[5] = n.z, v[6] = uv.x,
        v[7] = uv.y;
        return static_cast<uint32_t>(_out.vertexCount() - 1);
    }

    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 pa = _out.Position(a), pb = _out.Position(b), pc = _out.Position(c);
        const glm::vec3 face = glm::cross(pb - pa, pc - pa);
        if (glm::dot(face, face) < 1e-14f) return;
        const glm::vec3 normals = _out.Normal(a) + _out.Normal(b) + _out.Normal(c);
        if (glm::dot(face, normals) < 0.f) std::swap(b, c);
        _out.indices.push_back(a);
        _out.indices.push_back(b);
        _out.indices.push_back(c);
    }

private:
    MeshData& _out;
};

// One ring of a surface of revolution around Y: its radius and height, and the outward normal
// in the (radius, height) plane.
struct Ring {
    float radius, y;
    glm::vec2 normal;
    float v;  // texture row
};

// Sweeps the profile round the Y axis, then stretches the result by `scale` (normals by the
// inverse, so they stay perpendicular on an ellipsoid).
void Revolve(MeshData& out, const std::vector<Ring>& profile, const glm::vec3& scale,
             int segments) {
    Builder b(out);
    const uint32_t first = static_cast<uint32_t>(out.vertexCount());
    const int columns = segments + 1;  // the seam is doubled for its texture coordinate
    for (const Ring& ring : profile) {
        for (int s = 0; s < columns; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float phi = u * 2.f * PI;
            const float c = std::cos(phi), sn = std::sin(phi);
            const glm::vec3 p(ring.radius * c, ring.y, ring.radius * sn);
            const glm::vec3 n(ring.normal.x * c, ring.normal.y, ring.normal.x * sn);
            b.Vertex(p * scale, glm::normalize(n / scale), {u, ring.v});
        }
    }
    for (size_t r = 0; r + 1 < profile.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = first + static_cast<uint32_t>(r * columns + s);
            const uint32_t c = a + static_cast<uint32_t>(columns);
            b.Triangle(a, a + 1, c + 1);
            b.Triangle(a, c + 1, c);
        }
    }
}

void BuildBox(MeshData& out, const glm::vec3& size) {
    Builder b(out);
    const glm::vec3 half = size * 0.5f;
    const glm::vec3 faces[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : faces) {
        const glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 u = glm::cross(v, n);
        uint32_t corner[4];
        const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            const glm::vec2 s = uv[i] * 2.f - 1.f;
            corner[i] = b.Vertex((n + u * s.x + v * s.y) * half, n, uv[i]);
        }
        b.Triangle(corner[0], corner[1], corner[2]);
        b.Triangle(corner[0], corner[2], corner[3]);
    }
}

void BuildSphere(MeshData& out, const glm::vec3& size, int segments) {
    const int rings = segments / 2;  // pole to pole
    std::vector<Ring> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        const float theta = t * PI;  // from the bottom pole up
        const glm::vec2 n(std::sin(theta), -std::cos(theta));
        profile.push_back({0.5f * n.x, 0.5f * n.y, n, t});
    }
    Revolve(out, profile, size, segments);
}

void BuildCapsule(MeshData& out, const glm::vec3& size, int segments) {
    const float r = size.x * 0.5f;
    const float capHeight = std::min(r, size.y * 0.5f);  // a short capsule gets flattened caps
    const float straight = size.y * 0.5f - capHeight;
    const int capRings = segments / 4;  // per hemisphere
    std::vector<Ring> profile;
    for (int cap = 0; cap < 2; ++cap) {
        const float centre = cap == 0 ? -straight : straight;
        for (int i = 0; i <= capRings; ++i) {
            // Bottom cap: from the pole to the equator; top cap: from the equator to the pole.
            const float t = static_cast<float>(i) / static_cast<float>(capRings);
            const float theta = (cap == 0 ? t : 1.f + t) * PI * 0.5f;
            const float s = std::sin(theta), c = -std::cos(theta);
            const float y = centre + capHeight * c;
            profile.push_back(
                {r * s, y, glm::normalize(glm::vec2(s / r, c / capHeight)), 0.5f + y / size.y});
        }
    }
    Revolve(out, profile, glm::vec3(1.f), segments);
}

void BuildCylinder(MeshData& out, const glm::vec3& size, int segments) {
    const std::vector<Ring> profile = {
        {0.f, -0.5f, {0, -1}, 0.f}, {0.5f, -0.5f, {0, -1}, 0.f}, {0.5f, -0.5f, {1, 0}, 0.f},
        {0.5f, 0.5f, {1, 0}, 1.f},  {0.5f, 0.5f, {0, 1}, 1.f},   {0.f, 0.5f, {0, 1}, 1.f},
    };
    Revolve(out, profile, {size.x, size.y, size.x}, segments);
}

void BuildCone(MeshData& out, const glm::vec3& size, int segments) {
    // The slope's normal on the unit cone; Revolve bends it with the stretch.
    const glm::vec2 slope = glm::normalize(glm::vec2(1.f, 0.5f));
    const std::vector<Ring> profile = {
        {0.f, -0.5f, {0, -1}, 0.f},
        {0.5f, -0.5f, {0, -1}, 0.f},
        {0.5f, -0.5f, slope, 0.f},
        {0.f, 0.5f, slope, 1.f},
    };
    Revolve(out, profile, {size.x, size.y, size.x}, segments);
}

void BuildQuad(MeshData& out, const glm::vec3& size) {
    Builder b(out);
    const glm::vec3 n(0, 0, -1);
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const uint32_t a = b.Vertex({-hx, -hy, 0}, n, {0, 0});
    const uint32_t c = b.Vertex({hx, -hy, 0}, n, {1, 0});
    const uint32_t d = b.Vertex({hx, hy, 0}, n, {1, 1});
    const uint32_t e = b.Vertex({-hx, hy, 0}, n, {0, 1});
    b.Triangle(a, c, d);
    b.Triangle(a, d, e);
}

void BuildDisk(MeshData& out, const glm::vec3& size, int segments) {
    const std::vector<Ring> profile = {{0.f, 0.f, {0, 1}, 0.5f}, {0.5f, 0.f, {0, 1}, 1.f}};
    Revolve(out, profile, {size.x, 1.f, size.x}, segments);
}

}  // namespace

bool IsFlatShape(MeshShape shape) {
    return shape == MeshShape::Quad || shape == MeshShape::Disk;
}

bool IsDrawableSize(MeshShape shape, const glm::vec3& size) {
    const auto ok = [](float v) { return std::isfinite(v) && v > 0.f; };
    switch (shape) {
        case MeshShape::Disk:
            return ok(size.x);
        case MeshShape::Quad:
            return ok(size.x) && ok(size.y);
        case MeshShape::Capsule:
        case MeshShape::Cylinder:
        case MeshShape::Cone:
            return ok(size.x) && ok(size.y);  // round: size.z is not used
        case MeshShape::Box:
        case MeshShape::Sphere:
            break;
    }
    return ok(size.x) && ok(size.y) && ok(size.z);
}

bool IsRoundShape(MeshShape shape) {
    return shape != MeshShape::Box && shape != MeshShape::Quad;
}

int SegmentsForScreenRadius(float pixels) {
    for (int n : DETAIL_LEVELS)
        if (pixels * (1.f - std::cos(PI / static_cast<float>(n))) <= OUTLINE_TOLERANCE) return n;
    return std::end(DETAIL_LEVELS)[-1];
}

int DefaultSegments(const glm::vec3& size) {
    // By size alone: small parts (eyes, pupils, horns) are many and small on screen.
    const float largest = std::max({size.x, size.y, size.z});
    return largest >= 1.f ? 28 : largest >= 0.4f ? 20 : 12;
}

float BoundingRadius(MeshShape shape, const glm::vec3& size) {
    switch (shape) {
        case MeshShape::Box:
            return 0.5f * glm::length(size);
        case MeshShape::Sphere:
            return 0.5f * std::max({size.x, size.y, size.z});
        case MeshShape::Capsule:
            return 0.5f * std::max(size.x, size.y);
        case MeshShape::Cylinder:
        case MeshShape::Cone:
            return 0.5f * glm::length(glm::vec2(size.x, size.y));
        case MeshShape::Quad:
            return 0.5f * glm::length(glm::vec2(size.x, size.y));
        case MeshShape::Disk:
            return 0.5f * size.x;
    }
    return 0.5f * glm::length(size);
}

float RoundRadius(MeshShape shape, const glm::vec3& size) {
    switch (shape) {
        case MeshShape::Box:
        case MeshShape::Quad:
            return 0.f;
        case MeshShape::Sphere:
            // Its rings follow the height as its facets follow the girth.
            return 0.5f * std::max({size.x, size.y, size.z});
        case MeshShape::Capsule:
        case MeshShape::Cylinder:
        case MeshShape::Cone:
        case MeshShape::Disk:
            break;
    }
    return 0.5f * size.x;
}

MeshData BuildShape(MeshShape shape, const glm::vec3& size, int segments) {
    MeshData out;
    if (!IsDrawableSize(shape, size)) return out;
    // A disk's height and depth are not used, whatever they hold.
    const glm::vec3 used = shape == MeshShape::Disk ? glm::vec3(size.x, 0.f, 0.f) : size;
    segments = segments <= 0 ? DefaultSegments(used) : std::max(segments, DETAIL_LEVELS[0]);
    switch (shape) {
        case MeshShape::Box:
            BuildBox(out, size);
            break;
        case MeshShape::Sphere:
            BuildSphere(out, size, segments);
            break;
        case MeshShape::Capsule:
            BuildCapsule(out, size, segments);
            break;
        case MeshShape::Cylinder:
            BuildCylinder(out, size, segments);
            break;
        case MeshShape::Cone:
            BuildCone(out, size, segments);
            break;
        case MeshShape::Quad:
            BuildQuad(out, size);
            break;
        case MeshShape::Disk:
            BuildDisk(out, size, segments);
            break;
    }
    return out;
}

}  // namespace engine
