/*
 * Records a run as an ordered list of events and plays such a list back to see whether the game
 * ends up in the same state. The recorder writes a header, then screen sizes, pointer events,
 * commands and frames as they happen, with a digest of the objects at intervals. The player feeds
 * the same records to a fresh headless game in the same order and stops at the first check that
 * disagrees. Both sides keep the last known digest of each object, because a check holds just what
 * changed since the one before.
 */
#include "app/replay.hpp"

#include <cstdlib>
#include <map>
#include <ostream>

#include "app/scenario.hpp"
#include "app/services_setup.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/render/components.hpp"
#include "engine/ui/event_system.hpp"

namespace app {

namespace fs = std::filesystem;
using engine::input::InputFrame;
using engine::input::PointerEvent;

// --- Recording ---------------------------------------------------------------------------------

bool ReplayRecorder::open(const fs::path& file, GameApp& app, uint64_t seed, std::string& error) {
  // Only the pointer is kept, so the app has to live until finish() has run.
  app_ = &app;
  file_.open(file, std::ios::binary | std::ios::trunc);
  if (!file_) {
    error = "cannot write the recording " + file.string();
    return false;
  }
  // Made only once the file is open, so finish() can tell from an empty writer_ that no recording
  // ever began.
  writer_ = std::make_unique<ReplayWriter>(file_);
  writer_->header(seed, app.options().arguments, settingsOf(app.engine().settings()));
  engine::log::info("recording the run to " + file.string());
  return true;
}

// The listener holds this recorder's address, so the recorder must stay in place until finish()
// takes the listener away.
void ReplayRecorder::listen(engine::input::InputDevices& devices) {
  devices.setPointerListener([this](const PointerEvent& event) {
    if (finished_) return;
    noteScreen();
    writer_->pointer(event);
  });
}

// Called before each event or frame is written, so a new size stands in the file ahead of whatever
// happened under it. Playback then reads a pointer position against the right screen. An unchanged
// size writes nothing.
void ReplayRecorder::noteScreen() {
  const engine::Vec2 size = engine::ui::eventSystem(app_->engine()).screenSize();
  if (size == screen_) return;
  screen_ = size;
  writer_->screen(size);
}

void ReplayRecorder::touchControls() {
  if (finished_) return;
  noteScreen();
  writer_->touchControls();
}

void ReplayRecorder::command(const std::string& line) {
  if (finished_) return;
  noteScreen();
  writer_->command(line);
}

void ReplayRecorder::beforeFrame() {
  if (!finished_) noteScreen();
}

void ReplayRecorder::beginFrame() {
  // What the input layer delivers to this frame, as the game will read it.
  if (auto* input = app_->engine().service<engine::input::Input>()) input_ = input->currentFrame();
}

// The count goes up before the test, so with a check every 60 frames the first describes the state
// after frame 60. The input is the copy taken in beginFrame(), passed along with the one from the
// frame before.
void ReplayRecorder::afterFrame(int64_t stepNs) {
  if (finished_) return;
  writer_->frame(stepNs, input_, previousInput_);
  previousInput_ = input_;
  ++frames_;
  if (frames_ % kReplayCheckFrames == 0) writeCheck();
}

// Writes the differences from the last check. If objects 1, 2 and 3 were known and now 2 has
// changed, 3 is gone and 4 is new, changed holds 2 and 4 and gone holds 3. The first check lists
// all objects, as checked_ starts empty.
void ReplayRecorder::writeCheck() {
  engine::Engine& engine = app_->engine();
  const std::vector<engine::ObjectDigest> digests = engine::digestState(engine);
  std::map<uint64_t, const engine::GameObject*> objects;
  engine.forEachObject([&](engine::GameObject& o) { objects[o.sequence()] = &o; });

  std::vector<CheckedObject> changed;
  std::map<uint64_t, engine::ObjectDigest> now;
  for (const engine::ObjectDigest& digest : digests) {
    const auto was = checked_.find(digest.id);
    if (was == checked_.end() || was->second.hash != digest.hash || was->second.slots != digest.slots)
      changed.push_back({digest, objects.at(digest.id)->path()});
    now.emplace(digest.id, digest);
  }
  std::vector<uint64_t> gone;
  for (const auto& [id, digest] : checked_)
    if (!now.count(id)) gone.push_back(id);
  // The hash covers all the digests, unchanged ones included, so playback can compare the whole
  // state with one number.
  writer_->check(frames_, engine::stateHash(digests), static_cast<int>(digests.size()), changed, gone);
  checked_ = std::move(now);
  // Hands the records so far to the system, so a run that stops abruptly loses at most what
  // followed its last check.
  file_.flush();
}

// May be called more than once: the second call returns at once, as does a call when open()
// failed.
void ReplayRecorder::finish() {
  if (finished_ || !writer_) return;
  // The state the run ends in, with whatever happened after its last frame.
  if (frames_ > 0) writeCheck();
  writer_->end(frames_);
  file_.flush();
  finished_ = true;
  app_->devices().setPointerListener({});
  // A stream's error state stays set once a write has failed, so this one test also catches
  // failures from earlier in the run.
  if (!file_) engine::log::error("the recording could not be written in full");
}

// --- Playing back ------------------------------------------------------------------------------

bool replayOptions(const Replay& replay, const Options& commandLine, Options& out, std::string& error) {
  // parseOptions skips the first entry as the program's name, so something has to stand there. The
  // other pointers refer to the strings in replay.options, which stay unchanged during the call.
  std::vector<const char*> argv = {"talon"};
  for (const std::string& option : replay.options) argv.push_back(option.c_str());
  // Parsed into a local, so "out" is left untouched when the recorded options are refused.
  Options recorded;
  if (!parseOptions(static_cast<int>(argv.size()), argv.data(), recorded, error)) {
    error = "the recorded options: " + error;
    return false;
  }
  out = recorded;
  out.headless = true;
  // The seed comes from the recording's header, which lets a run repeat even if its command line
  // named no seed.
  out.seed = replay.seed;
  // How long it runs and what it writes come from the recording and this command line. The
  // script stays named, never run: a scenario starts the services its own way.
  out.frames.reset();
  out.seconds.reset();
  out.screenshot.clear();
  out.record.clear();
  out.replay = commandLine.replay;
  out.timedemo = commandLine.timedemo;
  out.freshData = false;
  out.fullscreen = commandLine.fullscreen;
  out.verbose = commandLine.verbose;
  out.dataDir = commandLine.dataDir;
  if (!commandLine.content.empty()) out.content = commandLine.content;
  if (!commandLine.services.empty()) out.services = commandLine.services;
  out.arguments.clear();
  return true;
}

ReplayPlayer::ReplayPlayer(GameApp& app, const Replay& replay) : app_(app), replay_(replay) {}

ReplayPlayer::~ReplayPlayer() {
  // The input is the devices' again, with no feed reading this player.
  if (started_) app_.input().setFeed({});
}

bool ReplayPlayer::start(std::string& error) {
  // Has to be set before app_.start(), so that the recorded settings are in place when the first
  // scene comes up.
  app_.setBeforeFirstScene([this](engine::Engine& engine) { restoreSettings(engine.settings(), replay_.settings); });
  if (!app_.start(error)) return false;
  started_ = true;
  engine::Engine& engine = app_.engine();
  // Until the first frame record is reached input_ is null and the frame passes through unchanged;
  // after that the recorded input replaces it.
  app_.input().setFeed([this](InputFrame& frame) {
    if (input_) frame = *input_;
  });
  // Drags start from a ray through the main camera, as in the recorded window.
  app_.devices().setPointerRay([&engine](engine::Vec2 point) -> std::optional<engine::input::Ray> {
    const engine::render::Camera* camera = engine::render::Camera::main(engine);
    if (!camera) return std::nullopt;
    engine::input::Ray ray;
    camera->screenPointToRay(point, engine::ui::eventSystem(engine).screenSize(), ray.origin, ray.direction);
    return ray;
  });
  return true;
}

// For the records Screen, Frame, Check, Pointer, Frame, the first call sets the screen, steps the
// frame, runs the check and stops at Pointer. The second plays Pointer and the last frame, and the
// third finds the list at its end and returns false, which ends the caller's loop.
bool ReplayPlayer::stepFrame() {
  if (!difference_.empty()) return false;
  bool stepped = false;
  while (next_ < replay_.records.size()) {
    const ReplayRecord& record = replay_.records[next_];
    // A frame ends the step once the checks after it are done.
    if (stepped && record.kind != ReplayRecord::Kind::Check) break;
    ++next_;
    if (record.kind == ReplayRecord::Kind::Frame) {
      // Set before the step because the feed reads it while the frame runs. It points into the
      // record itself, so the records mustn't change during playback.
      input_ = &record.input;
      app_.stepFrame(record.stepNs);
      ++frames_;
      stepped = true;
      continue;
    }
    play(record);
    if (!difference_.empty()) return false;
  }
  // The call after the last frame plays what followed it and the check of the state it left.
  return stepped;
}

void ReplayPlayer::play(const ReplayRecord& record) {
  engine::Engine& engine = app_.engine();
  switch (record.kind) {
    case ReplayRecord::Kind::Screen: engine::ui::eventSystem(engine).setScreenSize(record.screen); break;
    case ReplayRecord::Kind::TouchControls: app_.showTouchControls(); break;
    case ReplayRecord::Kind::Pointer: app_.devices().replayPointer(record.pointer); break;
    case ReplayRecord::Kind::Command: {
      // Each command gets a driver of its own. A command that fails is only logged, since it may
      // have failed in the recorded run too; the checks decide whether the playback matches.
      ScenarioDriver driver(app_);
      driver.addCommands(servicesScenarioCommands());
      const ScenarioResult result = driver.run(record.command, "recorded command");
      if (!result.passed) engine::log::warning("replay: " + result.failure);
      break;
    }
    case ReplayRecord::Kind::Check:
      if (checking_) compare(record);
      break;
    case ReplayRecord::Kind::Frame: break;
  }
}

void ReplayPlayer::compare(const ReplayRecord& check) {
  // Applied before the comparison, and on matching checks too. Each check builds on the one
  // before, so leaving one out would make later reports blame objects that had changed earlier.
  for (const uint64_t id : check.gone) recorded_.erase(id);
  for (const CheckedObject& object : check.changed) recorded_[object.digest.id] = object;

  engine::Engine& engine = app_.engine();
  const std::vector<engine::ObjectDigest> digests = engine::digestState(engine);
  if (engine::stateHash(digests) == check.hash) return;

  std::map<uint64_t, engine::GameObject*> objects;
  engine.forEachObject([&](engine::GameObject& o) { objects[o.sequence()] = &o; });
  const std::string at = "replay differs at frame " + std::to_string(check.frame) + ": ";
  auto named = [](const std::string& path, uint64_t id) {
    return "object \"" + path + "\" (number " + std::to_string(id) + ")";
  };
  // The whole hash differs, so this looks for the first object to name, in the order of the
  // playback's digests.
  for (const engine::ObjectDigest& digest : digests) {
    engine::GameObject& object = *objects.at(digest.id);
    const auto was = recorded_.find(digest.id);
    if (was == recorded_.end()) {
      difference_ = at + named(object.path(), digest.id) + " was not in the recording";
      return;
    }
    const engine::ObjectDigest& then = was->second.digest;
    if (then.hash == digest.hash && then.slots == digest.slots) continue;
    const std::vector<std::string> names = engine::slotNames(object);
    // Finds the first slot that differs: recorded hashes a, b, c against a, x, c stop at slot 1.
    // If one list is the start of the other, the loop stops at the shorter length, and the sizes
    // tell which side has more.
    size_t slot = 0;
    while (slot < digest.slots.size() && slot < then.slots.size() && digest.slots[slot] == then.slots[slot]) ++slot;
    std::string field;
    if (slot < digest.slots.size() && slot < then.slots.size())
      field = "field " + names[slot];
    else if (digest.slots.size() > then.slots.size())
      field = "field " + names[slot] + " (its components differ from the recording's)";
    else if (digest.slots.size() < then.slots.size())
      field = "a component the recording has and the replay lacks";
    else
      field = "a field whose short hashes match (the object's whole hash differs)";
    difference_ = at + named(object.path(), digest.id) + ", " + field;
    return;
  }
  // Getting here means that each object in the playback matches its recorded digest. What can
  // still differ is an object that exists only in the recording or, failing that, the order.
  for (const auto& [id, object] : recorded_) {
    if (!objects.count(id)) {
      difference_ = at + named(object.path, id) + " is missing";
      return;
    }
  }
  difference_ = at + "the objects are the same but in another order";
}

ScratchFolder::ScratchFolder() {
  // mkdtemp needs the six X's at the end and overwrites them in place with a unique suffix, hence
  // a string of its own that can be written to. If it fails, path_ stays empty.
  std::string name = (fs::temp_directory_path() / "talon-replay-XXXXXX").string();
  if (::mkdtemp(name.data())) path_ = name;
}

ScratchFolder::~ScratchFolder() {
  // With an error code remove_all reports a failure without throwing, which matters in a
  // destructor.
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

// Returns 0 when the playback matched, 1 when it differed and 2 when it couldn't be played at all.
int runReplay(const Options& options, std::ostream& out, std::ostream& err) {
  Replay replay;
  std::string error;
  if (!readReplay(options.replay, replay, error)) {
    err << "talon: " << error << "\n";
    return 2;
  }
  Options playback;
  if (!replayOptions(replay, options, playback, error)) {
    err << "talon: " << options.replay.string() << ": " << error << "\n";
    return 2;
  }
  // The recorded settings go into a folder of the replay's own, never the player's store.
  ScratchFolder scratch;
  // A folder named on the command line is used and kept. If the path is still empty after this,
  // the scratch folder couldn't be made.
  if (playback.dataDir.empty()) playback.dataDir = scratch.path();
  if (playback.dataDir.empty()) {
    err << "talon: cannot make a data folder for the playback in " << fs::temp_directory_path().string() << "\n";
    return 2;
  }
  int code = 0;
  {
    // The player is declared after the app and so is destroyed first, while the input it detaches
    // from still exists. Both are gone before the log file is released and the scratch folder
    // removed.
    GameApp app(playback);
    ReplayPlayer player(app, replay);
    if (!player.start(error)) {
      err << "talon: " << error << "\n";
      return 2;
    }
    while (player.stepFrame()) {
    }
    if (player.difference().empty()) {
      out << "replay matched: " << player.framesPlayed() << " frames\n";
    } else {
      out << player.difference() << "\n";
      code = 1;
    }
  }
  // The log of a scratch folder goes with it.
  engine::log::setFile({});
  return code;
}

}  // namespace app
