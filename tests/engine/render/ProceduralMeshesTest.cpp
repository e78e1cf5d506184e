// The shapes' geometry against the MeshRenderer conventions: extents per shape and size, unit
// outward normals, counter-clockwise winding seen from outside (what back-face culling keeps),
// and sizes that cannot be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/render/ProceduralMeshes.h"

using namespace engine;

namespace {

// Builds shapes without a GL context and measures the triangles themselves: bounds, signed volume,
// facing area and normals. Most tests are parameterised: a small struct holds a case, a fixture
// class carries it, and the table after the test lists the cases, so a new shape needs a row in
// each table that applies to it. BoundsOf and SignedVolume are the shared measuring tools. The
// later tests go through DETAIL_LEVELS, which must run from coarse to fine, and check how a level
// is chosen from the size on screen.
constexpr float PI = 3.14159265358979f;

// Starts inside out, min at the largest float and max at the lowest, so the first vertex replaces
// both. A mesh without vertices leaves it that way, so check for an empty mesh before trusting the
// result.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};
};

Bounds BoundsOf(const MeshData& mesh) {
    Bounds b;
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        b.min = glm::min(b.min, mesh.Position(i));
        b.max = glm::max(b.max, mesh.Position(i));
    }
    return b;
}

// Signed volume by the divergence theorem: positive only when the triangles face outwards.
float SignedVolume(const MeshData& mesh) {
    // Summed in double, so that adding many small terms loses little to rounding.
    double volume = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.Position(mesh.indices[i]);
        const glm::vec3 b = mesh.Position(mesh.indices[i + 1]);
        const glm::vec3 c = mesh.Position(mesh.indices[i + 2]);
        // The signed volume of the tetrahedron from the origin to this triangle. For the 2 x 3 x 4
        // box each of the six faces adds 4 (for x: area 12, distance 1, a third of the product),
        // 24 in all; a face wound inwards would take its 4 away instead.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(volume);
}

// The enumerator's value is the index, so the table of names must follow the order of the enum.
std::string Name(MeshShape shape) {
    return std::string(EnumNames(shape)[static_cast<size_t>(shape)]);
}

// Shared by two suites: ShapeExtents compares `half`, while BoundingSpheres leaves it zero and
// never reads it.
struct ExtentCase {
    MeshShape shape;
    glm::vec3 size;
    glm::vec3 half;  // expected half extents, centred on the origin
};

class ShapeExtents : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(ShapeExtents, FillTheSizeAsTheConventionsSay) {
    const ExtentCase& c = GetParam();
    const MeshData mesh = BuildShape(c.shape, c.size);
    // Stops here on an empty mesh, whose bounds would be the float limits and only add confusing
    // failures.
    ASSERT_FALSE(mesh.indices.empty()) << Name(c.shape);
    const Bounds b = BoundsOf(mesh);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(b.max[axis], c.half[axis], 1e-4f) << Name(c.shape) << " axis " << axis;
        EXPECT_NEAR(b.min[axis], -c.half[axis], 1e-4f) << Name(c.shape) << " axis " << axis;
    }
}

// The sphere is an ellipsoid with half of each size as its semi-axis. The capsule of size {2, 1,
// 2} has radius 1 but must still end at a height of 0.5, so its caps cannot be full half spheres.
// The quad lies in the XY plane and the disk in the XZ plane, hence the zero extents.
INSTANTIATE_TEST_SUITE_P(
    EveryShape, ShapeExtents,
    ::testing::Values(ExtentCase{MeshShape::Box, {2, 3, 4}, {1, 1.5f, 2}},
                      ExtentCase{MeshShape::Sphere, {1, 2, 3}, {0.5f, 1, 1.5f}},
                      // Round shapes take their radius from size.x; size.z is not used.
                      ExtentCase{MeshShape::Capsule, {0.8f, 2, 5}, {0.4f, 1, 0.4f}},
                      ExtentCase{
                          MeshShape::Capsule, {2, 1, 2}, {1, 0.5f, 1}},  // shorter than it is wide
                      ExtentCase{MeshShape::Cylinder, {1, 2, 9}, {0.5f, 1, 0.5f}},
                      ExtentCase{MeshShape::Cone, {2, 3, 1}, {1, 1.5f, 1}},
                      ExtentCase{MeshShape::Quad, {2, 1, 0}, {1, 0.5f, 0}},
                      ExtentCase{MeshShape::Disk, {3, 0, 0}, {1.5f, 0, 1.5f}}));

struct VolumeCase {
    MeshShape shape;
    glm::vec3 size;
    // Of the ideal, smooth shape; the test allows 4% for the facets.
    float volume;
};

class ClosedShapes : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(ClosedShapes, FaceOutwardsWithUnitNormals) {
    const VolumeCase& c = GetParam();
    const MeshData mesh = BuildShape(c.shape, c.size);
    // Faceting loses a little volume; a face turned inwards loses far more.
    EXPECT_NEAR(SignedVolume(mesh), c.volume, c.volume * 0.04f) << Name(c.shape);
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        // The checks on the normal are ASSERTs, so a bad shape reports its first wrong vertex and
        // not hundreds.
        const glm::vec3 n = mesh.Normal(i);
        ASSERT_NEAR(glm::length(n), 1.f, 1e-4f) << Name(c.shape) << " vertex " << i;
        // Every shape is centred and convex, so outward means away from the origin.
        ASSERT_GT(glm::dot(n, mesh.Position(i)), 0.f) << Name(c.shape) << " vertex " << i;
    }
}

// The capsule has radius 0.4: a cylinder of length 2 - 0.8 = 1.2 with r² = 0.16, plus two half
// spheres that make one sphere with r³ = 0.064. The cone is a third of its cylinder, so PI here.
INSTANTIATE_TEST_SUITE_P(
    EveryClosedShape, ClosedShapes,
    ::testing::Values(VolumeCase{MeshShape::Box, {2, 3, 4}, 24.f},
                      VolumeCase{MeshShape::Sphere, {1, 2, 3}, 4.f / 3.f * PI * 0.5f * 1.f * 1.5f},
                      VolumeCase{MeshShape::Capsule,
                                 {0.8f, 2, 0.8f},
                                 PI * 0.16f * 1.2f + 4.f / 3.f * PI * 0.064f},
                      VolumeCase{MeshShape::Cylinder, {1, 2, 1}, PI * 0.25f * 2.f},
                      VolumeCase{MeshShape::Cone, {2, 3, 2}, PI * 1.f * 3.f / 3.f}));

// Neither bounds nor volume can tell an upside-down cone from an upright one. With height 3 the
// tip is at 1.5 and the base at -1.5; a cone on its head would have its ring of radius 1 at the
// top and fail the first check.
TEST(ProceduralMeshes, ConeStandsWithItsTipUp) {
    const MeshData mesh = BuildShape(MeshShape::Cone, {2, 3, 2});
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        const glm::vec3 p = mesh.Position(i);
        if (p.y > 1.49f) {
            EXPECT_NEAR(std::hypot(p.x, p.z), 0.f, 1e-4f);
        }
        if (p.y < -1.49f) {
            EXPECT_LE(std::hypot(p.x, p.z), 1.f + 1e-4f);
        }
    }
}

struct FlatCase {
    MeshShape shape;
    glm::vec3 size;
    // A unit vector: the area below is measured along it, so another length would scale the
    // result.
    glm::vec3 facing;
};

class FlatShapes : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatShapes, FaceTheirSideCounterClockwise) {
    const FlatCase& c = GetParam();
    EXPECT_TRUE(IsFlatShape(c.shape));
    const MeshData mesh = BuildShape(c.shape, c.size);
    ASSERT_FALSE(mesh.indices.empty());
    for (size_t i = 0; i < mesh.vertexCount(); ++i)
        EXPECT_NEAR(glm::distance(mesh.Normal(i), c.facing), 0.f, 1e-6f);
    // Each triangle adds its area when it is counter-clockwise seen from the facing side and
    // subtracts it otherwise, so the sum also catches a single triangle turned round.
    float area = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.Position(mesh.indices[i]);
        const glm::vec3 b = mesh.Position(mesh.indices[i + 1]);
        const glm::vec3 d = mesh.Position(mesh.indices[i + 2]);
        area += glm::dot(glm::cross(b - a, d - a), c.facing) * 0.5f;
    }
    // size.x is the disk's diameter: 3 gives PI * 9 / 4, about 7.07. The quad of 2 x 1 gives 2.
    const float expected =
        c.shape == MeshShape::Disk ? PI * c.size.x * c.size.x / 4.f : c.size.x * c.size.y;
    // The facets cut a little off a disk. A regular polygon of 18 sides already loses just over
    // 2%, so the default detail at this size must be finer than that.
    EXPECT_NEAR(area, expected, expected * 0.02f);  // negative if wound the other way
}

INSTANTIATE_TEST_SUITE_P(QuadAndDisk, FlatShapes,
                         ::testing::Values(FlatCase{MeshShape::Quad, {2, 1, 0}, {0, 0, -1}},
                                           FlatCase{MeshShape::Disk, {3, 0, 0}, {0, 1, 0}}));

struct SizeCase {
    MeshShape shape;
    glm::vec3 size;
    bool drawable;
};

class ShapeSizes : public ::testing::TestWithParam<SizeCase> {};

// The check and the builder must agree: a size that is refused gives an empty mesh, and one that
// is accepted gives triangles.
TEST_P(ShapeSizes, OnlyPositiveUsedExtentsBuildAMesh) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(IsDrawableSize(c.shape, c.size), c.drawable) << Name(c.shape);
    EXPECT_EQ(BuildShape(c.shape, c.size).indices.empty(), !c.drawable) << Name(c.shape);
}

// Comparisons with NaN are false, so a check written as "reject if <= 0" would let it through; the
// size has to be refused all the same.
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
// A zero counts only where the shape uses that extent: the capsule ignores z, the quad z, and the
// disk both y and z, while the cone's zero x is its radius.
INSTANTIATE_TEST_SUITE_P(UsedAndUnusedExtents, ShapeSizes,
                         ::testing::Values(SizeCase{MeshShape::Box, {1, 1, 0}, false},
                                           SizeCase{MeshShape::Sphere, {1, -1, 1}, false},
                                           SizeCase{MeshShape::Box, {NOT_A_NUMBER, 1, 1}, false},
                                           SizeCase{MeshShape::Capsule, {1, 2, 0}, true},
                                           SizeCase{MeshShape::Cone, {0, 2, 1}, false},
                                           SizeCase{MeshShape::Quad, {1, 1, 0}, true},
                                           SizeCase{MeshShape::Quad, {1, 0, 1}, false},
                                           SizeCase{MeshShape::Disk, {1, 0, 0}, true},
                                           SizeCase{MeshShape::Disk, {0, 1, 1}, false}));

// --- Detail levels and bounds ----------------------------------------------------------------

struct RoundCase {
    MeshShape shape;
    glm::vec3 size;
};

class RoundShapes : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundShapes, EveryDetailLevelKeepsTheShapeAndAddsFacets) {
    const RoundCase& c = GetParam();
    ASSERT_TRUE(IsRoundShape(c.shape));
    // 64 facets stand in for the smooth shape. A disk lies in a plane through the origin, so its
    // volume is zero and is not used below.
    const float full = std::abs(SignedVolume(BuildShape(c.shape, c.size, 64)));
    size_t previous = 0;
    for (int segments : DETAIL_LEVELS) {
        const MeshData mesh = BuildShape(c.shape, c.size, segments);
        // Strictly more indices at each step, so two levels that build the same mesh fail, as does
        // a level that builds nothing.
        EXPECT_GT(mesh.indices.size(), previous) << Name(c.shape) << " at " << segments;
        previous = mesh.indices.size();
        const Bounds b = BoundsOf(mesh);
        // The height must be exact even at the coarsest level, so changing the detail never makes
        // a shape shorter.
        EXPECT_NEAR(b.max.y - b.min.y, IsFlatShape(c.shape) ? 0.f : c.size.y, 1e-4f)
            << Name(c.shape) << " at " << segments;
        if (!IsFlatShape(c.shape)) {
            // Even the coarsest keeps most of the volume, facing outwards.
            EXPECT_GT(SignedVolume(mesh), full * 0.7f) << Name(c.shape) << " at " << segments;
        }
    }
}

TEST_P(RoundShapes, TheRoundRadiusIsWhatTheFacetsGoRound) {
    const RoundCase& c = GetParam();
    const MeshData mesh = BuildShape(c.shape, c.size, 32);
    float widest = 0.f;
    for (size_t i = 0; i < mesh.vertexCount(); ++i) {
        const glm::vec3 p = mesh.Position(i);
        // The distance from the Y axis. Facets cut inside the circle but their corners lie on it,
        // so the widest vertex gives the radius itself.
        widest = std::max(widest, std::hypot(p.x, p.z));
    }
    // A sphere is also round seen from the side, so its larger half extent counts: size {1, 2, 1}
    // reaches only 0.5 from the axis, but the radius is 1.
    if (c.shape == MeshShape::Sphere) widest = std::max(widest, c.size.y * 0.5f);
    EXPECT_NEAR(RoundRadius(c.shape, c.size), widest, 1e-4f) << Name(c.shape);
}

INSTANTIATE_TEST_SUITE_P(EveryRoundShape, RoundShapes,
                         ::testing::Values(RoundCase{MeshShape::Sphere, {1, 2, 1}},
                                           RoundCase{MeshShape::Capsule, {0.8f, 2, 0.8f}},
                                           RoundCase{MeshShape::Capsule, {2, 1, 2}},
                                           RoundCase{MeshShape::Cylinder, {1, 2, 1}},
                                           RoundCase{MeshShape::Cone, {2, 3, 2}},
                                           RoundCase{MeshShape::Disk, {3, 0, 0}}));

TEST(ProceduralMeshes, BoxesAndQuadsAreNotRound) {
    EXPECT_FALSE(IsRoundShape(MeshShape::Box));
    EXPECT_FALSE(IsRoundShape(MeshShape::Quad));
    EXPECT_EQ(RoundRadius(MeshShape::Box, {1, 1, 1}), 0.f);
}

class BoundingSpheres : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(BoundingSpheres, HoldTheWholeShapeAndTouchIt) {
    const ExtentCase& c = GetParam();
    const float radius = BoundingRadius(c.shape, c.size);
    // Taken over all levels: none may stick out of the sphere, and the farthest vertex of them all
    // must come within 1% of it.
    float farthest = 0.f;
    for (int segments : DETAIL_LEVELS) {
        const MeshData mesh = BuildShape(c.shape, c.size, segments);
        for (size_t i = 0; i < mesh.vertexCount(); ++i)
            farthest = std::max(farthest, glm::length(mesh.Position(i)));
    }
    EXPECT_LE(farthest, radius + 1e-4f) << Name(c.shape);
    EXPECT_GE(farthest, radius * 0.99f) << Name(c.shape) << ": no looser than it needs";
}

// The large unused extents have a purpose: the cylinder's radius is that of its rim, the root of
// 0.5² + 1², about 1.12, and one that counted the 9 would be far too loose.
INSTANTIATE_TEST_SUITE_P(EveryShape, BoundingSpheres,
                         ::testing::Values(ExtentCase{MeshShape::Box, {2, 3, 4}, {}},
                                           ExtentCase{MeshShape::Sphere, {1, 2, 3}, {}},
                                           ExtentCase{MeshShape::Capsule, {0.8f, 2, 5}, {}},
                                           ExtentCase{MeshShape::Capsule, {2, 1, 2}, {}},
                                           ExtentCase{MeshShape::Cylinder, {1, 2, 9}, {}},
                                           ExtentCase{MeshShape::Cone, {2, 3, 1}, {}},
                                           ExtentCase{MeshShape::Quad, {2, 1, 0}, {}},
                                           ExtentCase{MeshShape::Disk, {3, 0, 0}, {}}));

// How far a circle of `pixels` radius drawn with `segments` chords strays inside the true one.
float OutlineError(float pixels, int segments) {
    // The gap between the middle of a chord and its arc. A radius of 100 pixels with 32 chords is
    // off by about 0.48 pixels, with 16 by about 1.92.
    return pixels * (1.f - std::cos(PI / static_cast<float>(segments)));
}

TEST(ProceduralMeshes, ScreenSizeChoosesTheFewestFacetsThatLookRound) {
    EXPECT_EQ(SegmentsForScreenRadius(0.f), DETAIL_LEVELS[0]);
    EXPECT_EQ(SegmentsForScreenRadius(2.f), DETAIL_LEVELS[0]) << "an eye seen from afar";
    // Beyond the last level there is nothing finer, so a huge radius stays at the finest one.
    EXPECT_EQ(SegmentsForScreenRadius(1e5f), std::end(DETAIL_LEVELS)[-1]);
    int previous = 0;
    // Steps of 0.5 are exact in a float, so the sweep does not drift.
    for (float pixels = 0.f; pixels < 400.f; pixels += 0.5f) {
        const int n = SegmentsForScreenRadius(pixels);
        ASSERT_GE(n, previous) << pixels << " px";
        previous = n;
        // The finest level is let off, since the error goes on growing with the radius and no
        // level is left to reduce it.
        if (n != std::end(DETAIL_LEVELS)[-1]) {
            ASSERT_LE(OutlineError(pixels, n), 1.f) << pixels << " px";
        }
        // The coarsest level has none before it, and stepping back from it would leave the array.
        // Together the two checks leave the switch some room: a level must come in before the
        // error passes 1 pixel, but not while the coarser one is still within 0.5.
        if (n != DETAIL_LEVELS[0]) {
            // The next level down would have shown.
            const int coarser =
                *(std::find(std::begin(DETAIL_LEVELS), std::end(DETAIL_LEVELS), n) - 1);
            ASSERT_GT(OutlineError(pixels, coarser), 0.5f) << pixels << " px";
        }
    }
    // Makes sure that the sweep left the coarsest level, or the check on the coarser one would
    // never have run.
    EXPECT_GT(previous, DETAIL_LEVELS[0]);
}

TEST(ProceduralMeshes, WithoutADetailLevelTheSizeDecides) {
    // Equal index lists mean the same facet count, so leaving out the argument is the same as
    // passing DefaultSegments of the size.
    EXPECT_EQ(BuildShape(MeshShape::Sphere, {2, 2, 2}).indices,
              BuildShape(MeshShape::Sphere, {2, 2, 2}, DefaultSegments({2, 2, 2})).indices);
    EXPECT_GT(DefaultSegments({2, 2, 2}), DefaultSegments({0.1f, 0.1f, 0.1f}));
    // A disk's unused extents do not make it finer.
    EXPECT_EQ(BuildShape(MeshShape::Disk, {0.1f, 5, 5}).indices.size(),
              BuildShape(MeshShape::Disk, {0.1f, 0, 0}).indices.size());
    // Fewer facets than the coarsest level are not built.
    EXPECT_EQ(BuildShape(MeshShape::Cylinder, {1, 1, 1}, 3).indices,
              BuildShape(MeshShape::Cylinder, {1, 1, 1}, DETAIL_LEVELS[0]).indices);
}

}  // namespace
