#pragma once
// SightsController: aiming down the sights and the weights of the view's motion. While "Aim" is
// held the weapon slides from the hip to the sights (aimAmount 0 to 1); walking bobs it sideways
// and up. The camera rig reads the bob and roll weights below to scale the view animation and
// the roll of the view, and writes the weapon's drop after a landing.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "framework/player/input_state.hpp"
#include "framework/player/player_motor.hpp"

namespace framework {

class SightsController : public engine::Component {
  TALON_COMPONENT(SightsController, engine::Component)
 public:
  /// The player's input and motor; this object's when empty.
  engine::Ref<InputState> input;
  engine::Ref<PlayerMotor> motor;
  /// The object that carries the held weapon (moved in its parent's space); optional.
  engine::Ref<engine::GameObject> weaponObject;

  /// Offset of the weapon from its rest position at full aim (local units), and the blend's rate
  /// (full blends per second).
  engine::Vec3 aimOffset{-0.12f, 0.04f, 0.0f};
  float aimSpeed = 6.0f;
  /// Sideways and vertical weapon bob at full walking speed, units, and bob cycles per unit walked.
  float bobSide = 0.012f;
  float bobRaise = 0.008f;
  float bobCyclesPerUnit = 0.35f;

  /// Weights of the ViewAnimHolder's camera offsets: position (x sideways, y up) and angles
  /// (x yaw, y pitch, z roll). 1 keeps an offset as animated, 0 removes it.
  engine::Vec2 cameraPositionBob{1.0f, 1.0f};
  engine::Vec3 cameraAngleBob{1.0f, 1.0f, 1.0f};
  /// Roll of the view, degrees per unit of strafe input, while sprinting and while walking.
  float strafeRollSprint = 2.0f;
  float strafeRollWalk = 1.0f;
  /// Roll per unit of side offset from looking around: normally, in slow motion, under water.
  float lookRoll = 0.3f;
  float slowMotionLookRoll = 0.3f;
  float underwaterLookRoll = 0.5f;
  /// Rates (per second) at which the view rolls back to level, normally and under water.
  float rollReturnSpeed = 4.0f;
  float underwaterRollReturnSpeed = 2.0f;

  // --- State ------------------------------------------------------------------------------
  /// 0 at the hip, 1 looking down the sights.
  float aimAmount = 0.0f;
  bool aiming = false;
  /// Sideways and vertical weapon offsets of the walking bob, units (the camera rig zeroes them
  /// while the player stands still in third person).
  float sideOffset = 0.0f;
  float raiseOffset = 0.0f;
  /// Weapon drop after a landing, units; written by the camera rig.
  float landingDrop = 0.0f;

  void start() override;
  /// Blends the aim, runs the bob and places the weapon object.
  void update() override;

 private:
  engine::Vec3 restPosition_{0.0f};
  float bobPhase_ = 0.0f;
};

}  // namespace framework
