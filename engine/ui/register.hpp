#pragma once
#include "engine/core/component_type.hpp"

namespace engine::ui {
/// Registers the UI component types.
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::ui
