#pragma once
// What the navigation tests share: test levels made of boxes, and the check that two meshes that
// should be the same answer every query of a grid over the levels' floor alike.

#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/nav_mesh.hpp"

namespace engine::nav {

/// A level's build input, made of quads and solid boxes.
struct Triangles {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::vector<NavSolid> solids;

  // A quad from four corners whose winding (p0, p1, p2) faces the outside.
  void quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    const int base = static_cast<int>(vertices.size() / 3);
    for (Vec3 p : {p0, p1, p2, p3}) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Axis-aligned solid box, every face wound counter-clockwise seen from outside.
  void box(Vec3 center, Vec3 size) {
    solids.push_back({static_cast<int>(indices.size() / 3), 12});
    const Vec3 h = size * 0.5f;
    const Vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    auto face = [&](Vec3 c, Vec3 a, Vec3 b) { quad(c - a - b, c + a - b, c + a + b, c - a + b); };
    face(center + y, z, x);
    face(center - y, x, z);
    face(center + x, y, z);
    face(center - x, z, y);
    face(center + z, x, y);
    face(center - z, y, x);
  }
};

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
