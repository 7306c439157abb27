// Collider surfaces for the navigation mesh builder, and their outlines on the debug overlay.

#include "engine/physics/collider.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/debug_draw.hpp"
#include "engine/core/engine.hpp"

namespace engine::physics {
namespace {

// Checks the geometry colliders hand out: the world-space triangles they append to shared lists,
// and the lines they draw as gizmos. The fixture gives each test its own engine with one scene to
// place objects in. The triangle test runs a table of shapes, poses and scales through one loop
// that judges winding against a known middle point. The outline test compares line ends with
// corners worked out by hand. Both ask the collider directly and never step the engine.
class ColliderSurfaces : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay below engine: members are initialised in declaration order, and this one calls into
  // it.
  Scene& scene = engine.createScene("level");
};

TEST_F(ColliderSurfaces, WorldTrianglesLieOnTheShapeAndFaceOutward) {
  struct Case {
    const char* shape;
    Vec3 position, euler, scale;
    std::function<Collider&(GameObject&)> add;
    Vec3 middle;  // world centre of the shape, from which every face looks away
    // Null for the box shapes, which get only the facing check.
    std::function<bool(Vec3)> onSurface;
  };
  auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
  // The mirrored box's negative x scale turns every triangle's winding over, so its faces look
  // outward only if the collider makes up for that.
  const Case cases[] = {
      {"box", Vec3(1, 2, 3), Vec3(0, 30, 0), Vec3(1),
       [](GameObject& o) -> Collider& {
         auto& b = o.addComponent<BoxCollider>();
         b.size = Vec3(2, 4, 6);
         b.center = Vec3(0, 1, 0);
         return b;
       },
       Vec3(1, 3, 3), nullptr},
      {"mirrored box", Vec3(0), Vec3(0), Vec3(-1, 1, 1),
       [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); }, Vec3(0), nullptr},
      {"sphere", Vec3(0, 5, 0), Vec3(10, 20, 30), Vec3(2),
       [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); }, Vec3(0, 5, 0),
       [&](Vec3 p) { return near(glm::length(p - Vec3(0, 5, 0)), 1.0f); }},
      {"capsule on y", Vec3(0), Vec3(0), Vec3(1),
       [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); }, Vec3(0),
       [&](Vec3 p) {  // within 0.5 of the segment from y = -0.5 to 0.5
         // The clamp gives the closest point on the capsule's core segment, so one distance check
         // covers both the side and the round caps: p.y = 0.9 is measured from y = 0.5.
         const Vec3 q(0, std::clamp(p.y, -0.5f, 0.5f), 0);
         return near(glm::length(p - q), 0.5f);
       }},
      {"capsule on x", Vec3(0), Vec3(0), Vec3(1),
       [](GameObject& o) -> Collider& {
         auto& c = o.addComponent<CapsuleCollider>();
         c.direction = 0;
         c.height = 3.0f;
         return c;
       },
       Vec3(0),
       [&](Vec3 p) {
         // Half the height less the radius, 1.5 - 0.5, puts the segment's ends at x = -1 and 1.
         const Vec3 q(std::clamp(p.x, -1.0f, 1.0f), 0, 0);
         return near(glm::length(p - q), 0.5f);
       }},
      {"box set", Vec3(0, 0, 10), Vec3(0), Vec3(1),
       [](GameObject& o) -> Collider& {
         auto& m = o.addComponent<MeshCollider>();
         m.addBox(Vec3(0), Vec3(1, 1, 1), Vec3(45, 0, 0));
         return m;
       },
       Vec3(0, 0, 10), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    GameObject& o = scene.createObject(c.shape);
    o.transform().setPosition(c.position);
    o.transform().setEulerAngles(c.euler);
    o.transform().setLocalScale(c.scale);
    Collider& collider = c.add(o);
    std::vector<float> vertices{7.0f, 7.0f, 7.0f};  // something already there: indices must skip it
    std::vector<int> indices{0, 0, 0};
    collider.appendWorldTriangles(vertices, indices);
    ASSERT_GT(indices.size(), 3u);
    ASSERT_EQ(indices.size() % 3, 0u);
    auto vertex = [&](int i) {
      return Vec3(vertices[3 * static_cast<size_t>(i)], vertices[3 * static_cast<size_t>(i) + 1],
                  vertices[3 * static_cast<size_t>(i) + 2]);
    };
    // Starts at 3 to pass over the seeded triangle. The seeded vertex holds index 0, so the
    // collider's own indices begin at 1.
    for (size_t t = 3; t < indices.size(); t += 3) {
      for (size_t k = 0; k < 3; ++k) ASSERT_GE(indices[t + k], 1) << "points into the earlier vertices";
      const Vec3 a = vertex(indices[t]), b = vertex(indices[t + 1]), d = vertex(indices[t + 2]);
      // Left unnormalised, as only the sign of the dot product counts; a triangle with no area
      // gives zero and fails too.
      const Vec3 normal = glm::cross(b - a, d - a);
      const Vec3 centroid = (a + b + d) / 3.0f;
      EXPECT_GT(glm::dot(normal, centroid - c.middle), 0.0f) << "triangle " << t / 3 << " faces inward";
      if (c.onSurface) {
        EXPECT_TRUE(c.onSurface(a));
      }
    }
  }
}

TEST_F(ColliderSurfaces, AnOutlineIsDrawnWhereTheShapeStands) {
  GameObject& o = scene.createObject("crate");
  o.transform().setPosition(Vec3(10, 0, 0));
  o.transform().setEulerAngles(Vec3(0, 90, 0));
  auto& box = o.addComponent<BoxCollider>();
  box.size = Vec3(2, 1, 4);  // turned: 4 along x, 2 along z
  DebugDrawList draw;
  box.onDrawGizmos(draw);
  ASSERT_EQ(draw.lines.size(), 12u);
  for (const auto& line : draw.lines)
    for (Vec3 p : {line.from, line.to}) {
      // Every line end is a corner, half a size from the centre on each axis: 4 / 2 = 2 along x
      // after the turn.
      EXPECT_NEAR(std::fabs(p.x - 10.0f), 2.0f, 1e-4f);
      EXPECT_NEAR(std::fabs(p.y), 0.5f, 1e-4f);
      EXPECT_NEAR(std::fabs(p.z), 1.0f, 1e-4f);
    }
  const Color solid = draw.lines.front().color;
  box.isTrigger = true;
  // Without this, front() could still return a line of the solid outline.
  draw.clear();
  box.onDrawGizmos(draw);
  EXPECT_NE(draw.lines.front().color, solid) << "a trigger shows apart from solid scenery";
}

}  // namespace
}  // namespace engine::physics
