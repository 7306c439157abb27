// Per-frame batching: a level's many objects take a few instanced draws per material.

#include <gtest/gtest.h>

#include "render_fixture.hpp"

namespace engine::render::testing {
namespace {

// Fills a scene with mesh objects, renders a frame and reads the renderer's statistics, so
// grouping is judged by counts and not by pixels. One test grows the scene and expects the draw
// count to hold still, while the other alters one box among ten and expects a second draw only for
// some changes. Both write the crate texture before anything is rendered with it.
class Batching : public RenderTest {
 protected:
  /// Adds `count` objects in a grid before the camera: boxes of two colours, spheres, a few
  /// see-through capsules and textured boxes.
  void populate(int count) {
    for (int i = 0; i < count; ++i) {
      // The index restarts at 0 on each call, so a later call stacks its objects on the places of
      // earlier ones. Index 399 lands at x 9, y 4, z 6.
      const Vec3 at{-10.0f + (i % 20), -5.0f + (i / 20 % 10), 5.0f + i / 200};
      switch (i % 5) {
        case 0: addMesh("Red", Shape::Box, at, {1, 0, 0, 1}); break;
        case 1: addMesh("Blue", Shape::Box, at, {0, 0, 1, 1}); break;
        case 2: addMesh("Ball", Shape::Sphere, at, {1, 1, 1, 1}); break;
        case 3: addMesh("Glass", Shape::Capsule, at, {0, 1, 0, 0.5f}); break;
        case 4: addMesh("Crate", Shape::Box, at, {1, 1, 1, 1}).texture = "crate.png"; break;
      }
    }
  }
  void writeCrate() {
    Pixels crate;
    crate.width = crate.height = 2;
    crate.rgba.assign(16, 200);
    std::string error;
    ASSERT_TRUE(writePng(content_ / "crate.png", crate, error)) << error;
  }
};

TEST_F(Batching, KeepsDrawCallsPerMaterialConstantAsObjectsAreAdded) {
  writeCrate();
  addCamera({0, 0, -20});
  addFlatLight();
  // Four groups: plain boxes (both colours share one), spheres, see-through capsules, textured boxes.
  constexpr int kGroups = 4;
  int added = 0;
  int trianglesPerRound = 0;
  for (int total : {5, 50, 200, 600}) {
    populate(total - added);
    added = total;
    frame();
    const FrameStats& stats = view_->renderer().stats();
    SCOPED_TRACE(::testing::Message() << total << " objects");
    EXPECT_EQ(stats.sceneDrawCalls, kGroups);
    EXPECT_EQ(stats.meshesDrawn, total);
    if (total == 5) trianglesPerRound = stats.triangles;
    // Rounds add 5, 45, 150 and 400 objects, all multiples of five, so the mix of shapes stays
    // even and triangles scale exactly: 600 objects give 120 times the first count.
    EXPECT_EQ(stats.triangles, trianglesPerRound * (total / 5));
  }
}

TEST_F(Batching, SplitsBatchesOnlyForWhatChangesHowTheyDraw) {
  writeCrate();
  addCamera({0, 0, -20});
  addFlatLight();
  struct Case {
    const char* what;
    std::function<void(MeshRenderer&)> change;
    int drawCalls;
  };
  const Case cases[] = {
      {"another colour", [](MeshRenderer& m) { m.color = {0, 1, 0, 1}; }, 1},
      {"another shape", [](MeshRenderer& m) { m.shape = "Cylinder"; }, 2},
      {"a texture", [](MeshRenderer& m) { m.texture = "crate.png"; }, 2},
      {"see-through", [](MeshRenderer& m) { m.color.w = 0.5f; }, 2},
      {"a mirrored placement", [](MeshRenderer& m) { m.transform().setLocalScale({-1, 1, 1}); }, 2},
      {"fully transparent", [](MeshRenderer& m) { m.color.w = 0.0f; }, 1},
  };
  for (const Case& c : cases) {
    Scene& scene = scene_;
    for (int i = 0; i < 10; ++i) addMesh("Box", Shape::Box, {i - 5.0f, 0, 0}, {1, 0, 0, 1});
    MeshRenderer* odd = nullptr;
    // Each match overwrites the last, leaving the final box visited as the one to change.
    scene.forEachObject([&](GameObject& o) {
      if (auto* m = o.getComponent<MeshRenderer>()) odd = m;
    });
    c.change(*odd);
    frame();
    EXPECT_EQ(view_->renderer().stats().sceneDrawCalls, c.drawCalls) << c.what;
    scene.forEachObject([&](GameObject& o) {
      if (o.getComponent<MeshRenderer>()) engine_.destroy(o);
    });
    // Destruction takes effect at the end of a frame, so this step clears the ten boxes before the
    // next case counts its own.
    engine_.step(1.0f / 60.0f);
  }
}

}  // namespace
}  // namespace engine::render::testing
