// Occlusion culling's test: what a wall hides wholly is left out, and nothing that shows, even
// a sliver of it, ever is.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/culling.hpp"

namespace engine::render {
namespace {

/// A wall 10 wide, 4 high and 0.4 thick, its middle at (0, 2, 10), facing the eye at the origin.
Occluder wall() {
  Mat4 model = glm::translate(Mat4(1.0f), Vec3(0.0f, 2.0f, 10.0f));
  model = glm::scale(model, Vec3(10.0f, 4.0f, 0.4f));
  Occluder o;
  o.worldToBox = glm::inverse(model);
  return o;
}

Mat4 placed(Vec3 at, Vec3 size) { return glm::scale(glm::translate(Mat4(1.0f), at), size); }

TEST(OcclusionCulling, HidesOnlyWhatTheWallCoversWholly) {
  struct Case {
    const char* what;
    Vec3 eye;
    Vec3 at;
    Vec3 size;
    bool hidden;
  };
  const Case cases[] = {
      {"a crate right behind the wall", {0, 1.5f, 0}, {0, 1, 15}, {1, 1, 1}, true},
      {"a crate before the wall", {0, 1.5f, 0}, {0, 1, 5}, {1, 1, 1}, false},
      {"a crate poking out at the side", {0, 1.5f, 0}, {7.6f, 1, 15}, {1, 1, 1}, false},
      {"a tower rising over the wall", {0, 1.5f, 0}, {0, 4, 15}, {2, 8, 2}, false},
      {"the crate seen from above the wall", {0, 30, 0}, {0, 1, 15}, {1, 1, 1}, false},
      {"an eye inside the wall", {0, 2, 10}, {0, 1, 15}, {1, 1, 1}, false},
      {"a decal on the wall's near face", {0, 1.5f, 0}, {0, 2, 9.8f}, {1, 1, 0}, false},
      {"a crate inside the wall", {0, 1.5f, 0}, {0, 2, 10}, {0.2f, 0.2f, 0.2f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 corners[8];
    boundsCorners(Shape::Box, placed(c.at, c.size), corners);
    EXPECT_EQ(hiddenBehind(wall(), c.eye, corners), c.hidden);
  }
}

TEST(OcclusionCulling, BoundsCoverEachShape) {
  // A capsule 2 tall stands from -1 to 1 before its scale: its top pokes over a wall its
  // middle hides.
  Vec3 corners[8];
  boundsCorners(Shape::Capsule, placed({0, 4.5f, 15}, {1, 1, 1}), corners);
  EXPECT_FALSE(hiddenBehind(wall(), {0, 1.5f, 0}, corners));
  boundsCorners(Shape::Box, placed({0, 4.5f, 15}, {1, 1, 1}), corners);
  EXPECT_TRUE(hiddenBehind(wall(), {0, 1.5f, 0}, corners));
}

TEST(OcclusionCulling, OnlyBoxesLargeOnTwoSidesHide) {
  EXPECT_TRUE(canOcclude(placed({}, {10, 4, 0.3f}))) << "a thin wall";
  EXPECT_FALSE(canOcclude(placed({}, {1, 1, 1}))) << "a crate";
  EXPECT_FALSE(canOcclude(placed({}, {0.2f, 6, 0.2f}))) << "a pole";
  EXPECT_FALSE(canOcclude(placed({}, {10, 0, 4}))) << "flattened to nothing";
}

}  // namespace
}  // namespace engine::render
