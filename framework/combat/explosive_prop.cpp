/*
 * Sets off an explosive once, however it is triggered, and spreads the blast to what lies around
 * it. Damage of any amount leads to Detonate, which starts a routine that waits out damageDelay
 * and then calls explode. That shows the effect object, gathers colliders within the radius,
 * pushes bodies while collecting damage receivers, and deals the damage in a second pass before
 * scheduling CompleteLevel.
 */
#include "framework/combat/explosive_prop.hpp"

#include <algorithm>
#include <glm/geometric.hpp>
#include <set>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/components.hpp"
#include "framework/combat/particle_burst.hpp"
#include "framework/level_rules.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(ExplosiveProp) {
  b.field("damageDelay", &ExplosiveProp::damageDelay, {.min = 0});
  b.field("blastRadius", &ExplosiveProp::blastRadius, {.min = 0});
  b.field("blastDamage", &ExplosiveProp::blastDamage);
  b.field("blastForce", &ExplosiveProp::blastForce);
  b.field("blastLayers", &ExplosiveProp::blastLayers);
  b.field("ExplosiveObj", &ExplosiveProp::ExplosiveObj);
  b.field("blastSound", &ExplosiveProp::blastSound);
  b.op("Detonate", &ExplosiveProp::Detonate);
  b.op("CompleteLevel", &ExplosiveProp::CompleteLevel);
}

void ExplosiveProp::takeDamage(const Damage& damage) {
  (void)damage;
  Detonate();
}

void ExplosiveProp::Detonate() {
  if (triggered) return;
  // Set before the routine starts, so damage arriving during the delay, or from a neighbour that
  // this blast sets off, cannot start a second one.
  triggered = true;
  startRoutine(detonation());
}

engine::Routine ExplosiveProp::detonation() {
  if (damageDelay > 0.0f) co_await engine::Seconds(damageDelay);
  explode();
}

void ExplosiveProp::explode() {
  exploded = true;
  if (ExplosiveObj) {
    ExplosiveObj->setActive(true);
    if (auto* burst = ExplosiveObj->getComponentInChildren<ParticleBurst>(true)) burst->Emit(kBlastParticles);
  }
  if (auto* renderer = gameObject().getComponent<engine::render::MeshRenderer>()) renderer->setEnabled(false);
  auto* own = gameObject().getComponent<engine::physics::Collider>();
  if (own) own->setEnabled(false);

  const engine::Vec3 center = transform().position();
  auto& world = engine::physics::physicsWorld(engine());
  const auto colliders = world.overlapSphere(center, blastRadius, engine::physics::QueryFilter(static_cast<uint32_t>(blastLayers)));
  // A character or prop with several colliders takes the blast once; so does a body.
  std::set<DamageReceiver*> damaged;
  std::set<engine::physics::Rigidbody*> pushed;
  struct Reached {
    engine::Ref<DamageReceiver> receiver;
    float amount;
    engine::Vec3 point;
  };
  // Holds references rather than raw pointers, so a receiver that is gone by its turn in the
  // second pass reads as null and is skipped.
  std::vector<Reached> reached;
  for (const auto& ref : colliders) {
    engine::physics::Collider* collider = ref.get();
    if (!collider || &collider->gameObject() == &gameObject()) continue;
    const float distance = glm::distance(center, collider->worldCenter());
    // Falls from 1 at the centre to 0 at the radius: radius 5 and distance 2 give 0.6. A collider
    // can touch the sphere with its centre outside it, hence the clamp, and the floor under the
    // radius avoids dividing by zero.
    const float falloff = std::clamp(1.0f - distance / std::max(blastRadius, 1.0e-3f), 0.0f, 1.0f);
    if (auto* body = collider->gameObject().getComponentInParent<engine::physics::Rigidbody>();
        body && blastForce > 0.0f && pushed.insert(body).second) {
      engine::Vec3 away = collider->worldCenter() - center;
      // A body centred on the blast has no direction to normalize, so it is thrown straight up.
      if (glm::length(away) < 1.0e-4f) away = {0.0f, 1.0f, 0.0f};
      body->addImpulse(glm::normalize(away) * blastForce * falloff);
    }
    DamageReceiver* receiver = damageReceiver(collider->gameObject(), true);
    // At least half the damage is dealt within reach: a blastDamage of 100 at falloff 0.6 gives
    // 80, at the edge 50. When one receiver has several colliders, the first in the list sets the
    // amount.
    if (receiver && receiver != this && damaged.insert(receiver).second)
      reached.push_back({receiver, blastDamage * (0.5f + 0.5f * falloff), collider->worldCenter()});
  }
  Damage blast;
  blast.attacker = &gameObject();
  blast.explosion = true;
  // Dealt after the search: a damage call may break props or set off other explosives.
  for (const Reached& r : reached) {
    DamageReceiver* receiver = r.receiver.get();
    if (!receiver) continue;
    blast.amount = r.amount;
    blast.hitPoint = r.point;
    const engine::Vec3 away = r.point - center;
    blast.direction = glm::length(away) > 1.0e-4f ? glm::normalize(away) : engine::Vec3(0.0f);
    receiver->takeDamage(blast);
  }
  if (!blastSound.empty())
    if (auto* source = gameObject().getComponent<engine::audio::AudioSource>()) source->playOneShot(blastSound);
  invoke("CompleteLevel", kBlastCompleteDelay);
}

void ExplosiveProp::CompleteLevel() {
  if (LevelRules* rules = levelRules(engine())) rules->completeLevel();
}

}  // namespace framework
