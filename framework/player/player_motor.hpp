#pragma once
// PlayerMotor: the player's body. It moves the player object's capsule through the collision
// world (sliding along walls, climbing small steps), with gravity and jumps, in three stances
// (standing, crouched, prone) that change the capsule's height and the eye height, sprinting
// while standing, and leaning left or right around corners. The object's origin is the centre of
// the standing capsule; crouching and lying prone shrink the capsule towards the feet.
//
// Each frame, after the player's InputState and the LookController: faces the object along the
// look yaw, applies stance, lean and jump input, moves, and updates the state the camera reads.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/physics/collider.hpp"
#include "framework/player/input_state.hpp"

namespace framework {

class LookController;

class PlayerMotor : public engine::Component {
  TALON_COMPONENT(PlayerMotor, engine::Component)
 public:
  enum class Stance { Standing = 0, Crouched = 1, Prone = 2 };

  // --- Configuration (scene) -------------------------------------------------------------
  /// The capsule moved; the CapsuleCollider on this object when empty.
  engine::Ref<engine::physics::CapsuleCollider> capsule;
  /// Input and look yaw; taken from this object and from LookController::instance when empty.
  engine::Ref<InputState> input;
  engine::Ref<LookController> look;
  /// The player object's normal parent (none by default: the player sits at the scene root).
  engine::Ref<engine::GameObject> mainObject;
  /// The object shifted sideways by the lean (the look pivot's holder), and the head collider
  /// that leans with it; both optional. The head collider never blocks the player's own capsule.
  /// A head collider outside the lean object (a child of the player, say) is placed by the motor
  /// itself at the smoothed eye height and the lean offset, so that it stays on the body
  /// whatever a camera rig does with the look pivot.
  engine::Ref<engine::GameObject> leanObject;
  engine::Ref<engine::physics::SphereCollider> leanCollider;
  /// An object raised and lowered to the smoothed eye height (local y), until a camera rig
  /// places the view itself; optional.
  engine::Ref<engine::GameObject> eyeObject;

  /// Ground speeds in units per second: walking (while aiming), running (the default), sprinting,
  /// crouched and prone.
  float walkSpeed = 2.5f;
  float runSpeed = 4.5f;
  float sprintSpeed = 7.0f;
  float crouchSpeed = 2.0f;
  float proneSpeed = 1.0f;
  /// How fast the ground speed follows the input, units per second squared (air: airControl).
  float acceleration = 30.0f;
  float airControl = 5.0f;
  /// Jump apex above the take-off point, units; gravity, units per second squared (positive).
  float jumpHeight = 1.0f;
  float gravity = 20.0f;
  /// Steps climbed while walking (units) and the steepest walkable ground (degrees).
  float stepHeight = 0.35f;
  float slopeLimit = 45.0f;

  /// Capsule height (end to end) and eye height above the feet per stance, units.
  float standingHeight = 1.8f;
  float crouchedHeight = 1.2f;
  float proneHeight = 0.8f;
  float standingEyeHeight = 1.6f;
  float crouchedEyeHeight = 1.0f;
  float proneEyeHeight = 0.4f;
  /// Smooth time of the eye height after a stance change, seconds.
  float stanceSmoothTime = 0.15f;

  /// Sideways eye offset at a full lean (units) and the lean's rate (full leans per second).
  float leanDistance = 0.5f;
  float leanSpeed = 4.0f;

  /// Footstep clips (paths under the content folder), one drawn for each step and played on the
  /// AudioSource of this object; empty, or no source, and the steps are silent.
  std::vector<std::string> footstepSounds;
  /// Ground covered between two steps, units (> 0; the first comes half a stride after setting
  /// off), and their loudness in [0, 1].
  float footstepDistance = 2.0f;
  float footstepVolume = 0.5f;

  // --- State (read by the camera and the weapons) --------------------------------------------
  Stance stance = Stance::Standing;
  bool crouched = false;
  bool prone = false;
  bool sprinting = false;
  /// True while there is movement input on the ground or in the air.
  bool moving = false;
  /// Set by a water volume while the player swims; the motor then ignores gravity and sinks or
  /// rises with jump.
  bool swimming = false;
  bool grounded = false;
  /// True from a jump's take-off until the next touchdown.
  bool jumping = false;
  /// Strafe input of this frame, -1 (left) to 1 (right).
  float sidewaysInput = 0.0f;
  /// Current lean, -1 (full left) to 1 (full right), and the sideways eye offset it makes, units.
  float leanAmount = 0.0f;
  float leanOffset = 0.0f;
  /// Vertical eye offset from the object's origin for the current stance (units), the smooth
  /// time the view takes to reach it, and the motor's own smoothed eye offset.
  float eyeHeightTarget = 0.0f;
  float eyeHeightSmoothTime = 0.15f;
  float eyeHeight = 0.0f;
  /// Height fallen since the top of the current fall (units, 0 on the ground and while rising),
  /// and the full height of the last fall, kept at the touchdown.
  float fallingDistance = 0.0f;
  float lastFallDistance = 0.0f;
  /// Game time at which the player last left the ground (by jumping or stepping off).
  float dropTime = 0.0f;
  /// Game time at which the player last let go of a carried object: soldiers do not hear his
  /// shots for a moment after (the noise of the drop covers them). Far in the past while he has
  /// carried nothing.
  float carriedDropTime = -1.0e9f;
  /// Velocity of the last move, units per second.
  engine::Vec3 velocity{0.0f};
  /// Footsteps heard since the set-up.
  int footsteps = 0;

  void start() override;
  void update() override;

  /// Switches to `stance` when there is room for it (standing up or crouching under a low
  /// ceiling is refused). Returns false when refused.
  bool setStance(Stance stance);
  /// Capsule height and eye height above the feet of a stance, units.
  float heightOf(Stance s) const;
  float eyeHeightOf(Stance s) const;
  /// Ground speed the motor aims at this frame, units per second (0 without movement input).
  float targetSpeed() const { return targetSpeed_; }

 private:
  void updateStanceInput(const InputState& in);
  void updateLean(const InputState* in, float dt);
  void applyStanceShape();
  void stepSounds(float groundCovered);
  float fallTop_ = 0.0f;
  float targetSpeed_ = 0.0f;
  float eyeVelocity_ = 0.0f;
  float stepTravel_ = 0.0f;     // ground covered towards the next step, units
  uint32_t stepDraw_ = 2463534242u;  // the steps' own draws leave the game's random sequence alone
  int lastStep_ = -1;           // the clip of the last step
};

}  // namespace framework
