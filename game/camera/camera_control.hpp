#pragma once
// CameraControl: the player's camera rig, on the main camera's own object. The camera's parent
// is the look pivot (LookController, ViewAnimHolder); the player object (playerObj) carries the
// ShooterPlayer, PlayerMotor, SightsController, InputState and, where the level recentres the
// world, an OriginShifter; the ShooterPlayer's weapon rig carries the WeaponInventory and the
// WeaponSway. The rig gives a first-person view at the player's eye point and a third-person
// view behind and above the player.
//
// The framework does not know the game's camera, so the rig hands over what the player's pieces
// need itself: it tells the LookController whether it is in third person and orbiting (and
// gives it the third-person angles back on the way out), writes the ShooterPlayer's view
// distance, the SightsController's landing drop and offsets and the avatar's switch-back time,
// switches the WeaponSway, and takes the motor's eye object over at set-up. It reads the avatar
// (PlayerAvatar::instance) and its constantLooking. No other component reads or writes the
// rig's fields (playerObj and weaponObj are where one would find the player through the main
// camera); the scripted-move time and the underwater flag are set only by a scene or a
// scenario.
//
// Placements are kept as references to the objects that own them: a scene object's placement
// lives and dies with it, and a Ref reads empty once the object is gone.

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/query.hpp"
#include "framework/origin_shifter.hpp"
#include "framework/player/input_state.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/player_avatar.hpp"
#include "framework/player/player_motor.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/player/sights_controller.hpp"
#include "framework/player/view_anim_holder.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "framework/weapons/weapon_sway.hpp"

namespace game::camera {

/// The rig runs after the player's own per-frame steps (input, look, motor, weapons), so that it
/// places the view where the player stands this frame.
inline constexpr int kCameraRigOrder = 100;

class CameraControl : public engine::Component {
  TALON_COMPONENT(CameraControl, engine::Component)
 public:
  /// Gathers the rig's framework components from the player object, the look pivot (this
  /// object's parent) and the weapon rig, and resets the third-person distances. A missing
  /// required piece is logged and its reference left empty.
  void start() override;
  /// The view of this frame: the view mode from the camera toggle and aiming, the follow point,
  /// the eye point, then the first- or third-person view; every frame ends with the landing dip.
  /// While the game is paused (or a frame has no time) the camera keeps its pose.
  void update() override;

  /// How much nearer the third-person camera must stand (units, 0 or negative) so that scenery
  /// does not come between it and the player: a sphere of radius sphereSizeTpCol cast from
  /// `target` along `direction` (normalised here) up to zoomDistance against clipMask. A clear
  /// way, or a first hit on an object tagged "Usable" or "NoHitMark", gives 0; otherwise the hit
  /// distance − zoomDistance + rayTestPadding.
  float AdjustLineOfSight(engine::Vec3 target, engine::Vec3 direction);

  /// The remainder of `angle` / 360 with the sign of `angle` (so −360 < r < 360), clamped to
  /// [min, max]; degrees in and out. The remainder is clamped as it is, not wrapped into a
  /// symmetric range: 350 with limits −25/85 gives 85, not −10. Expects min <= max.
  static float ClampAngle(float angle, float min, float max);

  /// True once the set-up has found every required component of the rig (the OriginShifter,
  /// the avatar and the camera's state machine are optional).
  bool rigComplete() const { return rigComplete_; }

  /// The camera object's placement (this object) and the player object's, as gathered at
  /// set-up; empty before it or once the object is gone. Nothing reads these fields.
  engine::Ref<engine::GameObject> myTransform;
  engine::Ref<engine::GameObject> playerObjTransform;

  // --- Scene settings and state, in the rig's declared order ---------------------------------
  /// Nothing reads this field.
  engine::Ref<engine::GameObject> gun;
  /// The player object (required).
  engine::Ref<engine::GameObject> playerObj;
  /// The weapon rig; replaced at set-up by the ShooterPlayer's weapon object.
  engine::Ref<engine::GameObject> weaponObj;
  engine::Ref<framework::PlayerMotor> FPSWalkerComponent;
  engine::Ref<framework::SightsController> SightsComponent;
  engine::Ref<framework::LookController> MouseLookComponent;
  /// Empty when the player object has no OriginShifter.
  engine::Ref<framework::OriginShifter> OriginShifterComponent;
  engine::Ref<framework::ShooterPlayer> ShooterPlayerComponent;
  engine::Ref<framework::InputState> InputComponent;
  engine::Ref<framework::WeaponSway> WeaponSwayComponent;
  engine::Ref<framework::ViewAnimHolder> ViewAnimComponent;
  /// Nothing assigns or reads this field.
  engine::Ref<engine::Component> AnimationComponent;
  /// The camera object's animation state machine; empty when it has none.
  engine::Ref<engine::anim::Animator> AnimStateComponent;
  engine::Ref<framework::WeaponInventory> WeaponInventoryComponent;
  /// The inventory's current weapon, refreshed every frame.
  engine::Ref<framework::Firearm> CurrentFirearmComponent;
  /// The player's third-person body (PlayerAvatar::instance, which registers itself before the
  /// rig's set-up) and its object; both stay empty in a level without one. Nothing reads the
  /// object field.
  engine::Ref<engine::GameObject> PlayerAvatarObj;
  engine::Ref<framework::PlayerAvatar> PlayerAvatarComponent;
  /// While true the idle free orbit is not entered; copied from the avatar every frame when
  /// there is one.
  bool constantLooking = false;
  /// This frame's view-angle push (pitch, yaw, roll), degrees; back to zero once the camera's
  /// animation has played through. Only a scene or a scenario sets it.
  engine::Vec3 CameraAnglesAnim{0.0f, 0.0f, 0.0f};
  /// Nothing reads this field.
  engine::Vec3 bobAngles{0.0f, 0.0f, 0.0f};
  /// The camera's last composed local rotation in first person.
  engine::Quat tempCamAngles{1.0f, 0.0f, 0.0f, 0.0f};  // identity (w first)
  /// Scale of this frame's view-angle pushes: 75 × frame step, within [0, 1].
  float deltaAmt = 0.0f;
  /// Rate at which the camera's local rotation returns to level in first person.
  float returnSpeedAmt = 4.0f;
  /// Landing dip: a touchdown registered, its time (game seconds), the dip's length (seconds)
  /// and speed (units per second), its current value and its value scaled for the weapon.
  bool landState = false;
  float landStartTime = 0.0f;
  float landTime = 0.35f;
  float landAmt = 1.0f;
  float landValue = 0.0f;
  float gunDown = 0.0f;
  /// Nothing reads these fields.
  float dampOriginX = 0.0f;
  float dampOriginY = 0.0f;
  /// The camera-toggle input is honoured.
  bool allowThirdPerson = true;
  /// A tap in third person may switch back to first person.
  bool allowFirstPerson = true;
  /// The view mode: true is third person (a scene may start the level in it).
  bool thirdPersonActive = false;
  /// Velocity state of the follow-point smoothing (units per second).
  engine::Vec3 dampVel{0.0f, 0.0f, 0.0f};
  /// Follow smoothing time (seconds) while the player object has its normal parent.
  float camSmoothSpeed = 0.075f;
  /// Current follow smoothing time (seconds).
  float lerpSpeedAmt = 0.0f;
  /// The main camera's object (its placement), taken at set-up; empty without a main camera.
  /// Nothing reads this field.
  engine::Ref<engine::GameObject> mainCameraTransform;
  /// Time of the last scripted move of the player (game seconds): for 0.75 s after it the follow
  /// point does not lag and the landing dip leaves the weapon alone. Only a scene or a scenario
  /// sets it.
  float movingTime = 0.0f;
  /// This frame's follow target.
  engine::Vec3 targetPos{1.0f, 1.0f, 1.0f};
  /// Origin of this frame's third-person clearance cast.
  engine::Vec3 targetPos2{0.0f, 0.0f, 0.0f};
  /// This frame's eye point.
  engine::Vec3 camPos{0.0f, 0.0f, 0.0f};
  /// The follow point: the smoothed point that trails the player.
  engine::Vec3 tempLerpPos{1.0f, 1.0f, 1.0f};
  /// This frame's strafe-roll and look-roll factors.
  float rollAmt = 0.0f;
  float lookRollAmt = 0.0f;
  /// Nothing reads these fields.
  float horizontalRotateSpeed = 5.0f;
  float verticalRotateSpeed = 5.0f;
  /// Third-person framing: x sideways shift, y height above the eye point (units).
  engine::Vec2 offset{0.0f, 0.0f};
  /// Current framing, eased toward `offset` (or the switch-back framing).
  engine::Vec2 offsetAmt{0.0f, 0.0f};
  /// Smallest third-person distance (also the distance while aiming) and the largest.
  float minZoom = 1.45f;
  float maxZoom = 10.0f;
  /// Third-person pitch (positive looks up) and yaw, degrees; pitch kept in its limits.
  float vertical = 0.0f;
  float horizontal = 0.0f;
  float verticalMin = -25.0f;
  float verticalMax = 85.0f;
  /// The camera has been aligned to the look pivot for pivot follow.
  bool angleState = false;
  /// The third-person set-up is in force (entered and not yet left).
  bool tpState = false;
  /// Time of the last camera-toggle press (game seconds).
  float tpPressTime = 0.0f;
  /// The last camera-toggle press has been dealt with.
  bool tpPressState = true;
  /// The camera-toggle button is held for a free orbit.
  bool rotating = false;
  /// Free orbit is in force without the player moving.
  bool idleRotating = false;
  /// The player moved during a held orbit: the look yaw is taken from the pivot when it ends.
  bool rotated = false;
  /// Target third-person distance (units); reset to 0 at set-up.
  float zoomDistance = 0.0f;
  /// Distance restored when aiming ends.
  float previousZoomDist = 0.0f;
  /// The aiming distance is in force.
  bool zoomState = false;
  /// Radius of the clearance sphere cast (units), and what is added to its result.
  float sphereSizeTpCol = 0.3f;
  float rayTestPadding = -0.5f;
  /// Third-person distance eased toward zoomDistance.
  float smoothedDistance = 0.0f;
  /// This frame's clearance adjustment (0 or negative with the defaults).
  float targetDistance = 0.0f;
  /// Smoothed clearance adjustment added to smoothedDistance; reset to 0 at set-up.
  float currentDistance = 0.0f;
  /// The last clearance hit, kept by AdjustLineOfSight. Nothing reads this field.
  engine::physics::RaycastHit hit;
  /// From the eye point toward the third-person camera, not normalised.
  engine::Vec3 direction{0.0f, 0.0f, 0.0f};
  /// Smoothed third-person orientation.
  engine::Quat camRotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity (w first)
  /// The animated switch from third to first person is running.
  bool tpSwitching = false;
  /// Third person is suspended while aiming with a weapon that aims in first person.
  bool tpScopeState = false;
  /// Height the framing settles to during the switch back (units).
  float fpZoomHeadHeight = 1.27f;
  /// Distance at which third person starts and ends (units).
  float tpModeSwitchZoomDist = 0.65f;
  /// Velocity states of the currentDistance and eye-height smoothing.
  float distanceVelocity = 0.0f;
  float dampVelocity = 0.0f;
  /// Smoothed eye-height offset.
  float dampOrg = 0.0f;
  /// Stance height offset for third person, and its smoothed value.
  float stancePos = 0.0f;
  float stancePosAmt = 0.0f;
  /// The view is below a water surface: the first-person roll takes the sights' under-water
  /// rates. Only a scene or a scenario sets it.
  bool viewUnderwater = false;
  /// Physics layers (one bit each) that block the third-person camera; 0 lets nothing block.
  int clipMask = 0;

 private:
  /// True while every required rig piece still exists (they go with their objects).
  bool rigAlive() const;
  void firstPersonFrame(float now, float step);
  void enterThirdPerson(float now);
  void thirdPersonFrame(float now, float step, float smoothed, float timeScale);
  void switchBackStep(float now, float step, float smoothed);
  void clearanceAndZoomStep(float now, float step, float smoothed);
  void placeThirdPerson(float now);
  void leaveThirdPerson(float now);
  void landingDip(float now, float step);

  bool rigComplete_ = false;
  bool reportedLost_ = false;
};

}  // namespace game::camera
