// Meshes gathered into one world-space batch: each vertex placed and lit as its mesh's draw would
// have had it, triangles in the order they came, mirrored meshes and the backs of sheets turned
// round so that one winding serves them all; given the view, what faces away left out.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBatch.h"
#include "engine/render/ProceduralMeshes.h"

using engine::MeshBatch;
using engine::MeshData;

namespace {

// One triangle in the XY plane, facing +Z (counter-clockwise seen from +Z).
MeshData Triangle() {
    MeshData m;
    m.vertices = {0, 0, 0, 0, 0, 1, 0, 0,  //
                  1, 0, 0, 0, 0, 1, 1, 0,  //
                  0, 1, 0, 0, 0, 1, 0, 1};
    m.indices = {0, 1, 2};
    return m;
}

glm::vec3 At(const MeshBatch& b, size_t vertex, int offset) {
    const float* v = b.vertices().data() + vertex * MeshBatch::STRIDE + offset;
    return {v[0], v[1], v[2]};
}

// The winding of triangle `t` seen from +Z: positive when counter-clockwise.
float Winding(const MeshBatch& b, size_t t) {
    const glm::vec3 p0 = At(b, b.indices()[t * 3], 0);
    const glm::vec3 p1 = At(b, b.indices()[t * 3 + 1], 0);
    const glm::vec3 p2 = At(b, b.indices()[t * 3 + 2], 0);
    return glm::cross(p1 - p0, p2 - p0).z;
}

TEST(MeshBatch, PlacesEachMeshInTheWorldWithItsColourAndLight) {
    MeshBatch batch;
    const glm::mat4 moved = glm::translate(glm::mat4(1.f), {5.f, 0.f, 0.f}) *
                            glm::scale(glm::mat4(1.f), glm::vec3(2.f));
    batch.Add(Triangle(), glm::mat4(1.f), glm::mat3(1.f), {1.f, 0.f, 0.f}, true, false, false);
    batch.Add(Triangle(), moved, glm::mat3(0.5f), {0.f, 0.f, 1.f}, false, false, false);
    ASSERT_EQ(batch.vertexCount(), 6u);
    ASSERT_EQ(batch.triangleCount(), 2u);
    // In the order added, the second's indices past the first's vertices.
    EXPECT_EQ(batch.indices(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(At(batch, 4, 0), glm::vec3(7.f, 0.f, 0.f));
    EXPECT_EQ(At(batch, 4, 3), glm::vec3(0.f, 0.f, 1.f)) << "normals of unit length";
    EXPECT_EQ(At(batch, 0, 6), glm::vec3(1.f, 0.f, 0.f));
    EXPECT_EQ(At(batch, 3, 6), glm::vec3(0.f, 0.f, 1.f));
    EXPECT_EQ(batch.vertices()[2 * MeshBatch::STRIDE + 9], 1.f) << "lit";
    EXPECT_EQ(batch.vertices()[3 * MeshBatch::STRIDE + 9], 0.f) << "flat colour";

    batch.Clear();
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(batch.vertexCount(), 0u);
}

TEST(MeshBatch, TurnsMirroredMeshesAndTheBacksOfSheetsRound) {
    struct Case {
        const char* what;
        bool mirrored, twoSided;
        std::vector<float> windings;  // of each triangle, in order: + counter-clockwise
        std::vector<float> normalsZ;  // of the first vertex of each copy
    };
    // A mirror in X turns the triangle clockwise as seen from +Z; its normal stays +Z (the
    // inverse transpose of the mirror turns it along).
    const Case cases[] = {
        {"plain", false, false, {1.f}, {1.f}},
        {"mirrored", true, false, {1.f}, {1.f}},
        {"a sheet: front, then its back facing the other way",
         false,
         true,
         {1.f, -1.f},
         {1.f, -1.f}},
        {"a mirrored sheet", true, true, {1.f, -1.f}, {1.f, -1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshBatch batch;
        const glm::mat4 model =
            c.mirrored ? glm::scale(glm::mat4(1.f), {-1.f, 1.f, 1.f}) : glm::mat4(1.f);
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        batch.Add(Triangle(), model, normal, glm::vec3(1.f), true, c.mirrored, c.twoSided);
        ASSERT_EQ(batch.triangleCount(), c.windings.size());
        for (size_t t = 0; t < c.windings.size(); ++t) {
            // Counter-clockwise for the side the normal points to.
            EXPECT_GT(Winding(batch, t) * c.windings[t], 0.f) << "triangle " << t;
            EXPECT_EQ(At(batch, t * 3, 3).z, c.normalsZ[t]) << "triangle " << t;
        }
    }
}

// A lens at `eye` looking at `target`, as the renderer would draw with it.
glm::mat4 ViewFrom(const glm::vec3& eye, const glm::vec3& target) {
    return glm::perspective(glm::radians(60.f), 1.f, 0.1f, 100.f) *
           glm::lookAt(eye, target, glm::vec3(0.f, 1.f, 0.f));
}

TEST(MeshBatch, WithAViewLeavesOutWhatIsSeenFromBehind) {
    struct Case {
        const char* what;
        glm::vec3 eye;
        bool clockwiseFront;
        std::vector<float> normalsZ;  // of the triangles kept, in order
    };
    // The sheet faces +Z: its front copy is the one seen from +Z, its back from -Z.
    const Case cases[] = {
        {"seen from in front", {0.2f, 0.3f, 5.f}, false, {1.f}},
        {"seen from behind", {0.2f, 0.3f, -5.f}, false, {-1.f}},
        {"a mirroring view, from in front", {0.2f, 0.3f, 5.f}, true, {-1.f}},
        {"edge-on: left to the rasteriser", {0.f, 0.3f, 0.f}, false, {1.f, -1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshBatch batch;
        const glm::vec3 target = c.eye.z == 0.f ? glm::vec3(0.f, 0.3f, 1.f) : glm::vec3(0.f);
        batch.Clear(ViewFrom(c.eye, target), c.clockwiseFront);
        batch.Add(Triangle(), glm::mat4(1.f), glm::mat3(1.f), glm::vec3(1.f), true, false, true);
        ASSERT_EQ(batch.triangleCount(), c.normalsZ.size());
        EXPECT_EQ(batch.culledCount(), 2 - c.normalsZ.size());
        EXPECT_EQ(batch.vertexCount(), 6u) << "every vertex kept: only triangles are left out";
        for (size_t t = 0; t < c.normalsZ.size(); ++t)
            EXPECT_EQ(At(batch, batch.indices()[t * 3], 3).z, c.normalsZ[t]) << "triangle " << t;
    }
}

TEST(MeshBatch, ABoxSeenFromACornerKeepsItsThreeNearFaces) {
    MeshBatch batch;
    const glm::vec3 eye(3.f, 4.f, 5.f);
    batch.Clear(ViewFrom(eye, glm::vec3(0.f)), false);
    const MeshData box = engine::BuildShape(engine::MeshShape::Box, glm::vec3(1.f));
    // Mirrored in X, turned round as it is added: still the three faces towards the eye.
    const glm::mat4 mirror = glm::scale(glm::mat4(1.f), {-1.f, 1.f, 1.f});
    batch.Add(box, glm::mat4(1.f), glm::mat3(1.f), glm::vec3(1.f), true, false, false);
    batch.Add(box, mirror, glm::mat3(mirror), glm::vec3(1.f), true, true, false);
    ASSERT_EQ(batch.triangleCount(), 12u);
    EXPECT_EQ(batch.culledCount(), 12u);
    for (size_t t = 0; t < batch.triangleCount(); ++t) {
        const glm::vec3 p = At(batch, batch.indices()[t * 3], 0);
        const glm::vec3 n = At(batch, batch.indices()[t * 3], 3);
        EXPECT_GT(glm::dot(n, eye - p), 0.f) << "triangle " << t << " faces the eye";
    }
    // Clearing without a view keeps everything again.
    batch.Clear();
    batch.Add(box, glm::mat4(1.f), glm::mat3(1.f), glm::vec3(1.f), true, false, false);
    EXPECT_EQ(batch.triangleCount(), 12u);
    EXPECT_EQ(batch.culledCount(), 0u);
}

TEST(MeshBatch, KeepsATriangleThatReachesBehindTheEye) {
    // Seen from behind, but a corner lies behind the lens: the rasteriser clips it and judges.
    MeshBatch batch;
    batch.Clear(ViewFrom({0.5f, 0.5f, -1.f}, {0.5f, 0.5f, 5.f}), false);
    MeshData long_ = Triangle();
    long_.vertices[2] = -3.f;  // the first corner behind the eye
    batch.Add(long_, glm::mat4(1.f), glm::mat3(1.f), glm::vec3(1.f), true, false, false);
    EXPECT_EQ(batch.triangleCount(), 1u);
}

TEST(MeshBatch, LeavesOutAMeshWithoutTriangles) {
    MeshBatch batch;
    MeshData none = Triangle();
    none.indices.clear();
    batch.Add(none, glm::mat4(1.f), glm::mat3(1.f), glm::vec3(1.f), true, false, true);
    EXPECT_TRUE(batch.empty());
    EXPECT_EQ(batch.vertexCount(), 0u);
}

}  // namespace
