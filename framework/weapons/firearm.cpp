#include "framework/weapons/firearm.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "framework/level_rules.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/start_order.hpp"
#include "framework/weapons/shot.hpp"
#include "framework/weapons/shot_effects.hpp"
#include "framework/weapons/weapon_inventory.hpp"

namespace framework {

engine::Ref<Firearm> Firearm::instance;

TALON_DEFINE_COMPONENT(Firearm) {
  b.executionOrder(kFirearmOrder);
  b.field("preset", &Firearm::preset);
  b.field("roundsLeft", &Firearm::roundsLeft, {.min = 0});
  b.field("semiAutomatic", &Firearm::semiAutomatic);
  b.field("damage", &Firearm::damage);
  b.field("fireRate", &Firearm::fireRate, {.above = 0});
  b.field("range", &Firearm::range, {.above = 0});
  b.field("hitLayers", &Firearm::hitLayers);
  b.field("pellets", &Firearm::pellets, {.min = 1});
  b.field("spreadDegrees", &Firearm::spreadDegrees, {.min = 0});
  b.field("hitForce", &Firearm::hitForce);
  b.field("magazineSize", &Firearm::magazineSize, {.min = 1});
  b.field("reloads", &Firearm::reloads);
  b.field("reserveAmmo", &Firearm::reserveAmmo, {.min = 0});
  b.field("reloadTime", &Firearm::reloadTime, {.min = 0});
  b.field("unarmed", &Firearm::unarmed);
  b.field("meleeSwingDelay", &Firearm::meleeSwingDelay, {.min = 0});
  b.field("silenced", &Firearm::silenced);
  b.field("readyTime", &Firearm::readyTime, {.min = 0});
  b.field("firstPersonAiming", &Firearm::firstPersonAiming);
  b.field("aimOrigin", &Firearm::aimOrigin);
  b.field("shotTime", &Firearm::shotTime);
  b.field("releaseTime", &Firearm::releaseTime);
  b.field("shotSound", &Firearm::shotSound);
  b.field("silencedShotSound", &Firearm::silencedShotSound);
  b.field("shotSoundRepeat", &Firearm::shotSoundRepeat);
  b.field("emptySound", &Firearm::emptySound);
  b.field("reloadSound", &Firearm::reloadSound);
  b.op("Fire", &Firearm::Fire);
  b.op("Reload", &Firearm::Reload);
}

const WeaponFeel* careerWeapon(std::string_view name) {
  for (const WeaponFeel& feel : kCareerWeapons)
    if (name == feel.name) return &feel;
  return nullptr;
}

void Firearm::applyFeel(const WeaponFeel& feel) {
  damage = feel.damage;
  fireRate = feel.fireRate;
  range = feel.range;
  semiAutomatic = feel.semiAutomatic;
  magazineSize = feel.magazineSize;
  pellets = feel.pellets;
  spreadDegrees = feel.spreadDegrees;
  reloadTime = feel.reloadTime;
  readyTime = feel.readyTime;
  hitForce = feel.hitForce;
  firstPersonAiming = feel.firstPersonAiming;
}

void Firearm::awake() {
  if (preset.empty()) return;
  if (const WeaponFeel* feel = careerWeapon(preset))
    applyFeel(*feel);
  else
    engine::log::warning("Firearm on \"" + gameObject().name() + "\": no weapon called \"" + preset + "\"");
}

void Firearm::onEnable() {
  readyAt = time().time() + readyTime;
  // A reload cut short by putting the weapon away starts again when asked.
  reloading_ = false;
}

void Firearm::start() {
  instance = this;
  LevelRules* rules = levelRules(engine());
  if (rules && rules->survivalMode()) semiAutomatic = false;
  if (unarmed) return;
  if (melee()) {
    roundsLeft = magazineSize;
  } else if (rules) {
    // Once the player's rack has set up, the level's rounds are in his hands: a gun of the rack
    // drawn for the first time only later keeps the rounds handed to it.
    const WeaponInventory* rack = gameObject().getComponentInParent<WeaponInventory>();
    if (!rack || !rack->started()) roundsLeft = rules->startingRounds();
  }
}

bool Firearm::canFire(bool triggerHeld) const {
  if (unarmed || !isActiveAndEnabled() || reloading_) return false;
  if (semiAutomatic && triggerHeld) return false;
  const float now = time().time();
  if (now < readyAt) return false;
  // A small allowance keeps a rate that divides the frame step from losing a frame to rounding.
  if (fireRate > 0.0f && now - shotTime < 1.0f / fireRate - 1.0e-4f) return false;
  if (melee()) return true;
  return reloads ? roundsLeft > 0 : reserveAmmo > 0;
}

void Firearm::holdTrigger() {
  const int frame = time().frameCount();
  const bool held = lastPullFrame_ == frame - 1 || lastPullFrame_ == frame;
  lastPullFrame_ = frame;
  pull(held);
}

void Firearm::Fire() { pull(false); }

void Firearm::pull(bool held) {
  if (canFire(held)) {
    shoot();
    return;
  }
  if (unarmed || melee()) return;
  // A dry pull clicks once per press, and the aid's pulls on every frame no quicker than shots.
  const float now = time().time();
  const bool empty = reloads ? roundsLeft <= 0 : reserveAmmo <= 0;
  if (empty && !held && !reloading_ && isActiveAndEnabled() &&
      (fireRate <= 0.0f || now - clickAt_ >= 1.0f / fireRate - 1.0e-4f)) {
    clickAt_ = now;
    playSound(emptySound);
  }
  if (reloads && roundsLeft <= 0) Reload();
}

void Firearm::playSound(const std::string& clip) {
  if (clip.empty()) return;
  if (auto* source = gameObject().getComponent<engine::audio::AudioSource>(); source && source->isActiveAndEnabled())
    source->playOneShot(clip);
}

void Firearm::shoot() {
  shotTime = time().time();
  ++shotsFired_;
  if (melee()) {
    startRoutine(strikeAfter(meleeSwingDelay));
    return;
  }
  if (shotTime - shotSoundAt_ >= shotSoundRepeat - 1.0e-4f) {
    shotSoundAt_ = shotTime;
    playSound(silenced && !silencedShotSound.empty() ? silencedShotSound : shotSound);
  }
  castPellets();
  if (reloads) {
    --roundsLeft;
    if (LevelRules* rules = levelRules(engine())) rules->reportShot();
  } else {
    --reserveAmmo;
  }
}

void Firearm::castPellets() {
  engine::Transform& from = aimOrigin ? aimOrigin->transform() : transform();
  ShooterPlayer* player = gameObject().getComponentInParent<ShooterPlayer>();
  Shot shot;
  shot.origin = from.position();
  shot.aim = from.rotation();
  shot.range = range;
  shot.layers = static_cast<uint32_t>(hitLayers);
  shot.pellets = pellets;
  shot.spreadDegrees = spreadDegrees;
  shot.damage = damage;
  shot.hitForce = hitForce;
  // The player fires it; a gun that no player holds fires for him itself.
  shot.attacker = player ? &player->gameObject() : &gameObject();
  shot.attackerFaction = kPlayerFaction;
  // The shooter never hits his own body (or what it ignores, such as the head): from a camera
  // behind him, in third person, every ray would otherwise pass through it.
  shot.shooterBody = player ? player->gameObject().getComponent<engine::physics::Collider>() : nullptr;
  // A melee strike shows nothing; a gun's pellets draw tracers and leave marks.
  shot.effects = melee() ? nullptr : gameObject().getComponent<ShotEffects>();
  const ShotOutcome outcome = fireShot(engine(), shot);
  if (outcome.reachedTarget)
    if (LevelRules* rules = levelRules(engine())) rules->reportTargetHit(outcome.killed);
}

void Firearm::Reload() {
  if (unarmed || melee() || !reloads || reloading_ || roundsLeft >= magazineSize || reserveAmmo <= 0) return;
  reloading_ = true;
  playSound(reloadSound);
  startRoutine("Reload", reloadAfter(reloadTime));
}

engine::Routine Firearm::reloadAfter(float seconds) {
  co_await engine::Seconds(seconds);
  if (!reloading_) co_return;
  const int moved = std::min(magazineSize - roundsLeft, reserveAmmo);
  roundsLeft += std::max(0, moved);
  reserveAmmo -= std::max(0, moved);
  reloading_ = false;
}

engine::Routine Firearm::strikeAfter(float seconds) {
  co_await engine::Seconds(seconds);
  castPellets();
}

}  // namespace framework
