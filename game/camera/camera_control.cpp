#include "game/camera/camera_control.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/components.hpp"

namespace game::camera {

TALON_DEFINE_COMPONENT(CameraControl) {
  b.executionOrder(kCameraRigOrder);
  b.field("gun", &CameraControl::gun);
  b.field("playerObj", &CameraControl::playerObj);
  b.field("weaponObj", &CameraControl::weaponObj);
  b.field("FPSWalkerComponent", &CameraControl::FPSWalkerComponent);
  b.field("MouseLookComponent", &CameraControl::MouseLookComponent);
  b.field("ShooterPlayerComponent", &CameraControl::ShooterPlayerComponent);
  b.field("WeaponSwayComponent", &CameraControl::WeaponSwayComponent);
  b.field("ViewAnimComponent", &CameraControl::ViewAnimComponent);
  b.field("PlayerAvatarObj", &CameraControl::PlayerAvatarObj);
  b.field("PlayerAvatarComponent", &CameraControl::PlayerAvatarComponent);
  b.field("constantLooking", &CameraControl::constantLooking);
  b.field("CameraAnglesAnim", &CameraControl::CameraAnglesAnim);
  b.field("bobAngles", &CameraControl::bobAngles);
  b.field("dampOriginX", &CameraControl::dampOriginX);
  b.field("dampOriginY", &CameraControl::dampOriginY);
  b.field("allowThirdPerson", &CameraControl::allowThirdPerson);
  b.field("allowFirstPerson", &CameraControl::allowFirstPerson);
  b.field("thirdPersonActive", &CameraControl::thirdPersonActive);
  b.field("camSmoothSpeed", &CameraControl::camSmoothSpeed);
  b.field("lerpSpeedAmt", &CameraControl::lerpSpeedAmt);
  b.field("mainCameraTransform", &CameraControl::mainCameraTransform);
  b.field("movingTime", &CameraControl::movingTime);
  b.field("targetPos", &CameraControl::targetPos);
  b.field("camPos", &CameraControl::camPos);
  b.field("tempLerpPos", &CameraControl::tempLerpPos);
  b.field("horizontalRotateSpeed", &CameraControl::horizontalRotateSpeed);
  b.field("verticalRotateSpeed", &CameraControl::verticalRotateSpeed);
  b.field("offset", &CameraControl::offset);
  b.field("minZoom", &CameraControl::minZoom, {.min = 0});
  b.field("maxZoom", &CameraControl::maxZoom, {.min = 0});
  b.field("verticalMin", &CameraControl::verticalMin);
  b.field("verticalMax", &CameraControl::verticalMax);
  b.field("tpPressTime", &CameraControl::tpPressTime);
  b.field("rotating", &CameraControl::rotating);
  b.field("zoomDistance", &CameraControl::zoomDistance);
  b.field("sphereSizeTpCol", &CameraControl::sphereSizeTpCol, {.min = 0});
  b.field("rayTestPadding", &CameraControl::rayTestPadding);
  b.field("currentDistance", &CameraControl::currentDistance);
  b.field("fpZoomHeadHeight", &CameraControl::fpZoomHeadHeight);
  b.field("tpModeSwitchZoomDist", &CameraControl::tpModeSwitchZoomDist);
  b.field("viewUnderwater", &CameraControl::viewUnderwater);
  b.field("clipMask", &CameraControl::clipMask);
  // State, for the debug panel and scenarios.
  b.field("tpState", &CameraControl::tpState);
  b.field("tpSwitching", &CameraControl::tpSwitching);
  b.field("smoothedDistance", &CameraControl::smoothedDistance);
}

namespace {

/// The component of type T on `object`, or an empty reference when the object is missing or
/// has none.
template <class T>
engine::Ref<T> componentOn(engine::GameObject* object) {
  return object ? engine::Ref<T>(object->getComponent<T>()) : engine::Ref<T>();
}

/// Logs a required rig piece that the set-up could not find.
void reportMissing(const engine::GameObject& camera, const std::string& what) {
  engine::log::warning("CameraControl on \"" + camera.name() + "\": no " + what +
                       "; the camera rig will not run");
}

}  // namespace

void CameraControl::start() {
  if (minZoom > maxZoom)
    engine::log::warning("CameraControl: minZoom " + std::to_string(minZoom) + " lies above maxZoom " +
                         std::to_string(maxZoom) + "; the zoom is kept between them");
  engine::GameObject& self = gameObject();
  engine::Transform* pivotTransform = transform().parent();
  engine::GameObject* pivot = pivotTransform ? &pivotTransform->gameObject() : nullptr;

  myTransform = &self;
  playerObjTransform = playerObj;
  if (engine::render::Camera* main = engine::render::Camera::main(engine())) {
    mainCameraTransform = &main->gameObject();
  }
  ShooterPlayerComponent = componentOn<framework::ShooterPlayer>(playerObj.get());
  // The weapon rig is whatever the player holds; without a ShooterPlayer the scene's own
  // weaponObj is kept, so agents reading it still see the rig the scene named.
  if (ShooterPlayerComponent) weaponObj = ShooterPlayerComponent->weaponObject;
  MouseLookComponent = componentOn<framework::LookController>(pivot);
  WeaponSwayComponent = componentOn<framework::WeaponSway>(weaponObj.get());
  FPSWalkerComponent = componentOn<framework::PlayerMotor>(playerObj.get());
  SightsComponent = componentOn<framework::SightsController>(playerObj.get());
  ViewAnimComponent = componentOn<framework::ViewAnimHolder>(pivot);
  WeaponInventoryComponent = componentOn<framework::WeaponInventory>(weaponObj.get());
  InputComponent = componentOn<framework::InputState>(playerObj.get());
  OriginShifterComponent = componentOn<framework::OriginShifter>(playerObj.get());
  AnimStateComponent = componentOn<engine::anim::Animator>(&self);
  // The avatar is optional; it registers itself when it starts, which is before the rig.
  if (!PlayerAvatarComponent) PlayerAvatarComponent = framework::PlayerAvatar::instance;
  if (PlayerAvatarComponent) PlayerAvatarObj = &PlayerAvatarComponent->gameObject();
  // Third person always starts from the distance its entry sets, whatever the scene held.
  currentDistance = 0.0f;
  zoomDistance = 0.0f;
  offsetAmt = offset;

  rigComplete_ = true;
  const auto require = [&](bool found, const char* what) {
    if (found) return;
    reportMissing(self, what);
    rigComplete_ = false;
  };
  require(static_cast<bool>(playerObj), "player object (playerObj)");
  require(static_cast<bool>(ShooterPlayerComponent), "ShooterPlayer on the player object");
  require(static_cast<bool>(FPSWalkerComponent), "PlayerMotor on the player object");
  require(static_cast<bool>(SightsComponent), "SightsController on the player object");
  require(static_cast<bool>(InputComponent), "InputState on the player object");
  require(static_cast<bool>(weaponObj), "weapon object on the ShooterPlayer");
  require(static_cast<bool>(WeaponInventoryComponent), "WeaponInventory on the weapon object");
  require(static_cast<bool>(WeaponSwayComponent), "WeaponSway on the weapon object");
  require(static_cast<bool>(MouseLookComponent), "LookController on the camera's parent");
  require(static_cast<bool>(ViewAnimComponent), "ViewAnimHolder on the camera's parent");
  if (!rigComplete_) return;
  // From here on the rig places the view itself: the motor no longer raises the look pivot.
  FPSWalkerComponent->eyeObject = engine::Ref<engine::GameObject>();
  // The level's set-up has just put the player at its start point, which may be a thousand units
  // from anything a scene could say: the follow point starts on the player rather than sweeping
  // the view across the world in the first frames.
  tempLerpPos = playerObj->transform().position();
}

float CameraControl::ClampAngle(float angle, float min, float max) {
  // fmod keeps the sign of the angle, so −370 stays −10 rather than becoming 350.
  const float remainder = std::fmod(angle, 360.0f);
  return engine::math::clampBetween(remainder, min, max);
}

}  // namespace game::camera

namespace game::camera {

namespace {

constexpr engine::Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kWorldUp{0.0f, 1.0f, 0.0f};

// The camera toggle.
/// Seconds of game time the toggle must be held, not aiming, before the camera orbits.
constexpr float kOrbitHoldSeconds = 0.2f;
/// A release within this many frame steps of an undealt press is a tap.
constexpr float kTapWindowFrames = 30.0f;

// The follow point.
/// Seconds after a world recentring (times the time scale) during which the follow point sits
/// on the player.
constexpr float kRecentringSnapSeconds = 0.1f;
/// Seconds after a scripted move during which the follow point does not lag and the landing
/// dip leaves the weapon alone.
constexpr float kScriptedMoveSeconds = 0.75f;
/// Follow smoothing time (seconds) while the player rides on something other than his own
/// parent.
constexpr float kRidingSmoothTime = 0.01f;

/// A camera animation past this normalised time has played through and pushes no more.
constexpr float kAnimationDoneTime = 0.99f;

// The first-person frame.
/// Seconds after a level load during which the view rolls back to level at kLoadReturnSpeed
/// (per second) instead of the sights' own rate.
constexpr float kLoadSettleSeconds = 1.0f;
constexpr float kLoadReturnSpeed = 32.0f;
/// Look roll per unit of side offset (degrees), before the sights' own factor: normally and
/// under water, and per unit of slowing down (1 − time scale) when walking and when sprinting.
constexpr float kLookRoll = -100.0f;
constexpr float kSlowMotionWalkLookRoll = -500.0f;
constexpr float kSlowMotionSprintLookRoll = -1000.0f;
/// Roll (degrees) per unit of lean.
constexpr float kLeanRoll = 3.0f;
/// Scale of a frame's view-angle pushes per second of frame step (clamped to 1).
constexpr float kPushScalePerSecond = 75.0f;

// The landing dip.
/// The player counts as on the ground while he has fallen less than this (units).
constexpr float kGroundedFallDistance = 1.25f;
/// The longest frame step (seconds) one frame of the dip moves by.
constexpr float kLongestDipStep = 0.1f;
/// The share of the dip spent going down; the rest comes back up.
constexpr float kDipDownShare = 0.5f;
/// The dip's share that reaches the weapon: aiming and from the hip.
constexpr float kAimingGunDip = 0.1f;
constexpr float kHipGunDip = 0.3f;

// The stance height in third person, as fractions of the framing height.
constexpr float kCrouchedMovingStance = 0.5f;
constexpr float kProneStance = -0.7f;
constexpr float kSwimmingAimStance = -0.3f;
/// Rate (per second) at which the stance height eases toward its goal.
constexpr float kStanceEaseRate = 4.0f;

// Entering third person.
/// The distance third person eases out to, as a fraction of maxZoom.
constexpr float kEntryZoomFraction = 0.65f;
/// How far nearer than tpModeSwitchZoomDist the camera starts (units): walking, sprinting.
constexpr float kEntryStartInWalking = 0.2f;
constexpr float kEntryStartInSprinting = 0.35f;

// The third-person frame.
/// Rate (per second of smoothed step) at which the distance eases toward zoomDistance.
constexpr float kDistanceEaseRate = 9.0f;
/// Height of the clearance cast's origin above the eye point, as a multiple of the framing
/// height.
constexpr float kClearanceOriginHeight = 1.25f;
/// Share of the way to the look angles the orientation turns in one frame at the reference
/// rate of kReferenceFrameRate frames per second.
constexpr float kOrientationCatchUpPerFrame = 0.35f;
constexpr float kReferenceFrameRate = 60.0f;
/// Rate (per second of smoothed step) at which the framing eases toward its goal.
constexpr float kFramingEaseRate = 6.0f;
/// Smoothing times (seconds) of the clearance adjustment: easing out after scenery cleared,
/// and closing in during the switch back.
constexpr float kClearanceEaseOutTime = 0.15f;
constexpr float kSwitchBackCloseTime = 0.075f;
/// How far (units) beyond the clearance the camera may stand while it eases back out.
constexpr float kClearanceLeeway = 0.5f;
/// The switch back ends once the distance is within this much (units) of tpModeSwitchZoomDist.
constexpr float kSwitchBackEndMargin = 0.2f;
/// Change of the orbit distance per scroll step (units; scrolling up brings the camera in).
constexpr float kScrollZoomStep = -5.0f;
/// Seconds of game time after the trigger is let go before the camera may orbit on its own.
constexpr float kOrbitAfterShotSeconds = 0.1f;

/// What the rig needs of the weapon held. A frame without one (between weapons, or an empty
/// inventory) reads as a gun that is ready, aims from the hip and was never fired.
struct HeldWeapon {
  bool firstPersonAiming = false;
  float readyTime = 0.0f;
  float meleeSwingDelay = 0.0f;
  float releaseTime = -1.0e9f;
};

HeldWeapon heldWeapon(const framework::Firearm* gun) {
  if (!gun) return {};
  return {gun->firstPersonAiming, gun->readyTime, gun->meleeSwingDelay, gun->releaseTime};
}

}  // namespace

bool CameraControl::rigAlive() const {
  return playerObj && ShooterPlayerComponent && FPSWalkerComponent && SightsComponent && InputComponent &&
         weaponObj && WeaponInventoryComponent && WeaponSwayComponent && MouseLookComponent && ViewAnimComponent &&
         transform().parent();
}

void CameraControl::update() {
  if (!rigComplete_) return;
  if (!rigAlive()) {
    if (!reportedLost_) engine::log::warning("CameraControl on \"" + gameObject().name() +
                                             "\": a piece of the camera rig is gone; the camera stops");
    reportedLost_ = true;
    return;
  }
  const engine::Time& clock = time();
  const float now = clock.time();
  const float step = clock.deltaTime();
  const float smoothed = clock.smoothDeltaTime();
  const float timeScale = clock.timeScale();
  if (PlayerAvatarComponent) constantLooking = PlayerAvatarComponent->constantLooking;

  if (timeScale > 0.0f && step > 0.0f && smoothed > 0.0f && now > 0.0f) {
    const framework::InputState& input = *InputComponent;
    const framework::PlayerMotor& motor = *FPSWalkerComponent;
    const framework::SightsController& sights = *SightsComponent;
    const framework::ViewAnimHolder& viewAnim = *ViewAnimComponent;
    engine::Transform& player = playerObj->transform();
    const bool aiming = ShooterPlayerComponent->aiming;

    CurrentFirearmComponent = WeaponInventoryComponent->current();
    const HeldWeapon gun = heldWeapon(CurrentFirearmComponent.get());
    const float switchTime = WeaponInventoryComponent->switchTime;

    // The camera toggle: a press enters third person at once; a tap in third person starts the
    // switch back; holding it orbits the camera around the player.
    if (allowThirdPerson) {
      if (input.cameraTogglePressed) {
        tpPressTime = now;
        tpPressState = false;
        if (!thirdPersonActive) {
          tpPressState = true;
          thirdPersonActive = true;
        }
      }
      if (input.cameraToggleHeld) {
        if (tpPressTime + kOrbitHoldSeconds < now && !aiming) rotating = true;
      } else {
        if (now < tpPressTime + kTapWindowFrames * step && !tpPressState) {
          if (!thirdPersonActive)
            thirdPersonActive = true;
          else if (allowFirstPerson && !tpSwitching)
            tpSwitching = true;
        }
        rotating = false;
        if (idleRotating) rotated = false;
        tpPressState = true;
      }
    }

    // A weapon that aims through its sights takes the view to first person while aiming.
    if (gun.firstPersonAiming) {
      if (aiming && thirdPersonActive && switchTime + gun.readyTime < now) {
        thirdPersonActive = false;
        tpScopeState = true;
      }
      if (tpScopeState && !aiming) {
        tpScopeState = false;
        thirdPersonActive = true;
      }
    } else {
      tpScopeState = false;
    }

    // A camera animation that has played through (or loops) pushes the view no more.
    if (AnimStateComponent && AnimStateComponent->normalizedTime(0) > kAnimationDoneTime)
      CameraAnglesAnim = engine::Vec3(0.0f);

    targetPos = thirdPersonActive ? player.position() : player.position() + player.right() * motor.leanOffset;

    // The follow point trails the player a little; it snaps to him just after the world was
    // recentred or he was moved by a script, and follows loosely while he rides on something.
    float smoothTime = lerpSpeedAmt;
    const framework::OriginShifter* shifter = OriginShifterComponent.get();
    if (shifter && now < shifter->lastRecentringTime + kRecentringSnapSeconds * timeScale) {
      tempLerpPos = player.position();
    } else if (now < movingTime + kScriptedMoveSeconds) {
      smoothTime = 0.0f;
      lerpSpeedAmt = 0.0f;
    } else {
      const engine::Transform* parent = player.parent();
      const engine::GameObject* mainObject = motor.mainObject.get();
      const bool normalParent = ShooterPlayerComponent->removeFromParent
                                    ? parent == nullptr
                                    : parent == (mainObject ? &mainObject->transform() : nullptr);
      lerpSpeedAmt = engine::math::moveTowards(lerpSpeedAmt, normalParent ? camSmoothSpeed : kRidingSmoothTime, step);
      smoothTime = lerpSpeedAmt;
    }
    tempLerpPos = engine::math::smoothDamp(tempLerpPos, targetPos, dampVel, smoothTime, smoothed);

    dampOrg = engine::math::smoothDamp(dampOrg, motor.eyeHeightTarget, dampVelocity, motor.eyeHeightSmoothTime,
                                       smoothed);

    float stanceFactor = 0.0f;
    if (motor.crouched && motor.moving) stanceFactor = kCrouchedMovingStance;
    else if (motor.prone) stanceFactor = kProneStance;
    else if (motor.swimming && aiming) stanceFactor = kSwimmingAimStance;
    stancePos = offsetAmt.y * stanceFactor;
    stancePosAmt = engine::math::lerp(stancePosAmt, stancePos, step * kStanceEaseRate);

    if (thirdPersonActive) {
      camPos = tempLerpPos + player.up() * stancePosAmt;
    } else {
      camPos = tempLerpPos + player.right() * (viewAnim.cameraPositionAnim.x * sights.cameraPositionBob.x) +
               kWorldUp * (dampOrg + viewAnim.cameraPositionAnim.y * sights.cameraPositionBob.y);
    }

    if (thirdPersonActive) {
      if (!tpState) enterThirdPerson(now);
      thirdPersonFrame(now, step, smoothed, timeScale);
    } else {
      firstPersonFrame(now, step);
    }
    // The use command looks from the camera: in third person it must reach past the player.
    ShooterPlayerComponent->viewDistance = thirdPersonActive ? std::max(0.0f, smoothedDistance + currentDistance) : 0.0f;
  }
  landingDip(now, step);
}

void CameraControl::firstPersonFrame(float now, float step) {
  if (tpState) leaveThirdPerson(now);
  engine::Transform& camera = transform();
  engine::Transform& pivot = *camera.parent();
  const framework::SightsController& sights = *SightsComponent;
  const framework::PlayerMotor& motor = *FPSWalkerComponent;
  const framework::ViewAnimHolder& viewAnim = *ViewAnimComponent;
  pivot.setPosition(camPos);
  camera.setPosition(camPos);
  MouseLookComponent->thirdPerson = false;

  // Level-load settles quickly; afterwards the view rolls back at the sights' own rate.
  if (time().timeSinceLevelLoad() < kLoadSettleSeconds)
    returnSpeedAmt = kLoadReturnSpeed;
  else
    returnSpeedAmt = viewUnderwater ? sights.underwaterRollReturnSpeed : sights.rollReturnSpeed;

  const float timeScale = time().timeScale();
  if (motor.sprinting) {
    rollAmt = sights.strafeRollSprint;
    lookRollAmt = (1.0f - timeScale) * kSlowMotionSprintLookRoll * sights.slowMotionLookRoll;
  } else {
    rollAmt = sights.strafeRollWalk;
    if (viewUnderwater) lookRollAmt = kLookRoll * sights.underwaterLookRoll;
    else if (timeScale < 1.0f)
      lookRollAmt = (1.0f - timeScale) * kSlowMotionWalkLookRoll * sights.slowMotionLookRoll;
    else lookRollAmt = kLookRoll * sights.lookRoll;
  }

  // A leaky accumulator: the rotation decays toward level, then takes this frame's pushes, so a
  // steady lean or strafe settles at a steady roll.
  camera.setLocalRotation(engine::math::slerp(camera.localRotation(), kIdentity, step * returnSpeedAmt));
  deltaAmt = std::clamp(kPushScalePerSecond * step, 0.0f, 1.0f);
  const engine::Vec3 decayed = camera.localEulerAngles();
  const engine::Vec3 animAngles = viewAnim.cameraAngleAnim;
  const engine::Vec3 bobAmounts = sights.cameraAngleBob;
  const engine::Vec3 animPush = CameraAnglesAnim;
  const float pushScale = deltaAmt;
  const float roll =
      (kLeanRoll * motor.leanAmount + motor.sidewaysInput * rollAmt + sights.sideOffset * lookRollAmt) * step *
      returnSpeedAmt;
  // Pitch takes the second components of the animation and its bob amounts, yaw the first.
  const float pitch = decayed.x - animAngles.y * bobAmounts.y * pushScale + pushScale * animPush.x;
  const float yaw = decayed.y - animAngles.x * bobAmounts.x * pushScale + pushScale * animPush.y;
  const float rollAngle = decayed.z - animAngles.z * bobAmounts.z * pushScale + pushScale * animPush.z - roll;
  tempCamAngles = engine::math::euler(pitch, yaw, rollAngle);
  camera.setLocalRotation(tempCamAngles);
}

void CameraControl::enterThirdPerson(float now) {
  engine::Transform& pivot = *transform().parent();
  framework::LookController& look = *MouseLookComponent;
  look.lastPlayerMoveTime = now;
  look.horizontalAngle = pivot.eulerAngles().y;
  camRotation = pivot.rotation();
  currentDistance = 0.0f;
  zoomDistance = maxZoom * kEntryZoomFraction;
  // Start just behind the eye and ease out: nearer when sprinting, as the view is moving on.
  smoothedDistance =
      tpModeSwitchZoomDist - (FPSWalkerComponent->sprinting ? kEntryStartInSprinting : kEntryStartInWalking);
  WeaponSwayComponent->setEnabled(false);
  tpState = true;
}

void CameraControl::thirdPersonFrame(float now, float step, float smoothed, float timeScale) {
  engine::Transform& camera = transform();
  framework::LookController& look = *MouseLookComponent;
  const engine::Transform& player = playerObj->transform();
  weaponObj->transform().setRotation(camera.rotation());
  look.thirdPerson = true;
  horizontal = look.horizontalAngle;
  vertical = ClampAngle(look.verticalAngle + look.verticalRecoil, verticalMin, verticalMax);
  horizontal = ClampAngle(horizontal, -360.0f, 360.0f);
  smoothedDistance = engine::math::lerp(smoothedDistance, zoomDistance, smoothed * kDistanceEaseRate);
  targetPos2 = camPos + player.up() * (offsetAmt.y * kClearanceOriginHeight);
  // Dividing by the time scale keeps the catch-up rate the same in slow motion (never called
  // with a time scale of 0).
  camRotation = engine::math::slerp(camRotation, engine::math::euler(-vertical, horizontal, 0.0f),
                                    smoothed * kOrientationCatchUpPerFrame * kReferenceFrameRate / timeScale);
  if (smoothedDistance != 0.0f)
    direction = engine::math::rotate(camRotation, engine::Vec3(-offsetAmt.x / smoothedDistance, 0.0f, -1.0f));
  if (tpSwitching)
    switchBackStep(now, step, smoothed);
  else
    clearanceAndZoomStep(now, step, smoothed);
  placeThirdPerson(now);
  if (!FPSWalkerComponent->moving) {
    SightsComponent->sideOffset = 0.0f;
    SightsComponent->raiseOffset = 0.0f;
  }
}

void CameraControl::switchBackStep(float now, float step, float smoothed) {
  offsetAmt.x = engine::math::lerp(offsetAmt.x, 0.0f, smoothed * kFramingEaseRate);
  offsetAmt.y = engine::math::lerp(offsetAmt.y, fpZoomHeadHeight, smoothed * kFramingEaseRate);
  zoomDistance = tpModeSwitchZoomDist;
  currentDistance = engine::math::smoothDamp(currentDistance, 0.0f, distanceVelocity, kSwitchBackCloseTime, step);
  if (smoothedDistance < tpModeSwitchZoomDist + kSwitchBackEndMargin) {
    smoothedDistance = targetDistance = currentDistance = zoomDistance = 0.0f;
    if (PlayerAvatarComponent) PlayerAvatarComponent->thirdToFirstTime = now;
    thirdPersonActive = false;
    tpSwitching = false;
  }
}

void CameraControl::clearanceAndZoomStep(float now, float step, float smoothed) {
  targetDistance = AdjustLineOfSight(targetPos2, direction);
  // Scenery coming between pulls the camera in at once; a clearing way lets it ease back out.
  const float easedOut =
      engine::math::smoothDamp(currentDistance, targetDistance, distanceVelocity, kClearanceEaseOutTime, step);
  currentDistance = std::min(targetDistance + kClearanceLeeway, easedOut);
  offsetAmt.x = engine::math::lerp(offsetAmt.x, offset.x, smoothed * kFramingEaseRate);
  offsetAmt.y = engine::math::lerp(offsetAmt.y, offset.y, smoothed * kFramingEaseRate);
  if (ShooterPlayerComponent->aiming) {
    if (!zoomState) {
      zoomState = true;
      previousZoomDist = zoomDistance;
    }
    const HeldWeapon gun = heldWeapon(CurrentFirearmComponent.get());
    if (now > WeaponInventoryComponent->switchTime + gun.readyTime && gun.meleeSwingDelay == 0.0f)
      zoomDistance = minZoom;
  } else {
    if (zoomState) {
      zoomState = false;
      zoomDistance = previousZoomDist;
    }
    if (rotating) zoomDistance = engine::math::clampBetween(zoomDistance + InputComponent->scroll * kScrollZoomStep, minZoom, maxZoom);
  }
}

void CameraControl::placeThirdPerson(float now) {
  engine::Transform& camera = transform();
  engine::Transform& pivot = *camera.parent();
  framework::LookController& look = *MouseLookComponent;
  const framework::InputState& input = *InputComponent;
  const bool moveInput = input.moveX != 0.0f || input.moveY != 0.0f;
  const HeldWeapon gun = heldWeapon(CurrentFirearmComponent.get());
  const bool freeOrbit = rotating || (!moveInput && !input.fireHeld && !input.grenadeHeld && !input.meleePressed &&
                                      gun.releaseTime + kOrbitAfterShotSeconds <= now && !constantLooking &&
                                      !ShooterPlayerComponent->aiming);
  const engine::Vec3 place = camPos + direction * (currentDistance + smoothedDistance) +
                             playerObj->transform().up() * offsetAmt.y;
  if (freeOrbit) {
    // The camera orbits on its own; the look pivot (and the body) keep their pose.
    if (angleState) {
      pivot.setRotation(camera.rotation());
      angleState = false;
    }
    if (rotating && moveInput) {
      rotated = true;
      idleRotating = false;
    } else {
      idleRotating = true;
    }
    look.idleOrbit = true;
    camera.setRotation(camRotation);
    camera.setPosition(place);
  } else {
    // The pivot is turned and placed, and the camera rides on it.
    if (!angleState) {
      if (rotated) {
        look.horizontalAngle = pivot.eulerAngles().y;
        rotated = false;
      }
      camera.setPosition(pivot.position());
      camera.setRotation(pivot.rotation());
      angleState = true;
    }
    idleRotating = false;
    look.idleOrbit = false;
    pivot.setRotation(camRotation);
    pivot.setPosition(place);
  }
}

void CameraControl::leaveThirdPerson(float now) {
  engine::Transform& camera = transform();
  engine::Transform& pivot = *camera.parent();
  framework::LookController& look = *MouseLookComponent;
  look.lastPlayerMoveTime = now;
  look.setEnabled(false);
  pivot.setRotation(engine::math::euler(-vertical, horizontal, 0.0f));
  camera.setRotation(pivot.rotation());
  look.setEnabled(true);
  // First person starts from the third-person look angles.
  look.horizontalAngle = horizontal;
  look.verticalAngle = vertical;
  look.horizontalDelta = 0.0f;
  look.verticalRecoil = 0.0f;
  look.horizontalRecoil = 0.0f;
  look.yawRotation = look.pitchRotation = look.baseRotation = kIdentity;
  // The switch back's last frame may have left the camera orbiting on its own: in first person
  // the look controller turns the view again, and the body follows its yaw.
  look.idleOrbit = false;
  WeaponSwayComponent->setEnabled(true);
  WeaponSwayComponent->sideOffset = 0.0f;
  WeaponSwayComponent->raiseOffset = 0.0f;
  tpState = false;
}

void CameraControl::landingDip(float now, float step) {
  const framework::PlayerMotor& motor = *FPSWalkerComponent;
  const bool grounded = motor.fallingDistance < kGroundedFallDistance && !motor.jumping;
  if (grounded && !landState) {
    landStartTime = now;
    landState = true;
  } else if (!grounded && landState && landStartTime + landTime < now) {
    landState = false;
  }
  // The weapon dips for the first half of the dip and comes back up in the second.
  if (now < landStartTime + landTime) {
    const float dipStep = std::min(kLongestDipStep, step);
    landValue += now > landStartTime + landTime * kDipDownShare ? landAmt * dipStep : -landAmt * dipStep;
  } else {
    landValue = 0.0f;
  }
  gunDown = landValue * (ShooterPlayerComponent->aiming ? kAimingGunDip : kHipGunDip);
  SightsComponent->landingDrop = now > movingTime + kScriptedMoveSeconds ? gunDown : 0.0f;
}

float CameraControl::AdjustLineOfSight(engine::Vec3 target, engine::Vec3 direction) {
  if (clipMask == 0 || zoomDistance <= 0.0f) return 0.0f;
  const float length = glm::length(direction);
  if (!(length > 0.0f)) return 0.0f;
  // The player's own body (and what it ignores, such as the head) never blocks the view.
  const engine::physics::Collider* body = FPSWalkerComponent ? FPSWalkerComponent->capsule.get() : nullptr;
  const auto first = engine::physics::physicsWorld(engine()).sphereCast(target, sphereSizeTpCol, direction / length, zoomDistance,
                                       engine::physics::QueryFilter(static_cast<uint32_t>(clipMask)).forCollider(body));
  if (!first) return 0.0f;
  if (const engine::GameObject* object = first->object.get()) {
    if (object->tag() == "Usable" || object->tag() == "NoHitMark") return 0.0f;
  }
  hit = *first;
  return first->distance - zoomDistance + rayTestPadding;
}

}  // namespace game::camera
