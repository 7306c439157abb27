/*
 * Bakes or checks meshes by playing each level's own start: the level number goes into the
 * settings, the game scene is loaded, two frames run, and the nav world is asked what became of
 * the mesh. Whether it writes or compares is set once, before the first level. A level that fails
 * is counted and the loop goes on, so one run reports on the whole list, and the count of failures
 * decides the exit status.
 */
#include "app/navmesh_bake.hpp"

#include <cstdio>
#include <ostream>
#include <string>

#include "app/game_app.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/nav/nav_world.hpp"
#include "game/progress/scenes.hpp"
#include "game/progress/stored_keys.hpp"

namespace app {

int runNavmeshBake(GameApp& game, const std::vector<int>& levels, bool check, std::ostream& out) {
  using Kind = engine::nav::BakedOutcome::Kind;
  engine::Engine& engine = game.engine();
  auto& nav = engine::nav::navWorld(engine);
  if (nav.bakedFolder().empty()) {
    out << "navmesh bake: the game keeps no folder of baked meshes\n";
    return 1;
  }
  nav.setBakedMeshes(nav.bakedFolder(), check ? engine::nav::BakedUse::Compare : engine::nav::BakedUse::Write);
  int failed = 0, written = 0;
  size_t total = 0;
  for (const int level : levels) {
    char name[16];
    // At least two digits, so level 7 gives "level_07"; the test below sets this against the
    // file's stem, which has no folder or extension.
    std::snprintf(name, sizeof name, "level_%02d", level);
    // The level as the menu's choice loads it, through its set-up frame, where its mesh is built.
    engine.settings().setInt(game::progress::keys::kLevel, level);
    engine.loadScene(game::progress::kGameScene);
    game.runFrame();
    game.runFrame();
    const engine::nav::BakedOutcome& baked = nav.lastBaked();
    const std::string file = baked.file.string();
    const std::string head = "level " + std::to_string(level) + ": ";
    // The stem guards against an outcome left by the level before: if level 8 built nothing and
    // the record still named level_07, it would otherwise pass as level 8's success.
    if (baked.kind == Kind::None || baked.file.stem() != name) {
      out << head << "the level's start built no mesh of " << name << "\n";
      ++failed;
      continue;
    }
    const std::string figures = std::to_string(baked.bytes) + " bytes, " + std::to_string(nav.lastBuild().polygons) +
                                " polygons in " + std::to_string(nav.lastBuild().tiles) + " tiles";
    switch (baked.kind) {
      case Kind::Written:
        ++written;
        out << head << file << " written: " << figures << "\n";
        break;
      case Kind::Unchanged:
        out << head << file << (check ? " matches the level: " : " unchanged: ") << figures << "\n";
        break;
      case Kind::Missing:
      case Kind::Differs:
        ++failed;
        out << head << file << (baked.kind == Kind::Missing ? " is missing" : " differs from the level's mesh")
            << ": run talon --bake-navmesh\n";
        break;
      default:
        ++failed;
        out << head << file << ": " << baked.detail << "\n";
        break;
    }
    // Failed levels add nothing, so the closing total covers just the files that hold their
    // level's mesh.
    if (baked.kind == Kind::Written || baked.kind == Kind::Unchanged) total += baked.bytes;
    out << std::flush;
  }
  out << "navmesh " << (check ? "check: " : "bake: ") << levels.size() << (levels.size() == 1 ? " level, " : " levels, ");
  if (!check) out << written << " written, ";
  out << (failed == 0 ? std::string(check ? "all match" : "all baked")
                      : std::to_string(failed) + (check ? " to bake again (run talon --bake-navmesh)" : " failed"))
      << "; " << total << " bytes\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace app
