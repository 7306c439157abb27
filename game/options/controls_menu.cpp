/*
 * Lets the player change which control drives an action, with the bindings held by the
 * InputDevices service. onEnable collects the row texts; a Rebind call goes to listen, which sets
 * the service listening; update polls it and passes a heard control to bind, which tries the
 * change on a copy and hands it to use for adoption, saving and redrawing. One index, the action's
 * place in kPlayerActions, ties together rows_, actions() and listeningFor_, so all three must
 * keep to the table's order.
 */
#include "game/options/controls_menu.hpp"

#include <array>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/devices.hpp"
#include "game/progress/actions.hpp"

namespace game::options {

namespace {

using engine::input::ControlDevice;
using progress::kPlayerActions;

// Built on the first call and kept, in table order, so actions()[i] belongs to kPlayerActions[i].
// Being static, the list also stays in place for anything that points into it.
const std::array<engine::input::Action, kPlayerActions.size()>& actions() {
  static const auto list = [] {
    std::array<engine::input::Action, kPlayerActions.size()> out;
    for (size_t i = 0; i < kPlayerActions.size(); ++i) out[i] = kPlayerActions[i].action();
    return out;
  }();
  return list;
}

// Compares by value, not by address, so the pointer needn't point into actions(); null or an
// action outside the table gives the general wording.
const char* labelOf(const engine::input::Action* action) {
  for (size_t i = 0; i < kPlayerActions.size(); ++i)
    if (action && actions()[i] == *action) return kPlayerActions[i].label;
  return "another action";
}

// What a row's button shows: a long list (the weapon keys) cut to its first two; a movement
// with no gamepad button names the stick that drives it.
std::string shown(const engine::input::Bindings& bindings, const engine::input::Action& action, ControlDevice device) {
  std::vector<engine::input::Control> controls = engine::input::controlsOf(bindings, action, device);
  if (controls.empty() && device == ControlDevice::Gamepad && action.direction != 0) {
    auto axis = bindings.axes.find(action.binding);
    // The movement axes are the only rebindable ones, and their stick is the left.
    if (axis != bindings.axes.end() && axis->second.stick) return "Left stick";
  }
  // The flag is taken before the resize, since afterwards the size no longer tells: four controls
  // show as the first two and a mark for the rest.
  const bool cut = controls.size() > 2;
  if (cut) controls.resize(2);
  return engine::input::displayNames(controls) + (cut ? " \xE2\x80\xA6" : "");
}

// Matches direct children only, then looks for a Text from the match downwards. The first child
// with that name decides, even when it has no Text and the result is null.
engine::ui::Text* textUnder(engine::Transform& row, const char* name) {
  for (engine::Transform* child : row.children())
    if (child->gameObject().name() == name) return child->gameObject().getComponentInChildren<engine::ui::Text>(true);
  return nullptr;
}

}  // namespace

TALON_DEFINE_COMPONENT(ControlsMenu) {
  b.field("Message", &ControlsMenu::Message);
  b.op("RebindKeys", &ControlsMenu::RebindKeys);
  b.op("RebindPad", &ControlsMenu::RebindPad);
  b.op("DefaultsKeys", &ControlsMenu::DefaultsKeys);
  b.op("DefaultsPad", &ControlsMenu::DefaultsPad);
}

// Starts from empty rows each time, so texts found on an earlier showing aren't kept. An action
// without a row keeps null texts, which refresh skips.
void ControlsMenu::onEnable() {
  rows_.assign(kPlayerActions.size(), Row{});
  std::vector<engine::Transform*> open{&transform()};
  while (!open.empty()) {
    engine::Transform* t = open.back();
    open.pop_back();
    const std::string& name = t->gameObject().name();
    // "Action<N>", N a few digits (a longer number names no action).
    if (name.rfind("Action", 0) == 0 && name.size() > 6 && name.size() <= 9 &&
        name.find_first_not_of("0123456789", 6) == std::string::npos) {
      // At most three digits get here, so stoul can't overflow. "Action12" gives 12, while
      // "Action19" passes the name test and is dropped by the range check, the table holding 0 to
      // 18.
      const size_t index = std::stoul(name.substr(6));
      if (index < rows_.size()) rows_[index] = {textUnder(*t, "Keys"), textUnder(*t, "Pad")};
    }
    for (engine::Transform* child : t->children()) open.push_back(child);
  }
  refresh();
}

void ControlsMenu::onDisable() {
  // The service is told to stop only if this menu has a wait still open.
  if (listeningFor_)
    if (auto* devices = engine().service<engine::input::InputDevices>()) devices->stopListening();
  listeningFor_.reset();
}

void ControlsMenu::refresh() {
  auto* devices = engine().service<engine::input::InputDevices>();
  if (!devices) return;
  const engine::input::Bindings& bindings = devices->bindings();
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (engine::ui::Text* keys = rows_[i].keys.get()) keys->text = shown(bindings, actions()[i], ControlDevice::KeyboardMouse);
    if (engine::ui::Text* pad = rows_[i].pad.get()) pad->text = shown(bindings, actions()[i], ControlDevice::Gamepad);
  }
}

void ControlsMenu::say(const std::string& text) {
  if (engine::ui::Text* message = Message.get()) message->text = text;
  engine::log::info("controls: " + text);
}

void ControlsMenu::listen(int index, ControlDevice device) {
  auto* devices = engine().service<engine::input::InputDevices>();
  if (!devices || index < 0 || static_cast<size_t>(index) >= kPlayerActions.size()) {
    engine::log::warning("ControlsMenu: no action " + std::to_string(index) + " to rebind");
    return;
  }
  refresh();  // a row left waiting before shows its controls again
  listeningFor_ = index;
  device_ = device;
  devices->listenForControl();
  // The prompt is written after the refresh above, which would otherwise put the old controls back
  // over it. rows_ is empty until onEnable has run, hence the size check.
  if (static_cast<size_t>(index) < rows_.size()) {
    const Row& row = rows_[static_cast<size_t>(index)];
    if (engine::ui::Text* waiting = (device == ControlDevice::Gamepad ? row.pad : row.keys).get())
      waiting->text = "Press\xE2\x80\xA6";
  }
  say(std::string("Press ") + (device == ControlDevice::Gamepad ? "a gamepad button" : "a key or mouse button") +
      " for " + kPlayerActions[static_cast<size_t>(index)].label + " (Esc cancels)");
}

void ControlsMenu::RebindKeys(int index) { listen(index, ControlDevice::KeyboardMouse); }
void ControlsMenu::RebindPad(int index) { listen(index, ControlDevice::Gamepad); }

void ControlsMenu::update() {
  if (!listeningFor_) return;
  auto* devices = engine().service<engine::input::InputDevices>();
  if (!devices) return;
  // A heard control is asked for first, so the end of listening counts as a cancel only when
  // nothing was heard.
  if (auto heard = devices->takeHeardControl()) {
    bind(*heard);
  } else if (!devices->listening()) {
    listeningFor_.reset();
    refresh();
    say("Cancelled");
  }
}

// Called only from update while listeningFor_ holds a value, which it copies and clears before any
// return.
void ControlsMenu::bind(const engine::input::Control& control) {
  auto* devices = engine().service<engine::input::InputDevices>();
  const size_t index = static_cast<size_t>(*listeningFor_);
  listeningFor_.reset();
  if (!devices) return;
  const char* label = kPlayerActions[index].label;
  const std::string name = engine::input::displayName(control);
  // rebind edits this copy; on a refusal it is dropped and the service's bindings stay as they
  // were.
  engine::input::Bindings bindings = devices->bindings();
  const engine::input::RebindOutcome outcome = engine::input::rebind(bindings, actions(), actions()[index], device_, control);
  if (!outcome.done) {
    refresh();
    if (engine::input::deviceOf(control) != device_)
      say(name + (device_ == ControlDevice::Gamepad ? " is not on the gamepad" : " is a gamepad control"));
    else
      say(name + " is taken by " + labelOf(outcome.heldBy) + "; " + label + " has no control to give it in return");
    return;
  }
  use(std::move(bindings));
  if (outcome.swappedWith && outcome.givenBack)
    say(std::string(label) + ": " + name + ". Swapped: " + labelOf(outcome.swappedWith) + " now uses " +
        engine::input::displayName(*outcome.givenBack));
  else
    say(std::string(label) + ": " + name);
}

void ControlsMenu::use(engine::input::Bindings bindings) {
  auto* devices = engine().service<engine::input::InputDevices>();
  if (!devices) return;
  // The service is updated first because the save below reads the bindings back from it. With an
  // empty file path the change is used but not written.
  devices->setBindings(std::move(bindings));
  if (!devices->bindingsFile().empty()) engine::input::saveBindings(devices->bindings(), devices->bindingsFile());
  refresh();
}

void ControlsMenu::DefaultsKeys() {
  auto* devices = engine().service<engine::input::InputDevices>();
  if (!devices) return;
  engine::input::Bindings bindings = devices->bindings();
  engine::input::restoreDevice(bindings, actions(), ControlDevice::KeyboardMouse);
  use(std::move(bindings));
  say("Keyboard and mouse: standard controls");
}

void ControlsMenu::DefaultsPad() {
  auto* devices = engine().service<engine::input::InputDevices>();
  if (!devices) return;
  engine::input::Bindings bindings = devices->bindings();
  engine::input::restoreDevice(bindings, actions(), ControlDevice::Gamepad);
  use(std::move(bindings));
  say("Gamepad: standard controls");
}

}  // namespace game::options
