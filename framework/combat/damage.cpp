#include "framework/combat/damage.hpp"

#include "engine/core/game_object.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/explosive_prop.hpp"
#include "framework/combat/hit_zone.hpp"
#include "framework/player/shooter_player.hpp"

namespace framework {

engine::Component* damageReceiver(engine::GameObject& object, bool throughZones) {
  for (engine::Transform* t = &object.transform(); t; t = t->parent()) {
    engine::GameObject& o = t->gameObject();
    if (auto* zone = o.getComponent<HitZone>()) {
      if (throughZones) return zone;
      if (CharacterHealth* character = zone->characterHealth()) return character;
    }
    if (auto* c = o.getComponent<ExplosiveProp>()) return c;
    if (auto* c = o.getComponent<BreakableProp>()) return c;
    if (auto* c = o.getComponent<CharacterHealth>()) return c;
    if (auto* c = o.getComponent<ShooterPlayer>()) return c;
  }
  return nullptr;
}

bool dealDamage(engine::Component& receiver, const Damage& damage) {
  if (receiver.isA(HitZone::staticType())) static_cast<HitZone&>(receiver).takeDamage(damage);
  else if (receiver.isA(ExplosiveProp::staticType())) static_cast<ExplosiveProp&>(receiver).takeDamage(damage);
  else if (receiver.isA(BreakableProp::staticType())) static_cast<BreakableProp&>(receiver).takeDamage(damage);
  else if (receiver.isA(CharacterHealth::staticType())) static_cast<CharacterHealth&>(receiver).takeDamage(damage);
  else if (receiver.isA(ShooterPlayer::staticType())) static_cast<ShooterPlayer&>(receiver).takeDamage(damage);
  else return false;
  return true;
}

bool dealDamage(engine::GameObject& object, const Damage& damage) {
  engine::Component* receiver = damageReceiver(object);
  return receiver && dealDamage(*receiver, damage);
}

}  // namespace framework
