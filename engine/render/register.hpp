#pragma once
#include "engine/core/component_type.hpp"

namespace engine::render {
/// Registers the rendering component types (MeshRenderer, Camera, Light, RenderSettings).
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::render
