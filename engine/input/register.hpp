#pragma once
#include "engine/core/component_type.hpp"

namespace engine::input {
/// Registers the on-screen control component types.
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::input
