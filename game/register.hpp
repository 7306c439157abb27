#pragma once
#include "engine/core/component_type.hpp"

namespace game {
/// Registers every component type of the game's own code, folder by folder.
void registerComponents(engine::ComponentRegistry& registry);
/// Registers every component type the game's content may hold: the engine's (UI, animation,
/// effects, audio, physics, navigation, input, rendering), then the game's own.
void registerContentComponents(engine::ComponentRegistry& registry);
}  // namespace game
