#pragma once
// The options screen (OptionsMenu), on the panel that lists the options, and OptionsApplier,
// which applies the stored options when a scene starts.
//
// The panel holds a row for each option it offers: an object named by the option's stored key
// ("lookMouse", see game/progress/options.hpp) whose child "Value" carries the Text the value is
// shown in, and buttons that call Decrease and Increase with the key. Each change is stored and
// applied at once; Defaults gives every option the panel lists its default.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/text.hpp"
#include "game/progress/options.hpp"

namespace game::options {

class OptionsMenu : public engine::Component {
  TALON_COMPONENT(OptionsMenu, engine::Component)
 public:
  /// Hides the screen as soon as this object shows again (over the pause panel: the HUD's pause
  /// button, which comes back when the game resumes, by the panel's "Resume" or by the pause
  /// input); empty: the screen stays until it is closed.
  engine::Ref<engine::GameObject> closeWhenShown;

  /// Finds the rows and shows the stored values.
  void onEnable() override;
  /// One step up / down for the option stored under `key` (a toggle flips either way).
  void Increase(std::string key);
  void Decrease(std::string key);
  /// Every option of the panel back to its default.
  void Defaults();
  /// Closes the screen once closeWhenShown shows.
  void update() override;

  /// The keys of the rows found, in the panel's order.
  std::vector<std::string> keys() const;

 private:
  struct Row {
    const progress::OptionSpec* spec = nullptr;
    engine::Ref<engine::ui::Text> value;
  };
  void findRows();
  void change(const std::string& key, int direction);
  void refresh();
  std::vector<Row> rows_;
  bool found_ = false;
};

/// Applies the stored options at the scene's start; in a mission it also gives the player the
/// hit points of the stored difficulty.
class OptionsApplier : public engine::Component {
  TALON_COMPONENT(OptionsApplier, engine::Component)
 public:
  /// Scale the player's hit points by the difficulty (the game scene).
  bool scalePlayerHitPoints = false;
  void start() override;
};

/// DifficultyLabel: shows `prefix` and the stored difficulty on its Text whenever it is shown.
class DifficultyLabel : public engine::Component {
  TALON_COMPONENT(DifficultyLabel, engine::Component)
 public:
  std::string prefix = "DIFFICULTY: ";
  void onEnable() override;
};

}  // namespace game::options
