#include "framework/npc/npc_gun.hpp"

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "framework/npc/npc_brain.hpp"
#include "framework/weapons/shot.hpp"
#include "framework/weapons/shot_effects.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(NpcGun) {
  b.field("damage", &NpcGun::damage, {.min = 0.0f});
  b.field("fireRate", &NpcGun::fireRate, {.above = 0.0f});
  b.field("range", &NpcGun::range, {.above = 0.0f});
  b.field("spreadDegrees", &NpcGun::spreadDegrees, {.min = 0.0f});
  b.field("pellets", &NpcGun::pellets, {.min = 1});
  b.field("magazineSize", &NpcGun::magazineSize, {.min = 1});
  b.field("roundsLeft", &NpcGun::roundsLeft, {.min = 0});
  b.field("reloadTime", &NpcGun::reloadTime, {.min = 0.0f});
  b.field("hitForce", &NpcGun::hitForce);
  b.field("hitLayers", &NpcGun::hitLayers);
  b.field("shotSound", &NpcGun::shotSound);
  b.op("Fire", &NpcGun::Fire);
}

bool NpcGun::reloading() const { return time().time() < reloadEnd_; }

void NpcGun::Fire() {
  const float now = time().time();
  if (reloading()) {
    shooting_ = false;
    return;
  }
  if (roundsLeft <= 0) roundsLeft = magazineSize;  // a reload that has ended refills
  if (!shooting_) {
    fireOnce();
    shotTime_ = now;
    shooting_ = true;
    if (--roundsLeft <= 0) reloadEnd_ = now + reloadTime;
    return;
  }
  if (now >= shotTime_ + 1.0f / fireRate) shooting_ = false;
}

void NpcGun::fireOnce() {
  NpcBrain* brain = gameObject().getComponentInParent<NpcBrain>();
  const engine::Vec3 origin =
      brain ? brain->npcBody().position() + engine::math::kUp * brain->npcEyeHeight() : transform().position();
  const engine::Vec3 aimPoint = brain ? brain->npcAimPoint() : origin + transform().forward();
  engine::Vec3 direction = aimPoint - origin;
  if (glm::length(direction) < 1.0e-5f) direction = transform().forward();

  Shot shot;
  shot.origin = origin;
  shot.aim = engine::math::lookRotation(glm::normalize(direction));
  shot.range = range;
  shot.layers = static_cast<uint32_t>(hitLayers);
  shot.pellets = pellets;
  shot.spreadDegrees = spreadDegrees;
  shot.damage = damage;
  shot.hitForce = hitForce;
  shot.attacker = engine::Ref<engine::GameObject>(brain ? &brain->gameObject() : &gameObject());
  shot.attackerFaction = brain ? brain->npcFaction() : kNoFaction;
  // No shooter body: a soldier's colliders are set to ignore the player's capsule, and a shot
  // made for them would pass through the player. The soldier's own parts are skipped instead: the
  // ray starts at his eye and may cross his own limbs on the way to a low aim point.
  shot.shooterFigure = brain ? &brain->npcBody() : &transform();
  shot.effects = gameObject().getComponent<ShotEffects>();
  fireShot(engine(), shot);
  ++shotsFired_;
  if (auto* source = gameObject().getComponent<engine::audio::AudioSource>();
      source && source->isActiveAndEnabled() && !shotSound.empty())
    source->playOneShot(shotSound);
}

}  // namespace framework
