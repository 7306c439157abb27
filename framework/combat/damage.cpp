/*
 * Finds which receiver answers for an object and hands it the damage record. dealDamage uses the
 * upward walk in damageReceiver, while ApplyDamage skips the walk and builds a record for its own
 * receiver.
 */
#include "framework/combat/damage.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/firearm.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(DamageReceiver) { b.op("ApplyDamage", &DamageReceiver::ApplyDamage); }

bool Damage::fromPlayer() const {
  const engine::GameObject* by = attacker.get();
  return by && (by->getComponent<ShooterPlayer>() || by->getComponent<Firearm>());
}

engine::Vec3 Damage::attackerPosition() const {
  const engine::GameObject* by = attacker.get();
  return by ? by->transform().position() : hitPoint;
}

void DamageReceiver::ApplyDamage(float amount) {
  Damage damage;
  damage.amount = amount;
  damage.hitPoint = transform().position();
  takeDamage(damage);
}

DamageReceiver* damageReceiver(engine::GameObject& object, bool forBlast) {
  for (engine::Transform* t = &object.transform(); t; t = t->parent()) {
    engine::GameObject& o = t->gameObject();
    if (!forBlast) {
      if (auto* receiver = o.getComponent<DamageReceiver>()) return receiver;
      continue;
    }
    // A blast asks the receivers on an object in turn and climbs on when none names a target,
    // whereas a plain hit stops at the first receiver found.
    for (DamageReceiver* receiver : o.getComponents<DamageReceiver>())
      if (DamageReceiver* target = receiver->blastTarget()) return target;
  }
  return nullptr;
}

bool dealDamage(engine::GameObject& object, const Damage& damage) {
  DamageReceiver* receiver = damageReceiver(object);
  if (!receiver) return false;
  // True means a receiver was found, not that it lost hit points: a dead character ignores the
  // call and this still returns true.
  receiver->takeDamage(damage);
  return true;
}

}  // namespace framework
