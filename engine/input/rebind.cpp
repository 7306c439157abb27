/*
 * Edits which controls drive an action, one kind of device at a time, and puts controls into words
 * for the player. Each edit finds the action's list inside the Bindings it is given and changes
 * that list in place, leaving the other device's controls alone. Binding a control that another
 * listed action holds swaps the two, or is refused when there is nothing to give in return.
 * InputDevices keeps its own Bindings, so an edited set drives the game once it is passed to
 * setBindings.
 */
#include "engine/input/rebind.hpp"

#include <SDL.h>

#include <algorithm>

namespace engine::input {

namespace {

// Direction 0 means a button; otherwise the sign picks the positive or negative side of an axis.
// The result points into `bindings`, and is null when the name has no entry there.
std::vector<Control>* controlList(Bindings& bindings, const Action& action) {
  if (action.direction == 0) {
    auto it = bindings.buttons.find(action.binding);
    return it == bindings.buttons.end() ? nullptr : &it->second;
  }
  auto it = bindings.axes.find(action.binding);
  if (it == bindings.axes.end()) return nullptr;
  return action.direction > 0 ? &it->second.positive : &it->second.negative;
}

const std::vector<Control>* controlList(const Bindings& bindings, const Action& action) {
  // The cast lets both overloads share one lookup, which changes nothing; the result is const
  // again.
  return controlList(const_cast<Bindings&>(bindings), action);
}

// Replaces the controls of `device` in `list` with `replacement` (none: removes them), at the
// place the first of them held, so the list keeps its order.
void replaceDevice(std::vector<Control>& list, ControlDevice device, const std::vector<Control>& replacement) {
  // The place is kept as an index because erasing invalidates iterators. Nothing before it belongs
  // to `device`, so the erase does not shift it: with keys A and B around a pad button, [A, pad,
  // B] replaced by C becomes [C, pad]. Without a match the index is the list's size, and the
  // replacement goes at the end.
  auto first = std::find_if(list.begin(), list.end(), [&](const Control& c) { return deviceOf(c) == device; });
  const auto at = first - list.begin();
  std::erase_if(list, [&](const Control& c) { return deviceOf(c) == device; });
  const auto place = std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(list.size()));
  list.insert(list.begin() + place, replacement.begin(), replacement.end());
}

std::string titleCase(std::string text) {
  bool start = true;
  for (char& c : text) {
    if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    start = c == ' ';
  }
  return text;
}

}  // namespace

ControlDevice deviceOf(const Control& control) {
  switch (control.device) {
    case Control::Device::PadButton:
    case Control::Device::PadTrigger: return ControlDevice::Gamepad;
    // Keys, mouse buttons and the wheel count as one device.
    default: return ControlDevice::KeyboardMouse;
  }
}

std::vector<Control> controlsOf(const Bindings& bindings, const Action& action, ControlDevice device) {
  std::vector<Control> out;
  if (const std::vector<Control>* list = controlList(bindings, action))
    for (const Control& c : *list)
      if (deviceOf(c) == device) out.push_back(c);
  return out;
}

RebindOutcome rebind(Bindings& bindings, std::span<const Action> actions, const Action& action, ControlDevice device,
                     const Control& control) {
  RebindOutcome outcome;
  std::vector<Control>* own = controlList(bindings, action);
  // An action outside `actions` is turned down, as is one without an entry in the bindings;
  // nothing has been changed yet.
  if (!own || std::find(actions.begin(), actions.end(), action) == actions.end()) return outcome;
  if (deviceOf(control) != device) return outcome;

  // A copy, so the swap below can still read our old controls whatever happens to the lists.
  const std::vector<Control> before = controlsOf(bindings, action, device);
  const Action* holder = nullptr;
  for (const Action& other : actions) {
    if (other == action) continue;
    const std::vector<Control>* list = controlList(bindings, other);
    if (list && std::find(list->begin(), list->end(), control) != list->end()) {
      holder = &other;
      break;
    }
  }
  if (holder) {
    // The control the other action gets in its place: the first of ours it does not hold yet.
    std::vector<Control>* theirs = controlList(bindings, *holder);
    // With ours [E, G] and theirs [F], binding F gives them E and leaves us [F]; G is dropped.
    // Skipping controls they already hold keeps duplicates out of their list.
    auto given = std::find_if(before.begin(), before.end(), [&](const Control& c) {
      return c != control && std::find(theirs->begin(), theirs->end(), c) == theirs->end();
    });
    // Reached when we had no control on this device, or none they lack. Taking theirs would leave
    // them a control short, so the bindings stay as they were and the outcome names the holder.
    if (given == before.end()) {
      outcome.heldBy = holder;
      return outcome;
    }
    std::replace(theirs->begin(), theirs->end(), control, *given);
    outcome.swappedWith = holder;
    outcome.givenBack = *given;
  }
  replaceDevice(*own, device, {control});
  outcome.done = true;
  return outcome;
}

void restoreDevice(Bindings& bindings, std::span<const Action> actions, ControlDevice device, const Bindings& defaults) {
  for (const Action& action : actions) {
    std::vector<Control>* list = controlList(bindings, action);
    if (!list) continue;
    // An action the defaults do not have yields an empty list here, which removes its controls on
    // this device.
    replaceDevice(*list, device, controlsOf(defaults, action, device));
  }
}

std::string displayName(const Control& control) {
  switch (control.device) {
    case Control::Device::Key: {
      const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(control.code));
      // SDL returns an empty string, not null, for a key without a name.
      return name && *name ? name : "?";
    }
    case Control::Device::Mouse:
      switch (control.code) {
        case SDL_BUTTON_LEFT: return "Left mouse";
        case SDL_BUTTON_MIDDLE: return "Middle mouse";
        case SDL_BUTTON_RIGHT: return "Right mouse";
        case SDL_BUTTON_X1: return "Mouse 4";
        case SDL_BUTTON_X2: return "Mouse 5";
        default: return "?";
      }
    case Control::Device::Wheel: return control.code > 0 ? "Wheel up" : "Wheel down";
    case Control::Device::PadButton: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(control.code));
      if (!name) return "?";
      const std::string n = name;
      if (n.size() == 1) return titleCase(n);  // a b x y
      if (n == "leftshoulder") return "Left bumper";
      if (n == "rightshoulder") return "Right bumper";
      if (n == "leftstick") return "Left stick press";
      if (n == "rightstick") return "Right stick press";
      // Searching back from position 0 matches only at the start, so this is a prefix test: "dpup"
      // becomes "D-pad up".
      if (n.rfind("dp", 0) == 0) return "D-pad " + n.substr(2);
      return titleCase(n);
    }
    case Control::Device::PadTrigger:
      return control.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "Left trigger" : "Right trigger";
  }
  return "?";
}

std::string displayNames(const std::vector<Control>& controls) {
  // An action with nothing bound still gets a visible mark instead of blank text.
  if (controls.empty()) return "\xE2\x80\x94";
  std::string out;
  // The separator is left out before the first name, giving for example "E / Left mouse".
  for (const Control& c : controls) out += (out.empty() ? "" : " / ") + displayName(c);
  return out;
}

}  // namespace engine::input
