#pragma once
#include "engine/core/component_type.hpp"

namespace engine::audio {
/// Registers the audio component types (AudioSource, AudioListener).
void registerComponents(ComponentRegistry& registry);
}  // namespace engine::audio
