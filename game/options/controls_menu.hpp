#pragma once
// ControlsMenu: the controls screen. Every rebindable action (game/progress/actions.hpp) has a
// row named "Action<N>" (N its place in the table) with two buttons, "Keys" and "Pad", whose
// texts show its keyboard-and-mouse and its gamepad controls. A button's press calls RebindKeys
// or RebindPad with N; the next control the player presses on that device is bound to the
// action (a control another action holds is swapped, or refused when the action has none to give
// back), Escape cancels, and the bindings are used and written to the bindings file at once.
// "Defaults" per device brings back that device's standard controls.
//
//   idle ──Rebind*──► listening ──control heard──► idle (bound, swapped or refused: Message)
//                         └──────Escape / screen closed──► idle

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/input/rebind.hpp"
#include "engine/ui/text.hpp"

namespace game::options {

class ControlsMenu : public engine::Component {
  TALON_COMPONENT(ControlsMenu, engine::Component)
 public:
  /// Where the screen says what it waits for and what a rebinding did.
  engine::Ref<engine::ui::Text> Message;

  /// Finds the rows and shows the bindings in use.
  void onEnable() override;
  /// Stops listening.
  void onDisable() override;
  /// Binds the control heard, once one is.
  void update() override;

  /// Waits for a key or mouse button / a gamepad button or trigger for action `index`.
  void RebindKeys(int index);
  void RebindPad(int index);
  /// The standard keyboard-and-mouse / gamepad controls for every action.
  void DefaultsKeys();
  void DefaultsPad();

  /// The action being rebound, while listening.
  std::optional<int> listeningFor() const { return listeningFor_; }

 private:
  struct Row {
    engine::Ref<engine::ui::Text> keys;
    engine::Ref<engine::ui::Text> pad;
  };
  void listen(int index, engine::input::ControlDevice device);
  void bind(const engine::input::Control& control);
  void use(engine::input::Bindings bindings);
  void refresh();
  void say(const std::string& text);

  std::vector<Row> rows_;
  std::optional<int> listeningFor_;
  engine::input::ControlDevice device_ = engine::input::ControlDevice::KeyboardMouse;
};

}  // namespace game::options
