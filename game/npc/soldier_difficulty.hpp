#pragma once
// The player's options applied to a soldier when he is activated: the stored difficulty gives
// his reaction time (the wind-up before a shot and its random part), his gun's aim spread and
// damage, each from the values he was made with, and his voice is heard at the voices' volume. SoldierDifficulty keeps those on his object, so activating him again
// scales them afresh instead of twice.

#include "engine/core/component.hpp"

namespace game::npc {

class AI;

class SoldierDifficulty : public engine::Component {
  TALON_COMPONENT(SoldierDifficulty, engine::Component)
 public:
  /// What the soldier was made with, kept at his first activation.
  float madeDelayShootTime = 0.0f;
  float madeRandShotDelay = 0.0f;
  float madeSpreadDegrees = 0.0f;
  float madeDamage = 0.0f;
  bool hasGun = false;
};

/// Gives `soldier` and his gun the stored difficulty's reaction time, spread and damage, and
/// puts his voice in the "Voices" volume group.
void applyPlayerOptions(AI& soldier);

}  // namespace game::npc
