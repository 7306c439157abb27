#pragma once
#include "engine/core/component_type.hpp"

namespace game::menu {
/// Registers the menu and weapon shop component types.
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace game::menu
