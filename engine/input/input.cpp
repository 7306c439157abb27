/*
 * Keeps two sides of every named axis and button: what the setters ask for, and what the readers
 * see. The setters only write the requested side. beginFrame turns those requests, or a feed's
 * answer, into this frame's values and press and release edges, and afterLateUpdate clears the
 * edges and the movement again. A request made during a frame therefore stays unseen until the
 * next beginFrame.
 */
#include "engine/input/input.hpp"

namespace engine::input {

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  // The sum is not clamped here, so movement can take it past [-1, 1].
  return it == axes_.end() ? 0.0f : it->second.value + it->second.delta;
}

bool Input::button(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held;
}

bool Input::buttonDown(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.down;
}

bool Input::buttonUp(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.up;
}

void Input::setAxis(std::string_view name, float value) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), AxisState{}).first;
  it->second.wanted = value;
}

void Input::addAxisDelta(std::string_view name, float delta) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), AxisState{}).first;
  // Adds up, so several movements between two frames all count: 3 and then 2 give 5.
  it->second.pendingDelta += delta;
}

void Input::setButton(std::string_view name, bool held) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
  it->second.wanted = held;
}

InputFrame Input::currentFrame() const {
  InputFrame frame;
  for (const auto& [name, b] : buttons_)
    if (b.held) frame.buttons.emplace(name, true);
  for (const auto& [name, a] : axes_)
    if (const float value = a.value + a.delta; value != 0.0f) frame.axes.emplace(name, value);
  return frame;
}

void Input::beginFrame() {
  // The state for this frame: what was asked for since the last one, or what the feed gives.
  // A feed leaves the devices' requests as they are, so that they hold again once it ends.
  InputFrame fed;
  if (feed_) {
    feed_(fed);
    // The loops below visit known names alone, so a name first seen in the feed needs an entry to
    // be delivered.
    for (const auto& [name, held] : fed.buttons)
      if (!buttons_.count(name)) buttons_.emplace(name, ButtonState{});
    for (const auto& [name, value] : fed.axes)
      if (!axes_.count(name)) axes_.emplace(name, AxisState{});
  }
  for (auto& [name, b] : buttons_) {
    bool wanted = b.wanted;
    if (feed_) {
      const auto it = fed.buttons.find(name);
      wanted = it != fed.buttons.end() && it->second;
    }
    // Edges compare with the previous frame: wanted true over three frames gives down, held, held.
    b.down = wanted && !b.held;
    b.up = !wanted && b.held;
    b.held = wanted;
  }
  for (auto& [name, a] : axes_) {
    if (feed_) {
      const auto it = fed.axes.find(name);
      a.value = it != fed.axes.end() ? it->second : 0.0f;
      // A fed value already includes the frame's movement, so a delta on top would count it twice.
      a.delta = 0.0f;
    } else {
      a.value = a.wanted;
      a.delta = a.pendingDelta;
    }
    // Cleared under a feed too, so movement gathered meanwhile cannot jump in when the feed ends.
    a.pendingDelta = 0.0f;
  }
}

void Input::afterLateUpdate() {
  for (auto& [name, b] : buttons_) b.down = b.up = false;
  for (auto& [name, a] : axes_) a.delta = 0.0f;
}

}  // namespace engine::input
