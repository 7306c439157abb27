#pragma once
// The talon program around the engine: the data folder, the log file, the settings store, the
// content folder, the component registry, and the frame loop.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/options.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"

namespace engine::input {
class InputDevices;
}
#include "engine/scene_io/scene_file.hpp"

namespace app {

class ReplayRecorder;

/// Registers every component type the game's scenes may hold.
void registerComponents(engine::ComponentRegistry& registry);

/// The content folder: `requested` if set, else $TALON_CONTENT, else the first "content" folder
/// with a scene list found beside the program or above it, or in the working directory.
std::filesystem::path findContent(const std::filesystem::path& requested);

/// Opens the run's data folder (--data-dir, else the XDG one) and its log: creates the folder,
/// removes the game's own files there (the settings store, the bindings, the log, the
/// analytics) for --fresh-data, sends every later log line to talon.log
/// in it, and lets the terminal show warnings and errors only (every line with --verbose). Call
/// it before anything logs; while that folder's log is open, calling it again only sets the
/// terminal's level. Returns the folder.
std::filesystem::path openDataFolder(const Options& options);

class GameApp {
 public:
  explicit GameApp(Options options);
  ~GameApp();

  /// Sets everything up and loads scene 0. False with `error` set when the game cannot start
  /// (no content, a broken scene list or menu scene).
  bool start(std::string& error);

  engine::Engine& engine() { return *engine_; }
  engine::input::Input& input() { return *input_; }
  /// Keyboard, mouse, gamepad and touch, fed with the window's events.
  engine::input::InputDevices& devices() { return *devices_; }
  const Options& options() const { return options_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  /// The frame step of headless runs, in seconds.
  float step() const { return options_.step; }

  /// Called by start() once the settings store is open, before anything reads it (a replay puts
  /// the recorded settings there).
  void setBeforeFirstScene(std::function<void(engine::Engine&)> hook) { beforeFirstScene_ = std::move(hook); }
  /// The seed of this run's random draws (known once started).
  uint64_t seed() const { return seed_; }

  /// Runs one frame of `stepNs` nanoseconds of unscaled time: every frame loop steps the game
  /// through here, so that a recording sees each one.
  void stepFrame(int64_t stepNs);
  /// Runs one headless frame of the fixed step.
  void runFrame();
  void runFrames(int count);
  /// Runs frames for `seconds` of unscaled time (at least one frame for a positive value).
  void runSeconds(float seconds);
  int framesRun() const { return framesRun_; }

  /// Shows the on-screen touch controls in the game scene (a window on a touch screen, --touch).
  void showTouchControls();
  /// A scenario command that acts on the game is about to run (kept by a recording).
  void noteCommand(const std::string& line);
  /// The recording of this run (--record), or nullptr.
  ReplayRecorder* recorder() { return recorder_.get(); }
  /// Ends the recording: its last check and end line. The destructor does it too.
  void finishRecording();

 private:
  Options options_;
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<engine::input::Input> input_;
  engine::input::InputDevices* devices_ = nullptr;
  std::shared_ptr<engine::scene_io::TemplateLibrary> templates_;
  int framesRun_ = 0;
  uint64_t seed_ = 0;
  std::function<void(engine::Engine&)> beforeFirstScene_;
  std::unique_ptr<ReplayRecorder> recorder_;
};

}  // namespace app
