/*
 * Turns control bindings into words for the device in use and shows them in two places. howTo does
 * the wording for both. HelpPrompts walks the kPrompts table with step_: each frame update asks
 * done whether the current step was performed, moves on if so, and has show rewrite the line.
 * ControlsCard instead writes its whole list in one go each time it is enabled.
 */
#include "game/level/help_prompts.hpp"

#include <array>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"
#include "engine/input/rebind.hpp"
#include "game/level/game_manager.hpp"
#include "game/progress/levels.hpp"
#include "game/progress/stored_keys.hpp"

namespace game::level {

namespace {

using engine::input::ControlDevice;
using engine::input::PlayerDevice;

struct TouchName {
  const char* binding;
  const char* name;
};
// Fixed names, since on touch howTo returns from this table without looking at the bindings. A
// binding missing here reads "?", so a new prompt or card line needs an entry too.
constexpr TouchName kTouchNames[] = {
    {"Move", "the stick"},          {"Look", "drag on the screen"},    {"Fire", "the FIRE button"},
    {"Aim", "the AIM button"},      {"Reload", "the RELOAD button"},   {"Jump", "the JUMP button"},
    {"Crouch", "the CROUCH button"}, {"Use", "the USE button"},        {"CameraToggle", "the VIEW button"},
    {"NextWeapon", "the WEAPON button"}, {"Pause", "the II button"},
};

struct PromptStep {
  const char* what;     // shown before the controls
  const char* binding;  // the action, or "Move" / "Look"
};
// The order matters: done tests steps 0 and 1 as movement and look axes by their index, and the
// later steps as buttons by their binding. The table's size, 7, is also the value step_ holds once
// the prompts are finished.
constexpr std::array<PromptStep, 7> kPrompts{{
    {"Move", "Move"},
    {"Look around", "Look"},
    {"Aim", "Aim"},
    {"Fire", "Fire"},
    {"Crouch", "Crouch"},
    {"Switch the view", "CameraToggle"},
    {"Pause", "Pause"},
}};

// Names only the first control bound to the action on that device, or "?" when none is bound.
std::string firstOf(const engine::input::Bindings& b, const engine::input::Action& a, ControlDevice device) {
  const auto controls = engine::input::controlsOf(b, a, device);
  return controls.empty() ? std::string("?") : engine::input::displayName(controls.front());
}

// Whether the player did what prompt `step` asks, this frame.
bool done(const engine::input::Input& input, int step) {
  switch (step) {
    case 0: return input.axis("Horizontal") != 0.0f || input.axis("Vertical") != 0.0f;
    case 1: return input.axis("Mouse X") != 0.0f || input.axis("Mouse Y") != 0.0f;
    // Indexes the table unchecked, so step must be below its size; update ensures this by
    // returning early once active_ is false.
    default: return input.buttonDown(kPrompts[static_cast<size_t>(step)].binding);
  }
}

}  // namespace

std::string howTo(const engine::input::Bindings& bindings, const std::string& binding, PlayerDevice device) {
  if (device == PlayerDevice::Touch) {
    for (const TouchName& t : kTouchNames)
      if (binding == t.binding) return t.name;
    return "?";
  }
  // Any device other than touch or gamepad is worded as keyboard and mouse.
  const ControlDevice controls = device == PlayerDevice::Gamepad ? ControlDevice::Gamepad : ControlDevice::KeyboardMouse;
  if (binding == "Move") {
    if (controls == ControlDevice::Gamepad) return "left stick";
    // Up, left, down, right: with the usual keys this order reads "W / A / S / D".
    return firstOf(bindings, {"Vertical", 1}, controls) + " / " + firstOf(bindings, {"Horizontal", -1}, controls) +
           " / " + firstOf(bindings, {"Vertical", -1}, controls) + " / " + firstOf(bindings, {"Horizontal", 1}, controls);
  }
  if (binding == "Look") return controls == ControlDevice::Gamepad ? "right stick" : "move the mouse";
  // A long list (the weapon keys) is cut to its first two.
  std::vector<engine::input::Control> list = engine::input::controlsOf(bindings, {binding, 0}, controls);
  // Remembered before the resize, after which the size no longer tells. Five bound keys give the
  // first two and an ellipsis; exactly two are shown without one.
  const bool cut = list.size() > 2;
  if (cut) list.resize(2);
  return engine::input::displayNames(list) + (cut ? " \xE2\x80\xA6" : "");
}

TALON_DEFINE_COMPONENT(HelpPrompts) {
  b.field("Prompt", &HelpPrompts::Prompt);
  b.field("mission", &HelpPrompts::mission);
}

TALON_DEFINE_COMPONENT(ControlsCard) {}

void HelpPrompts::start() {
  const GameManager* manager = GameManager::instance.get();
  // Without a manager the stored level decides; the default 0 matches no mission numbered from 1.
  const int level = manager ? manager->LevelNumber : engine().settings().getInt(progress::keys::kLevel, 0);
  active_ = level == mission && !engine().settings().hasKey(kHelpShownKey);
  step_ = active_ ? 0 : static_cast<int>(kPrompts.size());
  if (engine::ui::Text* text = Prompt.get()) text->text.clear();
  if (active_) show();
}

void HelpPrompts::show() {
  auto* devices = engine().service<engine::input::InputDevices>();
  engine::ui::Text* text = Prompt.get();
  if (!devices || !text) return;
  const PromptStep& p = kPrompts[static_cast<size_t>(step_)];
  std::string line = std::string(p.what) + ": " + howTo(devices->bindings(), p.binding, devices->lastDevice());
  // show runs every frame while prompts are active, so the label is written only when the line
  // differs from the last one, for example after a change of device.
  if (line != shown_) text->text = shown_ = std::move(line);
}

void HelpPrompts::update() {
  if (!active_) return;
  auto* input = engine().service<engine::input::Input>();
  if (!input) return;
  // At most one step is passed per frame, and the show below then displays the next prompt in that
  // same frame.
  if (done(*input, step_)) {
    ++step_;
    if (step_ >= static_cast<int>(kPrompts.size())) {
      active_ = false;
      // Stored only after the last step: a player who leaves halfway starts again at "Move". start
      // checks that the key exists, not its value.
      engine().settings().setInt(kHelpShownKey, 1);
      if (engine::ui::Text* text = Prompt.get()) text->text.clear();
      engine::log::info("help: the controls' prompts are done");
      return;
    }
  }
  show();
}

// The device is read at this moment, so a card already open keeps its wording until it is enabled
// again.
void ControlsCard::onEnable() {
  auto* devices = engine().service<engine::input::InputDevices>();
  auto* text = gameObject().getComponent<engine::ui::Text>();
  if (!devices || !text) return;
  struct Line {
    const char* what;
    const char* binding;
  };
  constexpr Line kLines[] = {{"Move", "Move"},   {"Look", "Look"},     {"Fire", "Fire"},       {"Aim", "Aim"},
                             {"Reload", "Reload"}, {"Jump", "Jump"},   {"Crouch", "Crouch"},   {"Use", "Use"},
                             {"View", "CameraToggle"}, {"Weapon", "NextWeapon"}, {"Pause", "Pause"}};
  std::string card;
  for (const Line& line : kLines)
    card += (card.empty() ? "" : "\n") + std::string(line.what) + ":  " +
            howTo(devices->bindings(), line.binding, devices->lastDevice());
  text->text = card;
}

}  // namespace game::level
