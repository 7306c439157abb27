#pragma once
// UseBtnScript: a zone that, the first time the player enters it, reveals the HUD's use button
// and shows the sniper hint for 1.5 s. The button starts hidden and stays shown afterwards.
// Without a UseButton set in the scene it works on the on-screen touch controls' "UseButton",
// which outlive the scene: that one is shown again when the zone goes, so only this level starts
// without it.

#include "engine/core/component.hpp"
#include "engine/input/touch_controls.hpp"

namespace game::level {

/// Seconds the sniper hint stays up.
inline constexpr float kSniperHintSeconds = 1.5f;
/// The touch layer's use button, looked up when no UseButton is set.
inline constexpr const char* kTouchUseButton = "UseButton";

class UseBtnScript : public engine::Component {
  TALON_COMPONENT(UseBtnScript, engine::Component)
 public:
  /// The HUD's use button.
  engine::Ref<engine::GameObject> UseButton;
  /// The hint panel, shown for kSniperHintSeconds.
  engine::Ref<engine::GameObject> SniperPanel;

  /// Hides the use button and the hint.
  void start() override;
  /// The player's first entry: the use button and the hint shown, the hint hidden 1.5 s later.
  void onTriggerEnter(engine::Component& other) override;
  /// Hides the hint; scheduled by the entry.
  void HideSniperPanel();
  /// Shows a touch-layer use button it hid, so that the next level has it.
  void onDestroy() override;

  bool done() const { return isDone_; }

  struct Fields;

 private:
  void showUseButton(bool shown);
  bool isDone_ = false;
  engine::Ref<engine::input::TouchControls> touch_;  // set while it keeps the touch USE hidden
};

}  // namespace game::level
