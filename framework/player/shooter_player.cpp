/*
 * Keeps the player's health and turns each frame's input into weapon and use commands. update
 * first refreshes aimedObject and useAim_ with rays along the view, even for a dead player, and
 * only then checks whether commands are accepted. Use casts its own rays when called, so it does
 * not depend on those stored results. Damage and healing come in through takeDamage and heal,
 * which do nothing once dead is set.
 */
#include "framework/player/shooter_player.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/physics_world.hpp"
#include "framework/level_rules.hpp"
#include "framework/npc/npc_brain.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/player/input_state.hpp"
#include "framework/player/player_motor.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(ShooterPlayer) {
  b.field("hitPoints", &ShooterPlayer::hitPoints);
  b.field("maxHitPoints", &ShooterPlayer::maxHitPoints);
  b.field("crosshair", &ShooterPlayer::crosshair);
  b.field("aiming", &ShooterPlayer::aiming);
  b.field("weaponObject", &ShooterPlayer::weaponObject);
  b.field("viewOrigin", &ShooterPlayer::viewOrigin);
  b.field("useRange", &ShooterPlayer::useRange);
  b.field("useLayers", &ShooterPlayer::useLayers);
  b.field("orderRange", &ShooterPlayer::orderRange, {.min = 0.0f});
  b.field("moveOrderRange", &ShooterPlayer::moveOrderRange, {.min = 0.0f});
  b.field("deathSound", &ShooterPlayer::deathSound);
  b.field("dead", &ShooterPlayer::dead);
  b.field("removeFromParent", &ShooterPlayer::removeFromParent);
  b.op("Use", &ShooterPlayer::Use);
}

void ShooterPlayer::takeDamage(const Damage& damage) {
  if (dead) return;
  hitPoints -= damage.amount;
  // Reported before the death check, so the fatal hit is reported too, with its full amount even
  // where fewer hit points were left.
  if (LevelRules* rules = levelRules(engine())) rules->reportPlayerDamage(damage.amount, damage.attackerPosition());
  if (hitPoints > 0.0f) return;
  // Set before the sound and the report of the death, so that further damage arriving meanwhile
  // returns at once and the death runs only once.
  dead = true;
  if (!deathSound.empty())
    if (auto* source = gameObject().getComponent<engine::audio::AudioSource>()) source->playOneShot(deathSound);
  aiming = false;
  // A dead player stops where he fell: no more movement from the input, no sprint carried on.
  if (auto* input = gameObject().getComponent<InputState>()) {
    input->acceptInput = false;
    // Clearing matters as well as refusing input: PlayerMotor reads the input's values without
    // looking at acceptInput, so a held direction would keep him walking.
    input->clear();
  }
  if (auto* motor = gameObject().getComponent<PlayerMotor>()) motor->sprinting = false;
  if (LevelRules* rules = levelRules(engine())) rules->reportPlayerDeath();
}

void ShooterPlayer::heal(float amount) {
  // A negative amount counts as 0 and cannot hurt; 95 hit points healed by 10 stop at a maximum of
  // 100.
  if (!dead) hitPoints = std::min(maxHitPoints, hitPoints + std::max(0.0f, amount));
}

engine::GameObject* ShooterPlayer::findAimedObject() {
  engine::Transform& view = viewOrigin ? viewOrigin->transform() : transform();
  auto& world = engine::physics::physicsWorld(engine());
  auto* own = gameObject().getComponent<engine::physics::Collider>();
  const auto hit = world.raycast(view.position(), view.forward(), useRange + std::max(0.0f, viewDistance),
                                 engine::physics::QueryFilter(static_cast<uint32_t>(useLayers)).forCollider(own));
  return hit ? hit->object.get() : nullptr;
}

void ShooterPlayer::start() {
  if (removeFromParent) transform().setParent(nullptr, true);
}

// One ray as long as the greater range serves both kinds of order, and each kind then checks the
// hit against its own range.
UseAim ShooterPlayer::findUseAim() {
  UseAim aim;
  engine::Transform& view = viewOrigin ? viewOrigin->transform() : transform();
  const float behind = std::max(0.0f, viewDistance);
  // The player's own colliders (capsule, head, body) never stand in the way of his orders.
  const auto hit = engine::physics::physicsWorld(engine()).raycast(
      view.position(), view.forward(), std::max(orderRange, moveOrderRange) + behind,
      engine::physics::QueryFilter(static_cast<uint32_t>(useLayers)).skippingHierarchy(&transform()));
  engine::GameObject* object = hit ? hit->object.get() : nullptr;
  if (!object) return aim;
  if (NpcBrain* soldier = brainOf(*object)) {
    // Distances run from the view, so its gap behind the player is added: with the camera 3 units
    // back and the default orderRange, an ally is reached up to 7 units along the ray.
    if (hit->distance <= orderRange + behind && soldier->npcTakesOrders()) {
      aim.soldier = soldier;
      aim.action = soldier->npcFollowsPlayer() ? UseAim::Action::Hold : UseAim::Action::Follow;
    }
    // A soldier out of range or taking no orders still ends the search, so he is not mistaken for
    // ground to send followers to.
    return aim;
  }
  if (object->layer() == 0 && hit->distance <= moveOrderRange + behind) {
    // Without followers, onGround and point are still filled in while the action stays None.
    aim.onGround = true;
    aim.point = hit->point;
    const NpcRoster* roster = findRoster(engine());
    if (roster && roster->hasFollowers()) aim.action = UseAim::Action::MoveHere;
  }
  return aim;
}

void ShooterPlayer::update() {
  aimedObject = findAimedObject();
  useAim_ = findUseAim();
  // The player's own commands from this frame's input: the trigger, reload, weapon switch, use.
  const InputState* input = gameObject().getComponent<InputState>();
  if (dead || !input || !input->acceptInput) return;
  aiming = input->aimHeld;
  WeaponInventory* weapons = inventory();
  // While the view button is held the wheel zooms the third-person camera instead.
  if (input->nextWeaponPressed && !input->cameraToggleHeld && weapons) weapons->NextWeapon();
  // Looked up after the weapon switch, so the reload and trigger below go to whatever weapon is
  // current by then.
  if (Firearm* gun = firearm()) {
    if (input->reloadPressed) reload(*gun);
    // Held every frame: a semi-automatic gun fires once per pull, an automatic one at its rate.
    if (input->fireHeld) gun->holdTrigger();
    // True only on the frame the trigger is let go, which needs last frame's value; triggerHeld_
    // is therefore updated afterwards, and outside this block so that it stays right with no gun
    // held.
    if (triggerHeld_ && !input->fireHeld) gun->releaseTime = time().time();
  }
  triggerHeld_ = input->fireHeld;
  if (input->usePressed) Use();
}

void ShooterPlayer::reload(Firearm& gun) {
  const bool fedFromMagazine = !gun.unarmed && !gun.melee() && gun.reloads;
  // The message is only for a gun fed from a reserve that is empty and not already reloading;
  // other cases go on to the gun's own Reload.
  if (fedFromMagazine && !gun.reloading() && gun.reserveAmmo <= 0) {
    engine::log::info(std::string(kNoSpareRounds));
    if (LevelRules* rules = levelRules(engine())) rules->showMessage(std::string(kNoSpareRounds));
    return;
  }
  gun.Reload();
}

void ShooterPlayer::Use() {
  const UseAim aim = findUseAim();
  // Set only for an ally within range who takes orders; any other soldier can still receive the
  // plain "Use" below.
  if (NpcBrain* soldier = aim.soldier.get()) {
    soldier->npcCommand();
    return;
  }
  // Something within reach that answers "Use" takes the command before the ground does.
  if (engine::GameObject* target = findAimedObject())
    if (target->sendMessage("Use", true)) return;
  if (aim.onGround)
    if (NpcRoster* roster = findRoster(engine())) roster->MoveOrder(aim.point);
}

WeaponInventory* ShooterPlayer::inventory() const {
  // A weaponObject that is set but has no inventory gives nullptr; the children are searched only
  // when none is set.
  if (weaponObject) return weaponObject->getComponent<WeaponInventory>();
  return gameObject().getComponentInChildren<WeaponInventory>();
}

Firearm* ShooterPlayer::firearm() const {
  WeaponInventory* weapons = inventory();
  return weapons ? weapons->current() : nullptr;
}

}  // namespace framework
