// Navigation meshes kept by the geometry and settings they came from: the same again is a copy,
// anything different is built, failures are built (and reported) every time, and the least
// recently used mesh makes way.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/nav/NavMeshCache.h"

using namespace engine;

namespace {

// A walkable square `side` across with a corner at the origin.
std::vector<glm::vec3> Square(float side) {
    return {{0, 0, 0}, {0, 0, side}, {side, 0, side}, {0, 0, 0}, {side, 0, side}, {side, 0, 0}};
}

// Whether a point in the middle of the square lies on the mesh.
bool Walkable(const dtNavMesh& mesh, float side) {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    const bool ready = query && dtStatusSucceed(query->init(&mesh, 64));
    dtPolyRef ref = 0;
    float nearest[3];
    const float centre[3] = {side / 2, 0, side / 2}, reach[3] = {1, 2, 1};
    dtQueryFilter filter;
    const bool found =
        ready && dtStatusSucceed(query->findNearestPoly(centre, reach, &filter, &ref, nearest)) &&
        ref != 0;
    dtFreeNavMeshQuery(query);
    return found;
}

TEST(NavMeshCache, TheSameGeometryAndSettingsAgainGetACopyOfTheMesh) {
    NavMeshCache cache;
    NavMeshBuildResult first = cache.Build(Square(10), {});
    ASSERT_NE(first.mesh, nullptr) << first.error;
    NavMeshBuildResult second = cache.Build(Square(10), {});
    ASSERT_NE(second.mesh, nullptr) << second.error;
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_NE(second.mesh.get(), first.mesh.get()) << "a mesh of its own";
    EXPECT_EQ(second.polygons, first.polygons);
    EXPECT_GT(second.polygons, 0);
    // Each copy stands alone: freeing one leaves the other whole.
    first.mesh.reset();
    EXPECT_TRUE(Walkable(*second.mesh, 10));
    EXPECT_TRUE(Walkable(*cache.Build(Square(10), {}).mesh, 10));
}

TEST(NavMeshCache, AnyDifferenceIsBuiltAnew) {
    NavMeshCache cache(8);
    ASSERT_NE(cache.Build(Square(10), {}).mesh, nullptr);
    NavMeshBuildSettings wider;
    wider.agentRadius = 1.f;
    NavMeshBuildSettings coarser;
    coarser.cellSize = 0.3f;
    std::vector<glm::vec3> moved = Square(10);
    moved[5].x += 0.01f;
    struct Case {
        const char* what;
        std::vector<glm::vec3> triangles;
        NavMeshBuildSettings settings;
    };
    const Case cases[] = {
        {"a larger square", Square(12), {}},
        {"one corner moved", moved, {}},
        {"a wider agent", Square(10), wider},
        {"coarser cells", Square(10), coarser},
    };
    int builds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(cache.Build(c.triangles, c.settings).mesh, nullptr);
        EXPECT_EQ(cache.builds(), ++builds);
        EXPECT_NE(cache.Build(c.triangles, c.settings).mesh, nullptr);
        EXPECT_EQ(cache.builds(), builds) << "then kept";
    }
}

TEST(NavMeshCache, AFailedBuildIsTriedAndReportedEveryTime) {
    NavMeshCache cache;
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0.f;
    for (int i = 1; i <= 2; ++i) {
        const NavMeshBuildResult r = cache.Build(Square(10), zeroCell);
        EXPECT_EQ(r.mesh, nullptr);
        EXPECT_NE(r.error.find("cell sizes must be at least"), std::string::npos) << r.error;
        EXPECT_EQ(cache.builds(), i);
    }
    EXPECT_EQ(cache.size(), 0u);
}

TEST(NavMeshCache, TheLeastRecentlyUsedMakesWay) {
    NavMeshCache cache(2);
    const auto build = [&](float side) {
        const int before = cache.builds();
        EXPECT_NE(cache.Build(Square(side), {}).mesh, nullptr) << side;
        return cache.builds() > before;
    };
    EXPECT_TRUE(build(10));
    EXPECT_TRUE(build(12));
    EXPECT_FALSE(build(10)) << "kept, and now the most recently used";
    EXPECT_TRUE(build(14)) << "makes 12 go";
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_FALSE(build(10));
    EXPECT_FALSE(build(14));
    EXPECT_TRUE(build(12)) << "built again";
}

}  // namespace
