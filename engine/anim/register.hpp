#pragma once
#include "engine/core/component_type.hpp"

namespace engine::anim {
/// Registers the animation component types (Animator).
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::anim
