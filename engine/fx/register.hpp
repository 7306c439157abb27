#pragma once
#include "engine/core/component_type.hpp"

namespace engine::fx {
/// Registers the effect component types (ParticleEmitter).
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::fx
