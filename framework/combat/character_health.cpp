/*
 * Turns damage into reactions and death for a character. takeDamage lets the brain react,
 * subtracts the hit points, and on a lethal hit fires onDeath, runs either the ragdoll or the
 * plain death, and finally clears away a character that has an NpcBrain. The steps share
 * hitPoints, which closes the entry once it is 0 or below, and ragdollActive_, which tells
 * soldierDeath whether there are bodies to leave behind.
 */
#include "framework/combat/character_health.hpp"

#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "framework/level_rules.hpp"
#include "framework/npc/npc_brain.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/npc_spawn_point.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(CharacterHealth) {
  b.field("hitPoints", &CharacterHealth::hitPoints);
  b.field("ragdollBodies", &CharacterHealth::ragdollBodies);
  b.field("deathImpulse", &CharacterHealth::deathImpulse);
  b.field("onDeath", &CharacterHealth::onDeath);
  b.op("GameCompleteAfterTime", &CharacterHealth::GameCompleteAfterTime);
}

int CharacterHealth::ragdollBodyCount() const {
  int n = 0;
  for (const auto& body : ragdollBodies) n += body ? 1 : 0;
  return n;
}

void CharacterHealth::awake() {
  // Guards the starting value: takeDamage may already have called this, and a second pass would
  // record reduced hit points as the start.
  if (initialKept_) return;
  initialHitPoints_ = hitPoints;
  initialKept_ = true;
}

int CharacterHealth::faction() const {
  const NpcBrain* brain = gameObject().getComponent<NpcBrain>();
  return brain ? brain->npcFaction() : kNoFaction;
}

void CharacterHealth::takeDamage(const Damage& damage) {
  if (hitPoints <= 0.0f) return;
  if (!initialKept_) awake();
  NpcBrain* brain = gameObject().getComponent<NpcBrain>();
  // Judged on the hit points before this hit: from a start of 100 the limit is 65, so a first hit
  // of 60 turns nobody and the next one, finding 40, can.
  if (brain) reactToHit(*brain, damage);
  hitPoints -= damage.amount;
  if (brain) brain->npcAttackedAt(time().time());
  if (hitPoints > 0.0f) return;
  // The hit points are already down here, so a handler that deals more damage to this character is
  // turned away at the top.
  onDeath.invoke();
  if (ragdollBodyCount() > 1 && !ragdollActive_)
    ragdollDeath(damage);
  else
    plainDeath();
  // The brain may have gone with a handler of the death.
  if (NpcBrain* still = gameObject().getComponent<NpcBrain>()) soldierDeath(*still);
}

void CharacterHealth::reactToHit(NpcBrain& brain, const Damage& damage) {
  if (brain.npcTurnedByDamage() || brain.npcHunting() || damage.explosion) return;
  if (!(hitPoints < kTurnHealthFraction * initialHitPoints_)) return;
  engine::GameObject* attacker = damage.attacker.get();
  if (!attacker) return;
  if (damage.fromPlayer()) {
    if (!brain.npcIgnoresFriendlyFire()) brain.npcHurtByPlayer();
    return;
  }
  NpcBrain* other = attacker->getComponent<NpcBrain>();
  if (other && other != &brain && other->npcFaction() != brain.npcFaction()) brain.npcHurtByAgent(*other);
}

void CharacterHealth::soldierDeath(NpcBrain& brain) {
  if (NpcRoster* roster = findRoster(engine())) roster->remove(brain);
  if (brain.npcSpawned())
    if (NpcSpawnPoint* point = brain.npcSpawnPoint()) point->remove(brain);
  brain.npcDied();
  // The ragdoll stays behind as an object of its own, the soldier goes.
  if (ragdollActive_) {
    // The bodies move to a separate object so they can outlast the soldier's own, which is
    // destroyed at the end.
    engine::GameObject& corpse = gameObject().scene().createObject(gameObject().name() + "-ragdoll");
    corpse.transform().setPosition(transform().position());
    corpse.transform().setRotation(transform().rotation());
    for (const auto& ref : ragdollBodies)
      if (engine::physics::Rigidbody* body = ref.get()) body->transform().setParent(&corpse.transform(), true);
    engine().destroy(corpse, kRagdollLifetime);
  }
  engine().destroy(gameObject());
}

void CharacterHealth::ragdollDeath(const Damage& damage) {
  // The level hears of the kill before the body goes limp.
  if (LevelRules* rules = levelRules(engine())) rules->reportKill(*this);
  ragdollActive_ = true;
  engine::Vec3 push = transform().position() - damage.attackerPosition();
  // Flattened so the push is horizontal; an attacker straight above or below leaves no length to
  // normalize, and then no impulse is added.
  push.y = 0.0f;
  const bool pushed = glm::length(push) > 1.0e-4f;
  for (const auto& ref : ragdollBodies) {
    engine::physics::Rigidbody* body = ref.get();
    if (!body) continue;
    body->isKinematic = false;
    body->wakeUp();
    if (pushed) body->addImpulse(glm::normalize(push) * deathImpulse);
  }
}

void CharacterHealth::plainDeath() {
  for (auto* collider : gameObject().getComponentsInChildren<engine::physics::Collider>()) collider->setEnabled(false);
}

void CharacterHealth::GameCompleteAfterTime() {
  if (LevelRules* rules = levelRules(engine())) rules->completeLevel();
}

}  // namespace framework
