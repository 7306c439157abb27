#pragma once
// RewardSystem: the progress reset behind the menu's reset control.

#include "engine/core/component.hpp"

namespace game::menu {

class RewardSystem : public engine::Component {
  TALON_COMPONENT(RewardSystem, engine::Component)
 public:
  /// Erases every stored key (progress, balance, chosen level and weapon, bought weapons), then
  /// loads the menu scene afresh at the end of the frame. The cross-scene Mainpanel flag is
  /// not stored and keeps its value.
  void ResetGame();
};

}  // namespace game::menu
