#pragma once
// The menu scene's main component: its panels, the level selection unlocked by progress, the
// choice of level and weapon, and the loading of the game scene.
//
// The panel moves the menu logic makes (the career step from the mode choice to level selection
// and every back button are plain show/hide bindings of the scene):
//
//   start-up              → MainMenu, or LevelSelection when Mainpanel is set
//   MainMenu   "Play"     → ModeSelection            (interstitial ad)
//   MainMenu   "Quit"     → QuitPanel                (video ad)
//   QuitPanel  "Yes"      → the app ends;  "No" → MainMenu
//   ModeSelection "Survival"      → WeaponSelectionSurvival
//   LevelSelection LevelsButtons(1–50) → WeaponSelection;  LevelsButtons(51) → survival shop over it
//   (a weapon panel opens with the stored weapon's card chosen, as if clicked: GO is up at once)
//   either shop  StartGame → LoadingPanel, and 0.5 s later the game scene loads behind the bar
//                            (interstitial ad)
//
// Stored settings: reads "Unlock" (the 0-based index of the highest playable level) and
// "HighScore" (the point balance); writes "Level" and "Weapon" for the game scene.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/progress/scenes.hpp"

namespace game::menu {

class CanvasMainMenu : public engine::Component {
  TALON_COMPONENT(CanvasMainMenu, engine::Component)
 public:
  /// The rotation of the highlighted level button in each frame, degrees counter-clockwise. A
  /// step per frame, whatever the frame's length or the time scale.
  static constexpr float kSpinDegreesPerFrame = 0.5f;
  /// Seconds of game time between the GO press and the start of the scene load.
  static constexpr float kLoadDelaySeconds = 0.5f;

  // Panels and controls, bound in the scene.
  engine::Ref<engine::GameObject> MainMenu;
  engine::Ref<engine::GameObject> ModeSelection;
  engine::Ref<engine::GameObject> WeaponSelectionSurvival;
  engine::Ref<engine::GameObject> LevelSelection;
  engine::Ref<engine::GameObject> LoadingPanel;
  engine::Ref<engine::GameObject> WeaponSelection;
  engine::Ref<engine::GameObject> QuitPanel;
  engine::Ref<engine::ui::Slider> LoadingSlider;
  /// Sprite path (under content/) given to the highlighted level button's image.
  std::string BtnImage;
  /// The level buttons in level order: element 0 is level 1.
  std::vector<engine::Ref<engine::ui::Button>> LevelButtons;
  engine::Ref<engine::ui::Text> HighScoreText;

  /// The cross-scene flag progress::Mainpanel under the menu's own name: set by the level HUD;
  /// when true the next menu scene opens on level selection. The menu only reads it.
  static inline bool& Mainpanel = progress::Mainpanel;

  /// Screen set-up: asks for 1280 × 800 full screen at the preferred refresh rate and keeps the
  /// screen from sleeping (through the PlatformScreen service, when the app has one).
  void awake() override;
  /// Releases the time scale and the cursor, opens the main menu (or level selection when
  /// Mainpanel is set), enables the level buttons up to "Unlock", highlights the next level to
  /// play and shows the balance.
  void start() override;
  /// Turns the level button of index "Unlock" by kSpinDegreesPerFrame (its number stays upright),
  /// and reads the "Sound" key: sound off while it is heard, on again while it is silenced.
  void update() override;

  /// A level button: stores "Level" = `x` (any value). `x` ≤ 50 opens the career weapon panel in
  /// place of level selection; 51 opens the survival weapon panel over it; anything else changes
  /// no panel.
  void LevelsButtons(int x);
  /// The main menu, mode and quit buttons, by the exact, case-sensitive name they pass: "Play",
  /// "Quit", "Yes" (ends the app), "No", "Survival". Another name does nothing. "Survival" does
  /// not store "Level"; the scene's survival button also calls LevelsButtons(51) for that.
  void MainMenuButtons(std::string ButtonName);
  /// A weapon button: stores "Weapon" = `x`, the index the player's inventory starts with.
  void WeaponSelect(int x);
  /// The GO buttons: hides both weapon panels, shows the loading screen and begins loading the
  /// game scene kLoadDelaySeconds later (game time).
  void StartGame();
  /// Turns the engine's global audio pause on: all audio is silent (the pause outlives the scene).
  void SoundOn();
  /// Turns the global audio pause off: audio plays again.
  void SoundOff();

  /// Sets the cursor free again, a second after start-up. Public so that the delayed call
  /// reaches it by name; scenes have no reason to bind it.
  void Cursor2();
  /// Starts the Loading routine; reached by the delayed call StartGame schedules.
  void startt();
  /// Loads the game scene behind the loading bar: the bar follows the load's progress, and the
  /// new scene is let in once the progress reaches exactly 0.9 (the load is then only waiting
  /// for that). A load that fails brings the main menu back.
  engine::Routine Loading();

 private:
  /// The stored "Unlock"; the index of the level button to highlight and spin.
  int storedUnlock() const;
  /// Level button `index`, or nullptr when there is none (or it is gone).
  engine::ui::Button* levelButton(int index) const;
  void setCursorFree();
  /// Shows a weapon panel with a weapon already chosen: the card of the stored "Weapon" (or,
  /// when the panel has none for it or it is not bought, the card of weapon 0) is brought into
  /// the panel's carousel and clicked, which stores the choice and shows the GO button.
  void openWeaponPanel(const engine::Ref<engine::GameObject>& panel, const char* field);

  std::shared_ptr<engine::AsyncLoad> async;
};

}  // namespace game::menu
