#pragma once
// Help for a new player. HelpPrompts, on the HUD of mission 1, shows one short prompt at a time
// for the controls as the player needs them (move, look, aim, fire, crouch, the view switch,
// the pause) in the terms of the device he uses now, each until he has done it; once the last
// is done the profile stores "helpShown" and no mission shows them again. ControlsCard, on the
// pause panel, lists the main controls in the same terms whenever the panel opens.

#include <string>

#include "engine/core/component.hpp"
#include "engine/input/devices.hpp"
#include "engine/ui/text.hpp"

namespace game::level {

/// int: present once the player has been through the help prompts.
inline constexpr const char* kHelpShownKey = "helpShown";

/// How the player does `binding` (an action of game/progress/actions.hpp, or "Move" / "Look")
/// on `device`: "W / A / S / D", "Left mouse", "Right trigger", "the FIRE button".
std::string howTo(const engine::input::Bindings& bindings, const std::string& binding,
                  engine::input::PlayerDevice device);

class HelpPrompts : public engine::Component {
  TALON_COMPONENT(HelpPrompts, engine::Component)
 public:
  /// Where the prompt is shown.
  engine::Ref<engine::ui::Text> Prompt;
  /// The mission that shows the prompts.
  int mission = 1;

  /// Off (and the prompt empty) outside `mission` or once "helpShown" is stored.
  void start() override;
  /// Moves on once the player did what the prompt asks; rewrites it for the device in use.
  void update() override;

  /// The step shown now, 0-based; the step count when done.
  int step() const { return step_; }

 private:
  void show();
  int step_ = 0;
  bool active_ = false;
  std::string shown_;
};

class ControlsCard : public engine::Component {
  TALON_COMPONENT(ControlsCard, engine::Component)
 public:
  /// Fills the Text on this object with the controls, one a line.
  void onEnable() override;
};

}  // namespace game::level
