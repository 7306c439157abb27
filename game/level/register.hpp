#pragma once
#include "engine/core/component_type.hpp"

namespace game::level {
/// Registers the level flow's component types (GameManager, UIManager, GamePlayCanvas,
/// RewardedVideoButton, PointerCapture).
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace game::level
