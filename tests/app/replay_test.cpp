// Recordings of the game on its own content: a scripted run plays back matched, an input
// changed in the file is caught at the check after it with the object and field it moved, the
// recorded settings are in place before the first scene, and damaged files are refused with
// their place.

#include "app/replay.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_test_support.hpp"
#include "app/scenario.hpp"
#include "app/services_setup.hpp"
#include "app/timedemo.hpp"
#include "engine/core/log.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using testing::repoRoot;

/// A folder of the test's own for data folders and recordings.
class ReplayTest : public ::testing::Test {
 protected:
  // The process number keeps parallel runs apart and the counter keeps the tests of one process
  // apart. What an earlier process with the same number left behind is removed first, and the log
  // history is cleared so that a test starts without the messages of the one before.
  ReplayTest() {
    static int serial = 0;
    dir_ = fs::temp_directory_path() / ("talon-replay-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::log::clearHistory();
  }
  ~ReplayTest() override {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// Runs `script` as `talon --script` does on the game started with `arguments` (and the
  /// repository's content, a data folder of its own, seed 11), recording to `recording()`.
  void record(const std::string& script, std::vector<std::string> arguments, bool freshData = true) {
    // The driver below runs the text itself; the file gives --script a real path to name.
    const fs::path scriptFile = write("recorded.scn", script);
    arguments.insert(arguments.end(), {"--headless", "--seed", "11", "--content", (repoRoot() / "content").string(),
                                       "--data-dir", (dir_ / "played").string(), "--record", recording().string(),
                                       "--script", scriptFile.string()});
    // Without this option the run starts from the store already in the played folder, which is how
    // a test supplies settings of its own.
    if (freshData) arguments.push_back("--fresh-data");
    // argv points into the strings of arguments, so that vector must be complete by now: a later
    // push_back could move them.
    std::vector<const char*> argv = {"talon"};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    Options options;
    std::string error;
    // A failed ASSERT returns from this helper alone, and the calling test goes on to its next
    // statement.
    ASSERT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
    // The app lives until this function returns, so tests read the recording after the game that
    // wrote it is gone.
    GameApp app(options);
    ASSERT_TRUE(app.start(error)) << error;
    ScenarioDriver driver(app);
    driver.addCommands(servicesScenarioCommands());
    const ScenarioResult result = driver.run(script, "recorded.scn");
    ASSERT_TRUE(result.passed) << result.failure;
  }

  /// Plays `file` back as `talon --replay` does; returns its exit code, with what it printed.
  int replay(const fs::path& file, std::string& printed) {
    // Seed, level and the other choices of the run are left at their defaults here, because they
    // have to come from the recording. The data folder differs from the one record uses, so
    // nothing the recorded run stored can help the playback.
    Options options;
    options.replay = file;
    options.content = repoRoot() / "content";
    options.dataDir = dir_ / "replayed";
    std::ostringstream out, err;
    const int code = runReplay(options, out, err);
    // Joins normal output and errors, in that order, so a test can compare one string whichever
    // stream was used.
    printed = out.str() + err.str();
    return code;
  }

  std::string recordedText() {
    std::string text, error;
    EXPECT_TRUE(engine::scene_io::readFile(recording(), text, error)) << error;
    return text;
  }
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path file = dir_ / name;
    // Binary mode keeps the bytes as given, with no translation of line ends. The temporary stream
    // closes at the end of the statement, so the file is complete before its path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  fs::path recording() const { return dir_ / "run.rec"; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

// A mission played with the movement keys, sprint and crouch, the HUD's pause button, a pause and
// a resume, and a shot: every kind of record a scripted run makes.
const char* const kMissionRun =
    "input Vertical 1\n"
    "press Sprint\n"
    "frames 40\n"
    "release Sprint\n"
    "input Horizontal -1\n"
    "press Crouch\n"
    "frames 30\n"
    "click #PauseButton\n"
    "seconds 0.5\n"
    "click /HUDCanvas/PausePanel/Box/ResumeButton\n"
    "input Vertical 0\n"
    "press Fire\n"
    "frames 20\n"
    "release Fire\n"
    "frames 35\n";

TEST_F(ReplayTest, AScriptedMissionRunPlaysBackMatched) {
  record(kMissionRun, {"--level", "1"});
  const std::string text = recordedText();
  // The two kinds of input are stored differently: a click is kept as the script's command, a
  // press as a button change on the line of the frame that saw it.
  EXPECT_THAT(text, HasSubstr("command \"click #PauseButton\""));
  EXPECT_THAT(text, HasSubstr(" b \"Sprint\" 1"));
  std::string printed;
  EXPECT_EQ(replay(recording(), printed), 0) << printed;
  // The script's frames add up to this: 40 + 30, then 30 for half a second at 60 frames a second,
  // then 20 + 35, which makes 155. Clicks and presses take no frame of their own.
  EXPECT_EQ(printed, "replay matched: 155 frames\n");
}

TEST_F(ReplayTest, AScriptedRunPlaysBackWithTheServicesAsTheScenarioStartedThem) {
  // A scenario starts the services online and filling whatever the file says; so must its replay.
  std::string services, script, error;
  ASSERT_TRUE(engine::scene_io::readFile(repoRoot() / "content" / "config" / "services.json", services, error)) << error;
  // Must match the text in services.json to the letter. The ASSERT below stops the test when it
  // does not, because replace throws when given npos as its position.
  const std::string online = "\"network\": \"local-network\"";
  ASSERT_NE(services.find(online), std::string::npos);
  services.replace(services.find(online), online.size(), "\"network\": \"none\"");
  const fs::path offline = write("offline.json", services);
  ASSERT_TRUE(engine::scene_io::readFile(repoRoot() / "tests" / "scenarios" / "level_win.scn", script, error)) << error;
  // The run is recorded with a file that says there is no network, so the playback matches only if
  // it brings the services up the way the scenario driver did.
  record(script, {"--services", offline.string()});
  std::string printed;
  EXPECT_EQ(replay(recording(), printed), 0) << printed;
  // Just the beginning is compared, as the number of frames depends on the scenario file.
  EXPECT_THAT(printed, StartsWith("replay matched:"));
}

TEST_F(ReplayTest, PointerPressesBetweenFramesPlayBackOnTheUi) {
  // As a window delivers them: the mouse presses and lifts on the menu's PLAY between frames.
  {
    // Named strings, because argv keeps pointers to their characters until the options are parsed.
    const std::string file = recording().string(), data = (dir() / "played").string(),
                      content = (repoRoot() / "content").string();
    const char* argv[] = {"talon", "--headless", "--seed", "3", "--fresh-data", "--content", content.c_str(),
                          "--data-dir", data.c_str(), "--record", file.c_str()};
    Options options;
    std::string error;
    ASSERT_TRUE(parseOptions(static_cast<int>(std::size(argv)), argv, options, error)) << error;
    GameApp app(options);
    ASSERT_TRUE(app.start(error)) << error;
    app.runFrames(10);
    const engine::Vec2 play{640.0f, 390.0f};  // from the bottom-left corner of the 1280 x 800 screen
    // The pointer is moved over the button first, then pressed. One frame runs before it is
    // lifted, so the interface meets the press and the release in different frames.
    app.devices().pointerMove(engine::input::kMousePointer, play);
    app.devices().pointerDown(engine::input::kMousePointer, play);
    app.runFrame();
    app.devices().pointerUp(engine::input::kMousePointer, play);
    app.runFrames(60);
  }
  const std::string text = recordedText();
  ASSERT_THAT(text, HasSubstr("pointer down -9223372036854775808 0 640 390\n"));
  std::string printed;
  EXPECT_EQ(replay(recording(), printed), 0) << printed;
  // 10 frames before the press, 1 with the button held and 60 after the release make 71.
  EXPECT_EQ(printed, "replay matched: 71 frames\n");

  // The same presses beside the button click nothing, and the menu stays as it was.
  std::string missed = text;
  // Moves the pointer in each line that ends at the button's point. Old and new text are both 9
  // characters long, and the new one no longer matches the search, so the loop ends.
  for (size_t at; (at = missed.find(" 640 390\n")) != std::string::npos;) missed.replace(at, 9, " 100 390\n");
  EXPECT_EQ(replay(write("missed.rec", missed), printed), 1);
  // The press falls after frame 10, so the check at frame 60 is the first that can see the menu
  // did not change.
  EXPECT_THAT(printed, StartsWith("replay differs at frame 60: object \"/Canvas/"));
}

TEST_F(ReplayTest, AnInputChangedInTheFileIsReportedAtTheCheckAfterItWithTheObjectAndField) {
  // The bot's mission demo (tools/demos/make_demos.sh), edited.
  std::string text, error;
  ASSERT_TRUE(engine::scene_io::readFile(repoRoot() / "content" / "demos" / "mission.rec", text, error)) << error;
  Replay demo;
  ASSERT_TRUE(parseReplay(text, "mission.rec", demo, error)) << error;
  const int last = demo.frames;
  // Keeps the cases apart: with a check every 60 frames the demo must be longer than 130, which
  // puts last - 5 beyond the check at 120.
  ASSERT_GT(last, 2 * kReplayCheckFrames + 10);
  struct Case {
    int frame;        // the frame whose input changes
    int reportedAt;   // the check that sees it
  };
  // Checks come after every 60th frame, and after the last one.
  const Case cases[] = {{5, 60}, {60, 60}, {61, 120}, {last - 5, last}};
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.frame));
    // The player side-steps on that one frame: a full step right, then back to what the bot
    // had him do.
    std::istringstream lines(text);
    // held is the axis value in force in the unedited recording, 0 until a line sets it. Frame
    // lines carry changes and not full states, so it has to be followed from the start of the
    // file.
    std::string line, changed, held = "0";
    int frames = 0;
    const std::string axis = " a \"Horizontal\" ";
    while (std::getline(lines, line)) {
      if (line.rfind("frame ", 0) == 0) {
        ++frames;
        const size_t at = line.find(axis);
        // The value runs to the next space or to the end of the line. In a line ending in: a
        // "Horizontal" -1 b "Fire" 1, the value found is -1.
        const size_t end = at == std::string::npos ? at : line.find(' ', at + axis.size());
        const bool sets = at != std::string::npos;
        // Updated on the edited frame too, before the line is changed, so that held has the bot's
        // own value for the frame after.
        if (sets) held = line.substr(at + axis.size(), end == std::string::npos ? std::string::npos : end - at - axis.size());
        if (frames == c.frame) {
          // Takes out the frame's own setting, from the space before its kind up to the space
          // after its value, so the line does not set the axis twice.
          if (sets) line.erase(at, end == std::string::npos ? std::string::npos : end - at);
          line += axis + "1";
        } else if (frames == c.frame + 1 && !sets) {
          // Without this the full step would last until the next recorded change. A frame that
          // sets the axis itself needs no help and is left as it is.
          line += axis + held;
        }
      }
      changed += line + "\n";
    }
    std::string printed;
    EXPECT_EQ(replay(write("changed.rec", changed), printed), 1);
    // The change must show at the first check that follows it, neither earlier nor later, and on
    // the player before other objects.
    EXPECT_THAT(printed, StartsWith("replay differs at frame " + std::to_string(c.reportedAt) + ": object \"/Player\""));
    EXPECT_THAT(printed, HasSubstr("field position"));
  }
}

// Splits `text` into lines and puts them back together.
std::vector<std::string> linesOf(const std::string& text) {
  // The line ends are dropped, and a final newline gives no extra empty line, so joined restores a
  // text that ends in a newline exactly.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST_F(ReplayTest, ACheckThatDiffersNamesWhatDiffersInTheObject) {
  // Sixty frames are just enough to reach the first regular check.
  record("frames 60\n", {"--scene", "npc-range"});
  // The recording up to its first check, which lists every object, and its end.
  std::vector<std::string> lines;
  size_t check = 0, player = 0;
  for (const std::string& line : linesOf(recordedText())) {
    // Tested before check is set below, so the check of frame 60 is copied and the next check line
    // ends the copy.
    if (line.rfind("check ", 0) == 0 && check) break;
    if (line.rfind("check 60 ", 0) == 0) check = lines.size();
    // The quotes around the path keep children such as "/Player/Hand" from matching, and the
    // search begins only once the check has been found.
    if (check && !player && line.find(" \"/Player\" ") != std::string::npos) player = lines.size();
    lines.push_back(line);
  }
  // Closes the shortened recording, since the copy stops before the original end line when a
  // second check follows.
  lines.push_back("end 60");
  ASSERT_TRUE(check && player);
  std::string printed;
  // The shortened file must play back matched before it is edited, or the differences below would
  // prove nothing about the edits.
  ASSERT_EQ(replay(write("unedited.rec", joined(lines)), printed), 0) << printed;
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&, size_t check, size_t player)> edit;
    const char* message;  // after "replay differs at frame 60: "
  };
  // The object line: "object ID HASH "/Player" SLOT...", slots from the sixth word on.
  auto words = [](const std::string& line) {
    // Splits at white space, so a path with a space in it would become several words and shift the
    // positions used below. "/Player" is one word.
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  };
  auto unwords = [](const std::vector<std::string>& w) {
    std::string line;
    for (const std::string& x : w) line += (line.empty() ? "" : " ") + x;
    return line;
  };
  // Changes the last hex digit and keeps the length: 7a3f becomes 7a30, and 7a30 becomes 7a31. The
  // result differs from the old value whatever that digit was.
  auto bump = [](std::string& hex) { hex.back() = hex.back() == '0' ? '1' : '0'; };
  const Case cases[] = {
      {"the position slot",
       [&](auto& l, size_t, size_t p) {
         // The words before the slots are object, the number, the hash and the path, so w[2] is
         // the object's hash and w[6] the third slot. Both are altered, since a field that really
         // differed would show in both.
         auto w = words(l[p]);
         bump(w[6]);
         bump(w[2]);
         l[p] = unwords(w);
       },
       "field position"},
      {"a slot fewer",
       [&](auto& l, size_t, size_t p) {
         auto w = words(l[p]);
         // The recording now lists one slot fewer than the running object has, and no single field
         // can be named for that.
         w.pop_back();
         bump(w[2]);
         l[p] = unwords(w);
       },
       "(its components differ from the recording's)"},
      {"a slot more",
       [&](auto& l, size_t, size_t p) {
         // The reverse case: the extra slot stands for something that was there when the run was
         // recorded.
         l[p] += " 0000";
         auto w = words(l[p]);
         bump(w[2]);
         l[p] = unwords(w);
       },
       "a component the recording has and the replay lacks"},
      {"only the object's hash",
       [&](auto& l, size_t, size_t p) {
         // The slots still agree while the object's hash does not, which is what a collision
         // between the short slot hashes would look like. The report can then name the object but
         // not the field.
         auto w = words(l[p]);
         bump(w[2]);
         l[p] = unwords(w);
       },
       "a field whose short hashes match"},
      {"the object left out",
       [&](auto& l, size_t c, size_t p) {
         // w[3] of a check line is its object count. It has to follow the removed line, or the
         // file would be refused as damaged before anything was played.
         auto w = words(l[c]);
         w[3] = std::to_string(std::stoi(w[3]) - 1);
         l[c] = unwords(w);
         // The object's line comes after the check's, so removing it leaves the position in check
         // valid for the edit after this one.
         l.erase(l.begin() + static_cast<std::ptrdiff_t>(p));
       },
       "was not in the recording"},
      {"an object the replay lacks",
       [&](auto& l, size_t c, size_t p) {
         // The count goes up by one for the added line, for the same reason as above.
         auto w = words(l[c]);
         w[3] = std::to_string(std::stoi(w[3]) + 1);
         l[c] = unwords(w);
         // The number must be one that no object in the scene has, or the line would describe that
         // object and not a missing one.
         l.insert(l.begin() + static_cast<std::ptrdiff_t>(p), "object 999999 00000000 \"/Ghost\" 0000");
       },
       "object \"/Ghost\" (number 999999) is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case edits a fresh copy, so the changes do not add up from one case to the next.
    std::vector<std::string> edited = lines;
    c.edit(edited, check, player);
    // The check's own hash no longer fits what it lists.
    auto w = words(edited[check]);
    bump(w[2]);
    edited[check] = unwords(w);
    std::string printed;
    EXPECT_EQ(replay(write("edited.rec", joined(edited)), printed), 1);
    EXPECT_THAT(printed, StartsWith("replay differs at frame 60: object \""));
    EXPECT_THAT(printed, HasSubstr(c.message));
    // The ghost is reported under its own path; in the other cases the report has to name the
    // player.
    if (std::string(c.message).find("Ghost") == std::string::npos) {
      EXPECT_THAT(printed, HasSubstr("\"/Player\""));
    }
  }
}

TEST_F(ReplayTest, TheRecordedSettingsAreInPlaceBeforeTheFirstScene) {
  {
    // The player's store when the run was recorded: level 2 chosen, and other values of each kind.
    auto store = engine::SettingsStore::open(dir() / "played" / "settings.db");
    store->setInt("Level", 2);
    // The key has quotes in it, and the next entry has a newline in its key and a zero byte and a
    // non-ASCII byte in its value, so they pass through the file only if it escapes them. The
    // length 4 is given because the zero byte would otherwise end the string.
    store->setFloat("Probe \"float\"", 0.1f);
    store->setString("Probe\nstring", std::string("a\0b\xff", 4));
  }
  // Recorded without --fresh-data, so the store filled above is the one the game starts from, and
  // no --level is given that could hide the stored one.
  record("frames 70\n", {"--scene", "game"}, false);
  {
    // Another store where it is played back: the game scene would show level 5 from it.
    auto store = engine::SettingsStore::open(dir() / "replayed" / "settings.db");
    // A playback that used this store would start another level, and Stale would survive one that
    // merely wrote the recorded settings over it.
    store->setInt("Level", 5);
    store->setInt("Stale", 1);
  }
  std::string printed;
  EXPECT_EQ(replay(recording(), printed), 0) << printed;

  // The playback above shows only that the run matched. This one is taken a step at a time, so
  // that the store can be read right after the start.
  Replay replayed;
  std::string error;
  ASSERT_TRUE(readReplay(recording(), replayed, error)) << error;
  Options options;
  ASSERT_TRUE(replayOptions(replayed, Options{}, options, error)) << error;
  options.dataDir = dir() / "replayed";
  GameApp app(options);
  // The player starts the game here in place of app.start, which gives it the chance to put the
  // recorded settings in first.
  ReplayPlayer player(app, replayed);
  ASSERT_TRUE(player.start(error)) << error;
  engine::SettingsStore& store = app.engine().settings();
  // The recorded settings replace the store's content and are not merged into it.
  EXPECT_FALSE(store.hasKey("Stale"));
  // Compared exactly: the float's text in the file must read back to the same bits.
  EXPECT_EQ(store.getFloat("Probe \"float\""), 0.1f);
  EXPECT_EQ(store.getString("Probe\nstring"), std::string("a\0b\xff", 4));
  EXPECT_EQ(store.getInt("Level"), 2);
}

// The start of a sound recording, to build damaged ones from.
const std::string kHeader = "talon-replay 1\nseed 5\noption \"--level\"\noption \"1\"\nbegin\n";

TEST(ReplayFile, ADamagedFileIsRefusedWithItsLineAndProblem) {
  // text is a std::string and not a pointer, so that a row can hold a zero byte.
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // after "bad.rec:"
  };
  const Case cases[] = {
      {"garbage", "\x7f" "ELF\x02\x01", "1: not a Talon recording (it starts with \"talon-replay\")"},
      {"empty", "", "1: not a Talon recording (it starts with \"talon-replay\")"},
      {"another version", "talon-replay 2\nseed 5\nbegin\nend 0\n", "1: format version 2 is not the one this talon reads (1)"},
      {"no version", "talon-replay\n", "1: the first line needs a format version"},
      {"cut in the header", "talon-replay 1\nseed 5\n", "2: the recording ends in its header (cut short?)"},
      {"no seed", "talon-replay 1\nbegin\nend 0\n", "2: the header has no seed line"},
      {"cut after frames", kHeader + "frame 100\nframe 100\n", "7: frame 2: the recording stops after frame 2 without its end line (cut short?)"},
      {"cut inside a check", kHeader + "frame 100\ncheck 1 00000000000000ab 1\nobject 4 0000abcd \"/A\" 0001\n",
       "8: frame 1: the recording stops after frame 1 without its end line (cut short?)"},
      {"a bad step", kHeader + "frame 100\nframe 1e5\nend 2\n",
       "7: frame 2: a frame's step needs a whole number of nanoseconds from 0 to 1000000000, got \"1e5\""},
      {"a step beyond a second", kHeader + "frame 9223372036854775807\nend 1\n",
       "6: frame 1: a frame's step needs a whole number of nanoseconds from 0 to 1000000000, got \"9223372036854775807\""},
      {"a negative step", kHeader + "frame -1\nend 1\n",
       "6: frame 1: a frame's step needs a whole number of nanoseconds from 0 to 1000000000, got \"-1\""},
      {"a bad button", kHeader + "frame 100 b \"Fire\" 2\nend 1\n", "6: frame 1: button \"Fire\" needs 0 or 1, got \"2\""},
      {"an unquoted name", kHeader + "frame 100 a Horizontal 1\nend 1\n", "6: frame 1: an input's name needs a quoted string"},
      {"half an input change", kHeader + "frame 100 a \"Horizontal\"\nend 1\n", "6: frame 1: an input change needs a kind, a name and a value"},
      {"an unknown line", kHeader + "frame 100\nwarp 3\nend 1\n", "7: frame 2: unknown line \"warp\""},
      {"an unclosed string", kHeader + "command \"click\nend 0\n", "6: frame 1: a string is not closed"},
      {"a command that runs frames", kHeader + "command \"frames 100000\"\nend 0\n",
       "6: frame 1: \"frames 100000\" is not a command a recording holds"},
      {"two commands in one", kHeader + "command \"click #A\\nclick #B\"\nend 0\n",
       "6: frame 1: \"click #A\nclick #B\" is not a command a recording holds"},
      {"a bad escape", kHeader + "command \"a\\qb\"\nend 0\n", "6: frame 1: unknown escape \\q"},
      {"a check of another frame", kHeader + "frame 100\ncheck 5 00000000000000ab 0\nend 1\n", "7: frame 1: a check of frame 5 follows frame 1"},
      {"a check that miscounts", kHeader + "frame 100\ncheck 1 00000000000000ab 2\nobject 4 0000abcd \"/A\" 0001\nend 1\n",
       "9: frame 1: the check of frame 1 counts 2 objects, its lines leave 1"},
      {"an object outside a check", kHeader + "object 4 0000abcd \"/A\" 0001\nend 0\n", "6: frame 1: object outside a check"},
      {"an object gone twice", kHeader + "frame 1\ncheck 1 ab 0\ngone 4\nend 1\n", "8: frame 1: gone names object 4, which no check holds"},
      {"a wrong end count", kHeader + "frame 100\nend 3\n", "7: frame 1: the end line counts 3 frames, the recording holds 1"},
      {"text after the end", kHeader + "end 0\nframe 100\n", "7: frame 1: a line after the end line"},
      {"a zero byte", kHeader + std::string("frame 1\0\n", 9) + "end 1\n", "6: frame 1: a zero byte in the line"},
      {"a bad setting", "talon-replay 1\nseed 5\nsetting int \"Level\" high\nbegin\nend 0\n", "3: setting \"Level\" needs a whole number"},
      {"a setting of no number", "talon-replay 1\nseed 5\nsetting float \"Volume\" nan\nbegin\nend 0\n",
       "3: setting \"Volume\" needs a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay replay;
    std::string error;
    EXPECT_FALSE(parseReplay(c.text, "bad.rec", replay, error));
    // The whole message is compared, so changing its wording or its way of counting lines means
    // changing the table.
    EXPECT_EQ(error, std::string("bad.rec:") + c.message);
  }
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
  Replay replay;
  // The largest 64-bit value, which would be lost if the seed passed through a signed or floating
  // type.
  replay.seed = 18446744073709551615ull;
  replay.options = {"--level", "3", "a \"quoted\" word\n\x01\xfe"};
  // The floats include one with no exact binary form and the lowest finite value. The last key
  // contains a zero byte and its text the characters that need escaping, with the length 3 given
  // for the same reason as in the settings test.
  replay.settings = {{"Level", engine::SettingsStore::ValueKind::Int, -7, 0.0f, ""},
                     {"Volume", engine::SettingsStore::ValueKind::Float, 0, 0.1f, ""},
                     {"Big", engine::SettingsStore::ValueKind::Float, 0, -3.4028235e38f, ""},
                     {std::string("k\0y", 3), engine::SettingsStore::ValueKind::String, 0, 0.0f, "\\\"\t\r"}};
  auto add = [&](ReplayRecord r) { replay.records.push_back(std::move(r)); };
  ReplayRecord screen;
  screen.kind = ReplayRecord::Kind::Screen;
  screen.screen = {1280.0f, 800.5f};
  add(screen);
  ReplayRecord pointer;
  pointer.kind = ReplayRecord::Kind::Pointer;
  pointer.pointer = {engine::input::PointerEvent::Action::Down, engine::input::kMousePointer, {0.1f, -1.0e9f}};
  add(pointer);
  ReplayRecord command;
  command.kind = ReplayRecord::Kind::Command;
  command.command = "click \"#Play\"";
  add(command);
  // Fire is held in frames 1 and 3 but not in 2, and Horizontal is set in frame 1 alone, so
  // writing changes has to include releases and the return to rest. The steps are 16666668,
  // 16666669 and 16666670 ns, which shows up any rounding.
  for (int i = 1; i <= 3; ++i) {
    ReplayRecord frame;
    frame.kind = ReplayRecord::Kind::Frame;
    frame.stepNs = 16666667 + i;
    frame.frame = i;
    if (i != 2) frame.input.buttons["Fire"] = true;
    frame.input.axes["Mouse X"] = 0.1f * static_cast<float>(i);
    if (i == 1) frame.input.axes["Horizontal"] = -1.0f;
    add(frame);
  }
  // Set by hand to agree with the three records above, because the end line's count is checked
  // against the frames when the file is read.
  replay.frames = 3;
  ReplayRecord check;
  check.kind = ReplayRecord::Kind::Check;
  check.frame = 3;
  check.hash = 0xfedcba9876543210ull;
  check.objectCount = 1;
  // One object, number 42, with its hash, three slots and path. The slots include the smallest and
  // the largest 16-bit value, and the path has quotes that must be escaped.
  check.changed = {{{42, 0xdeadbeef, {0x0000, 0xffff, 0x1234}}, "/Canvas/\"Play\""}};
  add(check);

  std::ostringstream written;
  writeReplay(replay, written);
  Replay read;
  std::string error;
  ASSERT_TRUE(parseReplay(written.str(), "written.rec", read, error)) << error << "\n" << written.str();
  EXPECT_EQ(read.seed, replay.seed);
  EXPECT_EQ(read.options, replay.options);
  // An ASSERT, because the loop below indexes both lists by the same number.
  ASSERT_EQ(read.settings.size(), replay.settings.size());
  for (size_t i = 0; i < read.settings.size(); ++i) {
    EXPECT_EQ(read.settings[i].key, replay.settings[i].key);
    EXPECT_EQ(read.settings[i].kind, replay.settings[i].kind);
    EXPECT_EQ(read.settings[i].intValue, replay.settings[i].intValue);
    EXPECT_EQ(read.settings[i].floatValue, replay.settings[i].floatValue);
    EXPECT_EQ(read.settings[i].text, replay.settings[i].text);
  }
  ASSERT_EQ(read.records.size(), replay.records.size());
  EXPECT_EQ(read.records[0].screen, replay.records[0].screen);
  EXPECT_EQ(read.records[1].pointer.point, replay.records[1].pointer.point);
  EXPECT_EQ(read.records[1].pointer.pointer, engine::input::kMousePointer);
  EXPECT_EQ(read.records[2].command, replay.records[2].command);
  // The records were added as screen, pointer, command, three frames and a check, so the frames
  // are at 3 to 5 and i - 2 gives the frame's number.
  for (size_t i = 3; i < 6; ++i) {
    EXPECT_EQ(read.records[i].stepNs, replay.records[i].stepNs);
    EXPECT_EQ(read.records[i].input, replay.records[i].input) << "frame " << i - 2;
  }
  EXPECT_EQ(read.records[6].hash, check.hash);
  ASSERT_EQ(read.records[6].changed.size(), 1u);
  EXPECT_EQ(read.records[6].changed[0].digest.slots, check.changed[0].digest.slots);
  EXPECT_EQ(read.records[6].changed[0].digest.hash, check.changed[0].digest.hash);
  EXPECT_EQ(read.records[6].changed[0].path, check.changed[0].path);
}

// Totals are in seconds and single times in milliseconds: 4, 1, 3 and 2 ms make 0.01 s, so 4
// frames give 400 a second. With an even count the median is the mean of the two middle values,
// here 2.5.
TEST(Timedemo, FrameTimesGiveTheMeanRateMedianNinetyNinthPercentileAndWorst) {
  struct Case {
    std::vector<double> ms;
    double totalSeconds, meanFps, medianMs, p99Ms, meanMs, worstMs;
  };
  std::vector<double> hundred;
  // Filled from 100 down to 1, so the median and the percentile come out right only if the times
  // are put in order first.
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  std::vector<double> twoHundred = hundred;
  for (int i = 0; i < 100; ++i) twoHundred.push_back(1.0);
  // The percentile is a value from the list, at rank 0.99 times the count, rounded up: the 99th of
  // 100 is 99. In the longer list 101 ones come first, so the 198th of 200 is 98, and both middle
  // values are 1. An empty list gives zeros instead of a division by zero.
  const Case cases[] = {
      {{}, 0, 0, 0, 0, 0, 0},
      {{10}, 0.01, 100, 10, 10, 10, 10},
      {{4, 1, 3, 2}, 0.01, 400, 2.5, 4, 2.5, 4},
      {hundred, 5.05, 100.0 * 1000.0 / 5050.0, 50.5, 99, 50.5, 100},
      {twoHundred, 5.15, 200.0 * 1000.0 / 5150.0, 1.0, 98, 25.75, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms.size());
    const FrameTimes t = summarizeFrameTimes(c.ms);
    EXPECT_EQ(t.frames, static_cast<int>(c.ms.size()));
    EXPECT_DOUBLE_EQ(t.totalSeconds, c.totalSeconds);
    EXPECT_DOUBLE_EQ(t.meanFps, c.meanFps);
    EXPECT_DOUBLE_EQ(t.medianMs, c.medianMs);
    EXPECT_DOUBLE_EQ(t.p99Ms, c.p99Ms);
    EXPECT_DOUBLE_EQ(t.meanMs, c.meanMs);
    EXPECT_DOUBLE_EQ(t.worstMs, c.worstMs);
  }
}

}  // namespace
}  // namespace app
