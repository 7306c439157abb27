#pragma once
// WeaponSway: the held weapon lags behind the view when the player looks around. On the weapon
// object; it turns that object's local rotation by the sway (the SightsController owns its
// position). The camera rig switches it off in third person and zeroes it on the way back.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "framework/player/input_state.hpp"

namespace framework {

class WeaponSway : public engine::Component {
  TALON_COMPONENT(WeaponSway, engine::Component)
 public:
  /// The player's input; the one on the object tagged "Player" when empty.
  engine::Ref<InputState> input;
  /// Degrees of sway per unit of look input, the largest sway (degrees), and the rate at which
  /// the weapon catches up with the view (per second).
  float swayPerInput = 0.6f;
  float maxSway = 4.0f;
  float returnSpeed = 6.0f;

  /// Current sway, degrees: sideways (yaw) and raise (pitch).
  float sideOffset = 0.0f;
  float raiseOffset = 0.0f;

  void start() override;
  void update() override;
  /// Puts the weapon back to its rest rotation and clears the sway when the sway is switched
  /// off, so that it starts from rest when switched on again.
  void onDisable() override;

 private:
  engine::Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool started_ = false;
};

}  // namespace framework
