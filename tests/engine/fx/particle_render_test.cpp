// Particles on screen: camera-facing, blended over the meshes behind them, hidden by those in
// front, all of them in one draw.

#include <gtest/gtest.h>

#include "engine/fx/particle_emitter.hpp"
#include "engine/render/render_fixture.hpp"

namespace engine::render::testing {
namespace {

using ParticleRendering = RenderTest;

TEST_F(ParticleRendering, DrawsABurstFacingTheCameraOverTheMeshesBehindItInOneDraw) {
  Camera& camera = addCamera();
  addFlatLight();
  MeshRenderer& box = addMesh("Box", Shape::Box, {0, 0, 0}, {1, 0, 0, 1});
  fx::ParticleEmitter& emitter = scene_.createObject("Sparks").addComponent<fx::ParticleEmitter>();
  emitter.minSpeed = emitter.maxSpeed = 0.0f;
  emitter.gravity = 0.0f;
  emitter.lifetime = 1000.0f;
  emitter.size = 1.0f;
  emitter.color = {1, 1, 1, 0.5f};
  emitter.Emit(1);

  const Color grey{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    const char* what;
    Vec3 view;
    float boxAlongView;  // 0: no box
    Color boxColor;
    Color expected;
  };
  const Case cases[] = {
      {"alone, seen along +Z", {0, 0, 1}, 0, {}, grey},
      // A quad lying in one world plane would be edge-on from one of these.
      {"alone, seen from the side", {-1, 0, 0}, 0, {}, grey},
      {"alone, seen from above", {0, -1, 0.01f}, 0, {}, grey},
      {"over a green wall behind it", {0, 0, 1}, 3, {0, 1, 0, 1}, {0.5f, 1, 0.5f, 1}},
      {"behind a red box", {0, 0, 1}, -3, {1, 0, 0, 1}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 view = glm::normalize(c.view);
    camera.transform().setPositionAndRotation(-view * 10.0f, math::lookRotation(view));
    box.setEnabled(c.boxAlongView != 0);
    box.color = c.boxColor;
    box.transform().setPosition(view * c.boxAlongView);
    const Pixels picture = frame();
    EXPECT_LT(colorDistance(picture.colorAtScreen(screen() * 0.5f), c.expected), 0.03f);
    // A small spot, not a screen-filling one: the corners keep the background.
    EXPECT_LT(colorDistance(picture.colorAtScreen({2, 2}), camera.clearColor), 0.02f);
    EXPECT_EQ(view_->renderer().stats().particleDrawCalls, 1);
  }

  emitter.minSpeed = 1.0f;
  emitter.maxSpeed = 3.0f;
  emitter.Emit(300);
  frame();
  EXPECT_EQ(view_->renderer().stats().particleDrawCalls, 1);
  EXPECT_EQ(view_->renderer().stats().particlesDrawn, emitter.aliveCount());

  emitter.lifetime = 0.0f;
  frame();
  EXPECT_EQ(emitter.aliveCount(), 0);
  EXPECT_EQ(view_->renderer().stats().particleDrawCalls, 0);
}

}  // namespace
}  // namespace engine::render::testing
