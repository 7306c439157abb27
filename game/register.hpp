#pragma once
#include "engine/core/component_type.hpp"

namespace game {
/// Registers every component type of the game's own code, folder by folder.
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace game
