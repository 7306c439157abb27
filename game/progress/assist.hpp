#pragma once
// The assist offer: a mission lost three times in a row offers help for the next try, the
// auto-fire aid when it is off, else an easier difficulty. The player accepts or declines; a
// declined mission never offers again. Stored keys:
//   int "lossStreak"          losses in a row of the mission "lossStreakLevel"
//   int "lossStreakLevel"
//   int "assistDeclined<N>"   present once the offer for mission N was declined

#include <string>

#include "engine/core/settings_store.hpp"

namespace game::progress {

/// Losses in a row after which the loss panel offers help.
inline constexpr int kLossesBeforeAssist = 3;

enum class Assist { None, AutoFire, EasierDifficulty };

/// Counts a loss of `level` (a loss of another level starts the count again at 1) and returns
/// the help to offer now: None before the third loss in a row, after a decline for this level,
/// or when the aid is on and the difficulty is already Easy.
Assist recordLoss(engine::SettingsStore& store, int level);
/// A win of `level` ends its run of losses.
void recordWin(engine::SettingsStore& store, int level);
/// Takes the help: switches the aid on, or lowers the difficulty one step; the count of
/// losses starts again.
void acceptAssist(engine::SettingsStore& store, Assist assist);
/// Turns the offer down for `level`, for good.
void declineAssist(engine::SettingsStore& store, int level);
/// The question the loss panel asks for `assist` (empty for None).
std::string assistQuestion(Assist assist);

}  // namespace game::progress
