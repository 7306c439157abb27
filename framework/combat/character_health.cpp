#include "framework/combat/character_health.hpp"

#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/collider.hpp"
#include "framework/level_rules.hpp"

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

void CharacterHealth::takeDamage(const Damage& damage) {
  if (hitPoints <= 0.0f) return;
  hitPoints -= damage.amount;
  if (hitPoints > 0.0f) return;
  onDeath.invoke();
  if (ragdollBodyCount() > 1 && !ragdollActive_)
    ragdollDeath(damage);
  else
    plainDeath();
}

void CharacterHealth::ragdollDeath(const Damage& damage) {
  // The level hears of the kill before the body goes limp.
  if (LevelRules* rules = levelRules(engine())) rules->reportKill(*this);
  ragdollActive_ = true;
  engine::Vec3 push = transform().position() - damage.attackerPosition();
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
