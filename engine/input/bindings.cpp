/*
 * Converts input bindings between JSON text and the Bindings structure, and loads and saves them
 * as a file. Reading goes from loadBindings through parseBindings to the read functions, which
 * check each value before using it and throw a Fault at the first error; parseBindings catches it
 * and turns it into a message. Writing goes through bindingsJson, whose names come from
 * controlName, stickName and mouseAxisName, the counterparts of the parse functions. The two sides
 * must change together, or a saved file no longer loads. A file that is faulty in one place is
 * dropped as a whole in favour of the defaults.
 */
#include "engine/input/bindings.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace engine::input {

namespace {

using Json = nlohmann::ordered_json;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal is given no end for b. The casts matter as
  // well: tolower is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct NamedCode {
  const char* name;
  int code;
};
constexpr NamedCode kMouseButtons[] = {
    {"Left", SDL_BUTTON_LEFT}, {"Middle", SDL_BUTTON_MIDDLE}, {"Right", SDL_BUTTON_RIGHT},
    {"X1", SDL_BUTTON_X1},     {"X2", SDL_BUTTON_X2},
};
// The code is the direction of the turn. Up shares the code 1 with the left mouse button, so a
// code means nothing without its device.
constexpr NamedCode kWheel[] = {{"Up", 1}, {"Down", -1}};

std::optional<int> codeOf(const NamedCode* table, size_t count, std::string_view name) {
  for (size_t i = 0; i < count; ++i)
    if (equalsIgnoringCase(table[i].name, name)) return table[i].code;
  return std::nullopt;
}

// The "?" for an unknown code is in neither table, so a name written that way is refused when read
// back.
const char* nameOf(const NamedCode* table, size_t count, int code) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].code == code) return table[i].name;
  return "?";
}

// SDL reports triggers as axes, but here they serve as buttons: parseControl accepts them and
// parseStick turns them away.
bool isTrigger(int axis) {
  return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A leading minus reverses the axis: "-lefty" gives the left stick's y axis with sign -1. The name
// may be in any case, as it is lowered before SDL sees it.
std::optional<StickInput> parseStick(std::string_view text) {
  StickInput stick;
  if (!text.empty() && text.front() == '-') {
    stick.sign = -1.0f;
    text.remove_prefix(1);
  }
  const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(lower(text).c_str());
  // An unknown name and a trigger look the same to the caller, which reports both as an unknown
  // stick axis.
  if (axis == SDL_CONTROLLER_AXIS_INVALID || isTrigger(axis)) return std::nullopt;
  stick.axis = axis;
  return stick;
}

std::string stickName(const StickInput& stick) {
  const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(stick.axis));
  return std::string(stick.sign < 0 ? "-" : "") + (name ? name : "?");
}

// Takes the same leading minus as parseStick: "-y" gives Y with sign -1.
std::optional<std::pair<MouseAxis, float>> parseMouseAxis(std::string_view text) {
  float sign = 1.0f;
  if (!text.empty() && text.front() == '-') {
    sign = -1.0f;
    text.remove_prefix(1);
  }
  if (equalsIgnoringCase(text, "x")) return std::pair{MouseAxis::X, sign};
  if (equalsIgnoringCase(text, "y")) return std::pair{MouseAxis::Y, sign};
  if (equalsIgnoringCase(text, "wheel")) return std::pair{MouseAxis::Wheel, sign};
  return std::nullopt;
}

// Anything but X and Y comes out as "wheel", so the caller must rule out MouseAxis::None first.
std::string mouseAxisName(MouseAxis axis, float sign) {
  const char* name = axis == MouseAxis::X ? "x" : axis == MouseAxis::Y ? "y" : "wheel";
  return std::string(sign < 0 ? "-" : "") + name;
}

// --- Reading the file ---------------------------------------------------------------------------

/// A fault in the file's content, at a JSON pointer.
struct Fault {
  // A JSON pointer such as "/axes/Vertical/stick"; empty for the document itself.
  std::string place;
  std::string what;
};

std::string pointerTo(const std::string& parent, const std::string& key) {
  // JSON pointer escaping, so that a name such as "Mouse X" reads back the same.
  std::string escaped;
  for (char c : key) {
    // The tilde is escaped too, so that names stay distinct: "a/b" becomes "a~1b", while a name
    // that really reads "a~1b" becomes "a~01b".
    if (c == '~') escaped += "~0";
    else if (c == '/') escaped += "~1";
    else escaped += c;
  }
  return parent + "/" + escaped;
}

const char* typeName(const Json& j) { return j.type_name(); }

// The message is built before the call even when the check holds, so a message that reads a value
// as a string needs an earlier check that it is one.
void expect(bool ok, const std::string& place, const std::string& what) {
  if (!ok) throw Fault{place, what};
}

// One bad entry rejects the list, with its index in the place, as in "/buttons/Jump/1". An empty
// list is valid and leaves the button or direction without controls.
std::vector<Control> readControls(const Json& j, const std::string& place) {
  expect(j.is_array(), place, std::string("expected a list of control names, found ") + typeName(j));
  std::vector<Control> out;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = place + "/" + std::to_string(i);
    expect(j[i].is_string(), at, std::string("expected a control name, found ") + typeName(j[i]));
    const auto control = parseControl(j[i].get<std::string>());
    expect(control.has_value(), at, "unknown control \"" + j[i].get<std::string>() + "\"");
    out.push_back(*control);
  }
  return out;
}

float readNumber(const Json& j, const std::string& place, float min, float max) {
  expect(j.is_number(), place, std::string("expected a number, found ") + typeName(j));
  // Compared as a double: a value beyond float range has no float to be turned into.
  const double v = j.get<double>();
  // Both ends are allowed.
  expect(v >= min && v <= max, place,
         "expected a number from " + std::to_string(min) + " to " + std::to_string(max));
  return static_cast<float>(v);
}

// Starts from a blank AxisBinding, not from the base's axis of that name: an axis in the file
// replaces the old one whole, and entries it leaves out get AxisBinding's own defaults.
AxisBinding readAxis(const Json& j, const std::string& place) {
  expect(j.is_object(), place, std::string("expected an object, found ") + typeName(j));
  AxisBinding axis;
  for (const auto& [key, value] : j.items()) {
    const std::string at = pointerTo(place, key);
    if (key == "positive") {
      axis.positive = readControls(value, at);
    } else if (key == "negative") {
      axis.negative = readControls(value, at);
    } else if (key == "stick") {
      expect(value.is_string(), at, "expected a stick axis name");
      const auto stick = parseStick(value.get<std::string>());
      expect(stick.has_value(), at, "unknown stick axis \"" + value.get<std::string>() + "\"");
      axis.stick = stick;
    } else if (key == "stickRate") {
      axis.stickRate = readNumber(value, at, 0.0f, 1e6f);
    } else if (key == "mouse") {
      expect(value.is_string(), at, "expected \"x\", \"y\" or \"wheel\"");
      const auto mouse = parseMouseAxis(value.get<std::string>());
      expect(mouse.has_value(), at, "unknown mouse axis \"" + value.get<std::string>() + "\"");
      axis.mouse = mouse->first;
      axis.mouseSign = mouse->second;
    } else if (key == "scale") {
      axis.mouseScale = readNumber(value, at, -1e6f, 1e6f);
    } else {
      // Refused rather than skipped, so a misspelt entry is reported instead of silently having no
      // effect.
      throw Fault{at, "unknown entry \"" + key + "\""};
    }
  }
  return axis;
}

// Lays the document over a copy of `base`, name by name. With {"buttons": {"Jump": ["Key:J"]}}
// over the defaults, Jump loses Space and the pad button and has J alone, while the other buttons,
// the axes and the thresholds stay as they were.
Bindings readBindings(const Json& doc, const Bindings& base) {
  expect(doc.is_object(), "", std::string("expected an object, found ") + typeName(doc));
  Bindings out = base;
  for (const auto& [key, value] : doc.items()) {
    const std::string at = pointerTo("", key);
    if (key == "buttons") {
      expect(value.is_object(), at, std::string("expected an object, found ") + typeName(value));
      for (const auto& [name, controls] : value.items()) out.buttons[name] = readControls(controls, pointerTo(at, name));
    } else if (key == "axes") {
      expect(value.is_object(), at, std::string("expected an object, found ") + typeName(value));
      for (const auto& [name, axis] : value.items()) out.axes[name] = readAxis(axis, pointerTo(at, name));
    } else if (key == "deadZone") {
      out.deadZone = readNumber(value, at, 0.0f, 0.95f);
    } else if (key == "triggerThreshold") {
      out.triggerThreshold = readNumber(value, at, 0.0f, 1.0f);
    } else if (key != "version") {
      // "version" gets past without its value being looked at.
      throw Fault{at, "unknown entry \"" + key + "\""};
    }
  }
  return out;
}

Json controlsJson(const std::vector<Control>& controls) {
  Json list = Json::array();
  for (const Control& c : controls) list.push_back(controlName(c));
  return list;
}

Control key(SDL_Scancode code) { return {Control::Device::Key, code}; }
Control mouse(int button) { return {Control::Device::Mouse, button}; }
Control pad(SDL_GameControllerButton button) { return {Control::Device::PadButton, button}; }
Control trigger(SDL_GameControllerAxis axis) { return {Control::Device::PadTrigger, axis}; }

}  // namespace

// Splits at the first colon into device and control, as in "Mouse:Left" or "Pad:righttrigger". The
// device may be in any case; a missing colon, an empty control or an unknown name gives nullopt.
std::optional<Control> parseControl(std::string_view name) {
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view device = name.substr(0, colon);
  const std::string rest(name.substr(colon + 1));
  if (rest.empty()) return std::nullopt;
  if (equalsIgnoringCase(device, "Key")) {
    const SDL_Scancode code = SDL_GetScancodeFromName(rest.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return key(code);
  }
  if (equalsIgnoringCase(device, "Mouse")) {
    if (auto code = codeOf(kMouseButtons, std::size(kMouseButtons), rest)) return mouse(*code);
    return std::nullopt;
  }
  if (equalsIgnoringCase(device, "Wheel")) {
    if (auto code = codeOf(kWheel, std::size(kWheel), rest)) return Control{Control::Device::Wheel, *code};
    return std::nullopt;
  }
  if (equalsIgnoringCase(device, "Pad")) {
    const std::string low = lower(rest);
    // Buttons are tried before axes. "righttrigger" is no button, so it falls through to the axis
    // lookup.
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(low.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) return pad(button);
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(low.c_str());
    // This one test refuses both unknown names and the stick axes, so "Pad:leftx" is no control.
    if (isTrigger(axis)) return trigger(axis);
    return std::nullopt;
  }
  return std::nullopt;
}

std::string controlName(const Control& control) {
  switch (control.device) {
    case Control::Device::Key: {
      const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(control.code));
      // SDL gives an empty string, not null, for a scancode without a name; both become "?".
      return std::string("Key:") + (name && *name ? name : "?");
    }
    case Control::Device::Mouse:
      return std::string("Mouse:") + nameOf(kMouseButtons, std::size(kMouseButtons), control.code);
    case Control::Device::Wheel:
      return std::string("Wheel:") + nameOf(kWheel, std::size(kWheel), control.code);
    case Control::Device::PadButton: {
      const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(control.code));
      return std::string("Pad:") + (name ? name : "?");
    }
    // Shares the "Pad:" prefix with the buttons; parseControl tells them apart again by the name.
    case Control::Device::PadTrigger: {
      const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(control.code));
      return std::string("Pad:") + (name ? name : "?");
    }
  }
  return "?";
}

// Used when there is no readable, valid file, and also what a new file is filled with.
Bindings Bindings::defaults() {
  Bindings b;
  // NextWeapon lists both wheel directions, 1 and -1, next to the number keys 1 to 7.
  b.buttons = {
      {"Fire", {mouse(SDL_BUTTON_LEFT), trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)}},
      {"Aim", {mouse(SDL_BUTTON_RIGHT), trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT)}},
      {"Reload", {key(SDL_SCANCODE_R), pad(SDL_CONTROLLER_BUTTON_X)}},
      {"Jump", {key(SDL_SCANCODE_SPACE), pad(SDL_CONTROLLER_BUTTON_A)}},
      {"Crouch", {key(SDL_SCANCODE_C), key(SDL_SCANCODE_LCTRL), pad(SDL_CONTROLLER_BUTTON_B)}},
      {"Prone", {key(SDL_SCANCODE_Z), pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}},
      {"Sprint", {key(SDL_SCANCODE_LSHIFT), pad(SDL_CONTROLLER_BUTTON_LEFTSTICK)}},
      {"LeanLeft", {key(SDL_SCANCODE_Q), pad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}},
      {"LeanRight", {key(SDL_SCANCODE_E), pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)}},
      {"Use", {key(SDL_SCANCODE_F), pad(SDL_CONTROLLER_BUTTON_DPAD_UP)}},
      {"CameraToggle", {key(SDL_SCANCODE_V), pad(SDL_CONTROLLER_BUTTON_RIGHTSTICK)}},
      {"NextWeapon",
       {{Control::Device::Wheel, 1}, {Control::Device::Wheel, -1}, key(SDL_SCANCODE_1), key(SDL_SCANCODE_2),
        key(SDL_SCANCODE_3), key(SDL_SCANCODE_4), key(SDL_SCANCODE_5), key(SDL_SCANCODE_6), key(SDL_SCANCODE_7),
        pad(SDL_CONTROLLER_BUTTON_Y)}},
      {"Pause", {key(SDL_SCANCODE_ESCAPE), pad(SDL_CONTROLLER_BUTTON_START)}},
      {"Sound", {key(SDL_SCANCODE_M), pad(SDL_CONTROLLER_BUTTON_BACK)}},
      {"AutoFire", {key(SDL_SCANCODE_T)}},
  };
  AxisBinding horizontal;
  horizontal.positive = {key(SDL_SCANCODE_D), key(SDL_SCANCODE_RIGHT)};
  horizontal.negative = {key(SDL_SCANCODE_A), key(SDL_SCANCODE_LEFT)};
  horizontal.stick = StickInput{SDL_CONTROLLER_AXIS_LEFTX, 1.0f};
  AxisBinding vertical;
  vertical.positive = {key(SDL_SCANCODE_W), key(SDL_SCANCODE_UP)};
  vertical.negative = {key(SDL_SCANCODE_S), key(SDL_SCANCODE_DOWN)};
  vertical.stick = StickInput{SDL_CONTROLLER_AXIS_LEFTY, -1.0f};  // the stick's y grows downwards
  // The mouse axes count a tenth of a unit per pixel; a stick held full over turns the view as
  // fast as 300 pixels of mouse movement a second.
  AxisBinding mouseX;
  mouseX.mouse = MouseAxis::X;
  mouseX.stick = StickInput{SDL_CONTROLLER_AXIS_RIGHTX, 1.0f};
  // 300 pixels a second at a tenth of a unit each make 30 units a second.
  mouseX.stickRate = 30.0f;
  AxisBinding mouseY;
  mouseY.mouse = MouseAxis::Y;
  // Reversed like the left stick's y, so that pushing the stick up counts as positive.
  mouseY.stick = StickInput{SDL_CONTROLLER_AXIS_RIGHTY, -1.0f};
  mouseY.stickRate = 30.0f;
  AxisBinding wheel;
  wheel.mouse = MouseAxis::Wheel;
  b.axes = {{"Horizontal", horizontal}, {"Vertical", vertical}, {"Mouse X", mouseX}, {"Mouse Y", mouseY},
            {"Mouse Scroll Wheel", wheel}};
  return b;
}

// Returns nullopt with `error` filled in on failure. `base` is never changed, so a fault halfway
// through leaves nothing half applied.
std::optional<Bindings> parseBindings(std::string_view text, std::string& error, const Bindings& base) {
  Json doc;
  if (!scene_io::parseJsonText(text, doc, error)) return std::nullopt;
  try {
    return readBindings(doc, base);
  } catch (const Fault& f) {
    // Reads, for example, "at /deadZone: expected a number, found string". The leading "at " is
    // what loadBindings looks for when it joins the message to the file name.
    error = "at " + (f.place.empty() ? std::string("/") : f.place) + ": " + f.what;
    return std::nullopt;
  }
}

// The ordered JSON type keeps entries in the order they are added here, so "version" stays at the
// top.
std::string bindingsJson(const Bindings& bindings) {
  Json doc;
  doc["version"] = 1;
  Json buttons = Json::object();
  // A button without controls is written as an empty list. Left out, it would get the base's
  // controls back on the next load.
  for (const auto& [name, controls] : bindings.buttons) buttons[name] = controlsJson(controls);
  doc["buttons"] = buttons;
  Json axes = Json::object();
  for (const auto& [name, a] : bindings.axes) {
    Json axis = Json::object();
    if (!a.positive.empty()) axis["positive"] = controlsJson(a.positive);
    if (!a.negative.empty()) axis["negative"] = controlsJson(a.negative);
    if (a.stick) axis["stick"] = stickName(*a.stick);
    // A rate of 0 and the other unset parts are omitted, so on reading they take AxisBinding's
    // defaults.
    if (a.stickRate > 0) axis["stickRate"] = a.stickRate;
    if (a.mouse != MouseAxis::None) {
      axis["mouse"] = mouseAxisName(a.mouse, a.mouseSign);
      axis["scale"] = a.mouseScale;
    }
    axes[name] = axis;
  }
  doc["axes"] = axes;
  doc["deadZone"] = bindings.deadZone;
  doc["triggerThreshold"] = bindings.triggerThreshold;
  return doc.dump(2) + "\n";
}

// Always returns usable bindings; problems only reach the log. A missing file is created from the
// defaults, while one that is faulty is left as it is, so the user's edits are not lost.
Bindings loadBindings(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Bindings defaults = Bindings::defaults();
    // The defaults are returned whether or not the write succeeds.
    if (saveBindings(defaults, file)) log::info("input: wrote the default bindings to " + file.string());
    return defaults;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  // An empty file gets past this check, since inserting nothing sets the fail bit on `text` and
  // not on `in`; it is left to the parser.
  if (!in || in.bad()) {
    log::warning(file.string() + ": cannot be read; using the default bindings");
    return Bindings::defaults();
  }
  std::string error;
  if (auto bindings = parseBindings(text.str(), error)) return *bindings;
  // A message from readBindings begins with "at " and gets a space after the colon; one from the
  // JSON parser follows the colon directly.
  log::warning(file.string() + ":" + (error.rfind("at ", 0) == 0 ? " " : "") + error + "; using the default bindings");
  return Bindings::defaults();
}

bool saveBindings(const Bindings& bindings, const std::filesystem::path& file) {
  std::error_code ec;
  // The error code is not looked at: if the folder could not be made, opening the file fails and
  // the check below reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bindingsJson(bindings);
  // Closing flushes the buffer, so an error in the last write, such as a full disk, shows in the
  // check that follows.
  out.close();
  if (!out) {
    log::warning(file.string() + ": cannot write the bindings");
    return false;
  }
  return true;
}

}  // namespace engine::input
