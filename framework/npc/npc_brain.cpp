/*
 * Finds the soldier for an object, trying the character served by its HitZone first, since a
 * linked character need not be among the zone's ancestors; a miss on that path falls back to the
 * ancestor search.
 */
#include "framework/npc/npc_brain.hpp"

#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/hit_zone.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(NpcBrain) {}

NpcBrain* brainOf(const engine::GameObject& object) {
  if (auto* zone = object.getComponent<HitZone>())
    if (CharacterHealth* health = zone->characterHealth())
      if (auto* brain = health->gameObject().getComponent<NpcBrain>()) return brain;
  return object.getComponentInParent<NpcBrain>();
}

}  // namespace framework
