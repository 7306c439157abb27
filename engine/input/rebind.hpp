#pragma once
// Rebinding one action to one control, as the controls screen does: an action is a named button
// ("Fire") or one direction of a named axis ("Vertical" +1: move forward). Each action has its
// controls on the keyboard and mouse and on the gamepad; rebinding replaces the action's
// controls of the new control's device with that one control.
//
// A control another action already holds is swapped: the other action takes the rebound
// action's first control of that device in its place. When the rebound action has none to give,
// or the control belongs to the other device than the one asked for, the rebinding is refused
// and the bindings stay as they were.

#include <span>
#include <string>
#include <vector>

#include "engine/input/bindings.hpp"

namespace engine::input {

enum class ControlDevice { KeyboardMouse, Gamepad };

/// The device a control belongs to: keys, mouse buttons and the wheel, or the gamepad.
ControlDevice deviceOf(const Control& control);

struct Action {
  /// The button or axis name in the bindings.
  std::string binding;
  /// 0: a button; +1 / -1: the axis's positive / negative controls.
  int direction = 0;
  friend bool operator==(const Action&, const Action&) = default;
};

/// The action's controls of `device`, in the order the bindings hold them.
std::vector<Control> controlsOf(const Bindings& bindings, const Action& action, ControlDevice device);

struct RebindOutcome {
  bool done = false;
  /// Set when the control was taken from another action: that action, and the control it got
  /// instead.
  const Action* swappedWith = nullptr;
  std::optional<Control> givenBack;
  /// Set when refused: the action holding the control (nullptr for the wrong device).
  const Action* heldBy = nullptr;
};

/// Binds `action` on `device` to `control` (see the top of this file). `actions` are the
/// actions the player can rebind: only they are searched for a clash. An action not among them
/// is refused.
RebindOutcome rebind(Bindings& bindings, std::span<const Action> actions, const Action& action, ControlDevice device,
                     const Control& control);

/// Gives every action of `actions` its controls of `device` from `defaults`, keeping the other
/// device's controls.
void restoreDevice(Bindings& bindings, std::span<const Action> actions, ControlDevice device,
                   const Bindings& defaults = Bindings::defaults());

/// A control as the player reads it: "W", "Left Shift", "Left mouse", "Wheel up", "A",
/// "Right trigger".
std::string displayName(const Control& control);
/// The controls joined with " / " ("W / Up"), or "—" when there are none.
std::string displayNames(const std::vector<Control>& controls);

}  // namespace engine::input
