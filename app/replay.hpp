#pragma once
// Recordings of a run, and playing them back.
//
// `talon --record FILE` writes, as text, one record a line:
//
//   talon-replay 1                      the format and its version
//   seed 1234                           the seed of every random draw
//   option "--level"                    the command line, one word a line (without --record)
//   option "3"
//   setting int "Level" 3               the settings store as it was before the first scene
//   setting float "Volume" 0.5          (int, float or string values)
//   setting string "Name" "Ann"
//   begin
//   screen 1280 800                     the UI's screen size, whenever it changes
//   touch-controls                      the on-screen controls were made
//   pointer down DEVICE FINGER X Y      a pointer call (down, move, up; or release-all)
//   command "click Play"                a scenario command that acts on the game
//   frame STEP [b "Fire" 1] [a "Horizontal" -1]...
//                                       one frame: its unscaled step in nanoseconds, then each
//                                       button and axis that changed since the frame before
//   check FRAME HASH OBJECTS            after every 60th frame (and after the last): the state's
//   object ID HASH "PATH" SLOT...       hash, the number of objects, and each object new or
//   gone ID                             changed since the last check (its hash and a short hash
//                                       of each slot, see engine/core/state_hash.hpp), or gone
//   end FRAMES                          the number of frames; a file without it was cut short
//
// Words are separated by one space; strings are quoted, with \" \\ \n \t \r and \xHH escapes.
// Records between frames come in the order they happened, and are played back in that order.
//
// `talon --replay FILE` plays a recording back headless on the recorded seed, options and
// settings, and compares each check with the state it reaches; `--timedemo FILE` plays it back
// rendered, as fast as it goes, and reports the frame times.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_app.hpp"
#include "engine/core/math.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/state_hash.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/input.hpp"

namespace app {

/// The version of the recording format this program writes and reads.
inline constexpr int kReplayFormatVersion = 1;
/// A check of the state follows every this many frames.
inline constexpr int kReplayCheckFrames = 60;

/// One key of the settings store at the start of the run.
struct RecordedSetting {
  std::string key;
  engine::SettingsStore::ValueKind kind = engine::SettingsStore::ValueKind::Int;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string text;
};

/// An object's part of a check: its digest, and its path to name it by.
struct CheckedObject {
  engine::ObjectDigest digest;
  std::string path;
};

/// One record of a recording's body.
struct ReplayRecord {
  enum class Kind { Screen, TouchControls, Pointer, Command, Frame, Check };
  Kind kind = Kind::Frame;
  int line = 0;  ///< where it stands in the file, from 1
  engine::Vec2 screen{0.0f};                 // Screen
  engine::input::PointerEvent pointer;       // Pointer
  std::string command;                       // Command
  int64_t stepNs = 0;                        // Frame
  engine::input::InputFrame input;           // Frame: the whole input of the frame
  int frame = 0;                             // Frame: its number from 1; Check: the frame checked
  uint64_t hash = 0;                         // Check
  int objectCount = 0;                       // Check
  std::vector<CheckedObject> changed;        // Check: objects new or changed since the last one
  std::vector<uint64_t> gone;                // Check
};

struct Replay {
  uint64_t seed = 0;
  std::vector<std::string> options;
  std::vector<RecordedSetting> settings;
  std::vector<ReplayRecord> records;
  int frames = 0;
};

/// Reads a recording from `text` (named `name` in messages). False with `error` set to
/// "NAME:LINE: problem" (and the frame, for a line of the body) for a file of another format or
/// version, a damaged line, records out of order, or a file cut short.
bool parseReplay(std::string_view text, const std::string& name, Replay& out, std::string& error);
bool readReplay(const std::filesystem::path& file, Replay& out, std::string& error);

/// Writes recordings: the header, then records as they happen.
class ReplayWriter {
 public:
  explicit ReplayWriter(std::ostream& out) : out_(out) {}
  void header(uint64_t seed, const std::vector<std::string>& options, const std::vector<RecordedSetting>& settings);
  void screen(engine::Vec2 size);
  void touchControls();
  void pointer(const engine::input::PointerEvent& event);
  void command(const std::string& line);
  /// A frame: its step and the changes of its input from `previous`.
  void frame(int64_t stepNs, const engine::input::InputFrame& input, const engine::input::InputFrame& previous);
  void check(int frame, uint64_t hash, int objectCount, const std::vector<CheckedObject>& changed,
             const std::vector<uint64_t>& gone);
  void end(int frames);

 private:
  std::ostream& out_;
};

/// Writes `replay` whole, as the recorder would have written it.
void writeReplay(const Replay& replay, std::ostream& out);

/// Every key of `store` with its value.
std::vector<RecordedSetting> settingsOf(const engine::SettingsStore& store);
/// Empties `store` and writes `settings` into it.
void restoreSettings(engine::SettingsStore& store, const std::vector<RecordedSetting>& settings);

/// Records a run of `app` to a file as it goes: made by GameApp::start for --record.
class ReplayRecorder final : public engine::EngineSystem {
 public:
  /// Opens `file` and writes the header; false with `error` set when the file cannot be written.
  bool open(const std::filesystem::path& file, GameApp& app, uint64_t seed, std::string& error);
  /// Starts listening to the pointers; call once the input devices exist.
  void listen(engine::input::InputDevices& devices);

  void touchControls();
  void command(const std::string& line);
  /// Around each frame (GameApp::stepFrame).
  void beforeFrame();
  void afterFrame(int64_t stepNs);
  /// The last check and the end line. Later calls do nothing.
  void finish();

  void beginFrame() override;

 private:
  void noteScreen();
  void writeCheck();

  GameApp* app_ = nullptr;
  std::ofstream file_;
  std::unique_ptr<ReplayWriter> writer_;
  engine::input::InputFrame input_, previousInput_;
  engine::Vec2 screen_{-1.0f};
  std::map<uint64_t, engine::ObjectDigest> checked_;
  int frames_ = 0;
  bool finished_ = false;
};

/// The options a recording is played back with: those recorded, headless, on the recorded seed,
/// with the data folder, content and services of `commandLine` where it names them. A recorded
/// --script stays named (the services start as a scenario starts them) but is not run again: its
/// commands are in the recording. False with
/// `error` set when the recorded options do not parse.
bool replayOptions(const Replay& replay, const Options& commandLine, Options& out, std::string& error);

/// Plays a recording back on an app made with replayOptions (not yet started).
class ReplayPlayer {
 public:
  ReplayPlayer(GameApp& app, const Replay& replay);
  ~ReplayPlayer();
  ReplayPlayer(const ReplayPlayer&) = delete;
  ReplayPlayer& operator=(const ReplayPlayer&) = delete;
  /// Starts the app with the recorded settings; false with `error` set when it cannot start.
  bool start(std::string& error);
  /// Plays the records up to the next frame and that frame, and the checks that follow it. False
  /// when the recording is over, or (with `difference()` set) when a check did not match.
  bool stepFrame();
  /// Whether checks are compared (a timedemo skips them).
  void setChecking(bool checking) { checking_ = checking; }
  int framesPlayed() const { return frames_; }
  /// "replay differs at frame N: ..." once a check did not match; empty otherwise.
  const std::string& difference() const { return difference_; }

 private:
  void play(const ReplayRecord& record);
  void compare(const ReplayRecord& check);

  GameApp& app_;
  const Replay& replay_;
  size_t next_ = 0;
  const engine::input::InputFrame* input_ = nullptr;
  std::map<uint64_t, CheckedObject> recorded_;
  int frames_ = 0;
  bool started_ = false;
  bool checking_ = true;
  std::string difference_;
};

/// A data folder of a playback's own in the temporary folder, removed with its contents when
/// this ends (empty when none could be made).
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// --replay: reads `options.replay`, plays it back headless and prints "replay matched: N frames"
/// or where it first differs to `out`. Returns 0 when it matched, 1 when it differed, 2 when the
/// file was refused or the game could not start.
int runReplay(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
