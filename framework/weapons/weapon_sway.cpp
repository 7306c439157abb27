#include "framework/weapons/weapon_sway.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(WeaponSway) {
  b.field("input", &WeaponSway::input);
  b.field("swayPerInput", &WeaponSway::swayPerInput);
  b.field("maxSway", &WeaponSway::maxSway);
  b.field("returnSpeed", &WeaponSway::returnSpeed);
  b.field("sideOffset", &WeaponSway::sideOffset);
  b.field("raiseOffset", &WeaponSway::raiseOffset);
}

void WeaponSway::start() {
  if (!input.get())
    if (engine::GameObject* player = engine().findWithTag("Player")) input = player->getComponent<InputState>();
  restRotation_ = transform().localRotation();
  started_ = true;
}

void WeaponSway::update() {
  const float dt = time().deltaTime();
  if (dt <= 0.0f) return;
  if (const InputState* in = input.get()) {
    sideOffset = std::clamp(sideOffset - in->lookX * swayPerInput, -maxSway, maxSway);
    raiseOffset = std::clamp(raiseOffset - in->lookY * swayPerInput, -maxSway, maxSway);
  }
  const float keep = std::exp(-returnSpeed * dt);
  sideOffset *= keep;
  raiseOffset *= keep;
  transform().setLocalRotation(restRotation_ * engine::math::euler(-raiseOffset, sideOffset, 0.0f));
}

void WeaponSway::onDisable() {
  // The sway is dropped with the pose: switched back on, the weapon starts from rest instead of
  // snapping to the sway it had when it went off.
  sideOffset = 0.0f;
  raiseOffset = 0.0f;
  if (started_) transform().setLocalRotation(restRotation_);
}

}  // namespace framework
