#pragma once
#include "engine/core/component_type.hpp"

namespace engine::physics {
/// Registers the collision component types: the colliders, Rigidbody and Joint.
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::physics
