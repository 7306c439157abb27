#pragma once
// EnvironmentSettings: per-level scenery tweaks at start. Levels 6, 7 and 10 hide their own list
// of buildings and play without occlusion culling on the main camera; other levels are left as
// they are.

#include <vector>

#include "engine/core/component.hpp"

namespace game::level {

class EnvironmentSettings : public engine::Component {
  TALON_COMPONENT(EnvironmentSettings, engine::Component)
 public:
  /// Objects hidden on levels 6, 7 and 10.
  std::vector<engine::Ref<engine::GameObject>> BuildingLevel6;
  std::vector<engine::Ref<engine::GameObject>> BuildingLevel7;
  std::vector<engine::Ref<engine::GameObject>> BuildingLevel10;

  /// Reads the level number from GameManager (nothing happens without one).
  void start() override;
};

}  // namespace game::level
