/*
 * Eases the camera and weapon offsets towards a bob computed from the motor's horizontal speed.
 * update() advances the phase only while the player moves on the ground, derives position and
 * angle targets from it, and blends the four fields by one shared factor.
 */
#include "framework/player/view_anim_holder.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(ViewAnimHolder) {
  b.field("motor", &ViewAnimHolder::motor);
  b.field("cyclesPerUnit", &ViewAnimHolder::cyclesPerUnit);
  b.field("sideBob", &ViewAnimHolder::sideBob);
  b.field("upBob", &ViewAnimHolder::upBob);
  b.field("angleBob", &ViewAnimHolder::angleBob);
  b.field("walkBob", &ViewAnimHolder::walkBob);
  b.field("cameraPositionAnim", &ViewAnimHolder::cameraPositionAnim);
  b.field("cameraAngleAnim", &ViewAnimHolder::cameraAngleAnim);
  b.field("weaponPositionAnim", &ViewAnimHolder::weaponPositionAnim);
  b.field("weaponAngleAnim", &ViewAnimHolder::weaponAngleAnim);
}

void ViewAnimHolder::start() {
  if (!motor.get())
    if (engine::GameObject* player = engine().findWithTag("Player")) motor = player->getComponent<PlayerMotor>();
}

void ViewAnimHolder::update() {
  const float dt = time().deltaTime();
  if (!walkBob || dt <= 0.0f) return;
  const PlayerMotor* m = motor.get();
  // Stays 0 without a motor, in the air or at a standstill, which makes the targets below zero and
  // brings the fields back to rest.
  float weight = 0.0f;
  if (m && m->grounded && m->moving) {
    const float speed = glm::length(engine::Vec3(m->velocity.x, 0.0f, m->velocity.z));
    phase_ = std::fmod(phase_ + speed * dt * cyclesPerUnit * 2.0f * engine::math::kPi, 2.0f * engine::math::kPi);
    // Capped at 2, so sprinting at 1.5 times runSpeed bobs 1.5 times as far. The 0.01 floor
    // prevents a division by zero.
    weight = std::min(2.0f, speed / std::max(0.01f, m->runSpeed));
  }
  // One sideways sway per cycle, two dips (one per step).
  const engine::Vec3 pos(std::sin(phase_) * sideBob, -std::abs(std::cos(phase_)) * upBob, 0.0f);
  // Pitch nods twice per cycle at full angleBob; yaw and roll sway once at half of it, 0.3 degrees
  // by default.
  const engine::Vec3 ang(std::sin(phase_) * angleBob * 0.5f, std::abs(std::cos(phase_)) * angleBob,
                         std::sin(phase_) * angleBob * 0.5f);
  // Ease towards the bob (or back to rest) so that starting and stopping do not jerk the view.
  const float t = std::min(1.0f, dt * 10.0f);
  // At 60 frames per second t is about 0.17, so each frame closes a sixth of the remaining gap;
  // steps of 0.1 s or longer land on the target.
  cameraPositionAnim = engine::math::lerp(cameraPositionAnim, pos * weight, t);
  cameraAngleAnim = engine::math::lerp(cameraAngleAnim, ang * weight, t);
  weaponPositionAnim = engine::math::lerp(weaponPositionAnim, pos * (0.5f * weight), t);
  weaponAngleAnim = engine::math::lerp(weaponAngleAnim, ang * weight, t);
}

}  // namespace framework
