/*
 * Turns the aim input and the motor's velocity into one local position for the weapon object.
 * start() fills the references left empty and records the rest position. update() moves aimAmount
 * first because the bob's weight depends on it, then sets the bob offsets, and writes the sum
 * last. That sum is rebuilt from the rest position each time, so offsets never pile up on the
 * transform.
 */
#include "framework/player/sights_controller.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(SightsController) {
  b.field("input", &SightsController::input);
  b.field("motor", &SightsController::motor);
  b.field("weaponObject", &SightsController::weaponObject);
  b.field("aimOffset", &SightsController::aimOffset);
  b.field("aimSpeed", &SightsController::aimSpeed);
  b.field("bobSide", &SightsController::bobSide);
  b.field("bobRaise", &SightsController::bobRaise);
  b.field("bobCyclesPerUnit", &SightsController::bobCyclesPerUnit);
  b.field("cameraPositionBob", &SightsController::cameraPositionBob);
  b.field("cameraAngleBob", &SightsController::cameraAngleBob);
  b.field("strafeRollSprint", &SightsController::strafeRollSprint);
  b.field("strafeRollWalk", &SightsController::strafeRollWalk);
  b.field("lookRoll", &SightsController::lookRoll);
  b.field("slowMotionLookRoll", &SightsController::slowMotionLookRoll);
  b.field("underwaterLookRoll", &SightsController::underwaterLookRoll);
  b.field("rollReturnSpeed", &SightsController::rollReturnSpeed);
  b.field("underwaterRollReturnSpeed", &SightsController::underwaterRollReturnSpeed);
  b.field("aimAmount", &SightsController::aimAmount);
  b.field("aiming", &SightsController::aiming);
  b.field("sideOffset", &SightsController::sideOffset);
  b.field("raiseOffset", &SightsController::raiseOffset);
  b.field("landingDrop", &SightsController::landingDrop);
}

void SightsController::start() {
  if (!input.get()) input = gameObject().getComponent<InputState>();
  if (!motor.get()) motor = gameObject().getComponent<PlayerMotor>();
  // The rest position is read only here, so the weapon object has to be set, and at its hip
  // position, before this runs.
  if (const engine::GameObject* w = weaponObject.get()) restPosition_ = w->transform().localPosition();
}

void SightsController::update() {
  const float dt = time().deltaTime();
  if (dt <= 0.0f) return;
  const PlayerMotor* m = motor.get();
  // Sprinting overrides a held aim; without a motor the input alone decides.
  aiming = input.get() && input->aimHeld && !(m && m->sprinting);
  // Linear blend: at the default speed of 6 and a step of 1/60 s it moves 0.1 per frame, so hip to
  // sights takes ten frames.
  aimAmount = engine::math::moveTowards(aimAmount, aiming ? 1.0f : 0.0f, aimSpeed * dt);

  if (m && m->moving && m->grounded) {
    const float speed = glm::length(engine::Vec3(m->velocity.x, 0.0f, m->velocity.z));
    // The phase follows ground distance, not time: at 0.35 cycles per unit one cycle takes about
    // 2.86 units. Wrapping at a full turn keeps the float small and precise.
    bobPhase_ = std::fmod(bobPhase_ + speed * dt * bobCyclesPerUnit * 2.0f * engine::math::kPi, 2.0f * engine::math::kPi);
    // Looking down the sights steadies the weapon.
    const float weight = (1.0f - 0.8f * aimAmount) * std::min(1.0f, speed / std::max(0.01f, m->runSpeed));
    // At full aim and half of runSpeed the weight is 0.2 * 0.5 = 0.1, so the default swing peaks
    // at 0.0012 units.
    sideOffset = std::sin(bobPhase_) * bobSide * weight;
    raiseOffset = -std::abs(std::cos(bobPhase_)) * bobRaise * weight;
  } else {
    // The rate scales with the amplitude, so a full offset is gone in a quarter of a second
    // whatever bobSide is.
    sideOffset = engine::math::moveTowards(sideOffset, 0.0f, bobSide * 4.0f * dt);
    raiseOffset = engine::math::moveTowards(raiseOffset, 0.0f, bobRaise * 4.0f * dt);
  }

  if (engine::GameObject* w = weaponObject.get())
    w->transform().setLocalPosition(restPosition_ + aimOffset * aimAmount +
                                    engine::Vec3(sideOffset, raiseOffset - landingDrop, 0.0f));
}

}  // namespace framework
