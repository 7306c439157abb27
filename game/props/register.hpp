#pragma once
#include "engine/core/component_type.hpp"

namespace game::props {
/// Registers the ambient motion props (Rotation, StandingFanRotation, TurretRotate,
/// RotateObjects, Animation_Speed).
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace game::props
