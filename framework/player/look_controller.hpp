#pragma once
// LookController: the player's look direction, on the look pivot (the camera's parent). Look
// input ("Mouse X", "Mouse Y" through the player's InputState) is turned into degrees by the
// sensitivity and applied with a short smoothing; the pitch stays within its limits; weapon
// recoil kicks the view up and returns. In first person it turns its object to the look angles;
// in third person (and while the camera orbits on its own) the camera rig places the pivot and
// only the angles are kept up to date. Disabled (for instance after the player's death) it
// neither reads input nor turns its object.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "framework/player/input_state.hpp"

namespace framework {

class LookController : public engine::Component {
  TALON_COMPONENT(LookController, engine::Component)
 public:
  /// The scene's look controller, stored at its set-up (start order kLookControllerOrder, the
  /// first of the scene to do anything). Reads empty once its object is gone.
  static engine::Ref<LookController> instance;

  /// The input read each frame; taken from the player object (tagged "Player") when empty.
  engine::Ref<InputState> input;

  /// Look yaw in degrees about the up axis (0 faces +Z, 90 faces +X); any value, not wrapped.
  float horizontalAngle = 0.0f;
  /// Look pitch in degrees, positive up; kept within [verticalMin, verticalMax].
  float verticalAngle = 0.0f;
  float verticalMin = -85.0f;
  float verticalMax = 85.0f;
  /// Degrees of turn per unit of look input.
  float sensitivityX = 2.0f;
  float sensitivityY = 2.0f;
  /// Seconds in which most of a look movement is applied (0: at once).
  float smoothTime = 0.03f;
  /// Look movement received but not applied yet, degrees (the smoothing's backlog).
  float horizontalDelta = 0.0f;
  float verticalDelta = 0.0f;

  /// Recoil on top of the look angles, degrees (vertical positive up); returns to 0 at
  /// recoilReturnSpeed (fraction per second, exponential).
  float verticalRecoil = 0.0f;
  float horizontalRecoil = 0.0f;
  float recoilReturnSpeed = 8.0f;

  /// Yaw and pitch rotations of the last frame and the base they are applied on; the view's
  /// world rotation is baseRotation × yawRotation × pitchRotation.
  engine::Quat yawRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat pitchRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Quat baseRotation{1.0f, 0.0f, 0.0f, 0.0f};

  /// Time of the player's last look input or of the camera rig's last hand-over (game seconds).
  float lastPlayerMoveTime = 0.0f;
  /// Written by the camera rig: third person (the rig places the pivot) and idle orbit.
  bool thirdPerson = false;
  bool idleOrbit = false;

  void start() override;
  /// Drops the backlog of look movement, so that turning it back on does not jump the view.
  void onEnable() override;
  /// Applies this frame's look input and the recoil return to the angles and rotations.
  void update() override;
  /// Faces the object along viewRotation() (first person, not orbiting).
  void lateUpdate() override;

  /// Kicks the view by `vertical` degrees up and `horizontal` degrees right; both return to 0.
  void kick(float vertical, float horizontal = 0.0f);
  /// The scene operation "Kick": an upward kick in degrees.
  void Kick(float vertical) { kick(vertical, 0.0f); }
  /// Clears recoil, backlog and per-axis rotations (the camera rig's hand-back to first person).
  void resetMotion();

  /// The world rotation the view faces: yaw then pitch with recoil, on the base rotation.
  engine::Quat viewRotation() const;

 private:
  /// yawRotation and pitchRotation from the angles and the recoil, pitch within its limits.
  void composeRotations();
};

}  // namespace framework
