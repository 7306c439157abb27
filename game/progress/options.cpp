/*
 * Holds the option table and the functions that read, write, step and show a value through it.
 * Values travel as float whatever their stored type: readOption checks the stored type and range
 * and falls back to the default through unfit, while writeOption brings the value into range and
 * stores it as int or float. stepOption and showOption touch no store, so a caller reads, steps
 * and then writes. Apart from the set behind warned(), the code keeps no state of its own.
 */
#include "game/progress/options.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "engine/core/log.hpp"

namespace game::progress {

namespace {

namespace k = option_keys;
using Kind = engine::SettingsStore::ValueKind;

constexpr int kDifficultyValues[] = {0, 1, 2};
constexpr const char* kDifficultyNames[] = {"Easy", "Normal", "Hard"};
constexpr int kGraphicsValues[] = {0, 1, 2};
constexpr const char* kGraphicsNames[] = {"Low", "Medium", "High"};
// These run parallel to kFrameCapNames: the position of a value here picks its name there, so both
// must change together.
constexpr int kFrameCapValues[] = {0, 30, 60, 120, 144};
constexpr const char* kFrameCapNames[] = {"None", "30", "60", "120", "144"};
constexpr int kFovValues[] = {60, 65, 70, 75, 80, 85, 90, 95, 100};
constexpr int kColourValues[] = {0, 1, 2, 3, 4};

// The stored "crosshairColour" is an index into this palette, so reordering it changes the colour
// of existing settings. A new colour also needs an entry in kColourValues and kColourNames.
constexpr CrosshairColour kColours[] = {
    {"White", 1.0f, 1.0f, 1.0f}, {"Yellow", 1.0f, 0.9f, 0.2f}, {"Cyan", 0.3f, 0.9f, 1.0f},
    {"Green", 0.4f, 1.0f, 0.4f}, {"Magenta", 1.0f, 0.4f, 1.0f},
};
constexpr const char* kColourNames[] = {"White", "Yellow", "Cyan", "Green", "Magenta"};

constexpr OptionSpec toggle(const char* key, const char* label, bool on) {
  return {key, label, OptionKind::Toggle, on ? 1.0f : 0.0f};
}
constexpr OptionSpec number(const char* key, const char* label, float def, float min, float max, float step,
                            OptionShown shown) {
  return {key, label, OptionKind::Number, def, min, max, step, {}, {}, shown};
}
template <size_t N, size_t M>
constexpr OptionSpec choice(const char* key, const char* label, int def, const int (&values)[N],
                            const char* const (&names)[M], OptionShown shown = OptionShown::Plain) {
  // showOption finds a name by the index of its value, so lists of unequal length must not
  // compile.
  static_assert(N == M);
  return {key, label, OptionKind::Choice, static_cast<float>(def), 0, 0, 0, values, names, shown};
}
// For choices without names, which showOption prints as their number.
template <size_t N>
constexpr OptionSpec choice(const char* key, const char* label, int def, const int (&values)[N], OptionShown shown) {
  return {key, label, OptionKind::Choice, static_cast<float>(def), 0, 0, 0, values, {}, shown};
}

// The order is the one options() hands out. Each key should appear once, since findOption stops at
// the first match. A default has to be a legal value itself, because readOption returns it
// unchecked.
const OptionSpec kOptions[] = {
    number(k::kLookMouse, "Mouse look speed", 1.0f, 0.2f, 3.0f, 0.1f, OptionShown::Times),
    number(k::kLookPad, "Gamepad look speed", 1.0f, 0.2f, 3.0f, 0.1f, OptionShown::Times),
    number(k::kLookTouch, "Touch look speed", 1.0f, 0.2f, 3.0f, 0.1f, OptionShown::Times),
    toggle(k::kInvertLook, "Invert vertical look", false),
    choice(k::kFov, "Field of view", 60, kFovValues, OptionShown::Degrees),
    number(k::kVolumeMaster, "Master volume", 1.0f, 0.0f, 1.0f, 0.1f, OptionShown::Percent),
    number(k::kVolumeMusic, "Music volume", 1.0f, 0.0f, 1.0f, 0.1f, OptionShown::Percent),
    number(k::kVolumeEffects, "Effects volume", 1.0f, 0.0f, 1.0f, 0.1f, OptionShown::Percent),
    number(k::kVolumeVoices, "Voices volume", 1.0f, 0.0f, 1.0f, 0.1f, OptionShown::Percent),
    toggle(k::kSubtitles, "Subtitles", true),
    choice(k::kDifficulty, "Difficulty", 1, kDifficultyValues, kDifficultyNames),
    toggle(k::kAutoFire, "Auto-fire aid", false),
    toggle(k::kDetectCue, "Detection cue", true),
    number(k::kCrosshairSize, "Crosshair size", 1.0f, 0.5f, 3.0f, 0.25f, OptionShown::Times),
    choice(k::kCrosshairColour, "Crosshair colour", 0, kColourValues, kColourNames),
    choice(k::kGraphics, "Graphics quality", 2, kGraphicsValues, kGraphicsNames),
    toggle(k::kFullScreen, "Full screen", false),
    toggle(k::kVsync, "Vertical sync", true),
    choice(k::kFrameCap, "Frame cap", 0, kFrameCapValues, kFrameCapNames, OptionShown::PerSecond),
    toggle(k::kFpsCounter, "Frame-rate counter", false),
    number(k::kTouchSize, "Touch controls size", 1.0f, 0.6f, 1.1f, 0.1f, OptionShown::Times),
    number(k::kTouchOpacity, "Touch controls opacity", 1.0f, 0.2f, 1.0f, 0.1f, OptionShown::Percent),
    toggle(k::kTouchLeftHanded, "Left-handed touch layout", false),
};

// Stored values already warned about this run, so that reading an option again (each scene
// applies them) does not repeat the warning.
std::set<std::pair<std::string, std::string>>& warned() {
  static std::set<std::pair<std::string, std::string>> seen;
  return seen;
}

// The type is part of the text, so an int 1 ("int 1") and a float 1 ("float 1.000000") under the
// same key count as different values in warned().
std::string storedText(const engine::SettingsStore& store, const char* key, Kind kind) {
  switch (kind) {
    case Kind::Int: return "int " + std::to_string(store.getInt(key));
    case Kind::Float: return "float " + std::to_string(store.getFloat(key));
    case Kind::String: return "string \"" + store.getString(key) + "\"";
    case Kind::Absent: break;
  }
  return "nothing";
}

float unfit(const engine::SettingsStore& store, const OptionSpec& spec, Kind kind, const char* why) {
  const std::string stored = storedText(store, spec.key, kind);
  // emplace reports true only when the pair is new, so a repeated read of the same bad value is
  // silent, while a different bad value under that key logs again.
  if (warned().emplace(spec.key, stored).second)
    engine::log::warning(std::string("options: \"") + spec.key + "\" holds " + stored + " (" + why +
                         "); it reads as its default, " + showOption(spec, spec.defaultValue));
  return spec.defaultValue;
}

bool isChoice(const OptionSpec& spec, int value) {
  return std::find(spec.choices.begin(), spec.choices.end(), value) != spec.choices.end();
}

int choiceIndex(const OptionSpec& spec, float value) {
  int best = 0;
  for (size_t i = 0; i < spec.choices.size(); ++i)
    if (std::fabs(static_cast<float>(spec.choices[i]) - value) <
        std::fabs(static_cast<float>(spec.choices[static_cast<size_t>(best)]) - value))
      best = static_cast<int>(i);
  return best;
}

// Up to two decimals, without trailing zeros: 1, 1.5, 2.75.
std::string decimals(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  // The text has a decimal point before its two digits, which stops the stripping of zeros there:
  // "10.00" becomes "10." and then "10", not "1".
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

std::span<const OptionSpec> options() { return kOptions; }

// The pointer leads into the static table, so it stays valid and must not be freed.
const OptionSpec* findOption(std::string_view key) {
  for (const OptionSpec& spec : kOptions)
    if (key == spec.key) return &spec;
  return nullptr;
}

float readOption(const engine::SettingsStore& store, const OptionSpec& spec) {
  const Kind kind = store.kindOf(spec.key);
  // Absence is the normal state of an untouched option, so it returns before unfit can log
  // anything.
  if (kind == Kind::Absent) return spec.defaultValue;
  switch (spec.kind) {
    case OptionKind::Toggle:
      if (kind != Kind::Int) return unfit(store, spec, kind, "an int is expected");
      return store.getInt(spec.key) != 0 ? 1.0f : 0.0f;
    case OptionKind::Choice: {
      if (kind != Kind::Int) return unfit(store, spec, kind, "an int is expected");
      const int value = store.getInt(spec.key);
      if (!isChoice(spec, value)) return unfit(store, spec, kind, "not one of its choices");
      return static_cast<float>(value);
    }
    case OptionKind::Number: {
      if (kind != Kind::Float) return unfit(store, spec, kind, "a float is expected");
      const float value = store.getFloat(spec.key);
      // Written as a negated in-range test because NaN fails both comparisons and so counts as out
      // of range; testing for below min or above max would let it through.
      if (!(value >= spec.min && value <= spec.max)) return unfit(store, spec, kind, "out of range");
      return value;
    }
  }
  return spec.defaultValue;
}

float readOption(const engine::SettingsStore& store, std::string_view key) {
  const OptionSpec* spec = findOption(key);
  return spec ? readOption(store, *spec) : 0.0f;
}

void writeOption(engine::SettingsStore& store, const OptionSpec& spec, float value) {
  switch (spec.kind) {
    case OptionKind::Toggle: store.setInt(spec.key, value != 0.0f ? 1 : 0); return;
    case OptionKind::Choice:
      // With no choices, index 0 would lie past the end of the span, so nothing is stored.
      if (spec.choices.empty()) return;
      store.setInt(spec.key, spec.choices[static_cast<size_t>(choiceIndex(spec, value))]);
      return;
    case OptionKind::Number:
      // std::clamp returns NaN unchanged, so it has to be replaced before the clamp.
      if (std::isnan(value)) value = spec.defaultValue;
      store.setFloat(spec.key, std::clamp(value, spec.min, spec.max));
      return;
  }
}

float stepOption(const OptionSpec& spec, float value, int direction) {
  // Only the sign counts: -5 moves one step back, and 0 moves forward.
  const int way = direction < 0 ? -1 : 1;
  switch (spec.kind) {
    case OptionKind::Toggle: return value != 0.0f ? 0.0f : 1.0f;
    case OptionKind::Choice: {
      if (spec.choices.empty()) return value;
      const int last = static_cast<int>(spec.choices.size()) - 1;
      // A value off the list snaps to its nearest choice before it moves: a field of view of 91
      // counts as 90 and steps up to 95. At 100 the clamp keeps it at 100.
      const int at = std::clamp(choiceIndex(spec, value) + way, 0, last);
      return static_cast<float>(spec.choices[static_cast<size_t>(at)]);
    }
    case OptionKind::Number: {
      // A step of zero, below zero or NaN would make the division below meaningless, so the value
      // is only brought into range.
      if (!(spec.step > 0.0f)) return std::clamp(value, spec.min, spec.max);
      // Kept on the step's grid, so that ten presses of 0.1 land on 1.0 and not on 0.9999.
      const float steps = std::round((value - spec.min) / spec.step) + static_cast<float>(way);
      // Mouse look speed at 1.0 is 8 steps above 0.2; one press up makes 9, which gives 1.1. An
      // off-grid 1.04 also rounds to 8 steps and lands on 1.1.
      return std::clamp(spec.min + steps * spec.step, spec.min, spec.max);
    }
  }
  return value;
}

std::string showOption(const OptionSpec& spec, float value) {
  char text[32];
  switch (spec.kind) {
    case OptionKind::Toggle: return value != 0.0f ? "On" : "Off";
    case OptionKind::Choice: {
      const size_t at = static_cast<size_t>(choiceIndex(spec, value));
      // A frame cap of 0 shows as "None" this way; a field of view has no names and goes on to the
      // number below.
      if (!spec.choiceNames.empty() && at < spec.choiceNames.size()) return spec.choiceNames[at];
      const int v = spec.choices.empty() ? static_cast<int>(value) : spec.choices[at];
      // The escaped bytes are the degree sign in UTF-8.
      if (spec.shown == OptionShown::Degrees) std::snprintf(text, sizeof text, "%d\xC2\xB0", v);
      else std::snprintf(text, sizeof text, "%d", v);
      return text;
    }
    case OptionKind::Number:
      switch (spec.shown) {
        // Rounded, not cut, so that a product just below a whole number does not show one percent
        // too low.
        case OptionShown::Percent: std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(value * 100.0f))); break;
        // The escaped bytes are the multiplication sign in UTF-8.
        case OptionShown::Times: return decimals(value) + "\xC3\x97";
        default: return decimals(value);
      }
      return text;
  }
  return {};
}

void restoreDefaultOptions(engine::SettingsStore& store) {
  // Deleting, not writing defaults, leaves each key absent, so later reads take the table's
  // default without a warning. Keys outside the table stay as they are.
  for (const OptionSpec& spec : kOptions) store.deleteKey(spec.key);
}

std::span<const CrosshairColour> crosshairColours() { return kColours; }

GraphicsPreset graphicsPreset(int quality) {
  switch (quality) {
    case 0: return {0.5f, 150.0f, false};
    case 1: return {0.75f, 400.0f, true};
    // Catches 2 and every number outside 0 to 2.
    default: return {1.0f, 1000.0f, true};
  }
}

}  // namespace game::progress
