/*
 * Sets up one run of the game around a single engine and steps it frame by frame. start() works in
 * a fixed order: data folder and log, random seed, engine and settings, input, an optional
 * recording, services and content, then the first scene, each step using what the earlier ones
 * left. After that, frames go through stepFrame(), which puts the engine's step between two
 * recorder calls; runFrame(), runFrames() and runSeconds() are layers over it with the fixed step.
 * If start() returns false, the reason is in its error string. The destructor ends the recording
 * while the engine still exists.
 */
#include "app/game_app.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "app/placeholder.hpp"
#include "app/replay.hpp"
#include "app/services_setup.hpp"
#include "engine/core/data_dir.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/anim/clip_library.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/fx/particle_emitter.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/input/bindings.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/render/components.hpp"
#include "game/npc/soldier_list.hpp"
#include "game/register.hpp"

namespace app {

namespace fs = std::filesystem;

void registerComponents(engine::ComponentRegistry& registry) {
  game::registerContentComponents(registry);
  registerPlaceholderComponents(registry);
}

fs::path findContent(const fs::path& requested) {
  auto hasScenes = [](const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes" / "scenes.json", ec);
  };
  // Neither a requested folder nor the environment variable is tested for a scene list, so a wrong
  // path is not swapped for another folder found by the search. An empty variable counts as unset.
  if (!requested.empty()) return requested;
  if (const char* env = std::getenv("TALON_CONTENT"); env && *env) return env;
  std::error_code ec;
  std::vector<fs::path> starts;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) starts.push_back(exe.parent_path());
  starts.push_back(fs::current_path(ec));
  for (fs::path dir : starts) {
    // Tries the starting folder and at most five parents. From /a/b/bin it looks for
    // /a/b/bin/content, then /a/b/content, /a/content and /content.
    for (int up = 0; up < 6 && !dir.empty(); ++up) {
      if (hasScenes(dir / "content")) return dir / "content";
      // The root is its own parent, so without this test the rest of the climb would repeat the
      // same folder.
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  return "content";
}

fs::path openDataFolder(const Options& options) {
  namespace log = engine::log;
  log::setStderrLevel(options.verbose ? log::Level::Debug : log::Level::Warning);
  const fs::path dataDir = options.dataDir.empty() ? engine::defaultDataDir() : options.dataDir;
  const fs::path logFile = dataDir / "talon.log";
  // Already opened for this run (before the window): removing the files again would lose them.
  if (log::file() == logFile) return dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  // Only a warning: the run goes on without the folder.
  if (ec) log::warning("cannot create the data folder " + dataDir.string() + ": " + ec.message());
  // The removal has to come before the log is opened, because talon.log is one of the files
  // removed. A file that does not exist is no error here.
  if (options.freshData) {
    // Only the files the game itself keeps there.
    for (const char* name :
         {"settings.db", "settings.db-wal", "settings.db-shm", "talon.log", "analytics.jsonl", "bindings.json"})
      fs::remove(dataDir / name, ec);
  }
  log::setFile(logFile);
  return dataDir;
}

GameApp::GameApp(Options options) : options_(std::move(options)) {}

GameApp::~GameApp() {
  finishRecording();
  // Scenes go before the services their components may call on the way out.
  engine_.reset();
  // The log file is let go last, so that lines written while the engine goes down still reach it.
  engine::log::setFile({});
}

bool GameApp::start(std::string& error) {
  namespace log = engine::log;
  dataDir_ = openDataFolder(options_);

  uint64_t seed;
  if (options_.seed) {
    seed = *options_.seed;
  } else {
    std::random_device device;
    // One draw fills the upper 32 bits and another the lower: 1 above and 2 below give
    // 0x100000002. The seed is logged below, so a run can be repeated by passing it as an option.
    seed = (static_cast<uint64_t>(device()) << 32) | device();
  }
  seed_ = seed;
  engine::seedRandom(seed);
  log::info("random seed " + std::to_string(seed));

  engine_ = std::make_unique<engine::Engine>();
  engine_->setSettings(engine::SettingsStore::open(dataDir_ / "settings.db"));
  // The hook runs before the recorder is made, so settings it writes are also what a recording's
  // header holds.
  if (beforeFirstScene_) beforeFirstScene_(*engine_);
  registerComponents(engine_->registry());
  game::npc::addSoldierListToDebugPanel(*engine_);
  input_ = std::make_shared<engine::input::Input>();
  engine_->provide(input_);
  engine_->addSystem(*input_);
  devices_ = &engine::input::startInputDevices(*engine_, *input_,
                                               engine::input::loadBindings(dataDir_ / "bindings.json"));
  // The recording's header holds the settings as they are now, before any scene or service
  // writes to them.
  if (!options_.record.empty()) {
    recorder_ = std::make_unique<ReplayRecorder>();
    if (!recorder_->open(options_.record, *this, seed, error)) {
      // Dropping the recorder keeps the destructor from finishing a recording that never opened.
      recorder_.reset();
      return false;
    }
    recorder_->listen(*devices_);
    // The engine gets a reference, not ownership. The recorder outlives it because the destructor
    // resets the engine before the members are destroyed.
    engine_->addSystem(*recorder_);
  }
  devices_->setBindingsFile(dataDir_ / "bindings.json");
  // A drag over a UI view starts from the view's own camera, in every run (it needs no window).
  devices_->setViewRay([engine = engine_.get()](const std::string& texture, engine::Vec2 point,
                                                engine::Vec2 size) -> std::optional<engine::input::Ray> {
    const engine::render::Camera* camera = engine::render::Camera::drawingInto(*engine, texture);
    if (!camera) return std::nullopt;
    engine::input::Ray ray;
    camera->screenPointToRay(point, size, ray.origin, ray.direction);
    // The ray is limited to the layers in the camera's own mask, so a drag does not pick what that
    // view leaves out.
    ray.layerMask = static_cast<uint32_t>(camera->cullingMask);
    return ray;
  });

  const fs::path content = findContent(options_.content);

  // The platform services, made before any scene so that no component creates one mid-frame.
  // Headless runs never touch a sound device; a window plays sound (silently where there is no
  // sound card).
  const auto audioMode = options_.headless ? engine::audio::AudioMode::Silent : engine::audio::AudioMode::Device;
  engine::audio::startAudio(*engine_, audioMode).setContentRoot(content);
  engine::physics::physicsWorld(*engine_);
  // Each level's mesh is baked in the content (talon --bake-navmesh).
  engine::nav::navWorld(*engine_).setBakedMeshes(content / "navmesh");
  engine::anim::startClips(*engine_, content);
  engine_->provide(std::make_shared<engine::fx::EffectsSettings>());
  templates_ = std::make_shared<engine::scene_io::TemplateLibrary>(*engine_, content / "templates");
  engine_->provide(templates_);
  // The source gets a plain pointer to the templates; the member templates_ keeps them alive for
  // as long as the engine that owns the source.
  auto source = std::make_unique<engine::scene_io::SceneFileSource>(content, templates_.get());
  if (!source->ok()) {
    error = source->error();
    return false;
  }
  if (source->sceneCount() == 0) {
    error = (content / "scenes" / "scenes.json").string() + ": lists no scenes";
    return false;
  }
  engine_->setSceneSource(std::move(source));
  // The scenes' components reach the outside services from their creation steps on.
  if (!setUpServices(*this, content, error)) return false;
  // Stored before the first scene loads, so that its components already find the chosen level.
  if (options_.level) engine_->settings().setInt("Level", *options_.level);
  const int first = options_.startScene;
  if (!engine_->loadSceneNow(first)) {
    error = first == 0 ? "the menu scene (build index 0) could not be loaded; see the log above"
                       : "the start scene (build index " + std::to_string(first) + ") could not be loaded; see the log above";
    return false;
  }
  return true;
}

void GameApp::stepFrame(int64_t stepNs) {
  if (recorder_) recorder_->beforeFrame();
  engine_->stepNanos(stepNs);
  ++framesRun_;
  // The recorder gets the same step the engine ran, after the frame count has gone up.
  if (recorder_) recorder_->afterFrame(stepNs);
}

void GameApp::runFrame() { stepFrame(engine::secondsToNanos(options_.step)); }

void GameApp::showTouchControls() {
  engine::input::createTouchControls(*engine_).scenes = {1};
  if (recorder_) recorder_->touchControls();
}

void GameApp::noteCommand(const std::string& line) {
  if (recorder_) recorder_->command(line);
}

void GameApp::finishRecording() {
  // Either may be absent when the destructor calls this: there is no recorder without a recording,
  // and no engine if start() was never called.
  if (recorder_ && engine_) recorder_->finish();
}

void GameApp::runFrames(int count) {
  for (int i = 0; i < count; ++i) runFrame();
}

void GameApp::runSeconds(float seconds) {
  const std::optional<int> frames = framesFor(seconds, options_.step);
  // A length that does not fit a frame count runs no frame at all, rather than a shortened run.
  if (!frames) {
    engine::log::error("cannot run " + std::to_string(seconds) + " s: more frames than a run can take");
    return;
  }
  runFrames(*frames);
}

}  // namespace app
