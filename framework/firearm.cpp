/*
 * Sets a weapon up from the level's rules: start claims the shared instance before it looks for
 * them, so a weapon without LevelRules still becomes current, and of several the last to start
 * stays so.
 */
#include "framework/firearm.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/level_rules.hpp"
#include "framework/start_order.hpp"

namespace framework {

engine::Ref<Firearm> Firearm::instance;

TALON_DEFINE_COMPONENT(Firearm) {
  b.executionOrder(kFirearmOrder);
  b.field("roundsLeft", &Firearm::roundsLeft);
  b.field("semiAutomatic", &Firearm::semiAutomatic);
}

void Firearm::start() {
  instance = this;
  const auto* rules = engine().findObjectOfType<LevelRules>();
  if (!rules) return;
  if (rules->survivalMode()) semiAutomatic = false;
  roundsLeft = rules->startingRounds();
}

}  // namespace framework
