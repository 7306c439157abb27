#pragma once
// Named input axes and buttons. Devices (keyboard, mouse, gamepad, on-screen controls) and
// scripts feed them; game code reads them by name. Changes made between frames take effect at the
// start of the next frame, so a press is "down" for exactly one frame.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"

namespace engine::input {

/// The input of one frame as the game reads it: each button held, and each axis's value (its
/// held value plus the frame's movement). A name that is missing is released, or 0.
struct InputFrame {
  std::map<std::string, bool, std::less<>> buttons;
  std::map<std::string, float, std::less<>> axes;
  friend bool operator==(const InputFrame&, const InputFrame&) = default;
};

/// Decides each frame's input in place of the devices and the scenario driver (a replay, a bot):
/// called at the start of every frame to fill the frame's input.
using InputFeed = std::function<void(InputFrame& frame)>;

class Input : public EngineSystem {
 public:
  /// The axis value, typically in [-1, 1] (mouse axes are per-frame deltas); 0 when unknown.
  float axis(std::string_view name) const;
  /// True while the button is held.
  bool button(std::string_view name) const;
  /// True only in the frame the button went down / up.
  bool buttonDown(std::string_view name) const;
  bool buttonUp(std::string_view name) const;

  /// Holds `name` at `value` from the next frame on, until changed.
  void setAxis(std::string_view name, float value);
  /// Presses or releases `name` from the next frame on.
  void setButton(std::string_view name, bool held);
  /// Adds to a per-frame axis (mouse movement); cleared after each frame.
  void addAxisDelta(std::string_view name, float delta);

  /// Whether the game wants the pointer captured for looking (hidden, reporting relative
  /// motion): true while a mission is being played with its HUD up. The game sets it each
  /// frame; the app captures the pointer while it holds, unless the app itself needs the pointer
  /// (its debug panel, the on-screen touch controls). False until the game says otherwise.
  void setPointerCaptureWanted(bool wanted) { pointerCaptureWanted_ = wanted; }
  bool pointerCaptureWanted() const { return pointerCaptureWanted_; }

  /// From the next frame on, every frame's input comes from `feed` alone (presses and releases
  /// follow from one frame to the next): what devices and scripts hold is kept aside and holds
  /// again from the frame after an empty feed hands the input back; their movement meanwhile is
  /// dropped.
  void setFeed(InputFeed feed) { feed_ = std::move(feed); }
  bool fed() const { return static_cast<bool>(feed_); }
  /// What this frame delivers: every button held and every axis not at 0, as axis() and
  /// button() read them until the frame ends.
  InputFrame currentFrame() const;

  void beginFrame() override;
  void afterLateUpdate() override;

 private:
  struct ButtonState {
    bool held = false;
    bool wanted = false;
    bool down = false;
    bool up = false;
  };
  struct AxisState {
    float value = 0.0f;
    float wanted = 0.0f;
    float delta = 0.0f;
    float pendingDelta = 0.0f;
  };
  std::map<std::string, AxisState, std::less<>> axes_;
  std::map<std::string, ButtonState, std::less<>> buttons_;
  bool pointerCaptureWanted_ = false;
  InputFeed feed_;
};

}  // namespace engine::input
