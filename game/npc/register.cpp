#include "game/npc/register.hpp"

#include "game/npc/ai.hpp"

namespace game::npc {

void registerComponents(engine::ComponentRegistry& registry) { registry.add<AI>(); }

}  // namespace game::npc
