/*
 * Turns the stored difficulty option into multipliers and applies three of them to a soldier's
 * made values. scaledSoldier goes through storedDifficulty and difficultyScales on each call, so a
 * changed option shows at the next call. The fourth multiplier, playerHitPoints, is not used here.
 */
#include "game/progress/difficulty.hpp"

#include "game/progress/options.hpp"

namespace game::progress {

DifficultyScales difficultyScales(Difficulty difficulty) {
  switch (difficulty) {
    // Easy: slower to shoot, wider shots that hurt less, and a tougher player.
    case Difficulty::Easy: return {1.6f, 1.75f, 0.6f, 1.5f};
    case Difficulty::Hard: return {0.7f, 0.6f, 1.4f, 0.75f};
    case Difficulty::Normal: break;
  }
  // Normal breaks out of the switch to reach the struct's member defaults, all 1.
  return {};
}

Difficulty storedDifficulty(const engine::SettingsStore& store) {
  const int value = static_cast<int>(readOption(store, option_keys::kDifficulty));
  return value <= 0 ? Difficulty::Easy : value >= 2 ? Difficulty::Hard : Difficulty::Normal;
}

const char* difficultyName(Difficulty difficulty) {
  switch (difficulty) {
    case Difficulty::Easy: return "Easy";
    case Difficulty::Hard: return "Hard";
    case Difficulty::Normal: break;
  }
  return "Normal";
}

SoldierPace scaledSoldier(const engine::SettingsStore& store, const SoldierPace& made) {
  const DifficultyScales s = difficultyScales(storedDifficulty(store));
  // On Hard a delay of 2 becomes 1.4 and a damage of 10 becomes 14.
  return {made.delayShootTime * s.reactionTime, made.randShotDelay * s.reactionTime, made.spreadDegrees * s.aimSpread,
          made.damage * s.damage};
}

}  // namespace game::progress
