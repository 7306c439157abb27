// The player's bindings file: control names, the defaults written when it is missing, what a
// saved file brings back, and malformed files reported where they go wrong.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/input/bindings.hpp"
#include "input_rig.hpp"

namespace engine::input {
namespace {

namespace fs = std::filesystem;
using namespace testkit;

// Gives each test a directory of its own, named after the process and the test, so runs side by
// side do not share a file.
class BindingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("talon-bindings-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears what an interrupted run with the same process id may have left, so that a test starts
    // without a bindings file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "bindings.json";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before a load
  // reads it. Binary mode on both sides keeps the bytes equal for the comparison with read().
  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  fs::path file_;
};

// Case does not matter when a name is read, but one spelling is given back: "Pad:A" returns as
// "Pad:a". That spelling must parse to the same control, or a saved file would not load as it was.
TEST(ControlNames, ReadBackInTheirOwnSpellingAndUnknownOnesAreRefused) {
  struct Case {
    const char* written;
    const char* canonical;  // nullptr: not a control
  };
  const Case cases[] = {
      {"Key:W", "Key:W"},
      {"key:left ctrl", "Key:Left Ctrl"},
      {"Key:1", "Key:1"},
      {"Mouse:right", "Mouse:Right"},
      {"Mouse:X2", "Mouse:X2"},
      {"Wheel:Down", "Wheel:Down"},
      {"Pad:A", "Pad:a"},
      {"Pad:dpup", "Pad:dpup"},
      {"Pad:righttrigger", "Pad:righttrigger"},
      {"Key:Nope", nullptr},
      {"Key:", nullptr},
      {"W", nullptr},
      {"Mouse:Side", nullptr},
      {"Pad:leftx", nullptr},  // a stick is an axis, not a button
      {"Joystick:a", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const auto control = parseControl(c.written);
    ASSERT_EQ(control.has_value(), c.canonical != nullptr);
    if (!control) continue;
    EXPECT_EQ(controlName(*control), c.canonical);
    EXPECT_EQ(parseControl(controlName(*control)), control);
  }
}

// SetUp does not create the "new" directory, so the load has to create it along with the file.
TEST_F(BindingsFile, AMissingFileIsWrittenWithTheDefaults) {
  const Bindings loaded = loadBindings(dir_ / "new" / "bindings.json");
  EXPECT_EQ(loaded, Bindings::defaults());
  ASSERT_TRUE(fs::exists(dir_ / "new" / "bindings.json"));
  std::string error;
  std::ifstream in(dir_ / "new" / "bindings.json");
  std::stringstream text;
  text << in.rdbuf();
  // Parsed over empty bindings instead of the defaults: an entry missing from the file would
  // otherwise be filled in and go unnoticed.
  const auto reread = parseBindings(text.str(), error, Bindings{});
  ASSERT_TRUE(reread) << error;
  EXPECT_EQ(*reread, Bindings::defaults()) << "the file holds every binding, not only changes";
}

TEST_F(BindingsFile, SavedBindingsComeBackAndDriveTheDevices) {
  Bindings mine = Bindings::defaults();
  mine.buttons["Fire"] = {*parseControl("Key:K")};
  mine.axes["Horizontal"].positive = {*parseControl("Key:L")};
  mine.axes["Mouse Y"].mouseSign = -1.0f;  // inverted look
  mine.axes["Mouse Y"].mouseScale = 0.25f;
  mine.deadZone = 0.3f;
  ASSERT_TRUE(saveBindings(mine, file_));
  const Bindings loaded = loadBindings(file_);
  EXPECT_EQ(loaded, mine);

  InputRig rig(loaded);
  rig.send(keyEvent(SDL_SCANCODE_K, true));
  rig.send(keyEvent(SDL_SCANCODE_L, true));
  rig.send(keyEvent(SDL_SCANCODE_D, true));
  // SDL's y grows down, so -4 is 4 pixels up. Times the scale 0.25 and the sign -1, that gives -1.
  rig.send(mouseMotionEvent(0, 0, 0, -4));
  Seen seen = rig.frame();
  EXPECT_TRUE(seen.down("Fire"));
  EXPECT_EQ(seen.axis("Horizontal"), 1.0f) << "L, not D";
  EXPECT_NEAR(seen.axis("Mouse Y"), -1.0f, 1e-5f);
  // With L down the axis reads 1 whether or not D counts, because it stops at 1. D is still down
  // when L comes up, so a reading of 0 shows that D is unbound. The left button and K are told
  // apart in the same way below.
  rig.send(keyEvent(SDL_SCANCODE_L, false));
  rig.send(mouseButtonEvent(SDL_BUTTON_LEFT, true, 10, 10));
  seen = rig.frame();
  EXPECT_EQ(seen.axis("Horizontal"), 0.0f) << "D no longer moves";
  EXPECT_TRUE(seen.held("Fire"));
  rig.send(keyEvent(SDL_SCANCODE_K, false));
  EXPECT_TRUE(rig.frame().up("Fire")) << "the left button no longer fires";
}

// A list in the file replaces the whole default list, so the empty one unbinds Prone. Inside an
// axis only the named entry changes: Strafe gets a new positive side and keeps the rest.
TEST_F(BindingsFile, EntriesTheFileLeavesOutKeepTheirDefaults) {
  write(R"({ "buttons": { "Fire": ["Key:K"], "Prone": [] }, "axes": { "Strafe": { "positive": ["Key:X"] } } })");
  const Bindings loaded = loadBindings(file_);
  Bindings expected = Bindings::defaults();
  expected.buttons["Fire"] = {*parseControl("Key:K")};
  expected.buttons["Prone"] = {};
  expected.axes["Strafe"].positive = {*parseControl("Key:X")};
  EXPECT_EQ(loaded, expected);
}

// Text that cannot be read as JSON is placed by line and column, and a wrong entry by its path.
// List positions in a path count from 0, so /buttons/Fire/1 is the second control. Numbers too
// large for a double and 3000 nested lists are also reported as errors in the text.
TEST_F(BindingsFile, AMalformedFileIsReportedWithItsPlaceAndTheDefaultsAreUsed) {
  struct Case {
    std::string text;
    const char* place;
  };
  const Case cases[] = {
      {"{\n  \"buttons\": {\n    \"Fire\": [\"Mouse:Left\",,]\n  }\n}", "bindings.json:3:"},
      {"", "bindings.json:1:1:"},
      {R"({ "buttons": { "Fire": ["Mouse:Left", "Key:Nope"] } })", "at /buttons/Fire/1: unknown control \"Key:Nope\""},
      {R"({ "buttons": { "Fire": "Mouse:Left" } })", "at /buttons/Fire: expected a list"},
      {R"({ "axes": { "Mouse X": { "mouse": "z" } } })", "at /axes/Mouse X/mouse: unknown mouse axis"},
      {R"({ "axes": { "Horizontal": { "stick": "lefttrigger" } } })", "at /axes/Horizontal/stick"},
      {R"({ "axes": { "Horizontal": { "postive": [] } } })", "at /axes/Horizontal/postive: unknown entry"},
      {R"({ "deadZone": 2 })", "at /deadZone"},
      {R"({ "buton": {} })", "at /buton: unknown entry"},
      {"[]", "at /: expected an object"},
      {"{\n  \"deadZone\": 1e400\n}", "bindings.json:2:"},
      {R"({ "axes": { "Mouse X": { "scale": -1e999 } } })", "bindings.json:1:"},
      {"{ \"buttons\": " + std::string(3000, '['), "bindings.json:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write(c.text);
    log::Capture capture;
    EXPECT_EQ(loadBindings(file_), Bindings::defaults());
    // One bad file gives exactly one message, which names both the file and the place.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(file_.string()), std::string::npos) << capture.lines()[0];
    EXPECT_NE(capture.lines()[0].find(c.place), std::string::npos) << capture.lines()[0];
    // Unlike a missing file, a malformed one is not replaced by the defaults that are used in its
    // stead.
    EXPECT_EQ(read(), c.text) << "the player's file is left to mend";
  }
}

}  // namespace
}  // namespace engine::input
