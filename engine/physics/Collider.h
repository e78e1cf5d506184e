// Colliders: the shapes an object has in the physics world. Several may sit on one object; with
// a Rigidbody on the same object they form that body's shape, without one they are static
// geometry (platforms, walls). A collider marked `walkable` also feeds the navigation mesh.
// Sizes are in the object's local units: the object's world scale applies on top.
//
// A trigger is seen by ray casts and overlaps but touches nothing: no contacts, no pushes, no
// part of the navigation mesh. It serves as a query volume (a target drawn larger than the body
// that moves it). On an object that also has solid colliders, its triggers are left out of the
// body: put a trigger on an object of its own.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class Collider : public Component {
public:
    glm::vec3 center{0.f};  // offset of the shape from the object's origin, local units
    bool walkable = false;  // part of the ground that navigation meshes are built from
    float friction = 0.5f;
    float bounciness = 0.f;
    bool isTrigger = false;  // queries only: see the header's opening paragraph

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // World-space triangles approximating the shape (for navigation mesh building).
    virtual void AppendTriangles(std::vector<glm::vec3>& out) const = 0;

protected:
    void MarkDirty();
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.f};
    void Fields(FieldVisitor& v) override;
    void AppendTriangles(std::vector<glm::vec3>& out) const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    void Fields(FieldVisitor& v) override;
    void AppendTriangles(std::vector<glm::vec3>& out) const override;
};

// A capsule standing along the object's local Y axis; `height` includes both caps.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    void Fields(FieldVisitor& v) override;
    void AppendTriangles(std::vector<glm::vec3>& out) const override;
};

// A triangle mesh for static ground of any shape. On a dynamic body it acts as its convex hull.
class MeshCollider final : public Collider {
public:
    std::vector<glm::vec3> vertices;  // local positions
    std::vector<int> triangles;       // three vertex indices per triangle
    void Fields(FieldVisitor& v) override;
    void AppendTriangles(std::vector<glm::vec3>& out) const override;
};

}  // namespace engine
