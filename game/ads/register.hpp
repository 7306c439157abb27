#pragma once
#include "engine/core/component_type.hpp"

namespace game::ads {
/// Registers the advertising and analytics component types.
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace game::ads
