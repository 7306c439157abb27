// The talon command line.

#include "app/options.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace app {
namespace {

using ::testing::HasSubstr;

// Calls the parser the way main would: the program's name goes in as argument 0, on a copy of the
// caller's list. The array has no terminating null pointer, so the count passed is its only end.
bool parse(std::vector<const char*> args, Options& out, std::string& error) {
  args.insert(args.begin(), "talon");
  return parseOptions(static_cast<int>(args.size()), args.data(), out, error);
}

// One accepted command line. expect edits a default Options, so a row states just the fields that
// move away from their defaults.
struct GoodLine {
  std::vector<const char*> args;
  std::function<void(Options&)> expect;  // turns the defaults into what the line asks for
};

// Compares the parsed options field by field with the defaults as changed by the row, so an option
// that also moved another compared field fails here. A field missing from the comparisons below
// goes unchecked, so a new option needs its line there as well as a row.
TEST(Options, AGoodCommandLineSetsExactlyWhatItNames) {
  // Several rows sit on a limit: 0 for frames, seconds and seed, 1 for the step, and 2^64 - 1 for
  // the seed. With a step of 1/60 s, 35791394 seconds make 2147483640 frames, just under the
  // 2147483647 a run may have. An option given twice keeps its last value, so 3 and then 5 gives 5
  // frames.
  const std::vector<GoodLine> lines = {
      {{}, [](Options&) {}},
      {{"--headless"}, [](Options& o) { o.headless = true; }},
      {{"--help"}, [](Options& o) { o.help = true; }},
      {{"-h"}, [](Options& o) { o.help = true; }},
      {{"--fresh-data"}, [](Options& o) { o.freshData = true; }},
      {{"--verbose"}, [](Options& o) { o.verbose = true; }},
      {{"--overlay"}, [](Options& o) { o.debugOverlay = true; }},
      {{"--panel"}, [](Options& o) { o.debugPanel = true; }},
      {{"--frames", "0"}, [](Options& o) { o.frames = 0; }},
      {{"--frames", "240"}, [](Options& o) { o.frames = 240; }},
      {{"--seconds", "2.5"}, [](Options& o) { o.seconds = 2.5f; }},
      {{"--seconds", "0"}, [](Options& o) { o.seconds = 0.0f; }},
      {{"--seconds", "35791394"}, [](Options& o) { o.seconds = 35791394.0f; }},  // just under the frames a run counts
      {{"--step", "0.02"}, [](Options& o) { o.step = 0.02f; }},
      {{"--step", "1"}, [](Options& o) { o.step = 1.0f; }},
      {{"--seed", "0"}, [](Options& o) { o.seed = 0; }},
      {{"--seed", "18446744073709551615"}, [](Options& o) { o.seed = 18446744073709551615ull; }},
      {{"--data-dir", "/tmp/talon data"}, [](Options& o) { o.dataDir = "/tmp/talon data"; }},
      {{"--script", "tests/scenarios/menu.scn"}, [](Options& o) { o.script = "tests/scenarios/menu.scn"; }},
      {{"--content", "../content"}, [](Options& o) { o.content = "../content"; }},
      {{"--frames", "3", "--frames", "5"}, [](Options& o) { o.frames = 5; }},
      {{"--headless", "--content", "c", "--data-dir", "d", "--fresh-data", "--script", "s.scn", "--seed", "42",
        "--step", "0.01"},
       [](Options& o) {
         o.headless = true;
         o.content = "c";
         o.dataDir = "d";
         o.freshData = true;
         o.script = "s.scn";
         o.seed = 42;
         o.step = 0.01f;
       }},
  };
  for (const GoodLine& line : lines) {
    std::string shown;
    // The whole line goes into the failure messages, because the rows share the same assertions.
    for (const char* a : line.args) shown += std::string(" ") + a;
    Options want;
    line.expect(want);
    Options got;
    std::string error;
    // A refused line ends the test here, since the fields of got would tell nothing about it.
    ASSERT_TRUE(parse(line.args, got, error)) << shown << ": " << error;
    EXPECT_EQ(got.headless, want.headless) << shown;
    EXPECT_EQ(got.frames, want.frames) << shown;
    EXPECT_EQ(got.seconds, want.seconds) << shown;
    EXPECT_EQ(got.seed, want.seed) << shown;
    EXPECT_EQ(got.dataDir, want.dataDir) << shown;
    EXPECT_EQ(got.script, want.script) << shown;
    EXPECT_EQ(got.content, want.content) << shown;
    EXPECT_EQ(got.freshData, want.freshData) << shown;
    // Allows for rounding in the last few bits of the step, while the seconds above must match
    // exactly.
    EXPECT_FLOAT_EQ(got.step, want.step) << shown;
    EXPECT_EQ(got.help, want.help) << shown;
    EXPECT_EQ(got.verbose, want.verbose) << shown;
    EXPECT_EQ(got.debugOverlay, want.debugOverlay) << shown;
    EXPECT_EQ(got.debugPanel, want.debugPanel) << shown;
  }
}

TEST(Options, TheHelpTextNamesEveryOptionTheParserTakes) {
  // Kept by hand: an option is covered once a row here names it, with a value the parser accepts
  // where it takes one.
  const std::vector<std::vector<const char*>> lines = {
      {"--headless"}, {"--frames", "1"},      {"--seconds", "1"},  {"--seed", "1"},      {"--data-dir", "d"},
      {"--fresh-data"}, {"--script", "s"},    {"--content", "c"},  {"--step", "0.1"},    {"--services", "f"},
      {"--scene", "menu"}, {"--level", "1"},  {"--screenshot", "x.png"}, {"--touch"},   {"--fullscreen"},
      {"--verbose"}, {"--overlay"}, {"--panel"}, {"--help"}, {"--bake-navmesh"}, {"--check-navmesh"},
  };
  const std::string help = usage();
  for (const auto& line : lines) {
    Options got;
    std::string error;
    EXPECT_TRUE(parse(line, got, error)) << line[0] << ": " << error;
    // The two spaces before the name and the one after it tie the match to an entry of the list: a
    // mention after a single space does not count, nor does a longer option that starts with the
    // same letters.
    EXPECT_THAT(help, HasSubstr(std::string("  ") + line[0] + " ")) << line[0];
  }
}

// The index is the scene's place in the build order, so moving or inserting a scene there means
// changing this table with it.
TEST(Options, EachSceneNameStartsInItsSceneOfTheBuildOrder) {
  const struct {
    const char* name;
    int index;
  } scenes[] = {{"menu", 0}, {"game", 1}, {"ad-console", 2}, {"npc-range", 3}};
  for (const auto& scene : scenes) {
    Options got;
    std::string error;
    ASSERT_TRUE(parse({"--scene", scene.name}, got, error)) << scene.name << ": " << error;
    EXPECT_EQ(got.startScene, scene.index) << scene.name;
    EXPECT_THAT(usage(), HasSubstr(scene.name)) << scene.name;
  }
  // Names are matched whole and in their exact case, and an index is no substitute. None of these
  // strings contains npc-range, so finding it in the error shows that the message offers a valid
  // name and does not merely echo the input.
  for (const char* wrong : {"npc_range", "range", "Game", "3", ""}) {
    Options got;
    std::string error;
    EXPECT_FALSE(parse({"--scene", wrong}, got, error)) << wrong;
    EXPECT_THAT(error, HasSubstr("npc-range")) << wrong;
  }
}

// One refused command line. problem is a part of the expected message, so a row may give just its
// beginning.
struct BadLine {
  std::vector<const char*> args;
  const char* problem;
};

TEST(Options, ABadCommandLineIsRefusedSayingWhichOptionAndWhy) {
  // Some numbers lie just past a limit: 18446744073709551616 is 2^64, one more than a seed can be,
  // and 1e39 is above the largest float, about 3.4e38. The frame count is the seconds divided by
  // the step: 300000 / 0.0001 is 3000000000, more than 2147483647. That must fail with --step and
  // --seconds in either order, so the count has to be judged once both are known.
  const std::vector<BadLine> lines = {
      {{"--window"}, "unknown option \"--window\""},
      {{"headless"}, "unknown option \"headless\""},
      {{"--frames=3"}, "unknown option \"--frames=3\""},
      {{"--frames"}, "--frames needs a value"},
      {{"--headless", "--seed"}, "--seed needs a value"},
      {{"--frames", "-1"}, "--frames needs a whole number >= 0, got \"-1\""},
      {{"--frames", "2.5"}, "--frames needs a whole number >= 0, got \"2.5\""},
      {{"--frames", "ten"}, "--frames needs a whole number >= 0, got \"ten\""},
      {{"--frames", ""}, "--frames needs a whole number >= 0, got \"\""},
      {{"--frames", "99999999999"}, "--frames needs a whole number >= 0"},
      {{"--seconds", "-0.5"}, "--seconds needs a number >= 0, got \"-0.5\""},
      {{"--seconds", "nan"}, "--seconds needs a number >= 0"},
      {{"--seconds", "inf"}, "--seconds needs a number >= 0"},
      {{"--seconds", "1e999"}, "--seconds needs a number >= 0"},
      {{"--seconds", "1e39"}, "--seconds needs a number >= 0"},  // beyond float range
      {{"--seconds", "3s"}, "--seconds needs a number >= 0, got \"3s\""},
      // More frames than a run can count, at the default step or at a chosen one in either order.
      {{"--seconds", "40000000"}, "--seconds 40000000 is more frames than a run can take (at most 2147483647)"},
      {{"--seconds", "3e38"}, "--seconds 3e38 is more frames than a run can take"},
      {{"--step", "0.0001", "--seconds", "300000"}, "--seconds 300000 is more frames than a run can take"},
      {{"--seconds", "300000", "--step", "0.0001"}, "--seconds 300000 is more frames than a run can take"},
      {{"--step", "1e-9"}, "--step 1e-9: the plain run's 3 s is more frames than a run can take"},
      {{"--step", "0"}, "--step needs a number in (0, 1], got \"0\""},
      {{"--step", "1.5"}, "--step needs a number in (0, 1]"},
      {{"--step", "-0.01"}, "--step needs a number in (0, 1]"},
      {{"--seed", "-1"}, "--seed needs a whole number >= 0, got \"-1\""},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number >= 0"},
      {{"--seed", "0x10"}, "--seed needs a whole number >= 0"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--script", ""}, "--script needs a file"},
      {{"--content", ""}, "--content needs a folder"},
      {{"--record", ""}, "--record needs a file"},
      {{"--replay"}, "--replay needs a value"},
      {{"--timedemo", ""}, "--timedemo needs a file"},
      {{"--record", "a.rec", "--replay", "b.rec"}, "--record, --replay and --timedemo go one at a time"},
      {{"--replay", "a.rec", "--timedemo", "a.rec"}, "--record, --replay and --timedemo go one at a time"},
      {{"--bake-navmesh", "--check-navmesh"}, "--bake-navmesh and --check-navmesh go alone"},
      {{"--bake-navmesh", "--autoplay", "--level", "3"}, "--bake-navmesh and --check-navmesh go alone"},
      {{"--check-navmesh", "--check-levels"}, "--bake-navmesh and --check-navmesh go alone"},
      {{"--bake-navmesh", "--script", "s.scn"}, "--bake-navmesh and --check-navmesh go alone"},
  };
  for (const BadLine& line : lines) {
    std::string shown;
    for (const char* a : line.args) shown += std::string(" ") + a;
    Options got;
    std::string error;
    EXPECT_FALSE(parse(line.args, got, error)) << shown;
    EXPECT_THAT(error, HasSubstr(line.problem)) << shown;
  }
}

// got.arguments keeps the words in their order, less --record, its value and the program's name
// that parse puts first. A word with a space in it, such as a script's path, stays one entry.
TEST(Options, ARecordingKeepsTheCommandLineWithoutItsOwnOption) {
  struct Case {
    std::vector<const char*> args;
    std::vector<std::string> kept;
    const char* record;
  };
  const Case cases[] = {
      {{"--record", "run.rec"}, {}, "run.rec"},
      {{"--headless", "--record", "run.rec", "--level", "3"}, {"--headless", "--level", "3"}, "run.rec"},
      {{"--seed", "7", "--script", "a b.scn", "--record", "x"}, {"--seed", "7", "--script", "a b.scn"}, "x"},
      // A file named like an option is still the file.
      {{"--record", "--headless", "--frames", "10"}, {"--frames", "10"}, "--headless"},
  };
  for (const Case& c : cases) {
    Options got;
    std::string error;
    ASSERT_TRUE(parse(c.args, got, error)) << error;
    EXPECT_EQ(got.arguments, c.kept);
    EXPECT_EQ(got.record, c.record);
  }
}

}  // namespace
}  // namespace app
