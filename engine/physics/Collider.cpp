/*
 * Passes each collider's settings to a field visitor and turns its shape into world-space
 * triangles for navigation. Enabling or disabling a collider only marks its object; PhysicsWorld
 * rebuilds the body later from the colliders active by then. Boxes, spheres and capsules all
 * become a box of 12 triangles, while a mesh hands over its own triangles.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::Fields(FieldVisitor& v) {
    v("center", center);
    v("walkable", walkable);
    v("friction", friction);
    v("bounciness", bounciness);
    v("isTrigger", isTrigger);
}

void Collider::MarkDirty() {
    if (scene()->live()) PhysicsWorld::Of(*scene()).MarkDirty(gameObject());
}

void Collider::OnEnable() {
    MarkDirty();
}
void Collider::OnDisable() {
    MarkDirty();
}

namespace {
void AppendBox(const Transform& t, const glm::vec3& center, const glm::vec3& half,
               std::vector<glm::vec3>& out) {
    glm::vec3 c[8];
    // Each bit of i picks the sign on one axis: 0 is (-x, -y, -z), 6 is (-x, +y, +z), 7 is
    // positive on all three. The face table depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                               i & 4 ? half.z : -half.z);
        c[i] = t.TransformPoint(center + corner);
    }
    // Faces wound counter-clockwise seen from outside, so the top faces point up.
    static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                    {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Both halves of a quad keep its winding: {2, 6, 7, 3} gives 2-6-7 and 2-7-3.
    for (const auto& f : faces) {
        out.insert(out.end(), {c[f[0]], c[f[1]], c[f[2]]});
        out.insert(out.end(), {c[f[0]], c[f[2]], c[f[3]]});
    }
}
}  // namespace

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("size", size);
}

void BoxCollider::AppendTriangles(std::vector<glm::vec3>& out) const {
    AppendBox(*transform(), center, glm::abs(size) * 0.5f, out);
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius);
}

void SphereCollider::AppendTriangles(std::vector<glm::vec3>& out) const {
    AppendBox(*transform(), center, glm::vec3(std::abs(radius)), out);
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius);
    v("height", height);
}

void CapsuleCollider::AppendTriangles(std::vector<glm::vec3>& out) const {
    const float r = std::abs(radius);
    // Half extents: radius 0.5 and height 2 give (0.5, 1, 0.5). A height of 0.6 still gives 0.5
    // upwards, because a capsule is never lower than its two caps.
    AppendBox(*transform(), center, glm::vec3(r, std::max(r, height * 0.5f), r), out);
}

void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("vertices", vertices);
    v("triangles", triangles);
}

void MeshCollider::AppendTriangles(std::vector<glm::vec3>& out) const {
    const int n = static_cast<int>(vertices.size());
    // An incomplete last triple is ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // One bad index drops the whole triangle, so the output stays a multiple of three points.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        out.push_back(transform()->TransformPoint(vertices[size_t(a)] + center));
        out.push_back(transform()->TransformPoint(vertices[size_t(b)] + center));
        out.push_back(transform()->TransformPoint(vertices[size_t(c)] + center));
    }
}

}  // namespace engine
