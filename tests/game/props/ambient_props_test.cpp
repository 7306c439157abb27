// The ambient props: spins about the right axis at the right rate whatever the frame rate,
// still while the game is paused, and the display model's idle turn and drag.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "game/props/rotate_objects.hpp"
#include "game/props/rotation.hpp"
#include "game/props/standing_fan_rotation.hpp"
#include "game/props/turret_rotate.hpp"

namespace game::props {
namespace {

using engine::Vec3;
namespace math = engine::math;

struct PropWorld {
  PropWorld() : scene(engine.createScene("Props", 1)) {}
  engine::GameObject& prop(const char* name) {
    engine::GameObject& o = scene.createObject(name);
    o.transform().setPosition({3.0f, 1.0f, -2.0f});
    return o;
  }
  /// Runs `seconds` of game time in frames of 1/`fps` s.
  void run(float seconds, int fps) {
    const int frames = static_cast<int>(seconds * static_cast<float>(fps) + 0.5f);
    for (int i = 0; i < frames; ++i) engine.step(1.0f / static_cast<float>(fps));
  }
  engine::Engine engine;
  engine::Scene& scene;
};

/// The signed turn, degrees, of `axisProbe` (a local direction) about `axis` since `before`.
float turnAbout(const engine::Transform& t, engine::Quat before, Vec3 axisProbe, Vec3 axis) {
  return math::signedAngle(math::rotate(before, axisProbe), math::rotate(t.rotation(), axisProbe), axis);
}

TEST(AmbientProps, EachSpinsAboutItsOwnAxisAtItsRateWhateverTheFrameRate) {
  const engine::Quat tilted = math::euler({20.0f, 35.0f, 0.0f});
  for (int fps : {20, 60, 144}) {
    SCOPED_TRACE(fps);
    PropWorld w;
    engine::GameObject& turret = w.prop("Turret");
    engine::GameObject& fan = w.prop("Fan");
    engine::GameObject& standing = w.prop("StandingFan");
    for (engine::GameObject* o : {&turret, &fan, &standing}) o->transform().setRotation(tilted);
    turret.addComponent<TurretRotate>();
    fan.addComponent<Rotation>().speed = -90.0f;
    standing.addComponent<StandingFanRotation>().Speed = 30.0f;
    w.engine.step(0.0f);  // the start steps
    w.run(1.0f, fps);
    // Each turns about its own axis, which therefore stays where it was.
    EXPECT_NEAR(turnAbout(turret.transform(), tilted, math::kUp, math::rotate(tilted, math::kForward)), 50.0f, 0.05f);
    EXPECT_NEAR(turnAbout(fan.transform(), tilted, math::kForward, math::rotate(tilted, math::kUp)), -90.0f, 0.05f);
    EXPECT_NEAR(turnAbout(standing.transform(), tilted, math::kUp, math::rotate(tilted, math::kRight)), 30.0f, 0.05f);
    EXPECT_NEAR(turret.transform().position().x, 3.0f, 1e-5f);
  }
}

TEST(AmbientProps, AllStandStillWhileTheGameIsPaused) {
  PropWorld w;
  engine::GameObject& turret = w.prop("Turret");
  turret.addComponent<TurretRotate>();
  engine::GameObject& model = w.prop("Model");
  model.addComponent<RotateObjects>();
  w.engine.step(0.0f);
  const engine::Quat turretBefore = turret.transform().rotation();
  const engine::Quat modelBefore = model.transform().rotation();
  w.engine.time().setTimeScale(0.0f);
  w.run(2.0f, 60);
  EXPECT_NEAR(math::angle(turret.transform().rotation(), turretBefore), 0.0f, 1e-4f);
  EXPECT_NEAR(math::angle(model.transform().rotation(), modelBefore), 0.0f, 1e-4f);
}

TEST(RotateObjects, IdlesAtAFifthOfARadianASecondAndADragOfOneUnitTurnsItBackTwoAndAHalfDegrees) {
  PropWorld w;
  auto& input = w.engine.provide(std::make_shared<engine::input::Input>());
  w.engine.addSystem(input);
  engine::GameObject& model = w.prop("WeaponModel");
  auto& rotate = model.addComponent<RotateObjects>();
  w.engine.step(0.0f);
  engine::Quat before = model.transform().rotation();
  w.run(1.0f, 50);
  EXPECT_NEAR(turnAbout(model.transform(), before, math::kForward, math::kUp), 0.2f * 180.0f / 3.14159265f, 0.01f);
  EXPECT_NEAR(model.transform().position().x, 3.0f, 1e-5f) << "it turns about its own position";

  input.setAxis("Mouse X", 1.0f);
  w.engine.step(0.0f);  // the axis takes effect with the frame; a still frame adds no idle turn
  before = model.transform().rotation();
  rotate.onDrag({});
  EXPECT_NEAR(turnAbout(model.transform(), before, math::kForward, math::kUp), -2.5f, 1e-3f);
  EXPECT_NEAR(rotate.latestDragTurn(), 2.5f * kDegreesToRadians, 1e-6f);
}

}  // namespace
}  // namespace game::props
