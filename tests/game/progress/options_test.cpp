// The options as the settings store keeps them: each stored and read back with its own type, a
// stored value of the wrong type or out of range read as the default with one warning, and the
// steps of the options screen's "<" and ">".

#include "game/progress/options.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/log.hpp"

namespace game::progress {
namespace {

using Kind = engine::SettingsStore::ValueKind;

// A value of each option other than its default, within its range.
float otherValue(const OptionSpec& spec) {
  // Picks a value from the far end of the option's range, and the opposite end when the default
  // already lies there. The field of view defaults to 60, its first choice, so it gets 100, its
  // last; a volume defaults to its maximum of 1 and gets its minimum.
  switch (spec.kind) {
    case OptionKind::Toggle: return spec.defaultValue != 0.0f ? 0.0f : 1.0f;
    case OptionKind::Choice: return static_cast<float>(spec.choices.back() == static_cast<int>(spec.defaultValue)
                                                           ? spec.choices.front()
                                                           : spec.choices.back());
    case OptionKind::Number: return spec.defaultValue == spec.max ? spec.min : spec.max;
  }
  // None of the three kinds gets here, as each returns from its own case.
  return 0.0f;
}

TEST(Options, EveryOptionIsStoredWithItsTypeReadBackAndRestoredToItsDefault) {
  auto store = engine::SettingsStore::openInMemory();
  for (const OptionSpec& spec : options()) {
    SCOPED_TRACE(spec.key);
    EXPECT_EQ(readOption(*store, spec), spec.defaultValue) << "absent reads as the default";
    const float other = otherValue(spec);
    // If the two were equal, the read after the write would pass even when nothing had been
    // stored.
    ASSERT_NE(other, spec.defaultValue);
    writeOption(*store, spec, other);
    // Toggles and choices are kept as ints and only numbers as floats. The type matters because a
    // stored value of the wrong type is read as the default.
    EXPECT_EQ(store->kindOf(spec.key), spec.kind == OptionKind::Number ? Kind::Float : Kind::Int);
    EXPECT_EQ(readOption(*store, spec), other);
  }
  restoreDefaultOptions(*store);
  for (const OptionSpec& spec : options()) EXPECT_EQ(readOption(*store, spec), spec.defaultValue) << spec.key;
}

TEST(Options, TheStoredKeysAreTheOnesTheGameAlreadyReads) {
  // The HUD's AUTO button and the detection cue store these two themselves.
  ASSERT_NE(findOption("auto"), nullptr);
  ASSERT_NE(findOption("detectCue"), nullptr);
  auto store = engine::SettingsStore::openInMemory();
  // A toggle takes any int and reads it as 0 or 1, unlike a choice, which turns down an int that
  // is not in its list.
  store->setInt("auto", 7);  // any value but 0 is on
  EXPECT_EQ(readOption(*store, "auto"), 1.0f);
  EXPECT_EQ(readOption(*store, "detectCue"), 1.0f);
}

// The store step is a plain function pointer, so the lambdas in the table may not capture
// anything; they get the store and the key as arguments.
struct BadValue {
  const char* what;
  const char* key;
  void (*store)(engine::SettingsStore&, const char*);
};

TEST(Options, AnUnfitStoredValueReadsAsTheDefaultWithOneWarning) {
  const BadValue cases[] = {
      {"a float option holding an int", "lookMouse", [](auto& s, auto k) { s.setInt(k, 2); }},
      {"a float option out of range", "volumeMusic", [](auto& s, auto k) { s.setFloat(k, 1.5f); }},
      {"a float option at infinity", "lookPad", [](auto& s, auto k) { s.setFloat(k, INFINITY); }},
      {"a choice that is none of its values", "fov", [](auto& s, auto k) { s.setInt(k, 72); }},
      {"a choice below its first", "difficulty", [](auto& s, auto k) { s.setInt(k, -1); }},
      {"a choice holding a string", "graphics", [](auto& s, auto k) { s.setString(k, "high"); }},
      {"a toggle holding a float", "invertLook", [](auto& s, auto k) { s.setFloat(k, 1.0f); }},
      {"a frame cap that is no choice", "frameCap", [](auto& s, auto k) { s.setInt(k, 75); }},
  };
  for (const BadValue& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = engine::SettingsStore::openInMemory();
    c.store(*store, c.key);
    const OptionSpec& spec = *findOption(c.key);
    // Capturing starts before the first read, as that is the one expected to warn. The second read
    // must give the default again without another line.
    engine::log::Capture log;
    EXPECT_EQ(readOption(*store, spec), spec.defaultValue);
    EXPECT_EQ(readOption(*store, spec), spec.defaultValue);
    // The key is matched together with its quotes, so a longer key that contains it is not
    // counted.
    const auto warnings = std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
      return line.find(std::string("\"") + c.key + "\"") != std::string::npos;
    });
    EXPECT_EQ(warnings, 1);
  }
}

// Ten steps of 0.1 take the look speed from 1 to 2. The tight tolerance leaves no room for
// rounding errors to add up from step to step, and a hundred steps down must end on the minimum
// exactly.
TEST(Options, StepsStayOnTheirGridAndStopAtTheEnds) {
  const OptionSpec& look = *findOption("lookMouse");
  float v = look.defaultValue;
  for (int i = 0; i < 10; ++i) v = stepOption(look, v, +1);
  EXPECT_NEAR(v, 2.0f, 1e-6f);
  for (int i = 0; i < 100; ++i) v = stepOption(look, v, -1);
  EXPECT_EQ(v, look.min);

  const OptionSpec& fov = *findOption("fov");
  // Choices stop at their first and last values instead of wrapping round.
  EXPECT_EQ(stepOption(fov, 60.0f, -1), 60.0f);
  EXPECT_EQ(stepOption(fov, 60.0f, +1), 65.0f);
  EXPECT_EQ(stepOption(fov, 100.0f, +1), 100.0f);

  const OptionSpec& invert = *findOption("invertLook");
  // A toggle has no ends to stop at: either direction flips it.
  EXPECT_EQ(stepOption(invert, 0.0f, -1), 1.0f);
  EXPECT_EQ(stepOption(invert, 1.0f, +1), 0.0f);
}

// Writing mends an unfit value where reading would discard it. A volume of 3 is cut to 1, and a
// field of view of 83 goes to the nearby choice 85, whereas a stored 72 is read as the default.
TEST(Options, AWrittenValueIsBroughtIntoItsRange) {
  auto store = engine::SettingsStore::openInMemory();
  writeOption(*store, *findOption("volumeMaster"), 3.0f);
  EXPECT_EQ(store->getFloat("volumeMaster"), 1.0f);
  writeOption(*store, *findOption("fov"), 83.0f);
  EXPECT_EQ(store->getInt("fov"), 85);
}

// The escaped bytes are the UTF-8 forms of the multiplication sign and the degree sign. Factors
// show only the decimals they need, as in 1.5 and 2.75, and a frame cap of 0 is shown as a word
// because it means no cap.
TEST(Options, ValuesReadAsTheScreenShowsThem) {
  EXPECT_EQ(showOption(*findOption("lookMouse"), 1.5f), "1.5\xC3\x97");
  EXPECT_EQ(showOption(*findOption("crosshairSize"), 2.75f), "2.75\xC3\x97");
  EXPECT_EQ(showOption(*findOption("volumeMusic"), 0.3f), "30%");
  EXPECT_EQ(showOption(*findOption("fov"), 75.0f), "75\xC2\xB0");
  EXPECT_EQ(showOption(*findOption("difficulty"), 2.0f), "Hard");
  EXPECT_EQ(showOption(*findOption("frameCap"), 0.0f), "None");
  EXPECT_EQ(showOption(*findOption("subtitles"), 0.0f), "Off");
}

}  // namespace
}  // namespace game::progress
