#include "game/camera/camera_control.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/render/components.hpp"

namespace game::camera {

TALON_DEFINE_COMPONENT(CameraControl) {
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
  b.field("minZoom", &CameraControl::minZoom);
  b.field("maxZoom", &CameraControl::maxZoom);
  b.field("verticalMin", &CameraControl::verticalMin);
  b.field("verticalMax", &CameraControl::verticalMax);
  b.field("tpPressTime", &CameraControl::tpPressTime);
  b.field("rotating", &CameraControl::rotating);
  b.field("zoomDistance", &CameraControl::zoomDistance);
  b.field("sphereSizeTpCol", &CameraControl::sphereSizeTpCol);
  b.field("rayTestPadding", &CameraControl::rayTestPadding);
  b.field("currentDistance", &CameraControl::currentDistance);
  b.field("fpZoomHeadHeight", &CameraControl::fpZoomHeadHeight);
  b.field("tpModeSwitchZoomDist", &CameraControl::tpModeSwitchZoomDist);
  b.field("viewUnderwater", &CameraControl::viewUnderwater);
  b.field("clipMask", &CameraControl::clipMask);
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
}

float CameraControl::ClampAngle(float angle, float min, float max) {
  // fmod keeps the sign of the angle, so −370 stays −10 rather than becoming 350.
  const float remainder = std::fmod(angle, 360.0f);
  return std::clamp(remainder, min, max);
}

}  // namespace game::camera
