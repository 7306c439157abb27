#pragma once
#include "engine/core/component_type.hpp"

namespace engine::nav {
/// Registers the navigation component types (NavMeshAgent).
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::nav
