#pragma once
// LevelRules: what the framework's components ask of the level being played. The framework knows
// nothing of the game's level tables; the game's level manager derives from this component and
// answers for the level it set up. Outside a level scene there is none, and the framework's
// components keep the values set on them.

#include "engine/core/component.hpp"

namespace framework {

class LevelRules : public engine::Component {
  TALON_COMPONENT(LevelRules, engine::Component)
 public:
  /// True when the level set up is the survival arena (weapons then fire fully automatic).
  /// Valid from the level set-up on (start order kLevelSetUpOrder).
  virtual bool survivalMode() const = 0;
  /// Rounds a gun starts the level with (0 or more).
  virtual int startingRounds() const = 0;
};

}  // namespace framework
