// The shapes' meshes (no GL): sizes that match the colliders, outward-facing triangles.

#include <gtest/gtest.h>

#include "engine/render/meshes.hpp"

namespace engine::render {
namespace {

// Checks the shapes' plain vertex and index data as buildMesh returns it, with no window or
// renderer involved. The first test compares bounding boxes with a table, the second walks the
// triangles and normals of every shape below kShapeCount, and the third sends each of their names
// through shapeName, lower case and parseShape.
TEST(MeshShapes, SpanTheSizesTheCollidersUse) {
  struct Case {
    Shape shape;
    Vec3 min, max;
  };
  const Case cases[] = {
      {Shape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {Shape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {Shape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {Shape::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
      {Shape::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shapeName(c.shape));
    const MeshData mesh = buildMesh(c.shape);
    ASSERT_FALSE(mesh.vertices.empty());
    // The bounds start inside out, so the first vertex replaces both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], c.min[a], 1e-4f);
      EXPECT_NEAR(hi[a], c.max[a], 1e-4f);
    }
  }
}

TEST(MeshShapes, WindEveryTriangleOutwardWithUnitNormals) {
  for (int s = 0; s < kShapeCount; ++s) {
    const Shape shape = static_cast<Shape>(s);
    SCOPED_TRACE(shapeName(shape));
    const MeshData mesh = buildMesh(shape);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    int faces = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
      const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
      const MeshVertex& c = mesh.vertices.at(mesh.indices[i + 2]);
      const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::length(n) < 1e-7f) continue;  // a sliver at a pole
      // Counting the triangles that get this far keeps a mesh made only of slivers, or of nothing,
      // from passing.
      ++faces;
      // Only the sign matters: the winding's normal must lie on the same side as the three vertex
      // normals together, so smooth shapes may give each corner its own.
      EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    }
    EXPECT_GT(faces, 0);
    for (const MeshVertex& v : mesh.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
}

TEST(MeshShapes, NamesReadBackCaseInsensitively) {
  for (int s = 0; s < kShapeCount; ++s) {
    Shape parsed = Shape::Box;
    std::string name = shapeName(static_cast<Shape>(s));
    // std::tolower is undefined for negative characters, hence the cast to unsigned char.
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(parseShape(name, parsed));
    EXPECT_EQ(parsed, static_cast<Shape>(s));
  }
  Shape parsed = Shape::Sphere;
  EXPECT_FALSE(parseShape("Teapot", parsed));
  EXPECT_FALSE(parseShape("", parsed));
}

}  // namespace
}  // namespace engine::render
