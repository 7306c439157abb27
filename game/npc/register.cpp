/*
 * Enters the soldier's brain and the keeper of his unscaled values in the registry.
 */
#include "game/npc/register.hpp"

#include "game/npc/ai.hpp"
#include "game/npc/soldier_difficulty.hpp"

namespace game::npc {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<AI>();
  registry.add<SoldierDifficulty>();
}

}  // namespace game::npc
