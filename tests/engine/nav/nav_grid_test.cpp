// The crowd's neighbour grid: every point within the range is found once, none beyond it,
// wherever the points lie against the cells (negative coordinates, cell borders, far apart
// cells that share a bucket).

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "engine/nav/nav_grid.hpp"

namespace engine::nav {
namespace {

std::multiset<int> near(const NeighbourGrid& grid, Vec3 center, float range) {
  std::multiset<int> found;
  grid.forEachNear(center, range, [&](int id) { found.insert(id); });
  return found;
}

struct GridCase {
  const char* name;
  Vec3 center;
  float range;
  std::multiset<int> expected;
};

TEST(NeighbourGrid, FindsEachPointWithinTheRangeOnceAndNoneBeyond) {
  NeighbourGrid grid;
  grid.reset(2.0f, 6);
  grid.insert(0, {0.1f, 5.0f, 0.1f});     // the height plays no part
  grid.insert(1, {-0.1f, 0.0f, -0.1f});   // across the cell border at 0 from the first
  grid.insert(2, {1.9f, 0.0f, 0.0f});
  grid.insert(3, {-1.95f, 0.0f, 0.0f});   // two cells left of the second point's cell edge
  grid.insert(4, {-3.9f, 0.0f, -3.9f});
  grid.insert(5, {1000.0f, 0.0f, -1000.0f});
  const GridCase cases[] = {
      {"both sides of the origin's cell borders", {0, 0, 0}, 0.5f, {0, 1}},
      {"a reach into the next cells", {0, 0, 0}, 1.96f, {0, 1, 2, 3}},
      {"negative cells", {-2.9f, 0, -2.9f}, 1.5f, {4}},
      {"a range longer than a cell is cut to one", {0, 0, 0}, 50.0f, {0, 1, 2, 3}},
      {"a far point alone", {1000.5f, 0, -1000.0f}, 1.0f, {5}},
      {"nothing there", {20, 0, 20}, 2.0f, {}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(near(grid, c.center, c.range), c.expected);
  }
}

TEST(NeighbourGrid, AgreesWithAFullSearchOverACrowdAndAfterARefill) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> where(-60.0f, 60.0f);
  NeighbourGrid grid;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<Vec3> points(round == 0 ? 500 : 40);
    for (Vec3& p : points) p = {where(random), 0.0f, where(random)};
    grid.reset(3.0f, static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) grid.insert(static_cast<int>(i), points[i]);
    for (const Vec3& center : points) {
      std::multiset<int> expected;
      for (size_t i = 0; i < points.size(); ++i)
        if (glm::length(Vec2(points[i].x - center.x, points[i].z - center.z)) <= 2.5f) expected.insert(static_cast<int>(i));
      ASSERT_EQ(near(grid, center, 2.5f), expected);
    }
  }
}

TEST(NeighbourGrid, AnEmptyOrUnsetGridFindsNothing) {
  NeighbourGrid unset;
  EXPECT_TRUE(near(unset, {0, 0, 0}, 5.0f).empty());
  NeighbourGrid empty;
  empty.reset(0.0f, 0);  // the cell size is kept above zero
  EXPECT_TRUE(near(empty, {0, 0, 0}, 5.0f).empty());
  EXPECT_GT(empty.cellSize(), 0.0f);
}

TEST(NeighbourGrid, PointsPastAnyLevelOrNotNumbersAreNeverFoundNearTheOthers) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  NeighbourGrid grid;
  grid.reset(2.0f, 5);
  grid.insert(0, {0, 0, 0});
  grid.insert(1, {inf, 0, -inf});
  grid.insert(2, {nan, 0, nan});
  grid.insert(3, {3e38f, 0, 0});
  grid.insert(4, {0.5f, 0, 0.5f});
  EXPECT_EQ(near(grid, {0, 0, 0}, 2.0f), (std::multiset<int>{0, 4}));
  EXPECT_TRUE(near(grid, {nan, 0, 0}, 2.0f).empty());
}

}  // namespace
}  // namespace engine::nav
