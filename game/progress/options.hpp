#pragma once
// The player's options as the settings store keeps them: one stored key each, its type, its
// range and its default. The options screen, the controls screen and everything that applies
// an option read them through this table, so a value means the same everywhere.
//
// Stored keys (see kOptions for ranges and defaults):
//   int   "invertLook" "subtitles" "auto" "detectCue" "fullScreen" "vsync" "fpsCounter"
//         "touchLeftHanded"                                     on for any value but 0
//   int   "fov" (degrees) "difficulty" (0 easy, 1 normal, 2 hard) "crosshairColour" (palette
//         index) "graphics" (0 low, 1 medium, 2 high) "frameCap" (frames a second, 0: none)
//   float "lookMouse" "lookPad" "lookTouch" (times the standard look speed)
//         "volumeMaster" "volumeMusic" "volumeEffects" "volumeVoices" (0–1)
//         "crosshairSize" (times the standard dot) "touchSize" "touchOpacity"
// A key that is absent reads as its default. A key holding the other number type, a string, a
// value out of range or not among the choices reads as its default, with one warning a run.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/settings_store.hpp"

namespace game::progress {

enum class OptionKind {
  Toggle,  ///< int; 0 off, anything else on
  Choice,  ///< int; one of `choices`
  Number,  ///< float in [min, max], changed by `step`
};

/// How a Number or Choice value is shown.
enum class OptionShown { Plain, Times, Percent, Degrees, PerSecond };

struct OptionSpec {
  const char* key;
  const char* label;  ///< as the options screen names it
  OptionKind kind;
  float defaultValue;
  float min = 0.0f;   ///< Number: lowest value
  float max = 1.0f;   ///< Number: highest value
  float step = 0.1f;  ///< Number: one press of "<" or ">"
  std::span<const int> choices{};             ///< Choice: the stored values, in order
  std::span<const char* const> choiceNames{};  ///< Choice: their names (empty: the value itself)
  OptionShown shown = OptionShown::Plain;
};

namespace option_keys {
inline constexpr const char* kLookMouse = "lookMouse";
inline constexpr const char* kLookPad = "lookPad";
inline constexpr const char* kLookTouch = "lookTouch";
inline constexpr const char* kInvertLook = "invertLook";
inline constexpr const char* kFov = "fov";
inline constexpr const char* kVolumeMaster = "volumeMaster";
inline constexpr const char* kVolumeMusic = "volumeMusic";
inline constexpr const char* kVolumeEffects = "volumeEffects";
inline constexpr const char* kVolumeVoices = "volumeVoices";
inline constexpr const char* kSubtitles = "subtitles";
inline constexpr const char* kDifficulty = "difficulty";
inline constexpr const char* kAutoFire = "auto";
inline constexpr const char* kDetectCue = "detectCue";
inline constexpr const char* kCrosshairSize = "crosshairSize";
inline constexpr const char* kCrosshairColour = "crosshairColour";
inline constexpr const char* kGraphics = "graphics";
inline constexpr const char* kFullScreen = "fullScreen";
inline constexpr const char* kVsync = "vsync";
inline constexpr const char* kFrameCap = "frameCap";
inline constexpr const char* kFpsCounter = "fpsCounter";
inline constexpr const char* kTouchSize = "touchSize";
inline constexpr const char* kTouchOpacity = "touchOpacity";
inline constexpr const char* kTouchLeftHanded = "touchLeftHanded";
}  // namespace option_keys

/// Every option, in the order the screens list them.
std::span<const OptionSpec> options();
/// The option stored under `key`, or nullptr.
const OptionSpec* findOption(std::string_view key);

/// The value stored for `spec` (a Toggle reads 0 or 1, a Choice its stored value), or its
/// default when absent or unfit (logged once a run per key and stored value).
float readOption(const engine::SettingsStore& store, const OptionSpec& spec);
/// readOption by key; 0 for a key that is no option.
float readOption(const engine::SettingsStore& store, std::string_view key);
/// Stores `value` for `spec` with the option's type (Toggle and Choice as int), brought into
/// the option's range first (a Choice to the nearest choice).
void writeOption(engine::SettingsStore& store, const OptionSpec& spec, float value);
/// The next value one press away: `direction` +1 or -1. A Toggle flips; a Choice moves to the
/// next choice and a Number by `step`, both stopping at the ends.
float stepOption(const OptionSpec& spec, float value, int direction);
/// The value as the options screen shows it ("On", "Hard", "75°", "80%", "1.5×").
std::string showOption(const OptionSpec& spec, float value);
/// Removes every option's stored value, so each reads as its default.
void restoreDefaultOptions(engine::SettingsStore& store);

/// The crosshair colours "crosshairColour" picks from, and their names.
struct CrosshairColour {
  const char* name;
  float r, g, b;
};
std::span<const CrosshairColour> crosshairColours();

/// What a graphics preset sets.
struct GraphicsPreset {
  float renderScale;   ///< fraction of the window's pixels the scene is drawn at
  float drawDistance;  ///< the camera's far clip, world units
  bool effects;        ///< particles and other extras
};
/// The preset of a "graphics" value (0 low, 1 medium, 2 high; others read as high).
GraphicsPreset graphicsPreset(int quality);

}  // namespace game::progress
