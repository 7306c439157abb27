#pragma once
#include "engine/core/component_type.hpp"

namespace framework {
/// Registers the framework's component types.
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace framework
