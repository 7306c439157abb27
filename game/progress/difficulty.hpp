#pragma once
// How hard the missions are: easy, normal (the game as it is made) and hard. Difficulty scales
// the soldiers' reaction time (the wind-up before a shot and the random delay between shots),
// their aim spread and their damage, and the player's hit points. Stored under "difficulty".

#include "engine/core/settings_store.hpp"

namespace game::progress {

enum class Difficulty { Easy = 0, Normal = 1, Hard = 2 };

/// Multipliers on the values the soldiers and the player are made with.
struct DifficultyScales {
  float reactionTime = 1.0f;  ///< the soldier's delayShootTime and randShotDelay
  float aimSpread = 1.0f;     ///< his gun's spreadDegrees
  float damage = 1.0f;        ///< his gun's damage
  float playerHitPoints = 1.0f;
};

/// The multipliers of `difficulty`; Normal is 1 throughout.
DifficultyScales difficultyScales(Difficulty difficulty);
/// The stored difficulty (Normal when absent or unfit; see options.hpp).
Difficulty storedDifficulty(const engine::SettingsStore& store);
/// "Easy", "Normal" or "Hard".
const char* difficultyName(Difficulty difficulty);

/// What a soldier is made with and what difficulty makes of it.
struct SoldierPace {
  float delayShootTime = 0.0f;
  float randShotDelay = 0.0f;
  float spreadDegrees = 0.0f;
  float damage = 0.0f;
};
/// `made` scaled by the stored difficulty.
SoldierPace scaledSoldier(const engine::SettingsStore& store, const SoldierPace& made);

}  // namespace game::progress
