#pragma once
// A check shared by the navigation tests: two meshes that should be the same answer every query
// of a grid over the test levels' floor alike.

#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.hpp"

namespace engine::nav {

/// Every point sampled and every path found on `a` is found on `b`.
inline void expectSameQueries(const NavMesh& a, const NavMesh& b) {
  for (float x = -13.0f; x <= 13.0f; x += 2.6f)
    for (float z = -13.0f; z <= 13.0f; z += 3.7f) {
      const Vec3 p{x, 0, z};
      EXPECT_EQ(a.samplePosition(p, 1.0f), b.samplePosition(p, 1.0f)) << x << " " << z;
      const NavPath pa = a.findPath({-12, 0, 11}, p);
      const NavPath pb = b.findPath({-12, 0, 11}, p);
      EXPECT_EQ(pa.status, pb.status);
      EXPECT_EQ(pa.corners, pb.corners) << x << " " << z;
    }
}

}  // namespace engine::nav
