#pragma once
// Start-step order of the game scene. The level set-up writes into the LookController that
// registered itself just before, and every Firearm reads what the level set-up decided (the
// survival flag, the rounds of the level); the inventory then picks the weapon the player holds.
// Lower numbers start first; everything else in the scene starts at 0, after these.

namespace framework {

inline constexpr int kLookControllerOrder = -300;
/// The game's level manager (the LevelRules of the scene).
inline constexpr int kLevelSetUpOrder = -200;
inline constexpr int kFirearmOrder = -100;
inline constexpr int kWeaponInventoryOrder = -90;

}  // namespace framework
