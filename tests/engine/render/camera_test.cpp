// Camera geometry (no GL): projecting world points to the screen and screen points back to
// rays, and which camera is the main one.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/render/components.hpp"

namespace engine::render {
namespace {

constexpr Vec2 kScreen{1280.0f, 800.0f};

class CameraGeometry : public ::testing::Test {
 protected:
  Camera& camera(Vec3 position, Vec3 eulerDegrees, const char* name = "Camera") {
    GameObject& o = scene_.createObject(name);
    o.transform().setPosition(position);
    o.transform().setEulerAngles(eulerDegrees);
    return o.addComponent<Camera>();
  }
  Engine engine_;
  Scene& scene_ = engine_.createScene("camera");
};

TEST_F(CameraGeometry, ProjectsPointsByTheEnginesAxes) {
  Camera& cam = camera({1, 2, 3}, {0, 0, 0});
  struct Case {
    Vec3 world;
    int xSign, ySign;  // against the screen's centre
    float depth;
  };
  const Case cases[] = {
      {{1, 2, 13}, 0, 0, 10},   // straight ahead
      {{4, 2, 13}, 1, 0, 10},   // to the right (+X)
      {{1, 5, 13}, 0, 1, 10},   // above (+Y)
      {{-2, -1, 8}, -1, -1, 5}, // left and below
      {{1, 2, -7}, 0, 0, -10},  // behind
  };
  for (const Case& c : cases) {
    const Vec3 p = cam.worldToScreenPoint(c.world, kScreen);
    SCOPED_TRACE(::testing::Message() << c.world.x << ", " << c.world.y << ", " << c.world.z);
    auto sign = [](float v) { return std::fabs(v) < 1e-3f ? 0 : (v > 0 ? 1 : -1); };
    if (c.depth > 0) {
      EXPECT_EQ(sign(p.x - kScreen.x / 2), c.xSign);
      EXPECT_EQ(sign(p.y - kScreen.y / 2), c.ySign);
    }
    EXPECT_NEAR(p.z, c.depth, 1e-3f);
  }
}

TEST_F(CameraGeometry, PutsTheEdgeOfTheFieldOfViewOnTheEdgeOfTheScreen) {
  Camera& cam = camera({0, 0, 0}, {0, 0, 0});
  cam.fieldOfView = 90.0f;  // half-angle 45°: a point as high as it is far lies on the top edge
  EXPECT_NEAR(cam.worldToScreenPoint({0, 10, 10}, kScreen).y, kScreen.y, 1e-2f);
  EXPECT_NEAR(cam.worldToScreenPoint({16, 0, 10}, kScreen).x, kScreen.x, 1e-2f);  // 1280 / 800 wider
}

TEST_F(CameraGeometry, CastsRaysThatLandBackOnTheirScreenPoint) {
  Camera& cam = camera({3, 1, -2}, {15, 40, 0});
  const Vec2 points[] = {{640, 400}, {0, 0}, {1279, 799}, {100, 700}};
  for (Vec2 point : points) {
    Vec3 origin, direction;
    cam.screenPointToRay(point, kScreen, origin, direction);
    EXPECT_NEAR(glm::length(direction), 1.0f, 1e-4f);
    const Vec3 far = origin + direction * 50.0f;
    const Vec3 back = cam.worldToScreenPoint(far, kScreen);
    EXPECT_NEAR(back.x, point.x, 0.05f);
    EXPECT_NEAR(back.y, point.y, 0.05f);
    EXPECT_GT(back.z, 0.0f);
  }
  Vec3 origin, direction;
  cam.screenPointToRay(kScreen * 0.5f, kScreen, origin, direction);
  EXPECT_NEAR(glm::dot(direction, cam.transform().forward()), 1.0f, 1e-4f);
}

TEST_F(CameraGeometry, PicksTheCameraTaggedMainCameraElseTheFirstEnabledOne) {
  EXPECT_EQ(Camera::main(engine_), nullptr);
  Camera& off = camera({}, {}, "Off");
  off.setEnabled(false);
  Camera& first = camera({}, {}, "First");
  EXPECT_EQ(Camera::main(engine_), &first);
  Camera& tagged = camera({}, {}, "Tagged");
  tagged.gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(engine_), &tagged);
  tagged.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(engine_), &first);
}

// The main camera is looked up every frame (the renderer, the HUD), so the answer is kept
// between calls: every change that can make another camera the main one must still show at once.
TEST_F(CameraGeometry, FindsTheMainCameraAfreshAfterEveryChangeThatCanMoveIt) {
  Camera& first = camera({}, {}, "First");
  Camera& second = camera({}, {}, "Second");
  EXPECT_EQ(Camera::main(engine_), &first);
  EXPECT_EQ(Camera::main(engine_), &first);  // asked again, nothing changed

  second.gameObject().setTag("MainCamera");  // a retag alone
  EXPECT_EQ(Camera::main(engine_), &second);
  second.setEnabled(false);  // the component switched off
  EXPECT_EQ(Camera::main(engine_), &first);
  second.setEnabled(true);
  EXPECT_EQ(Camera::main(engine_), &second);
  second.gameObject().setTag("Untagged");
  EXPECT_EQ(Camera::main(engine_), &first);

  first.gameObject().setActive(false);  // its object switched off
  EXPECT_EQ(Camera::main(engine_), &second);
  first.gameObject().setActive(true);
  EXPECT_EQ(Camera::main(engine_), &first);

  // A camera added later, tagged, wins; destroyed, it gives the place back.
  GameObject& late = scene_.createObject("Late");
  late.setTag("MainCamera");
  Camera& tagged = late.addComponent<Camera>();
  EXPECT_EQ(Camera::main(engine_), &tagged);
  engine_.destroy(late);
  engine_.step(1.0f / 60.0f);
  EXPECT_EQ(Camera::main(engine_), &first);

  // Another engine has cameras of its own.
  Engine other;
  EXPECT_EQ(Camera::main(other), nullptr);
  Camera& theirs = other.createScene("other").createObject("Theirs").addComponent<Camera>();
  EXPECT_EQ(Camera::main(other), &theirs);
  EXPECT_EQ(Camera::main(engine_), &first);
}

TEST_F(CameraGeometry, ASwitchedOnCameraOfGreaterDepthTakesOverTheView) {
  Camera& player = camera({}, {}, "Player");
  player.gameObject().setTag("MainCamera");
  Camera& cutScene = camera({}, {}, "CutScene");
  cutScene.gameObject().setTag("MainCamera");
  cutScene.depth = 1;
  Camera& untagged = camera({}, {}, "Untagged");
  untagged.depth = 5;
  EXPECT_EQ(Camera::main(engine_), &cutScene) << "the deeper of the tagged ones; untagged ones do not count";
  cutScene.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(engine_), &player);
  player.gameObject().setTag("");
  EXPECT_EQ(Camera::main(engine_), &untagged) << "none tagged: the deepest of all";
}

TEST(CameraClipping, FixesUpUnusableClipDistancesAndFieldsOfView) {
  Engine engine;
  Camera& cam = engine.createScene("c").createObject("C").addComponent<Camera>();
  struct Case {
    float fov, nearClip, farClip;
  };
  const Case cases[] = {{0, 0, 0}, {500, -1, -5}, {60, 10, 1}, {-30, 0.3f, 0.3f}};
  for (const Case& c : cases) {
    cam.fieldOfView = c.fov;
    cam.nearClip = c.nearClip;
    cam.farClip = c.farClip;
    EXPECT_GE(cam.clampedFieldOfView(), 1.0f);
    EXPECT_LE(cam.clampedFieldOfView(), 179.0f);
    EXPECT_GT(cam.clampedNear(), 0.0f);
    EXPECT_GT(cam.clampedFar(), cam.clampedNear());
    const Mat4 p = cam.projectionMatrix(1.6f);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
  }
}

}  // namespace
}  // namespace engine::render
