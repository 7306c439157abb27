// The scenario driver, run in-process on the game's own menu and level placeholders.

#include "app/scenario.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_test_support.hpp"
#include "app/game_app.hpp"
#include "app/placeholder.hpp"
#include "app/services_setup.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/ui/event_system.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// tests/app/scenario_test.cpp → the repository.
using testing::repoRoot;

/// The game started on the repository's content with a data folder of its own, as
/// `talon --headless --fresh-data` starts it.
class Game {
 public:
  // A constructor cannot use GoogleTest's ASSERT macros, so a failed start is only recorded here.
  // Each test asserts started() before it runs a script, and prints startError() if that fails.
  Game() {
    // The process id separates test programs running at the same time, and the counter separates
    // games within one program: in process 4711 the first game gets talon-scenario-4711-1, the
    // second talon-scenario-4711-2.
    static int serial = 0;
    dataDir_ = fs::temp_directory_path() /
               ("talon-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    // Process ids are reused, so a run that died before its destructor may have left a folder of
    // this name. Its saved settings would break the rows that expect a pref to be absent.
    fs::remove_all(dataDir_);
    // The history is the process's: forget what earlier games in this test program logged.
    engine::log::clearHistory();
    Options options;
    options.headless = true;
    options.dataDir = dataDir_;
    options.content = repoRoot() / "tests" / "fixtures" / "driver-content";
    options.freshData = true;
    options.seed = 7;
    app_ = std::make_unique<GameApp>(options);
    std::string error;
    // start() leaves scene 0 loaded but runs no frame, so the menu's start step is still pending
    // when a script begins. Several tests depend on this, and scripts that need the menu started
    // say "frames 1" first.
    started_ = app_->start(error);
    startError_ = error;
  }
  ~Game() {
    // Members are destroyed only after this body, so without the reset the app would still be
    // alive while its data folder is removed beneath it.
    app_.reset();
    std::error_code ec;
    // The overload taking an error code does not throw. A destructor is noexcept by default, so an
    // exception from a failed removal would end the whole test program.
    fs::remove_all(dataDir_, ec);
  }

  bool started() const { return started_; }
  const std::string& startError() const { return startError_; }
  GameApp& app() { return *app_; }
  engine::Engine& engine() { return app_->engine(); }
  const fs::path& dataDir() const { return dataDir_; }
  // The lookup result is dereferenced unchecked, so call this only while a menu exists: after
  // "load-scene 1" there is none unless its Canvas was kept with dontDestroyOnLoad.
  PlaceholderMenu& menu() { return *engine().findObjectOfType<PlaceholderMenu>(true); }

  // Each call makes a new driver on the same app. Scene, settings, log and object state carry over
  // to the next run, while line numbers and the expectation count start again. No file is read:
  // "menu.scn" is just the name that prefixes failures.
  ScenarioResult run(const std::string& script) { return ScenarioDriver(*app_).run(script, "menu.scn"); }

 private:
  fs::path dataDir_;
  // Held by pointer because the options are filled in first, and so that the destructor can end
  // the app before the folder goes.
  std::unique_ptr<GameApp> app_;
  bool started_ = false;
  std::string startError_;
};

// One row of the two tables below. Each script runs until its first failure, so a row describes
// exactly one stop, and a script with several lines uses the earlier ones as setup.
struct FailingScript {
  const char* script;
  int line;             // where it stops
  const char* message;  // all that follows "menu.scn:LINE: "
  // The failing expectation is not counted. In the first row "clicks 0" holds and "clicks 5"
  // fails, which gives 1.
  int held;             // expectations that held before it
};

// Checks the wording of failures for commands that are well formed but whose expectation does not
// hold. The whole message is compared, so changing how the driver prints a value, a target or a
// type means changing the rows here.
TEST(ScenarioDriver, AFailedExpectationNamesTheLineWhatWasExpectedAndWhatWasGot) {
  // The rows also pin how values compare. Against a volume of 1, 0.99995 holds and 0.9998 fails,
  // so the tolerance lies between 0.00005 and 0.0002. Below and above are strict: 0 is not below
  // 0. An array must match in full, so 60 90 fails against 60 90 120. Prefs compare by type as
  // well, so 2.0 does not match the int 2.
  const std::vector<FailingScript> scripts = {
      {"frames 1\nexpect PlaceholderMenu.clicks 0\n# a comment line\nexpect PlaceholderMenu.clicks 5\n", 4,
       "expected PlaceholderMenu.clicks 5, got 0", 1},
      {"expect PlaceholderMenu.volume 0.99995\nexpect PlaceholderMenu.volume 0.9998", 2,
       "expected PlaceholderMenu.volume 0.9998, got 1", 1},
      {"expect PlaceholderMenu.title \"Other\"", 1, "expected PlaceholderMenu.title \"Other\", got \"Talon\"", 0},
      {"expect PlaceholderMenu.levelTimes[1] 91", 1, "expected PlaceholderMenu.levelTimes[1] 91, got 90", 0},
      {"expect PlaceholderMenu.levelTimes 60 90", 1, "expected PlaceholderMenu.levelTimes 60 90, got 60 90 120", 0},
      {"expect PlaceholderMenu.fireHeld true", 1, "expected PlaceholderMenu.fireHeld true, got false", 0},
      {"expect PlaceholderMenu.panel #Title", 1, "expected PlaceholderMenu.panel #Title, got /Canvas/Panel", 0},
      {"expect PlaceholderMenu.buttons[0] none", 1, "expected PlaceholderMenu.buttons[0] none, got /Canvas/PlayButton",
       0},
      {"frames 1\nexpect-text #Title \"Nope\"", 2, "expected #Title to show \"Nope\", got \"Talon\"", 0},
      {"expect-active #Panel true", 1, "expected #Panel active true, got false", 0},
      {"expect-interactable #LockedButton true", 1, "expected #LockedButton interactable true, got false", 0},
      {"expect-rotation #Canvas 0 45 0", 1, "expected #Canvas rotation 0 45 0, got 0 0 0", 0},
      {"load-scene 1\nexpect-rotation #Level 0 90.01 0", 2, "expected #Level rotation 0 90.01 0, got 0 90 0", 0},
      {"pref-int Coins 3\nexpect-pref Coins 4", 2, "expected pref \"Coins\" 4, got 3", 0},
      {"expect-pref Coins 4", 1, "expected pref \"Coins\" 4, got absent", 0},
      {"pref-float Volume 0.5\nexpect-pref Volume \"0.5\"", 2, "expected pref \"Volume\" \"0.5\", got 0.5 (float)", 0},
      {"pref-int Level 2\nexpect-pref Level 2.0", 2, "expected pref \"Level\" 2 (float), got 2", 0},
      {"pref-string Name \"Ana\"\npref-delete-all\nexpect-pref Name \"Ana\"", 3, "expected pref \"Name\" \"Ana\", got absent",
       0},
      {"pref-string Name \"Ana\"\nexpect-pref Name absent", 2, "expected pref \"Name\" absent, got \"Ana\"", 0},
      {"expect-scene 1", 1, "expected scene 1, got scene 0", 0},
      {"expect-timescale 0.5", 1, "expected time scale 0.5, got 1", 0},
      {"call PlaceholderMenu.Freeze\nexpect-timescale 1", 2, "expected time scale 1, got 0", 0},
      {"expect-log \"never written\"", 1, "expected a log line containing \"never written\", got none", 0},
      {"frames 1\nexpect-no-log \"menu ready\"", 2, "expected no log line containing \"menu ready\", got one", 0},
      {"spawn flag F 1 2 3\nexpect-near #F 1 2 4 0.5", 2, "expected #F within 0.5 of 1 2 4, got 1 2 3 (1 away)", 0},
      {"spawn walker W 0 0 0\nexpect-near #W 0 0.8 0 0.1", 2, "expected #W within 0.1 of 0 0.8 0, got 0 0 0 (0.8 away)",
       0},
      {"expect-exists #Ghost true", 1, "expected #Ghost to exist, got nothing", 0},
      {"expect-exists #Canvas false", 1, "expected #Canvas to be gone, got it exists", 0},
      {"expect-below PlaceholderMenu.clicks 0", 1, "expected PlaceholderMenu.clicks below 0, got 0", 0},
      {"expect-above PlaceholderMenu.volume 1", 1, "expected PlaceholderMenu.volume above 1, got 1", 0},
      {"expect-below PlaceholderMenu.levelTimes[1] 90.5\nexpect-above PlaceholderMenu.levelTimes[0] 60", 2,
       "expected PlaceholderMenu.levelTimes[0] above 60, got 60", 1},
  };
  // Every row needs a game of its own because scripts leave state behind. One row stores Coins as
  // 3 and the next expects Coins to be absent; another freezes the time scale, which later rows
  // would inherit.
  for (const FailingScript& s : scripts) {
    Game game;
    // A failed ASSERT leaves the whole test, not just this row, so nothing below runs on an app
    // that did not start.
    ASSERT_TRUE(game.started()) << game.startError();
    const ScenarioResult result = game.run(s.script);
    EXPECT_FALSE(result.passed) << s.script;
    // For the first row this builds "menu.scn:4: expected PlaceholderMenu.clicks 5, got 0". The
    // script is added to the output because the loop otherwise does not say which row failed.
    EXPECT_EQ(result.failure, "menu.scn:" + std::to_string(s.line) + ": " + s.message) << s.script;
    EXPECT_EQ(result.expectations, s.held) << s.script;
  }
}

// Covers lines the driver cannot carry out: bad syntax, wrong argument counts, unknown names,
// values a field refuses. These must stop the run just as a failed expectation does, rather than
// being skipped.
TEST(ScenarioDriver, AMistakeInTheScriptIsReportedWithItsLineAndStopsTheRun) {
  // Number rows sit on edges. 40000000 seconds exceeds 2147483647 frames once a second has 54 or
  // more, and 3e38 still fits a float but no frame count, so both get the "more frames" message;
  // 1e39 does not fit a float and is reported as a bad argument. Limits differ too: volume accepts
  // 1 itself, while levelTimes refuses 0. A closing quote ends an argument, so "a"b counts as two.
  const std::vector<FailingScript> scripts = {
      {"frames 1\npref-string K \"open", 2, "a string is not closed", 0},
      {"pref-string K \"a\\qb\"", 1, "unknown escape \\q in a string", 0},
      {"# jump next\njump 3", 2, "unknown command \"jump\"", 0},
      {"#Canvas", 1, "unknown command \"#Canvas\"", 0},
      {"\"frames\" 1", 1, "a line starts with a command", 0},
      {"frames", 1, "frames takes 1 argument, got 0", 0},
      {"frames 2 3", 1, "frames takes 1 argument, got 2", 0},
      {"frames -1", 1, "frames needs a whole number >= 0", 0},
      {"frames 1.5", 1, "frames needs a whole number >= 0", 0},
      {"seconds soon", 1, "seconds needs a number >= 0", 0},
      {"seconds 40000000", 1, "seconds 40000000 is more frames than a run can take (at most 2147483647)", 0},
      {"seconds 3e38", 1, "seconds 3e38 is more frames than a run can take (at most 2147483647)", 0},
      {"frames 99999999999", 1, "frames 99999999999 is more frames than a run can take (at most 2147483647)", 0},
      {"expect-active #Panel maybe", 1, "expected true or false, got \"maybe\"", 0},
      {"expect Nobody.clicks 1", 1, "no component type \"Nobody\"", 0},
      {"expect #Ghost.clicks 1", 1, "no object named \"Ghost\"", 0},
      {"expect-active /Canvas/Ghost true", 1, "no object at \"/Canvas/Ghost\"", 0},
      {"expect PlaceholderMenu.nothing 1", 1, "PlaceholderMenu on \"Canvas\" has no field \"nothing\"", 0},
      {"expect PlaceholderMenu 1", 1, "expected target.field", 0},
      {"expect PlaceholderMenu.levelTimes[x] 1", 1, "\"levelTimes[x]\": an index is a whole number >= 0", 0},
      {"expect PlaceholderMenu.levelTimes[7] 1", 1, "PlaceholderMenu.levelTimes[7] is out of range (3 elements)", 0},
      {"expect PlaceholderMenu.title[0] \"T\"", 1, "\"title\" is not an array", 0},
      {"expect PlaceholderMenu.title Talon", 1,
       "\"Talon\" is not a value (a number, true, false, none, \"string\", #Name or /Path)", 0},
      {"expect PlaceholderMenu.panel 3", 1, "PlaceholderMenu.panel holds a reference: expect none, #Name or /Path", 0},
      {"click PlaceholderMenu.buttons[2]", 1, "buttons[2] is out of range (2 elements)", 0},
      {"click PlaceholderMenu.buttons", 1, "\"buttons\" is an array: pick an element with [N]", 0},
      {"click PlaceholderMenu.title", 1, "\"title\" does not hold a reference", 0},
      {"click #Title", 1, "#Title has no Button", 0},
      {"set PlaceholderMenu.panel none\nexpect-active PlaceholderMenu.panel false", 2, "panel is empty (none)", 0},
      {"call PlaceholderMenu.Launch", 1, "PlaceholderMenu on \"Canvas\" has no operation \"Launch\"", 0},
      {"call PlaceholderMenu.Add", 1, "PlaceholderMenu.Add takes int", 0},
      {"call PlaceholderMenu.Add \"two\"", 1, "PlaceholderMenu.Add takes int", 0},
      {"call PlaceholderMenu.SetTitle Loading", 1, "\"Loading\" is not an int, float, bool or string argument", 0},
      {"set PlaceholderMenu.clicks 1.5", 1, "cannot set PlaceholderMenu.clicks: expected a whole number, got number 1.5", 0},
      {"set PlaceholderMenu.label #Canvas", 1, "cannot set PlaceholderMenu.label: object \"Canvas\" has no Text component",
       0},
      {"set PlaceholderMenu.panel #Ghost", 1, "cannot set PlaceholderMenu.panel: no object \"#Ghost\"", 0},
      {"set PlaceholderMenu.levelTimes[4] 1", 1,
       "cannot set PlaceholderMenu.levelTimes[4]: index 4 is past the end of \"levelTimes\" (3 elements)", 0},
      {"set PlaceholderMenu.levelTimes 1 x", 1, "a vector is written as numbers: \"x\" is not one", 0},
      // A value outside a field's declared limits is refused as the scene loader refuses it.
      {"set PlaceholderMenu.volume 1\nset PlaceholderMenu.volume 1.5", 2,
       "cannot set PlaceholderMenu.volume: expected at most 1, got number 1.5", 0},
      {"set PlaceholderMenu.volume -0.25", 1, "cannot set PlaceholderMenu.volume: expected at least 0, got number -0.25",
       0},
      {"set PlaceholderMenu.levelTimes[1] 0", 1,
       "cannot set PlaceholderMenu.levelTimes[1]: expected more than 0, got number 0", 0},
      {"set PlaceholderMenu.levelTimes 30 -45", 1,
       "cannot set PlaceholderMenu.levelTimes: element 1: expected more than 0, got number -45.0", 0},
      {"expect-text #Canvas", 1, "expect-text takes 2 arguments, got 1", 0},
      {"expect-text #Canvas \"a\"b", 1, "expect-text takes 2 arguments, got 3", 0},
      {"pref-string K unquoted", 1, "pref-string needs a string in double quotes", 0},
      {"pref-int K 1.5", 1, "pref-int needs a whole number", 0},
      {"expect-pref K maybe", 1, "expect-pref needs a number, a \"string\" or absent", 0},
      {"expect-log menu", 1, "expect-log needs a string in double quotes", 0},
      {"input Horizontal left", 1, "input needs an axis name and a number", 0},
      {"load-scene 9", 1, "scene 9 could not be loaded", 0},
      {"spawn walker Scout 1 0 2\nspawn flag Scout 0 0 0", 2, "an object named \"Scout\" already exists", 0},
      {"spawn flag Canvas 0 0 0", 1, "an object named \"Canvas\" already exists", 0},
      {"spawn walker #W 0 0 0", 1, "\"#W\" cannot name an object a script can find: write it without '#', '/', '.' or '['",
       0},
      {"spawn walker Rear.Guard 0 0 0", 1,
       "\"Rear.Guard\" cannot name an object a script can find: write it without '#', '/', '.' or '['", 0},
      {"spawn walker W 0 0", 1, "spawn takes a template, a name, X Y Z and an optional yaw", 0},
      {"spawn walker W 0 0 up", 1, "spawn takes a template, a name, X Y Z and an optional yaw", 0},
      {"spawn walker W 0 0 0 east", 1, "spawn takes a template, a name, X Y Z and an optional yaw", 0},
      {"spawn ../secret W 0 0 0", 1, "\"../secret\" is not a valid template name", 0},
      {"set-active #Ghost true", 1, "no object named \"Ghost\"", 0},
      {"set-active #Canvas yes", 1, "expected true or false, got \"yes\"", 0},
      {"place #Canvas 1 2", 1,
       "place takes a target and X Y Z with an optional yaw, or a target and where another stands", 0},
      {"place #Canvas 1", 1, "place takes a target and X Y Z with an optional yaw, or a target and where another stands",
       0},
      {"place #Canvas 0 0 0 left", 1,
       "place takes a target and X Y Z with an optional yaw, or a target and where another stands", 0},
      // A number beyond float range is no number at all, not an infinity.
      {"place #Canvas 0 1e39 0", 1,
       "place takes a target and X Y Z with an optional yaw, or a target and where another stands", 0},
      {"expect-timescale -1e39", 1, "expect-timescale needs a number", 0},
      {"place #Canvas #Ghost", 1, "no object named \"Ghost\"", 0},
      {"place #Ghost 0 0 0", 1, "no object named \"Ghost\"", 0},
      {"expect-near #Canvas 0 0 0 -1", 1, "expect-near takes a target, X Y Z and a distance >= 0", 0},
      {"expect-near #Canvas 0 zero 0 1", 1, "expect-near takes a target, X Y Z and a distance >= 0", 0},
      {"expect-near #Ghost 0 0 0 1", 1, "no object named \"Ghost\"", 0},
      {"expect-exists #Canvas perhaps", 1, "expected true or false, got \"perhaps\"", 0},
      {"expect-exists #Canvas..x true", 1, "\"#Canvas..x\" is not a target", 0},
      {"expect-below PlaceholderMenu.title 3", 1, "PlaceholderMenu.title is not a number", 0},
      {"expect-below PlaceholderMenu.levelTimes 3", 1, "PlaceholderMenu.levelTimes is not a number", 0},
      {"expect-above PlaceholderMenu.clicks many", 1, "expect-above needs a number to compare with", 0},
      {"expect-above PlaceholderMenu.levelTimes[5] 3", 1, "PlaceholderMenu.levelTimes[5] is out of range (3 elements)",
       0},
      {"expect-below PlaceholderMenu.nothing 1", 1, "PlaceholderMenu on \"Canvas\" has no field \"nothing\"", 0},
      {"expect-below #Ghost.clicks 1", 1, "no object named \"Ghost\"", 0},
  };
  for (const FailingScript& s : scripts) {
    Game game;
    ASSERT_TRUE(game.started()) << game.startError();
    // The added line is a probe that would store a pref if the run went on. Its leading newline
    // matters: the rows do not end in one, and "frames 2 3" would otherwise run into the probe and
    // change the error. It also shows that an unclosed string ends with its line.
    const ScenarioResult result = game.run(std::string(s.script) + "\npref-int After 1\n");
    EXPECT_FALSE(result.passed) << s.script;
    EXPECT_EQ(result.failure, "menu.scn:" + std::to_string(s.line) + ": " + s.message) << s.script;
    // The key can only come from the probe, since each row's game starts with fresh data.
    EXPECT_FALSE(game.engine().settings().hasKey("After")) << s.script << ": the lines after the mistake ran";
  }
}

// Kept out of the table because its message is matched in two parts, the start and the file name
// with its reason, leaving open whatever stands between them.
TEST(ScenarioDriver, ASpawnOfAnUnknownTemplateNamesIt) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  const ScenarioResult result = game.run("spawn ghost G 0 0 0\npref-int After 1\n");
  EXPECT_FALSE(result.passed);
  EXPECT_THAT(result.failure, ::testing::StartsWith("menu.scn:1: unknown template \"ghost\": "));
  EXPECT_THAT(result.failure, HasSubstr("ghost.json: cannot be read"));
  EXPECT_FALSE(game.engine().settings().hasKey("After"));
  // The refused spawn must not leave a half-made object under the requested name.
  EXPECT_EQ(game.engine().findAny("G"), nullptr);
}

// Moving an agent's transform alone would leave its path in place, and it would walk back towards
// the old destination. The test gives an agent a path, places it elsewhere, then checks both its
// position and that the path is gone.
TEST(ScenarioDriver, APlacedAgentIsWarpedAndForgetsWhereItWasGoing) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  const ScenarioResult spawned = game.run("load-scene 1\nspawn runner Scout 2 0 3\nset-active #Scout true\nframes 2\n");
  // This must be an ASSERT: the script's set-active line fails if Scout cannot be found, so
  // passing it is what allows findAny's result to be dereferenced next.
  ASSERT_TRUE(spawned.passed) << spawned.failure;
  auto* agent = game.engine().findAny("Scout")->getComponent<engine::nav::NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  // The destination is 10 units from the spawn point (x 2 to x 12), far enough that the agent is
  // still under way after the 5 frames below. Had it arrived, the later check for no path would
  // prove nothing.
  ASSERT_TRUE(agent->setDestination(engine::Vec3(12, 0, 3)));
  game.app().runFrames(5);
  ASSERT_TRUE(agent->hasPath());

  // The 20 frames between placing and measuring give an agent that kept its path time to leave the
  // 0.2 radius. Checked at once, the position would be right either way.
  const ScenarioResult placed = game.run("place #Scout -6 0 4\nframes 20\nexpect-near #Scout -6 0 4 0.2\n");
  EXPECT_TRUE(placed.passed) << placed.failure;
  EXPECT_FALSE(agent->hasPath()) << "the agent still runs to the destination it had before it was placed";
}

TEST(ScenarioDriver, ASetRightAfterALoadLandsBeforeTheStartStep) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  // The menu's start step copies its title into the title text.
  const ScenarioResult result = game.run(R"(
set PlaceholderMenu.title "Early"
frames 1
expect-text #Title "Early"
set PlaceholderMenu.title "Late"
frames 1
expect-text #Title "Early"
load-scene 0
expect-text #Title ""
set PlaceholderMenu.title "Reloaded"
frames 1
expect-text #Title "Reloaded"
)");
  EXPECT_TRUE(result.passed) << result.failure;
  // The four expect-text lines. The count guards against a script that passes because lines were
  // silently skipped.
  EXPECT_EQ(result.expectations, 4);
}

// Splits a load into its two moments. Directly after the command the level's objects can be found
// but have seen no frame and logged nothing; one frame later the start message is there and
// framesSeen is 1. The expect-no-log line relies on the history cleared in Game's constructor, as
// other tests here load the same level.
TEST(ScenarioDriver, ALoadCreatesTheObjectsAtOnceAndStartsThemInTheNextFrame) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  const ScenarioResult result = game.run(R"(
load-scene 1
expect-scene 1
expect-active #Level true
expect-no-log "level placeholder started"
expect PlaceholderLevel.framesSeen 0
frames 1
expect-log "level placeholder started"
expect PlaceholderLevel.framesSeen 1
)");
  EXPECT_TRUE(result.passed) << result.failure;
  EXPECT_EQ(game.engine().findAny("Canvas"), nullptr) << "the menu was unloaded";
}

TEST(ScenarioDriver, ObjectsKeptAcrossLoadsCountAsLoaded) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  // Marked before the load, so the Canvas survives the change to scene 1. The script then reaches
  // it by name, by path and by component type, since each kind of target must also search kept
  // objects. The title text is still empty because no frame has run, and the click counts without
  // one.
  game.engine().dontDestroyOnLoad(*game.engine().findAny("Canvas"));
  const ScenarioResult result = game.run(R"(
load-scene 1
expect-scene 1
expect-active #Canvas true
expect-text /Canvas/Title ""
click PlaceholderMenu.buttons[0]
expect PlaceholderMenu.clicks 1
)");
  EXPECT_TRUE(result.passed) << result.failure;
}

// A # followed by a space or the line's end starts a comment; followed directly by text it is a
// target such as #Title, and inside quotes it is plain text. The literals are escaped twice: \\\"
// here is \" in the script and a bare quote in the value. Two lines end in \r\n, and the carriage
// return must not become part of the last argument.
TEST(ScenarioDriver, KeepsCommentsOutAndEscapesIn) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  const ScenarioResult result = game.run(
      "# a whole-line comment\n"
      "   # an indented one\n"
      "#\n"
      "\n"
      "frames 1 # after a command\n"
      "call #Canvas.SetTitle \"say \\\"hi\\\"\\nthen # go\"  #\n"
      "expect-text #Title \"say \\\"hi\\\"\\nthen # go\"\n"
      "pref-string Note \"tab\\there \\\\ done\"\r\n"
      "expect-pref Note \"tab\\there \\\\ done\"\r\n"
      "pref-string Empty \"\"\n"
      "expect-pref Empty \"\"\n");
  ASSERT_TRUE(result.passed) << result.failure;
  EXPECT_EQ(result.expectations, 3);
  // Read from C++ on purpose. The script's own expectations decode both the stored and the
  // expected string the same way, so a wrong escape would still compare equal there.
  EXPECT_EQ(game.menu().title, "say \"hi\"\nthen # go");
  EXPECT_EQ(game.engine().settings().getString("Note"), "tab\there \\ done");
}

// Clicking a button that cannot be pressed is not a script error: the line succeeds and has no
// effect, which is why each click is followed by a check of the counter.
TEST(ScenarioDriver, AClickSelectsTheButtonAndRunsItsCallsOnlyWhenItCanBePressed) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  const ScenarioResult result = game.run(R"(
click #LockedButton
expect PlaceholderMenu.clicks 0
click #PlayButton
expect PlaceholderMenu.clicks 1
expect PlaceholderMenu.title "Loading"
)");
  ASSERT_TRUE(result.passed) << result.failure;
  // PlayButton holds the selection because its click was the last one to go through.
  EXPECT_EQ(engine::ui::eventSystem(game.engine()).selected(), game.engine().findAny("PlayButton"));
  // An inactive button is not pressed and does not take the selection.
  const ScenarioResult more = game.run(R"(
set PlaceholderMenu.panel #PlayButton
call PlaceholderMenu.ShowPanel false
set #LockedButton.interactable true
click #LockedButton
expect PlaceholderMenu.clicks 101
click #PlayButton
expect PlaceholderMenu.clicks 101
)");
  // This run continues from the first one's counter of 1. LockedButton, now interactable, adds 100
  // to make 101. PlayButton has been made the menu's panel and hidden through ShowPanel, so its
  // click leaves 101.
  ASSERT_TRUE(more.passed) << more.failure;
  EXPECT_EQ(engine::ui::eventSystem(game.engine()).selected(), game.engine().findAny("LockedButton"));
}

// Orientations are compared, not the three numbers, because different angles can describe the same
// rotation. The script tries the angles as set, as the engine reads them back, and shifted by full
// turns: 120 - 360 = -240, 0 + 360 = 360, 0 - 360 = -360.
TEST(ScenarioDriver, ARotationMatchesHoweverItsAnglesAreWritten) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  // Read back, a pitch past the vertical comes out as (60, 180, 180).
  game.engine().findAny("Canvas")->transform().setLocalEulerAngles({120.0f, 0.0f, 0.0f});
  const ScenarioResult same = game.run(R"(
expect-rotation #Canvas 120 0 0
expect-rotation #Canvas 60 180 180
expect-rotation #Canvas -240 360 -360
)");
  EXPECT_TRUE(same.passed) << same.failure;
  EXPECT_EQ(same.expectations, 3);
  // Accepting equivalent angles must not make the check loose: a roll of 0.01 degrees already
  // fails. The message shows the angles read back, so "got" can look unlike what was set.
  const ScenarioResult off = game.run("expect-rotation #Canvas 120 0 0.01");
  EXPECT_EQ(off.failure, "menu.scn:1: expected #Canvas rotation 120 0 0.01, got 60 180 180");
}

// Goes through runScenario, which reads the script from a file, writes the outcome to a stream and
// returns the exit code. The scripts are stored in the game's data folder, so they are deleted
// along with it.
TEST(ScenarioDriver, PrintsTheOutcomeAsItsLastLineAndExitsWithIt) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  const fs::path passing = game.dataDir() / "passing.scn";
  const fs::path failing = game.dataDir() / "failing.scn";
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before runScenario opens the file.
  std::ofstream(passing) << "frames 1\nexpect-scene 0\nexpect-text #Title \"Talon\"\n";
  std::ofstream(failing) << "expect-scene 0\nexpect-scene 1\nexpect-scene 0\n";

  std::ostringstream out;
  EXPECT_EQ(runScenario(game.app(), passing, out), 0);
  EXPECT_EQ(out.str(), "scenario passed: 2 expectations\n");

  // Emptied between runs so that each comparison sees the output of one run only.
  out.str("");
  EXPECT_EQ(runScenario(game.app(), failing, out), 1);
  EXPECT_EQ(out.str(), failing.string() + ":2: expected scene 1, got scene 0\nscenario failed\n");

  out.str("");
  // An unreadable file ends like a failed script, with exit code 1 and the same last line, so a
  // caller needs no separate case for it.
  EXPECT_EQ(runScenario(game.app(), game.dataDir() / "missing.scn", out), 1);
  EXPECT_THAT(out.str(), HasSubstr("missing.scn: cannot be read\nscenario failed\n"));
}

// A command added to the table runs by its name, its argument count checked as the built-in
// ones are; a name the driver already has keeps the driver's row.
TEST(ScenarioDriver, AddedCommandsJoinTheTableBehindTheBuiltInOnes) {
  Game game;
  ASSERT_TRUE(game.started()) << game.startError();
  int ticks = 0;
  // Added commands belong to the driver object, so this test keeps one of its own; Game::run would
  // make a new driver without them. The callbacks capture ticks by reference, so it is declared
  // before the driver and outlives it.
  ScenarioDriver driver(game.app());
  // A row gives the name, the fewest and most arguments, the usage text and the callback. The
  // tokens include the command itself as t[0], so a size of 2 means one argument was given.
  driver.addCommands({
      {"tick", 0, 1, "usage: tick [N]",
       [&](const std::vector<ScenarioToken>& t, ScenarioContext&) { ticks += t.size() == 2 ? std::stoi(t[1].text) : 1; }},
      {"expect-scene", 1, 1, "", [&](const std::vector<ScenarioToken>&, ScenarioContext&) { ticks = -100; }},
  });
  const ScenarioResult ran = driver.run("tick\ntick 3\nexpect-scene 0\n", "added.scn");
  EXPECT_TRUE(ran.passed) << ran.failure;
  // "tick" adds 1 and "tick 3" adds 3. Had the added expect-scene row run, the value would be
  // -100; the expectation counted below shows that the driver's own row ran instead.
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(ran.expectations, 1);
  // Two arguments exceed the row's maximum of 1, and its usage text takes the place of the "takes
  // 1 argument" wording. The same driver runs again, so added commands last beyond one run.
  EXPECT_EQ(driver.run("tick 1 2", "added.scn").failure, "added.scn:1: usage: tick [N]");
}

// A service's row under a name the driver already has would never run.
TEST(ScenarioDriver, TheServicesCommandsShadowNoneOfTheDriversOwn) {
  // Compares every pair of names without starting a game. EXPECT rather than ASSERT lets one run
  // list all clashes.
  for (const ScenarioCommand& service : servicesScenarioCommands())
    for (const ScenarioCommand& own : builtInScenarioCommands()) EXPECT_NE(service.name, own.name);
}

}  // namespace
}  // namespace app
