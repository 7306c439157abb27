#pragma once
// The soldiers' components.

#include "engine/core/component_type.hpp"

namespace game::npc {

void registerComponents(engine::ComponentRegistry& registry);

}  // namespace game::npc
