#pragma once
// The level check (talon --check-levels): each level is loaded in the game scene the way the
// menu's choice loads it, one frame is run (the level's set-up: the player at his start point,
// the soldiers spawned on the navigation mesh), and the level is held to these rules:
//
//   load             the scene holds a level manager playing the level, its root and a player
//                    (else nothing more is checked)
//   baked-mesh       the level's start took its navigation mesh from the content's bake
//                    (navmesh/level_NN.nav, when the content has that folder): the file is there,
//                    sound, and baked from the level as it is now
//   start-on-mesh    the player's start point (his feet) lies on the navigation mesh
//   soldier-on-mesh  every soldier of the level finds the mesh where he stands (his agent's own
//                    placement rule)
//   reach            every waypoint of every route, and every objective (checkpoints, goal
//                    pickups, the bomb zone, the use zone, the courier's exit), has a complete
//                    walking path from the start point
//   seen-at-start    no enemy soldier sees the start: the soldier's own sight check (reach,
//                    facing, eye, ray against the level) on the player standing there
//   budget           live objects, mesh renderers and the draw calls of one frame seen from the
//                    start stay within the phone's budget (kPhoneBudget)
//   rounds           the level's rounds leave room for the bot: at least kRoundsPerEnemy an
//                    enemy, and kRoomFactor more
//   time             the level's time limit leaves room for the bot: the walk from the start to
//                    each enemy soldier in turn (nearest first) at the player's walking pace,
//                    plus kSecondsPerEnemy an enemy, and kRoomFactor more (no limit passes)
//
// The draw calls are counted only when the check has a view to render into (offscreen works
// anywhere a screenshot does); without one that part of the budget is left out and said so.

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace engine::render {
class RenderContext;
}

namespace app {

class GameApp;

/// What one level may hold on a phone: live objects (active in the hierarchy, the HUD, the
/// player and the level's content together), mesh renderers among them, and draw calls of one
/// frame from the start (scene, particles and UI).
struct LevelBudget {
  int objects = 2000;
  int meshRenderers = 1000;
  int drawCalls = 100;
};
inline constexpr LevelBudget kPhoneBudget{};

/// Room for the bot: rounds an enemy, seconds an enemy on top of the walk, and the margin over
/// both.
inline constexpr int kRoundsPerEnemy = 3;
inline constexpr float kSecondsPerEnemy = 5.0f;
inline constexpr float kRoomFactor = 1.25f;
/// How far (metres) the start point's feet may lie from the navigation mesh.
inline constexpr float kStartMeshTolerance = 0.5f;

/// One broken rule: which, on what object, where it stands (world position), and why.
struct LevelProblem {
  std::string rule;
  std::string object;
  engine::Vec3 where{0.0f};
  std::string detail;
};

/// What the check found on one level.
struct LevelCheckReport {
  int level = 0;
  std::vector<LevelProblem> problems;
  int soldiers = 0;
  int waypoints = 0;
  int objectives = 0;
  int objects = 0;
  int meshRenderers = 0;
  /// -1 when nothing was rendered.
  int drawCalls = -1;
  int enemies = 0;
  int roundsGiven = 0;
  int roundsNeeded = 0;
  /// Seconds; a limit of 0 is no limit.
  float timeLimit = 0.0f;
  float timeNeeded = 0.0f;

  bool passed() const { return problems.empty(); }
  /// "level 3: ok, 4 soldiers, 6 waypoints, 3 objectives; 900 objects, 400 mesh renderers,
  /// 35 draw calls; 25 rounds of 15 needed; 90 s of 60 s needed", with "2 problems" in place of
  /// "ok" when there are.
  std::string summary() const;
  /// "level 3: reach: \"Waypoint2b\" at (12.0, 0.0, 40.5): no walking path from the start"
  std::string line(const LevelProblem& problem) const;
};

/// Loads `level` (1–51) in the game scene, runs its first frame and checks it; with `view`, one
/// frame is rendered from the start to count its draw calls. The game must have started.
LevelCheckReport checkLevel(GameApp& game, int level, engine::render::RenderContext* view);

/// Checks each of `levels`, printing to `out` one line per broken rule and a summary per level,
/// then one closing line. 0 when every level passed, 1 otherwise.
int runLevelCheck(GameApp& game, const std::vector<int>& levels, engine::render::RenderContext* view,
                  std::ostream& out);

}  // namespace app
