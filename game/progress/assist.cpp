/*
 * Keeps the run of losses in the settings store and decides from it which help to offer. Only one
 * level's run is held at a time, so losing a different level replaces it.
 */
#include "game/progress/assist.hpp"

#include "game/progress/difficulty.hpp"
#include "game/progress/options.hpp"

namespace game::progress {

namespace {

constexpr const char* kLossStreak = "lossStreak";
constexpr const char* kLossStreakLevel = "lossStreakLevel";

std::string declinedKey(int level) { return "assistDeclined" + std::to_string(level); }

}  // namespace

Assist recordLoss(engine::SettingsStore& store, int level) {
  const bool same = store.getInt(kLossStreakLevel, 0) == level;
  // Losses of levels 2, 2, 5, 2 give streaks of 1, 2, 1, 1: the loss of 5 forgets the earlier two.
  const int streak = same ? store.getInt(kLossStreak, 0) + 1 : 1;
  store.setInt(kLossStreakLevel, level);
  store.setInt(kLossStreak, streak);
  // The streak is stored before this test, so losses after a decline are still counted.
  if (streak < kLossesBeforeAssist || store.hasKey(declinedKey(level))) return Assist::None;
  if (readOption(store, option_keys::kAutoFire) == 0.0f) return Assist::AutoFire;
  if (storedDifficulty(store) != Difficulty::Easy) return Assist::EasierDifficulty;
  return Assist::None;
}

void recordWin(engine::SettingsStore& store, int level) {
  // A win of another level leaves the run as it is.
  if (store.getInt(kLossStreakLevel, 0) == level) store.setInt(kLossStreak, 0);
}

void acceptAssist(engine::SettingsStore& store, Assist assist) {
  if (assist == Assist::AutoFire) {
    store.setInt(option_keys::kAutoFire, 1);
  } else if (assist == Assist::EasierDifficulty) {
    const int now = static_cast<int>(storedDifficulty(store));
    // 0 is the lowest step, so the stored value can't go negative.
    if (now > 0) store.setInt(option_keys::kDifficulty, now - 1);
  }
  store.setInt(kLossStreak, 0);
}

// recordLoss looks only for the key's presence, so the 1 itself carries no meaning.
void declineAssist(engine::SettingsStore& store, int level) { store.setInt(declinedKey(level), 1); }

std::string assistQuestion(Assist assist) {
  switch (assist) {
    case Assist::AutoFire: return "Tough mission. Switch on the auto-fire aid for the next try?";
    case Assist::EasierDifficulty: return "Tough mission. Try again on an easier difficulty?";
    case Assist::None: break;
  }
  return {};
}

}  // namespace game::progress
