#pragma once
// The stored settings keys of the player's progress, shared by the menu, the shops and the game
// scene. The menu writes "Level" and "Weapon"; the game scene reads them and writes the others
// as the player progresses.

namespace game::progress::keys {

/// int: the level to play, 1 to 50 for missions, 51 for survival.
inline constexpr const char* kLevel = "Level";
/// int: the 0-based index of the highest playable level (0 on a fresh install).
inline constexpr const char* kUnlock = "Unlock";
/// int: the spendable point balance.
inline constexpr const char* kHighScore = "HighScore";
/// int: the index of the weapon the player starts with.
inline constexpr const char* kWeapon = "Weapon";
/// Ownership of the four priced weapons: present (any value) when bought.
inline constexpr const char* kBuyAK47 = "BuyAK47";
inline constexpr const char* kBuyM16 = "BuyM16";
inline constexpr const char* kBuySniper = "BuySniper";
inline constexpr const char* kBuyMiniGun = "BuyMiniGun";
/// int: lifetime count of mission kills; shown nowhere.
inline constexpr const char* kAchievementKill = "AchievementKill";
/// int: the auto-fire aid, on for any value but 0 (absent: off); the HUD's toggle writes 0 or 1.
inline constexpr const char* kAuto = "auto";
/// The value a purchase stores under an ownership key.
inline constexpr const char* kBought = "Bought";

}  // namespace game::progress::keys
