#pragma once
#include "engine/core/component_type.hpp"

namespace game::camera {
/// Registers the camera rig's component types (CameraControl).
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace game::camera
