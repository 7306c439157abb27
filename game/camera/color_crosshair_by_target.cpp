#include "game/camera/color_crosshair_by_target.hpp"

#include <cstdint>
#include <glm/geometric.hpp>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/components.hpp"
#include "engine/ui/image.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "framework/combat/damage.hpp"
#include "framework/npc/npc_brain.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"

namespace game::camera {

namespace log = engine::log;

TALON_DEFINE_COMPONENT(ColorCrosshairByTarget) {
  b.executionOrder(kColorCrosshairOrder);
  b.field("factionColor", &ColorCrosshairByTarget::factionColor);
  b.field("unarmedCrosshairRange", &ColorCrosshairByTarget::unarmedCrosshairRange, {.above = 0});
  b.field("unarmedCrosshairMask", &ColorCrosshairByTarget::unarmedCrosshairMask);
  b.op("Switch", &ColorCrosshairByTarget::Switch);
}

namespace {

engine::GameObject* mainCameraObject(const engine::Engine& engine) {
  engine::render::Camera* main = engine::render::Camera::main(engine);
  return main ? &main->gameObject() : nullptr;
}

}  // namespace

void ColorCrosshairByTarget::awake() {
  player_ = gameObject().getComponent<framework::ShooterPlayer>();
  if (!player_)
    log::warning("ColorCrosshairByTarget on \"" + gameObject().name() +
                 "\": no ShooterPlayer on this object; the auto-fire aid will not run");
  mainCamTransform_ = mainCameraObject(engine());
}

void ColorCrosshairByTarget::Switch(bool on) {
  if (enabled() != on) log::debug(std::string("auto-fire aid ") + (on ? "on" : "off"));
  setEnabled(on);
}

void ColorCrosshairByTarget::lateUpdate() {
  framework::ShooterPlayer* shooter = player_.get();
  if (!shooter) return;
  if (!mainCamTransform_ && !cameraSearchedAgain_) {
    cameraSearchedAgain_ = true;
    mainCamTransform_ = mainCameraObject(engine());
    if (!mainCamTransform_)
      log::warning("ColorCrosshairByTarget on \"" + gameObject().name() +
                   "\": no main camera; the auto-fire aid will not run");
  }
  engine::GameObject* camera = mainCamTransform_.get();
  if (!camera) return;

  // Where the ray starts: as far along the view as the player's upper body is from the camera,
  // so that in third person neither the player nor what stands between it and the camera counts.
  const engine::Transform& view = camera->transform();
  const engine::Vec3 eye = view.position();
  const engine::Vec3 forward = view.forward();
  const engine::Vec3 upperBody = transform().position() + transform().up() * kUpperBodyHeight;
  const engine::Vec3 origin = eye + forward * glm::distance(eye, upperBody);

  // How far and through what: the held weapon's reach, or the bare hands' when it has none.
  framework::WeaponInventory* weapons = shooter->inventory();
  framework::Firearm* held = weapons ? weapons->current() : nullptr;
  const bool armed = held && !held->unarmed;
  const float range = armed ? held->range : unarmedCrosshairRange;
  const auto mask = static_cast<uint32_t>(armed ? held->hitLayers : unarmedCrosshairMask);
  // In third person, looking down past the player, the ray would otherwise stop on the legs.
  const auto filter =
      engine::physics::QueryFilter(mask).forCollider(gameObject().getComponent<engine::physics::Collider>());

  // The target: a breakable prop or a soldier on what the ray hits or below it (a prop made of
  // parts, a soldier's body under his object), else one above it (a part of a prop, a soldier's
  // limb).
  std::optional<Target> target;
  if (const auto hit = engine::physics::physicsWorld(engine()).raycast(origin, forward, range, filter)) {
    if (const engine::GameObject* struck = hit->object.get()) target = targetOn(*struck);
  }
  const int faction = target ? target->faction : 0;

  paintCrosshair(*shooter, faction);
  // A prop of any faction is shot at; of the soldiers only the player's enemies: an ally in the
  // sights is shown green and never fired on.
  const bool hostile = target && (target->soldier ? faction != framework::kPlayerFaction : faction > 0);
  if (hostile && held) held->gameObject().sendMessage("Fire");
}

std::optional<ColorCrosshairByTarget::Target> ColorCrosshairByTarget::targetOn(const engine::GameObject& struck) {
  if (const auto* prop = struck.getComponentInChildren<framework::BreakableProp>()) return Target{prop->factionNum, false};
  if (const auto* soldier = struck.getComponentInChildren<framework::NpcBrain>()) return Target{soldier->npcFaction(), true};
  if (const auto* prop = struck.getComponentInParent<framework::BreakableProp>()) return Target{prop->factionNum, false};
  if (const auto* soldier = struck.getComponentInParent<framework::NpcBrain>()) return Target{soldier->npcFaction(), true};
  return std::nullopt;
}

void ColorCrosshairByTarget::paintCrosshair(framework::ShooterPlayer& shooter, int faction) {
  engine::ui::Image* crosshair = shooter.crosshair.get();
  if (!crosshair) return;
  const int colours = static_cast<int>(factionColor.size());
  if (faction >= 0 && faction < colours) {
    crosshair->color = factionColor[static_cast<size_t>(faction)];
    return;
  }
  // A faction the table has no colour for still decides the firing; the crosshair shows
  // "no target" rather than a colour that belongs to another faction.
  if (!colourGapReported_) {
    colourGapReported_ = true;
    log::warning("ColorCrosshairByTarget on \"" + gameObject().name() + "\": faction " + std::to_string(faction) +
                 " has no crosshair colour (factionColor holds " + std::to_string(colours) +
                 "); the crosshair shows entry 0");
  }
  if (colours > 0) crosshair->color = factionColor[0];
}

}  // namespace game::camera
