#pragma once
// InputState: this frame's player input, read once per frame from the engine's named axes and
// buttons so that every part of the player (motor, look, weapons, camera) sees the same values.
// Without the engine's input service the fields keep whatever was written into them, which lets
// scripted players and tests drive the player directly.

#include "engine/core/component.hpp"

namespace framework {

/// Runs before every other part of the player in each frame (and before the LookController's
/// set-up, which does not depend on it).
inline constexpr int kInputStateOrder = -400;

class InputState : public engine::Component {
  TALON_COMPONENT(InputState, engine::Component)
 public:
  /// When false every flag and axis reads 0 (the player is dead or in a cut-scene).
  bool acceptInput = true;
  /// When false "Mouse X" and "Mouse Y" read 0: nothing is being played (a panel or an ad is
  /// up), so the pointer on its way to a button, or a stick, turns nothing.
  bool acceptLook = true;

  /// "Horizontal" and "Vertical": strafe right and forward, each in [-1, 1].
  float moveX = 0.0f;
  float moveY = 0.0f;
  /// "Mouse X" and "Mouse Y": this frame's look movement (device units, right and up positive).
  float lookX = 0.0f;
  float lookY = 0.0f;
  /// "Mouse Scroll Wheel": this frame's scroll (positive away from the player).
  float scroll = 0.0f;

  bool fireHeld = false;          // "Fire"
  bool firePressed = false;       // "Fire" went down this frame
  bool aimHeld = false;           // "Aim"
  bool reloadPressed = false;     // "Reload"
  bool jumpPressed = false;       // "Jump"
  bool jumpHeld = false;
  bool crouchPressed = false;     // "Crouch" (toggles crouching)
  bool pronePressed = false;      // "Prone" (toggles lying prone)
  bool sprintHeld = false;        // "Sprint"
  bool leanLeftHeld = false;      // "LeanLeft"
  bool leanRightHeld = false;     // "LeanRight"
  bool usePressed = false;        // "Use"
  bool cameraTogglePressed = false;  // "CameraToggle" went down this frame
  bool cameraToggleHeld = false;     // "CameraToggle" is held
  bool nextWeaponPressed = false;    // "NextWeapon"
  bool grenadeHeld = false;          // "Grenade"
  bool meleePressed = false;         // "Melee"

  /// Reads the named axes and buttons into the fields (once per frame, before the player's
  /// other parts run).
  void update() override;
  /// Clears every flag and axis.
  void clear();
};

}  // namespace framework
