// talon: the game. In a window by default; headless (--headless, or where there is no display)
// it runs a few seconds of frames on a fixed step, or a scenario script, and reports what it did.

#include <cstdio>
#include <iostream>

#include "app/autoplay.hpp"
#include "app/desktop.hpp"
#include "app/game_app.hpp"
#include "app/level_check.hpp"
#include "app/navmesh_bake.hpp"
#include "app/replay.hpp"
#include "app/scenario.hpp"
#include "app/services_setup.hpp"
#include "app/soak.hpp"
#include "app/timedemo.hpp"
#include "engine/core/log.hpp"

namespace {

int countComponents(engine::Engine& engine) {
  int n = 0;
  engine.forEachObject([&](engine::GameObject& o) { n += o.componentCount(); });
  return n;
}

int countObjects(engine::Engine& engine) {
  int n = 0;
  engine.forEachObject([&](engine::GameObject&) { ++n; });
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::parseOptions(argc, argv, options, error)) {
    std::cerr << "talon: " << error << "\n" << app::usage();
    return 2;
  }
  if (options.help) {
    std::cout << app::usage();
    return 0;
  }
  // A playback keeps to a data folder of its own unless one is named.
  if (!options.replay.empty()) return app::runReplay(options, std::cout, std::cerr);
  if (!options.timedemo.empty()) return app::runTimedemo(options, std::cout, std::cerr);
  // The log first, so that its file keeps the window's lines too. Then the window: where there is
  // no display, the game says so and runs headless.
  app::openDataFolder(options);
  auto view = app::openView(options, app::findContent(options.content));

  app::GameApp game(options);
  if (!game.start(error)) {
    std::cerr << "talon: " << error << "\n";
    if (!options.script.empty()) std::cout << "scenario failed\n";
    return 1;
  }
  if (!options.script.empty()) {
    // --touch shows the on-screen controls to a scenario too, headless or not (pictures of them).
    if (options.touch) game.showTouchControls();
    const int code = app::runScenario(game, options.script, std::cout, app::servicesScenarioCommands());
    // A picture of where the scenario ended (the README's screenshots are taken this way).
    if (view && !options.screenshot.empty()) {
      std::string shotError;
      if (!view->saveScreenshot(game.engine(), options.screenshot, shotError)) {
        std::cerr << "talon: " << shotError << "\n";
        return 1;
      }
    }
    return code;
  }

  if (options.soakHours) return app::runSoak(game, *options.soakHours, std::cout);
  if (options.checkLevels) {
    std::vector<int> levels;
    if (options.level)
      levels.push_back(*options.level);
    else
      for (int level = 1; level <= 51; ++level) levels.push_back(level);
    return app::runLevelCheck(game, levels, view.get(), std::cout);
  }
  if (options.bakeNavmesh || options.checkNavmesh) {
    std::vector<int> levels;
    if (options.level)
      levels.push_back(*options.level);
    else
      for (int level = 1; level <= 51; ++level) levels.push_back(level);
    return app::runNavmeshBake(game, levels, options.checkNavmesh, std::cout);
  }
  if (options.autoplay) {
    std::vector<int> levels;
    if (options.allLevels)
      for (int level = 1; level <= 51; ++level) levels.push_back(level);
    else
      levels.push_back(*options.level);
    return app::runAutoplay(game, levels, std::cout, options.seconds);
  }

  if (view) return app::runWithView(game, *view);

  if (options.frames) {
    game.runFrames(*options.frames);
  } else {
    game.runSeconds(options.seconds.value_or(app::Options::kDefaultSeconds));
  }

  auto& engine = game.engine();
  engine::Scene* scene = engine.activeScene();
  std::printf("talon: scene %d \"%s\": %d objects, %d components\n", scene ? scene->buildIndex() : -1,
              scene ? scene->name().c_str() : "", countObjects(engine), countComponents(engine));
  std::printf("talon: ran %d frames, %.2f s of game time (time scale %g); data in %s\n", game.framesRun(),
              engine.time().time(), engine.time().timeScale(), game.dataDir().c_str());
  return 0;
}
