#include "framework/player/look_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/start_order.hpp"

namespace framework {

engine::Ref<LookController> LookController::instance;

TALON_DEFINE_COMPONENT(LookController) {
  b.executionOrder(kLookControllerOrder);
  b.field("input", &LookController::input);
  b.field("horizontalAngle", &LookController::horizontalAngle);
  b.field("verticalAngle", &LookController::verticalAngle);
  b.field("verticalMin", &LookController::verticalMin);
  b.field("verticalMax", &LookController::verticalMax);
  b.field("sensitivityX", &LookController::sensitivityX);
  b.field("sensitivityY", &LookController::sensitivityY);
  b.field("smoothTime", &LookController::smoothTime);
  b.field("recoilReturnSpeed", &LookController::recoilReturnSpeed);
  b.field("horizontalDelta", &LookController::horizontalDelta);
  b.field("verticalDelta", &LookController::verticalDelta);
  b.field("verticalRecoil", &LookController::verticalRecoil);
  b.field("horizontalRecoil", &LookController::horizontalRecoil);
  b.field("lastPlayerMoveTime", &LookController::lastPlayerMoveTime);
  b.field("thirdPerson", &LookController::thirdPerson);
  b.field("idleOrbit", &LookController::idleOrbit);
  b.op("Kick", &LookController::Kick);
}

void LookController::start() {
  instance = this;
  if (verticalMin > verticalMax)
    engine::log::warning("LookController on \"" + gameObject().name() + "\": verticalMin " + std::to_string(verticalMin) +
                         " lies above verticalMax " + std::to_string(verticalMax) + "; the pitch is kept between them");
  if (!input.get())
    if (engine::GameObject* player = engine().findWithTag("Player")) input = player->getComponent<InputState>();
}

void LookController::onEnable() {
  horizontalDelta = 0.0f;
  verticalDelta = 0.0f;
}

void LookController::kick(float vertical, float horizontal) {
  verticalRecoil += vertical;
  horizontalRecoil += horizontal;
}

void LookController::resetMotion() {
  horizontalDelta = verticalDelta = 0.0f;
  verticalRecoil = horizontalRecoil = 0.0f;
  yawRotation = pitchRotation = baseRotation = engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

engine::Quat LookController::viewRotation() const { return baseRotation * yawRotation * pitchRotation; }

void LookController::update() {
  const float dt = time().deltaTime();
  if (const InputState* in = input.get(); in && dt > 0.0f) {
    if (in->lookX != 0.0f || in->lookY != 0.0f) lastPlayerMoveTime = time().time();
    horizontalDelta += in->lookX * sensitivityX;
    verticalDelta += in->lookY * sensitivityY;
  }
  // Never queue pitch past the limits: the view would stick at the limit until the backlog ran
  // out after the player turned back.
  verticalAngle = engine::math::clampBetween(verticalAngle, verticalMin, verticalMax);
  verticalDelta = engine::math::clampBetween(verticalAngle + verticalDelta, verticalMin, verticalMax) - verticalAngle;

  // Exponential smoothing of the backlog: the same feel whatever the frame rate.
  const float share = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
  horizontalAngle += horizontalDelta * share;
  horizontalDelta -= horizontalDelta * share;
  verticalAngle += verticalDelta * share;
  verticalDelta -= verticalDelta * share;

  const float keep = std::exp(-recoilReturnSpeed * dt);
  verticalRecoil *= keep;
  horizontalRecoil *= keep;

  composeRotations();
}

void LookController::composeRotations() {
  const float pitch = engine::math::clampBetween(verticalAngle + verticalRecoil, verticalMin, verticalMax);
  yawRotation = engine::math::angleAxis(horizontalAngle + horizontalRecoil, engine::math::kUp);
  pitchRotation = engine::math::angleAxis(-pitch, engine::math::kRight);
}

void LookController::lateUpdate() {
  // After the frame's updates: the player's body turns to the look yaw in its own update, and
  // the pivot usually rides on it, so its world rotation is set once the body has turned. The
  // rotations are composed again from the angles, which the camera rig may have written since
  // (handing the view back from third person resets the rotations and sets the angles).
  if (thirdPerson || idleOrbit) return;
  composeRotations();
  transform().setRotation(viewRotation());
}

}  // namespace framework
