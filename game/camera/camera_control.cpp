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
  return std::clamp(remainder, min, max);
}

}  // namespace game::camera

namespace game::camera {

namespace {

constexpr engine::Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kWorldUp{0.0f, 1.0f, 0.0f};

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
        if (tpPressTime + 0.2f < now && !aiming) rotating = true;
      } else {
        if (now < tpPressTime + 30.0f * step && !tpPressState) {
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
    if (AnimStateComponent && AnimStateComponent->normalizedTime(0) > 0.99f) CameraAnglesAnim = engine::Vec3(0.0f);

    targetPos = thirdPersonActive ? player.position() : player.position() + player.right() * motor.leanOffset;

    // The follow point trails the player a little; it snaps to him just after the world was
    // recentred or he was moved by a script, and follows loosely while he rides on something.
    float smoothTime = lerpSpeedAmt;
    const framework::OriginShifter* shifter = OriginShifterComponent.get();
    if (shifter && now < shifter->lastRecentringTime + 0.1f * timeScale) {
      tempLerpPos = player.position();
    } else if (now < movingTime + 0.75f) {
      smoothTime = 0.0f;
      lerpSpeedAmt = 0.0f;
    } else {
      const engine::Transform* parent = player.parent();
      const engine::GameObject* mainObject = motor.mainObject.get();
      const bool normalParent = ShooterPlayerComponent->removeFromParent
                                    ? parent == nullptr
                                    : parent == (mainObject ? &mainObject->transform() : nullptr);
      lerpSpeedAmt = engine::math::moveTowards(lerpSpeedAmt, normalParent ? camSmoothSpeed : 0.01f, step);
      smoothTime = lerpSpeedAmt;
    }
    tempLerpPos = engine::math::smoothDamp(tempLerpPos, targetPos, dampVel, smoothTime, smoothed);

    dampOrg = engine::math::smoothDamp(dampOrg, motor.eyeHeightTarget, dampVelocity, motor.eyeHeightSmoothTime,
                                       smoothed);

    float stanceFactor = 0.0f;
    if (motor.crouched && motor.moving) stanceFactor = 0.5f;
    else if (motor.prone) stanceFactor = -0.7f;
    else if (motor.swimming && aiming) stanceFactor = -0.3f;
    stancePos = offsetAmt.y * stanceFactor;
    stancePosAmt = engine::math::lerp(stancePosAmt, stancePos, step * 4.0f);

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
  if (time().timeSinceLevelLoad() < 1.0f)
    returnSpeedAmt = 32.0f;
  else
    returnSpeedAmt = viewUnderwater ? sights.underwaterRollReturnSpeed : sights.rollReturnSpeed;

  const float timeScale = time().timeScale();
  if (motor.sprinting) {
    rollAmt = sights.strafeRollSprint;
    lookRollAmt = (1.0f - timeScale) * -1000.0f * sights.slowMotionLookRoll;
  } else {
    rollAmt = sights.strafeRollWalk;
    if (viewUnderwater) lookRollAmt = -100.0f * sights.underwaterLookRoll;
    else if (timeScale < 1.0f) lookRollAmt = (1.0f - timeScale) * -500.0f * sights.slowMotionLookRoll;
    else lookRollAmt = -100.0f * sights.lookRoll;
  }

  // A leaky accumulator: the rotation decays toward level, then takes this frame's pushes, so a
  // steady lean or strafe settles at a steady roll.
  camera.setLocalRotation(engine::math::slerp(camera.localRotation(), kIdentity, step * returnSpeedAmt));
  deltaAmt = std::clamp(75.0f * step, 0.0f, 1.0f);
  const engine::Vec3 e = camera.localEulerAngles();
  const engine::Vec3 a = viewAnim.cameraAngleAnim;
  const engine::Vec3 b = sights.cameraAngleBob;
  const engine::Vec3 c = CameraAnglesAnim;
  const float d = deltaAmt;
  const float roll = (3.0f * motor.leanAmount + motor.sidewaysInput * rollAmt + sights.sideOffset * lookRollAmt) *
                     step * returnSpeedAmt;
  const float x = e.x - a.y * b.y * d + d * c.x;
  const float y = e.y - a.x * b.x * d + d * c.y;
  const float z = e.z - a.z * b.z * d + d * c.z - roll;
  tempCamAngles = engine::math::euler(x, y, z);
  camera.setLocalRotation(tempCamAngles);
}

void CameraControl::enterThirdPerson(float now) {
  engine::Transform& pivot = *transform().parent();
  framework::LookController& look = *MouseLookComponent;
  look.lastPlayerMoveTime = now;
  look.horizontalAngle = pivot.eulerAngles().y;
  camRotation = pivot.rotation();
  currentDistance = 0.0f;
  zoomDistance = maxZoom * 0.65f;
  // Start just behind the eye and ease out: nearer when sprinting, as the view is moving on.
  smoothedDistance = tpModeSwitchZoomDist - (FPSWalkerComponent->sprinting ? 0.35f : 0.2f);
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
  smoothedDistance = engine::math::lerp(smoothedDistance, zoomDistance, smoothed * 9.0f);
  targetPos2 = camPos + player.up() * (offsetAmt.y * 1.25f);
  // Dividing by the time scale keeps the catch-up rate the same in slow motion (never called
  // with a time scale of 0).
  camRotation = engine::math::slerp(camRotation, engine::math::euler(-vertical, horizontal, 0.0f),
                                    smoothed * 0.35f * 60.0f / timeScale);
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
  offsetAmt.x = engine::math::lerp(offsetAmt.x, 0.0f, smoothed * 6.0f);
  offsetAmt.y = engine::math::lerp(offsetAmt.y, fpZoomHeadHeight, smoothed * 6.0f);
  zoomDistance = tpModeSwitchZoomDist;
  currentDistance = engine::math::smoothDamp(currentDistance, 0.0f, distanceVelocity, 0.075f, step);
  if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
    smoothedDistance = targetDistance = currentDistance = zoomDistance = 0.0f;
    if (PlayerAvatarComponent) PlayerAvatarComponent->thirdToFirstTime = now;
    thirdPersonActive = false;
    tpSwitching = false;
  }
}

void CameraControl::clearanceAndZoomStep(float now, float step, float smoothed) {
  targetDistance = AdjustLineOfSight(targetPos2, direction);
  // Scenery coming between pulls the camera in at once; a clearing way lets it ease back out.
  currentDistance = std::min(targetDistance + 0.5f, engine::math::smoothDamp(currentDistance, targetDistance,
                                                                             distanceVelocity, 0.15f, step));
  offsetAmt.x = engine::math::lerp(offsetAmt.x, offset.x, smoothed * 6.0f);
  offsetAmt.y = engine::math::lerp(offsetAmt.y, offset.y, smoothed * 6.0f);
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
    if (rotating) zoomDistance = std::clamp(zoomDistance + InputComponent->scroll * -5.0f, minZoom, maxZoom);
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
                                      gun.releaseTime + 0.1f <= now && !constantLooking &&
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
  const bool grounded = motor.fallingDistance < 1.25f && !motor.jumping;
  if (grounded && !landState) {
    landStartTime = now;
    landState = true;
  } else if (!grounded && landState && landStartTime + landTime < now) {
    landState = false;
  }
  // The weapon dips for the first half of the dip and comes back up in the second.
  if (now < landStartTime + landTime) {
    const float d = std::min(0.1f, step);
    landValue += now > landStartTime + landTime * 0.5f ? landAmt * d : -landAmt * d;
  } else {
    landValue = 0.0f;
  }
  gunDown = landValue * (ShooterPlayerComponent->aiming ? 0.1f : 0.3f);
  SightsComponent->landingDrop = now > movingTime + 0.75f ? gunDown : 0.0f;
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
