#pragma once
// ViewAnimHolder: the animated offsets of the view and of the weapon, on the look pivot. Walking
// on the ground drives a head bob from the player's motor; scene animation may write the fields
// too. The camera rig adds the camera offsets (weighted by the SightsController) to the view.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "framework/player/player_motor.hpp"

namespace framework {

class ViewAnimHolder : public engine::Component {
  TALON_COMPONENT(ViewAnimHolder, engine::Component)
 public:
  /// The motor whose walking drives the bob; the one on the object tagged "Player" when empty.
  engine::Ref<PlayerMotor> motor;
  /// Bob cycles per unit walked, sideways and vertical bob (units) and bob angles (degrees) at
  /// running speed; sprinting bobs in proportion.
  float cyclesPerUnit = 0.35f;
  float sideBob = 0.03f;
  float upBob = 0.04f;
  float angleBob = 0.6f;
  /// Whether the bob runs (off leaves the fields to scene animation).
  bool walkBob = true;

  /// Camera offsets: position (x sideways, y up, z forward; units) and angles (x yaw, y pitch,
  /// z roll; degrees). Weapon offsets alike, in the weapon's parent's space.
  engine::Vec3 cameraPositionAnim{0.0f};
  engine::Vec3 cameraAngleAnim{0.0f};
  engine::Vec3 weaponPositionAnim{0.0f};
  engine::Vec3 weaponAngleAnim{0.0f};

  void start() override;
  void update() override;

 private:
  float phase_ = 0.0f;
};

}  // namespace framework
