#pragma once
// Which physical controls drive which named buttons and axes, and the player's bindings file.
//
// Controls are named as text, the same way in code and in the file:
//   "Key:W", "Key:Left Ctrl", "Key:1"   a keyboard key by its place on the board (SDL scancode
//                                        name, so WASD stays WASD on other layouts);
//   "Mouse:Left|Middle|Right|X1|X2"     a mouse button;
//   "Wheel:Up", "Wheel:Down"            a wheel notch (a one-frame press);
//   "Pad:a", "Pad:start", "Pad:dpup"    a gamepad button (SDL game controller names);
//   "Pad:lefttrigger|righttrigger"      a trigger, held past the trigger threshold.
// An axis takes keys and buttons that push it to +1 / -1 while held, a gamepad stick axis
// ("leftx", "lefty", "rightx", "righty"; a leading '-' turns it round), and a mouse axis
// ("x", "y" with +y up, "wheel" with + away from the player; a leading '-' turns it round).
//
// The file (JSON):
//   { "buttons": { "Fire": ["Mouse:Left", "Pad:righttrigger"], ... },
//     "axes": { "Horizontal": { "positive": ["Key:D"], "negative": ["Key:A"], "stick": "leftx" },
//               "Mouse X": { "mouse": "x", "scale": 0.1, "stick": "rightx", "stickRate": 30 } },
//     "deadZone": 0.2, "triggerThreshold": 0.5 }
// Buttons and axes the file does not name keep their defaults, so an older file still gets
// actions added since; an empty list unbinds a button.

#include <compare>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::input {

/// One physical control that can hold a button.
struct Control {
  enum class Device { Key, Mouse, Wheel, PadButton, PadTrigger };
  Device device = Device::Key;
  /// Key: SDL scancode; Mouse: SDL button (1 left, 2 middle, 3 right, 4 X1, 5 X2); Wheel: +1 up,
  /// -1 down; PadButton: SDL game controller button; PadTrigger: SDL game controller axis.
  int code = 0;

  friend auto operator<=>(const Control&, const Control&) = default;
};

/// The control named `name` (see the top of this file; the part after the colon is not case
/// sensitive), or nothing for an unknown name.
std::optional<Control> parseControl(std::string_view name);
/// The text name of `control`, as parseControl reads it ("Key:Left Shift").
std::string controlName(const Control& control);

/// A gamepad stick axis as an input: the SDL game controller axis and +1 or -1.
struct StickInput {
  int axis = 0;
  float sign = 1.0f;
  friend bool operator==(const StickInput&, const StickInput&) = default;
};

enum class MouseAxis { None, X, Y, Wheel };

struct AxisBinding {
  /// Held keys and buttons add +1 (positive) or -1 (negative); the axis value is clamped to [-1, 1].
  std::vector<Control> positive;
  std::vector<Control> negative;
  /// A stick axis past the dead zone, rescaled to [-1, 1].
  std::optional<StickInput> stick;
  /// 0: the stick sets the value while held over. Above 0: the axis is a per-frame movement
  /// axis and the stick adds stickRate × (its value) × (the frame's unscaled seconds) each frame.
  float stickRate = 0.0f;
  /// Mouse movement added for one frame: pixels (or wheel notches) × mouseSign × mouseScale.
  MouseAxis mouse = MouseAxis::None;
  float mouseSign = 1.0f;
  float mouseScale = 0.1f;

  friend bool operator==(const AxisBinding&, const AxisBinding&) = default;
};

struct Bindings {
  /// Button name → the controls that hold it (any one held holds the button).
  std::map<std::string, std::vector<Control>, std::less<>> buttons;
  std::map<std::string, AxisBinding, std::less<>> axes;
  /// Fraction 0–1 of a stick's travel that reads as 0.
  float deadZone = 0.2f;
  /// Fraction 0–1 of a trigger's travel past which it holds its buttons.
  float triggerThreshold = 0.5f;

  /// What a PC player expects: WASD and the arrows to move, the mouse to look, left click to
  /// fire, right click to aim, R reload, Space jump, C or Ctrl crouch, Z prone, Shift sprint,
  /// Q / E lean, F use, V camera, the wheel or 1–7 for the next weapon, Escape to pause, M sound
  /// off and on, T for the auto-fire aid (the HUD's AUTO button, which a captured pointer cannot
  /// reach); the
  /// gamepad's left stick to move, right stick to look, triggers to fire and aim.
  static Bindings defaults();

  friend bool operator==(const Bindings&, const Bindings&) = default;
};

/// Bindings from JSON text: entries present replace those of `base`. On a fault returns nothing
/// and sets `error` to "line:column: what" for bad JSON, or "at /json/pointer: what" for a wrong
/// shape or an unknown control name.
std::optional<Bindings> parseBindings(std::string_view text, std::string& error,
                                      const Bindings& base = Bindings::defaults());
/// The JSON text of `bindings` (every button and axis, so the file shows what can be bound).
std::string bindingsJson(const Bindings& bindings);

/// The player's bindings from `file`. A missing file is written with the defaults. A file that
/// cannot be read or is malformed gives one warning line naming the file and the place
/// ("bindings.json:3:14: ..." or "bindings.json: at /buttons/Fire/1: ..."), is left as it is
/// for the player to mend, and the defaults are used.
Bindings loadBindings(const std::filesystem::path& file);
/// Writes `bindings` to `file` (creating its folder); false, with a warning line, on failure.
bool saveBindings(const Bindings& bindings, const std::filesystem::path& file);

}  // namespace engine::input
