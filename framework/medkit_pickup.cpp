/*
 * Passes the player's entry on to the registered LevelRules; with no level registered, the entry
 * has no effect.
 */
#include "framework/medkit_pickup.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/level_rules.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(MedkitPickup) {}

void MedkitPickup::onTriggerEnter(engine::Component& other) {
  if (other.gameObject().tag() != "Player") return;
  if (LevelRules* rules = levelRules(engine())) rules->completeLevel();
}

}  // namespace framework
