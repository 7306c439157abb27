/*
 * Arms the player once, at start, by following references from the main camera to his weapon
 * inventory. It needs the camera rig to have its player object set by then, as there is no later
 * attempt.
 */
#include "game/level/tarn_tweaks.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/render/components.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "game/camera/camera_control.hpp"

namespace game::level {

namespace log = engine::log;

TALON_DEFINE_COMPONENT(TarnTweaks) {}

void TarnTweaks::start() {
  engine::render::Camera* camera = engine::render::Camera::main(engine());
  // Each step passes null on, so the single check on `inventory` covers a break anywhere in the
  // chain.
  camera::CameraControl* rig = camera ? camera->gameObject().getComponent<camera::CameraControl>() : nullptr;
  engine::GameObject* playerObject = rig ? rig->playerObj.get() : nullptr;
  player_ = playerObject ? playerObject->getComponent<framework::ShooterPlayer>() : nullptr;
  framework::ShooterPlayer* player = player_.get();
  framework::WeaponInventory* inventory = player ? player->inventory() : nullptr;
  if (!inventory) {
    log::warning("TarnTweaks: no player with a weapon inventory behind the main camera; nothing handed out");
    return;
  }
  inventory->GiveAll();
}

}  // namespace game::level
