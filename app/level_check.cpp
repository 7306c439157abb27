/*
 * Loads levels one after another in the running game, measures each and reports the rules it
 * breaks. runLevelCheck() calls checkLevel() per level, which stores the level number, loads the
 * game scene, runs two frames and then inspects the result without stepping the game again. Broken
 * rules are collected in the report through Checker, so one run shows them together; just a scene
 * without its basic parts ends a level's check early. The start position and the enemy list are
 * gathered first because the reach and time rules build on them. A level passes when its report
 * has no problems.
 */
#include "app/level_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>

#include <glm/geometric.hpp>

#include "app/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_loop.hpp"
#include "framework/combat/damage.hpp"
#include "framework/medkit_pickup.hpp"
#include "framework/npc/waypoint_route.hpp"
#include "framework/player/player_motor.hpp"
#include "game/level/check_point_manager.hpp"
#include "game/level/courier_escape.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/plant_explosives.hpp"
#include "game/level/use_btn_script.hpp"
#include "game/npc/ai.hpp"
#include "game/progress/scenes.hpp"
#include "game/progress/stored_keys.hpp"

namespace app {

namespace {

using engine::GameObject;
using engine::Vec3;

std::string where(Vec3 p) {
  char buffer[64];
  // A text too long for the buffer is cut, not written past its end.
  std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buffer;
}

std::string metres(float d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f m", d);
  return buffer;
}

// Where a body stands: the bottom of its upright capsule; anything else on its origin.
Vec3 feetOf(const GameObject& o) {
  auto* capsule = o.getComponent<engine::physics::CapsuleCollider>();
  // Half the height is taken off the centre: a capsule 2 m high with its centre at height 1 stands
  // at height 0. A capsule lying along another axis falls through to the origin.
  if (capsule && capsule->direction == 1)
    return capsule->worldCenter() - engine::math::kUp * (capsule->worldHeight() * 0.5f);
  return o.transform().position();
}

// The length of a walk along `path` to `goal`: a path that stops short is finished in a straight
// line, and none at all is the straight line.
float walkLength(const engine::nav::NavPath& path, Vec3 from, Vec3 goal) {
  // This test also guards corners.back() below. A 10 m path ending 2 m short of the goal counts as
  // 12 m.
  if (!path.found()) return glm::distance(from, goal);
  return path.length() + glm::distance(path.corners.back(), goal);
}

// Holds references to the engine and to the report being filled, so it must not outlive either;
// checkLevel() keeps it as a local beside the report.
struct Checker {
  engine::Engine& engine;
  LevelCheckReport& report;

  void broken(std::string rule, const GameObject* object, Vec3 at, std::string detail) {
    // Without an object the name stays empty, and line() then leaves the quoted name out.
    report.problems.push_back({std::move(rule), object ? object->name() : std::string(), at, std::move(detail)});
  }

  // Each point must have a complete walking path from the start.
  void reachable(Vec3 start, const GameObject& target, const char* what) {
    const Vec3 at = target.transform().position();
    const engine::nav::NavPath path = engine::nav::navWorld(engine).findPath(start, at);
    // A partial path does not pass. If one was found, the message gives the straight distance from
    // its last corner to the target; if not, the target is reported as off the mesh.
    if (path.status == engine::nav::NavPath::Status::Complete) return;
    broken("reach", &target, at,
           std::string(what) + (path.found() ? ": no walking path from the start (the nearest the walk gets is " +
                                                   metres(glm::distance(path.corners.back(), at)) + " off)"
                                             : ": off the navigation mesh"));
  }
};

}  // namespace

std::string LevelCheckReport::summary() const {
  char buffer[400];
  const std::string verdict =
      passed() ? "ok" : std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems");
  const std::string draws = drawCalls >= 0 ? std::to_string(drawCalls) + " draw calls" : "draw calls not rendered";
  char time[64] = "no time limit";
  // Rounded for reading only. The rule is decided on the unrounded values, so a limit of 60 s
  // against 60.4 s needed prints as equal and still fails.
  if (timeLimit > 0.0f) std::snprintf(time, sizeof time, "%.0f s of %.0f s needed", timeLimit, timeNeeded);
  std::snprintf(buffer, sizeof buffer,
                "level %d: %s, %d soldiers, %d waypoints, %d objectives; %d objects, %d mesh renderers, %s; "
                "%d rounds of %d needed; %s",
                level, verdict.c_str(), soldiers, waypoints, objectives, objects, meshRenderers, draws.c_str(),
                roundsGiven, roundsNeeded, time);
  return buffer;
}

std::string LevelCheckReport::line(const LevelProblem& problem) const {
  std::string text = "level " + std::to_string(level) + ": " + problem.rule + ": ";
  if (!problem.object.empty()) text += "\"" + problem.object + "\" ";
  return text + "at " + where(problem.where) + ": " + problem.detail;
}

LevelCheckReport checkLevel(GameApp& game, int level, engine::render::RenderContext* view) {
  engine::Engine& engine = game.engine();
  LevelCheckReport report;
  report.level = level;
  Checker check{engine, report};

  // The level as the menu's choice loads it, through its set-up frame.
  engine.settings().setInt(game::progress::keys::kLevel, level);
  engine.loadScene(game::progress::kGameScene);
  // Two frames let both the requested load and the level's set-up finish before anything below
  // reads the scene.
  game.runFrame();
  game.runFrame();

  // Looked up after the frames, since with several levels an earlier lookup could find the
  // previous scene's objects.
  auto* manager = game::level::GameManager::instance.get();
  GameObject* player = engine.findWithTag("Player");
  GameObject* root = nullptr;
  // Levels count from 1 and the list from 0, so level 3 is entry 2. A number outside the list
  // leaves root null and ends as a load problem.
  if (manager && level >= 1 && level <= static_cast<int>(manager->Levels.size()))
    root = manager->Levels[static_cast<size_t>(level - 1)].get();
  // The return is needed because everything below uses these three pointers unchecked. The last
  // test catches a manager playing a different level from the one asked for.
  if (!manager || !player || !root || manager->LevelNumber != level) {
    check.broken("load", nullptr, Vec3(0.0f), "the game scene has no level manager, player or root for this level");
    return report;
  }
  auto& nav = engine::nav::navWorld(engine);

  // The baked mesh: content that bakes its levels' meshes holds this level's, baked from the level
  // as it is now (else every start of it builds).
  std::error_code ec;
  // Content without a folder of baked meshes is exempt; once the folder exists, any outcome other
  // than a loaded mesh breaks the rule.
  if (const engine::nav::BakedOutcome& baked = nav.lastBaked();
      std::filesystem::is_directory(nav.bakedFolder(), ec) && baked.kind != engine::nav::BakedOutcome::Kind::Loaded) {
    using Kind = engine::nav::BakedOutcome::Kind;
    // With no file recorded, the message names the folder instead.
    const std::string file = baked.file.empty() ? nav.bakedFolder().string() : baked.file.string();
    const std::string why = baked.kind == Kind::Missing ? "is missing"
                            : baked.kind == Kind::Stale ? "is stale (the level changed since it was baked)"
                            : baked.kind == Kind::None  ? "was not looked for"
                                                        : "is damaged: " + baked.detail;
    check.broken("baked-mesh", root, root->transform().position(), "the baked mesh " + file + " " + why +
                                                                       ": run talon --bake-navmesh");
  }

  // The start point: the player stands there after the set-up.
  const Vec3 start = feetOf(*player);
  const bool startOnMesh = nav.samplePosition(start, kStartMeshTolerance).has_value();
  if (!startOnMesh)
    check.broken("start-on-mesh", player, start, "the start is not on the navigation mesh (within " +
                                                     metres(kStartMeshTolerance) + ")");

  // The soldiers: on the mesh, and the enemies blind to the start.
  std::vector<const GameObject*> enemies;
  for (game::npc::AI* soldier : root->getComponentsInChildren<game::npc::AI>()) {
    GameObject& body = soldier->gameObject();
    ++report.soldiers;
    const Vec3 at = body.transform().position();
    engine::nav::NavMeshAgent* agent = soldier->agent.get();
    // The soldier's own agent link comes first; the component on his body is the fallback when
    // that link is empty. Having neither counts as not being on the mesh.
    if (!agent) agent = body.getComponent<engine::nav::NavMeshAgent>();
    if (!agent || !agent->isOnNavMesh())
      check.broken("soldier-on-mesh", &body, at, "the soldier finds no navigation mesh where he stands");
    // Soldiers on the player's side are counted and held to the mesh rule above, but they are left
    // out of the sight check and the walk.
    if (soldier->factionNum == framework::kPlayerFaction) continue;
    enemies.push_back(&body);
    if (soldier->wouldSeePlayer())
      check.broken("seen-at-start", &body, at, "sees the start, " + metres(glm::distance(at, start)) + " away");
  }

  // Waypoints and objectives: each walkable from the start (from a start off the mesh nothing is,
  // which its own line says).
  for (framework::WaypointRoute* route : root->getComponentsInChildren<framework::WaypointRoute>())
    for (const auto& waypoint : route->waypoints)
      if (const GameObject* point = waypoint.get()) {
        // Counted even when the start is off the mesh and the path is not tried. Empty entries are
        // skipped, and a point used by two routes counts twice.
        ++report.waypoints;
        if (startOnMesh) check.reachable(start, *point, "waypoint");
      }
  // Gathered into one list first, so that all kinds share the loop below. Empty checkpoint entries
  // are skipped, and for a courier the target is his exit, not the courier himself.
  std::vector<const GameObject*> objectives;
  for (auto* chain : root->getComponentsInChildren<game::level::CheckPointManager>())
    for (const auto& point : chain->Points)
      if (point) objectives.push_back(point.get());
  for (auto* goal : root->getComponentsInChildren<framework::MedkitPickup>()) objectives.push_back(&goal->gameObject());
  for (auto* zone : root->getComponentsInChildren<game::level::PlantExplosives>()) objectives.push_back(&zone->gameObject());
  for (auto* zone : root->getComponentsInChildren<game::level::UseBtnScript>()) objectives.push_back(&zone->gameObject());
  for (auto* courier : root->getComponentsInChildren<game::level::CourierEscape>())
    if (courier->Exit) objectives.push_back(courier->Exit.get());
  for (const GameObject* objective : objectives) {
    ++report.objectives;
    if (startOnMesh) check.reachable(start, *objective, "objective");
  }

  // The budget: what is alive, and one frame drawn from the start.
  engine.forEachObject([&](GameObject& object) {
    // This goes over the engine's objects, not just those under the level's root, so the HUD and
    // the player count too. Each object adds at most one mesh renderer.
    if (!object.activeInHierarchy()) return;
    ++report.objects;
    if (auto* mesh = object.getComponent<engine::render::MeshRenderer>(); mesh && mesh->enabled()) ++report.meshRenderers;
  });
  if (view) {
    view->renderFrame(engine);
    // Read straight after the frame it describes. Without a view the count stays -1, which can
    // never exceed the budget.
    report.drawCalls = view->renderer().stats().drawCalls;
  }
  const LevelBudget& budget = kPhoneBudget;
  // The limits are inclusive: exactly the allowed number passes, and one more breaks the rule.
  if (report.objects > budget.objects)
    check.broken("budget", root, root->transform().position(),
                 std::to_string(report.objects) + " live objects, more than the " + std::to_string(budget.objects) + " allowed");
  if (report.meshRenderers > budget.meshRenderers)
    check.broken("budget", root, root->transform().position(),
                 std::to_string(report.meshRenderers) + " mesh renderers, more than the " +
                     std::to_string(budget.meshRenderers) + " allowed");
  if (report.drawCalls > budget.drawCalls)
    check.broken("budget", player, start,
                 std::to_string(report.drawCalls) + " draw calls seen from the start, more than the " +
                     std::to_string(budget.drawCalls) + " allowed");

  // Room for the bot. Survival hands out no count of enemies and no limit: it has nothing to check.
  report.enemies = manager->remainingEnemies();
  report.roundsGiven = manager->startingRounds();
  // Rounded up to whole rounds: 4 enemies need 3 * 4 * 1.25 = 15, and 5 need 18.75, so 19. No
  // enemies need 0 rounds, which always passes unless the given count is negative.
  report.roundsNeeded = static_cast<int>(std::ceil(kRoomFactor * static_cast<float>(kRoundsPerEnemy * report.enemies)));
  if (report.roundsGiven < report.roundsNeeded)
    check.broken("rounds", root, root->transform().position(),
                 std::to_string(report.roundsGiven) + " rounds for " + std::to_string(report.enemies) + " enemies, " +
                     std::to_string(report.roundsNeeded) + " needed");

  // The walk: from the start to the nearest enemy left, and on, at the player's walking pace.
  float walk = 0.0f;
  Vec3 from = start;
  // A copy, because the loop empties it while the size of the full list is still needed for the
  // time below.
  std::vector<const GameObject*> left = enemies;
  while (!left.empty()) {
    // The next enemy is chosen by straight-line distance, while the length added is that of the
    // walking path. The order is therefore a simple greedy one, not the shortest possible tour.
    auto nearest = std::min_element(left.begin(), left.end(), [&](const GameObject* a, const GameObject* b) {
      return glm::distance(from, a->transform().position()) < glm::distance(from, b->transform().position());
    });
    // Copied out before the erase below, which makes the iterator invalid.
    const Vec3 to = (*nearest)->transform().position();
    walk += walkLength(nav.findPath(from, to), from, to);
    from = to;
    left.erase(nearest);
  }
  const auto* motor = player->getComponent<framework::PlayerMotor>();
  // The fallback pace covers a player without a motor and keeps a zero speed out of the division
  // below.
  const float pace = motor && motor->walkSpeed > 0.0f ? motor->walkSpeed : 2.5f;
  report.timeLimit = static_cast<float>(manager->timeLimit());
  // The manager's count and the soldiers found in the level can differ; the larger one is used, so
  // that the time needed is not set too low.
  const int counted = std::max(report.enemies, static_cast<int>(enemies.size()));
  // A walk of 50 m at 2.5 m/s takes 20 s and 4 enemies add 20 s; with the margin of 1.25 that
  // makes 50 s.
  report.timeNeeded = kRoomFactor * (walk / pace + kSecondsPerEnemy * static_cast<float>(counted));
  // A limit of 0 skips the rule, and a limit equal to the time needed passes.
  if (report.timeLimit > 0.0f && report.timeLimit < report.timeNeeded) {
    char detail[200];
    std::snprintf(detail, sizeof detail,
                  "a limit of %.0f s; the walk of %.0f m to %d enemies at %.1f m/s and their fights need %.0f s",
                  report.timeLimit, walk, counted, pace, report.timeNeeded);
    check.broken("time", root, root->transform().position(), detail);
  }
  return report;
}

int runLevelCheck(GameApp& game, const std::vector<int>& levels, engine::render::RenderContext* view,
                  std::ostream& out) {
  int failed = 0;
  for (const int level : levels) {
    const LevelCheckReport report = checkLevel(game, level, view);
    for (const LevelProblem& problem : report.problems) out << report.line(problem) << "\n";
    // Flushed per level, so that results show during a long run and are kept if a later level
    // stops it.
    out << report.summary() << "\n" << std::flush;
    // Counts levels, not problems: a level with three problems adds one.
    if (!report.passed()) ++failed;
  }
  // A missing view is only mentioned; it does not change the exit code.
  if (!view) out << "level check: no view to render into; draw calls not counted\n";
  // An empty list prints "0 levels, all passed" and returns 0.
  out << "level check: " << levels.size() << (levels.size() == 1 ? " level, " : " levels, ")
      << (failed == 0 ? std::string("all passed") : std::to_string(failed) + " broke a rule") << "\n";
  return failed == 0 ? 0 : 1;
}

}  // namespace app
