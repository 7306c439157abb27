// The navigation mesh built from triangle lists: where it lets agents stand, the paths it finds,
// and what it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/debug_draw.hpp"
#include "engine/core/log.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_test_support.hpp"

namespace engine::nav {
namespace {

struct MeshFootprint {
  Vec3 center;
  Vec3 size;
  bool contains(Vec3 p, float margin = 0.0f) const {
    return std::fabs(p.x - center.x) < size.x * 0.5f + margin && std::fabs(p.z - center.z) < size.z * 0.5f + margin;
  }
};

// Points on the mesh lie up to a voxel height (0.1 m) above the floor they stand for.
bool standsAt(Vec3 onMesh, Vec3 floorPoint, float sideways = 0.05f) {
  return glm::length(Vec2(onMesh.x - floorPoint.x, onMesh.z - floorPoint.z)) < sideways &&
         std::fabs(onMesh.y - floorPoint.y) < 0.15f;
}

// True when the segment a-b passes over the footprint (in the ground plane).
bool crosses(Vec3 a, Vec3 b, const MeshFootprint& f) {
  for (int i = 0; i <= 200; ++i) {
    const float t = static_cast<float>(i) / 200.0f;
    if (f.contains(a + (b - a) * t)) return true;
  }
  return false;
}

// A 40 x 40 floor (top at y = 0) with three 2 m high obstacles.
const MeshFootprint kMeshObstacles[] = {
    {{5, 1, 0}, {2, 2, 6}},
    {{-6, 1, 4}, {3, 2, 3}},
    {{0, 1, -8}, {8, 2, 1}},
};

Triangles floorWithObstacles() {
  Triangles t;
  t.box({0, -0.1f, 0}, {40, 0.2f, 40});
  for (const MeshFootprint& f : kMeshObstacles) t.box(f.center, f.size);
  return t;
}

class NavMeshLayouts : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    NavSettings settings;
    settings.tileSize = GetParam();
    const Triangles t = floorWithObstacles();
    ASSERT_TRUE(mesh.build(t.vertices, t.indices, settings, t.solids));
    ASSERT_FALSE(mesh.empty());
  }
  NavMesh mesh;
};

TEST_P(NavMeshLayouts, LeavesObstaclesAndTheirClearanceOffTheFloor) {
  struct Probe {
    const char* what;
    Vec3 point;
    float tolerance;
    bool onMesh;
  };
  const Probe probes[] = {
      {"open floor", {10, 0, 10}, 0.1f, true},
      {"open floor near the middle", {0, 0, 0}, 0.1f, true},
      {"1 m in front of an obstacle", {3, 0, 0}, 0.1f, true},
      {"inside the first obstacle", {5, 0, 0}, 0.3f, false},
      {"inside the second obstacle", {-6, 0, 4}, 0.3f, false},
      {"inside the long wall", {2, 0, -8}, 0.3f, false},
      {"10 cm from an obstacle's face, within an agent's radius", {3.9f, 0, 0}, 0.02f, false},
      {"10 cm from the floor's edge", {19.9f, 0, 0}, 0.02f, false},
      {"the top of an obstacle (floor, though no one can reach it)", {-6, 2, 4}, 0.1f, true},
      {"beyond the floor", {30, 0, 0}, 1.0f, false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(mesh.contains(p.point, p.tolerance), p.onMesh);
  }
}

TEST_P(NavMeshLayouts, FindsPathsAroundObstaclesThatNeverCrossThem) {
  struct Trip {
    const char* what;
    Vec3 from, to;
  };
  const Trip trips[] = {
      {"past the first obstacle", {2, 0, 0}, {9, 0, 0}},
      {"behind the long wall", {0, 0, -5}, {0, 0, -12}},
      {"across the level", {-15, 0, 15}, {15, 0, -15}},
      {"around the second obstacle", {-9, 0, 4}, {-3, 0, 4}},
  };
  for (const Trip& trip : trips) {
    SCOPED_TRACE(trip.what);
    const NavPath path = mesh.findPath(trip.from, trip.to);
    ASSERT_EQ(path.status, NavPath::Status::Complete);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_TRUE(standsAt(path.corners.front(), trip.from));
    EXPECT_TRUE(standsAt(path.corners.back(), trip.to));
    EXPECT_GE(path.length(), glm::length(trip.to - trip.from) - 1e-3f);
    for (size_t i = 1; i < path.corners.size(); ++i)
      for (const MeshFootprint& f : kMeshObstacles) EXPECT_FALSE(crosses(path.corners[i - 1], path.corners[i], f));
  }
}

TEST_P(NavMeshLayouts, DrawsItsEdgesOnTheFloorAndNeverThroughAnObstacle) {
  DebugDrawList draw;
  mesh.debugDraw(draw);
  int onFloor = 0;
  for (const auto& line : draw.lines) {
    // Edges lie just above the floor or just above an obstacle's top.
    for (Vec3 end : {line.from, line.to}) EXPECT_TRUE(std::fabs(end.y - 0.1f) < 0.15f || std::fabs(end.y - 2.1f) < 0.15f);
    if (line.from.y > 1.0f || line.to.y > 1.0f) continue;
    ++onFloor;
    for (const MeshFootprint& f : kMeshObstacles) EXPECT_FALSE(crosses(line.from, line.to, f));
  }
  EXPECT_GT(onFloor, 20);
}

INSTANTIATE_TEST_SUITE_P(OneTileAndTiled, NavMeshLayouts, ::testing::Values(0, 32, 64),
                         [](const auto& info) { return "tileSize" + std::to_string(info.param); });

TEST(NavMeshQuery, SamplePositionFindsTheNearestFloorWithinTheDistance) {
  NavMesh mesh;
  const Triangles t = floorWithObstacles();
  ASSERT_TRUE(mesh.build(t.vertices, t.indices, NavSettings{}, t.solids));
  struct Case {
    const char* what;
    Vec3 point;
    float maxDistance;
    bool found;
    Vec3 expected;
  };
  const Case cases[] = {
      {"on the floor", {10, 0, 10}, 0.5f, true, {10, 0, 10}},
      {"1.5 m above, searching 2 m", {10, 1.5f, 10}, 2.0f, true, {10, 0, 10}},
      {"1.5 m above, searching 1 m", {10, 1.5f, 10}, 1.0f, false, {}},
      {"beside an obstacle's face, searching past its clearance", {3.9f, 0, 0}, 1.0f, true, {3.6f, 0, 0}},
      {"off the floor's edge, searching 2 m", {21, 0, 0}, 2.0f, true, {19.6f, 0, 0}},
      {"far away", {60, 0, 0}, 5.0f, false, {}},
      {"a negative distance", {10, 0, 10}, -1.0f, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Vec3> hit = mesh.samplePosition(c.point, c.maxDistance);
    ASSERT_EQ(hit.has_value(), c.found);
    if (!hit) continue;
    EXPECT_LE(glm::length(*hit - c.point), c.maxDistance + 1e-3f);
    // Outlines are simplified by up to a voxel and a bit: allow 0.3 m sideways.
    EXPECT_NEAR(hit->x, c.expected.x, 0.3f);
    EXPECT_NEAR(hit->z, c.expected.z, 0.3f);
    // The surface sits up to a voxel height above the floor.
    EXPECT_NEAR(hit->y, c.expected.y, 0.15f);
  }
}

// Detour turns a query's place into tile numbers with a plain float-to-int cast: a place that is
// not a number, or so far out that the tile number does not fit, must never reach it.
TEST(NavMeshQuery, PlacesNoTileCanHoldFindNothingAndAreLogged) {
  const Triangles t = floorWithObstacles();
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    const char* what;
    Vec3 point;
    Vec3 extents;
  };
  const Case cases[] = {
      {"not a number", {nan, 0, 0}, Vec3(1.0f)},
      {"infinitely far", {0, 0, -inf}, Vec3(1.0f)},
      {"beyond any tile number", {3e9f, 0, 0}, Vec3(1.0f)},
      {"a search box that is not a number", {10, 0, 10}, {1, nan, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(t.vertices, t.indices, NavSettings{}, t.solids));
    log::Capture capture;
    EXPECT_FALSE(mesh.nearestPoint(c.point, c.extents).has_value());
    EXPECT_FALSE(mesh.samplePosition(c.point, c.extents.y).has_value());
    if (c.extents == Vec3(1.0f)) {
      EXPECT_FALSE(mesh.findPath(c.point, {10, 0, 10}).found());
      EXPECT_FALSE(mesh.findPath({10, 0, 10}, c.point).found());
    }
    EXPECT_TRUE(capture.contains("navmesh: a query at")) << c.what;
    // Said once a mesh: a soldier stuck on such a place must not fill the log.
    const auto said = std::count_if(capture.lines().begin(), capture.lines().end(),
                                    [](const std::string& line) { return line.find("navmesh: a query at") == 0; });
    EXPECT_EQ(said, 1);
  }
  // A search far wider than any level is cut to a level's size and still finds the floor.
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(t.vertices, t.indices, NavSettings{}, t.solids));
  EXPECT_TRUE(mesh.nearestPoint({10, 50, 10}, Vec3(1e30f)).has_value());
  EXPECT_TRUE(mesh.nearestPoint({10, 50, 10}, Vec3(inf)).has_value());
  EXPECT_TRUE(mesh.samplePosition({10, 0, 10}, 1e30f).has_value());
}

TEST(NavMeshQuery, PathsToUnreachablePlacesArePartialAndPathsOffTheMeshAreNotFound) {
  // The main floor and an island 2 m beyond its edge.
  Triangles t;
  t.box({0, -0.1f, 0}, {20, 0.2f, 20});
  t.box({16, -0.1f, 0}, {10, 0.2f, 10});
  NavMesh mesh;
  ASSERT_TRUE(mesh.build(t.vertices, t.indices, NavSettings{}, t.solids));
  struct Case {
    const char* what;
    Vec3 from, to;
    NavPath::Status status;
  };
  const Case cases[] = {
      {"across the floor", {-5, 0, 0}, {5, 0, 3}, NavPath::Status::Complete},
      {"onto the island", {-5, 0, 0}, {16, 0, 0}, NavPath::Status::Partial},
      {"to a point far off the mesh", {-5, 0, 0}, {60, 0, 0}, NavPath::Status::NotFound},
      {"from a point high above", {-5, 8, 0}, {5, 0, 0}, NavPath::Status::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NavPath path = mesh.findPath(c.from, c.to);
    EXPECT_EQ(path.status, c.status);
    if (c.status == NavPath::Status::NotFound) {
      EXPECT_TRUE(path.corners.empty());
    } else {
      ASSERT_GE(path.corners.size(), 2u);
    }
    // A partial path stops at the main floor's edge, the nearest it gets to the island.
    if (c.status == NavPath::Status::Partial) {
      EXPECT_NEAR(path.corners.back().x, 9.6f, 0.4f);
    }
  }
}

TEST(NavMeshBuild, ClimbsStepsAndSlopesWithinTheAgentsLimits) {
  struct Case {
    const char* what;
    float rise;  // height of the upper floor
    float run;   // length of the ramp up to it; 0 for a sheer step
    bool reachable;
  };
  const Case cases[] = {
      {"a 0.3 m step", 0.3f, 0.0f, true},
      {"a 0.6 m step", 0.6f, 0.0f, false},
      {"a 30 degree ramp", 2.0f, 2.0f / std::tan(30.0f * math::kDeg2Rad), true},
      {"a 60 degree ramp", 2.0f, 2.0f / std::tan(60.0f * math::kDeg2Rad), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Triangles t;
    t.quad({-10, 0, -5}, {-10, 0, 5}, {0, 0, 5}, {0, 0, -5});  // lower floor, x in [-10, 0]
    if (c.run > 0) t.quad({0, 0, -5}, {0, 0, 5}, {c.run, c.rise, 5}, {c.run, c.rise, -5});
    t.quad({c.run, c.rise, -5}, {c.run, c.rise, 5}, {c.run + 10, c.rise, 5}, {c.run + 10, c.rise, -5});
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(t.vertices, t.indices, NavSettings{}, t.solids));
    const NavPath path = mesh.findPath({-5, 0, 0}, {c.run + 5, c.rise, 0});
    EXPECT_EQ(path.status, c.reachable ? NavPath::Status::Complete : NavPath::Status::Partial);
  }
}

TEST(NavMeshBuild, RefusesMalformedTriangleListsAndDropsTheOldMesh) {
  const Triangles good = floorWithObstacles();
  struct Case {
    const char* what;
    std::vector<float> vertices;
    std::vector<int> indices;
  };
  const Case cases[] = {
      {"a vertex list cut short", {0, 0, 0, 1, 0, 0, 1, 0}, {0, 1, 2}},
      {"an index list cut short", good.vertices, {0, 1, 2, 3}},
      {"an index past the last vertex", good.vertices, {0, 1, static_cast<int>(good.vertices.size() / 3)}},
      {"a negative index", good.vertices, {0, -1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMesh mesh;
    ASSERT_TRUE(mesh.build(good.vertices, good.indices, NavSettings{}, good.solids));
    log::Capture capture;
    EXPECT_FALSE(mesh.build(c.vertices, c.indices, NavSettings{}));
    EXPECT_TRUE(mesh.empty());
    EXPECT_FALSE(mesh.contains({10, 0, 10}));
    EXPECT_FALSE(capture.lines().empty());
  }
}

TEST(NavMeshBuild, GeometryWithoutFloorGivesAnEmptyMeshThatFindsNothing) {
  struct Case {
    const char* what;
    Triangles triangles;
  };
  Triangles wall;
  wall.quad({0, 0, -5}, {0, 3, -5}, {0, 3, 5}, {0, 0, 5});
  Triangles ceiling;  // facing down
  ceiling.quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5});
  const Case cases[] = {{"nothing", {}}, {"a lone wall", wall}, {"a floor wound the wrong way", ceiling}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMesh mesh;
    EXPECT_TRUE(mesh.build(c.triangles.vertices, c.triangles.indices, NavSettings{}));
    EXPECT_TRUE(mesh.empty());
    EXPECT_FALSE(mesh.samplePosition({0, 0, 0}, 10.0f).has_value());
    EXPECT_FALSE(mesh.findPath({-1, 0, 0}, {1, 0, 0}).found());
  }
}

// A level built again from the same triangles and settings takes the tiles of its first build,
// and they are that build's mesh: every path and every point found on it is the same. A moved
// obstacle or another agent size is built anew.
TEST(NavMeshBuild, TheSameLevelBuiltAgainIsTheSameMeshTakenFromTheFirstBuild) {
  // A layout no other test builds, so that its first build here is a build.
  Triangles level;
  level.box({0, -0.1f, 0}, {30, 0.2f, 30});
  level.box({3.3f, 1, 1.7f}, {2, 2, 5});
  level.box({-4.1f, 1, -3.9f}, {6, 2, 1});
  NavMesh first;
  ASSERT_TRUE(first.build(level.vertices, level.indices, NavSettings{}, level.solids));
  EXPECT_FALSE(first.lastBuild().kept);
  NavMesh again;
  ASSERT_TRUE(again.build(level.vertices, level.indices, NavSettings{}, level.solids));
  EXPECT_TRUE(again.lastBuild().kept);
  EXPECT_EQ(again.polygonCount(), first.polygonCount());
  EXPECT_EQ(again.lastBuild().tiles, first.lastBuild().tiles);
  expectSameQueries(first, again);

  Triangles moved = level;
  // The obstacles' vertices follow the floor's 24.
  for (size_t i = 24 * 3; i < level.vertices.size(); i += 3) moved.vertices[i] += 1.0f;
  NavMesh other;
  ASSERT_TRUE(other.build(moved.vertices, moved.indices, NavSettings{}, moved.solids));
  EXPECT_FALSE(other.lastBuild().kept);
  NavSettings wider;
  wider.agentRadius = 0.6f;
  ASSERT_TRUE(other.build(level.vertices, level.indices, wider, level.solids));
  EXPECT_FALSE(other.lastBuild().kept);
}

}  // namespace
}  // namespace engine::nav
