#include "framework/weapons/firearm.hpp"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/damage.hpp"
#include "framework/combat/explosive_prop.hpp"
#include "framework/combat/hit_zone.hpp"
#include "framework/level_rules.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/start_order.hpp"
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

namespace {

// Whether a damage receiver can still be hurt: a character alive, a prop not broken, an
// explosive that has not gone off, the player alive.
bool takesDamage(const engine::Component& receiver) {
  if (receiver.isA(HitZone::staticType())) {
    const CharacterHealth* character = static_cast<const HitZone&>(receiver).characterHealth();
    return character && !character->dead();
  }
  if (receiver.isA(CharacterHealth::staticType())) return !static_cast<const CharacterHealth&>(receiver).dead();
  if (receiver.isA(BreakableProp::staticType())) return !static_cast<const BreakableProp&>(receiver).broken;
  if (receiver.isA(ExplosiveProp::staticType())) return !static_cast<const ExplosiveProp&>(receiver).exploded;
  if (receiver.isA(ShooterPlayer::staticType())) return !static_cast<const ShooterPlayer&>(receiver).dead;
  return false;
}

}  // namespace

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
  if (auto* effects = gameObject().getComponent<ShotEffects>()) effects->shotFired();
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
  const engine::Vec3 origin = from.position();
  const engine::Quat aim = from.rotation();
  Damage hit;
  hit.amount = damage;
  hit.fromPlayer = true;
  ShooterPlayer* player = gameObject().getComponentInParent<ShooterPlayer>();
  hit.attackerPosition = player ? player->transform().position() : origin;
  auto& world = engine::physics::physicsWorld(engine());
  // The shooter never hits his own body (or what it ignores, such as the head): from a camera
  // behind him, in third person, every ray would otherwise pass through it.
  const auto* body = player ? player->gameObject().getComponent<engine::physics::Collider>() : nullptr;
  const auto filter = engine::physics::QueryFilter(static_cast<uint32_t>(hitLayers)).forCollider(body);
  // A melee strike shows nothing; a gun's pellets draw tracers and leave marks.
  ShotEffects* effects = melee() ? nullptr : gameObject().getComponent<ShotEffects>();
  bool reachedTarget = false;  // a pellet reached something that could still take damage
  bool killed = false;         // and took its last hit points
  for (int p = 0; p < std::max(1, pellets); ++p) {
    engine::Vec3 direction = engine::math::rotate(aim, engine::math::kForward);
    if (spreadDegrees > 0.0f) {
      // A uniform point on a disc across the cone, turned into the aim's frame.
      const float angle = engine::random().range(0.0f, 6.2831853f);
      const float radius = std::sqrt(engine::random().value()) * std::tan(spreadDegrees * 0.01745329f);
      const engine::Vec3 local{std::cos(angle) * radius, std::sin(angle) * radius, 1.0f};
      direction = engine::math::rotate(aim, local);
    }
    const auto result = world.raycast(origin, direction, range, filter);
    if (effects) {
      if (result && result->object)
        effects->pelletLanded(result->point, result->normal, result->object.get());
      else
        effects->pelletLanded(origin + glm::normalize(direction) * range, engine::Vec3(0.0f), nullptr);
    }
    if (!result || !result->object) continue;
    engine::GameObject& target = *result->object;
    if (hitForce > 0.0f)
      if (auto* body = target.getComponentInParent<engine::physics::Rigidbody>())
        body->addImpulseAtPosition(glm::normalize(direction) * hitForce, result->point);
    engine::Component* receiver = damageReceiver(target);
    if (!receiver) continue;
    const bool couldTakeIt = takesDamage(*receiver);
    dealDamage(*receiver, hit);
    if (!couldTakeIt) continue;
    reachedTarget = true;
    killed = killed || !takesDamage(*receiver);
  }
  if (reachedTarget)
    if (LevelRules* rules = levelRules(engine())) rules->reportTargetHit(killed);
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
