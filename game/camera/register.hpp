#pragma once
#include "engine/core/component_type.hpp"

namespace game::camera {
/// Registers the camera rig's and the auto-fire aid's component types (CameraControl,
/// ColorCrosshairByTarget).
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace game::camera
