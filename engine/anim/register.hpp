#pragma once
#include "engine/core/component_type.hpp"

namespace engine::anim {
/// Registers the animation component types (Animator, CutScene).
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::anim
