#pragma once
// The game's two scenes by build index, and the state the game scene leaves for the menu scene.

namespace game::progress {

/// The menu scene: main menu, level selection and the two weapon shops.
inline constexpr int kMenuScene = 0;
/// The game scene: every mission and the survival arena, the level manager and the HUD.
inline constexpr int kGameScene = 1;

/// When true the next menu scene opens on level selection instead of the main menu. Set by the
/// level's HUD (false when it starts and on pause; true on a win, a skip and "Next"), read by the
/// menu at its start. Lives for the process and is never stored: false at start, so the first
/// menu of a run opens on the main menu.
inline bool Mainpanel = false;

}  // namespace game::progress
