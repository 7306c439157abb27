#pragma once
// Applying the stored options to the running game: the look speeds, the volumes, the on-screen
// touch layout, the view's field of view and draw distance, the crosshair, the detection cue,
// the auto-fire aid, the frame-rate counters and the screen's display options. Whatever a scene
// does not hold (no player in the menu, no screen headless) is left out.

#include "engine/core/engine.hpp"

namespace game::options {

/// The crosshair's size, in canvas units, at a "crosshairSize" of 1.
inline constexpr float kCrosshairDot = 10.0f;

/// Reads every option from the settings store and applies it at once.
void applyStoredOptions(engine::Engine& engine);

}  // namespace game::options
