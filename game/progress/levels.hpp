#pragma once
// The game's level numbers, as the menu stores them under "Level" and the game scene plays them:
// missions 1 to kLastMission, then the survival arena. The game scene holds one root per level
// and indexes every per-level table by level number − 1.

#include <algorithm>

namespace game::progress {

/// The first mission; a fresh install plays it first.
inline constexpr int kFirstMission = 1;
/// The last mission; the menu's level buttons pass kFirstMission to kLastMission.
inline constexpr int kLastMission = 50;
/// The level number of the survival arena, just past the last mission.
inline constexpr int kSurvivalLevel = kLastMission + 1;
/// Levels of the game scene: the missions and the survival arena.
inline constexpr int kLevelCount = kSurvivalLevel;

/// True when the game scene has level `level`: a mission or the survival arena.
constexpr bool isPlayableLevel(int level) { return level >= kFirstMission && level <= kLevelCount; }

/// The level a stored "Level" plays: `storedLevel` itself when the game scene has that level,
/// else `fallback` (a way into the game scene that stored no level, or one past survival, which
/// "Next" on survival stores). `fallback` is expected to be playable.
constexpr int playableLevel(int storedLevel, int fallback) {
  return isPlayableLevel(storedLevel) ? storedLevel : fallback;
}

/// The mission after the frontier for a stored "Unlock" (the 0-based index of the highest
/// playable level): "Unlock" + 1, kept within kFirstMission to kLastMission so that broken or
/// completed progress still names a mission.
constexpr int nextMission(int storedUnlock) {
  return std::clamp(storedUnlock + 1, kFirstMission, kLastMission);
}

}  // namespace game::progress
