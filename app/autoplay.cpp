#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include <glm/geometric.hpp>

#include "app/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/text.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "game/npc/ai.hpp"
#include "game/progress/levels.hpp"
#include "game/progress/scenes.hpp"
#include "game/progress/stored_keys.hpp"

namespace app {

namespace {

using engine::Vec3;

constexpr float kRadToDeg = 57.2957795f;
// Where the bot aims on a soldier: his chest, a little under the head (a body shot always lands,
// a head shot only when the spread allows; the chest is the sure one).
constexpr float kChestHeight = 1.25f;
constexpr float kHeadHeight = 1.6f;
// The crosshair is on a target when it is within this many degrees of the aim point, scaled by
// the target's size and distance.
constexpr float kTargetHalfWidth = 0.18f;
// How near the bot walks to a soldier before it shoots: close to one who has not seen it (where
// the gun's scatter keeps its rounds on him, and a head shot is likely), from further away at
// one who is shooting at it.
constexpr float kStalkDistance = 16.0f;
constexpr float kReturnFireDistance = 45.0f;
// Within this the bot aims at the head, where one round does the work of several.
constexpr float kHeadShotDistance = 18.0f;
constexpr float kHeadHalfWidth = 0.1f;
// Replanning: a path lives this long, or until its goal has moved this far.
constexpr float kPathLifetime = 2.0f;
constexpr float kPathGoalSlack = 2.0f;
// Closer than this a path corner counts as reached.
constexpr float kCornerReach = 0.6f;
// A player who has moved less than this in kStuckSeconds sidesteps for a second.
constexpr float kStuckDistance = 0.4f;
constexpr float kStuckSeconds = 1.5f;
// Game seconds between two listings of the objects that may be targets.
constexpr float kCandidateRefresh = 0.5f;

float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * kRadToDeg; }
float pitchOf(Vec3 d) { return std::asin(std::clamp(d.y / std::max(glm::length(d), 1.0e-6f), -1.0f, 1.0f)) * kRadToDeg; }
float wrap180(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}

engine::GameObject* playerObject(engine::Engine& engine) { return engine.findWithTag("Player"); }

framework::Firearm* currentGun() { return framework::Firearm::instance.get(); }

engine::Transform* aimTransform(framework::Firearm& gun) {
  return gun.aimOrigin ? &gun.aimOrigin->transform() : &gun.transform();
}

bool aliveEnemySoldier(const game::npc::AI& ai) {
  if (ai.factionNum == framework::kPlayerFaction || !ai.gameObject().activeInHierarchy()) return false;
  const auto* health = ai.gameObject().getComponent<framework::CharacterHealth>();
  return health && health->hitPoints > 0.0f;
}

bool standingEnemyProp(const framework::BreakableProp& prop) {
  return prop.factionNum >= 2 && !prop.broken && prop.gameObject().activeInHierarchy();
}

}  // namespace

// --- The report ---------------------------------------------------------------------------------

std::string AutoplayReport::line() const {
  std::string outcomeText = outcome == Outcome::Won ? "won" : outcome == Outcome::Lost ? "lost" : "timed out";
  if (outcome == Outcome::Lost && !reason.empty()) outcomeText += " (" + reason + ")";
  char limit[32] = "no limit";
  if (timeLimit > 0.0f) std::snprintf(limit, sizeof limit, "%.0f s", timeLimit);
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "level %d: %s, %.1f s of %s, %d of %d rounds, %d kills, %d hits taken, %.2f s wall",
                level, outcomeText.c_str(), timeUsed, limit, roundsUsed, roundsGiven, kills, hitsTaken, wallSeconds);
  return buffer;
}

// --- The bot ------------------------------------------------------------------------------------

AutoplayBot::AutoplayBot(engine::Engine& engine, engine::input::Input& input) : engine_(engine), input_(input) {}

void AutoplayBot::releaseAll() {
  input_.setAxis("Horizontal", 0.0f);
  input_.setAxis("Vertical", 0.0f);
  input_.setButton("Fire", false);
  input_.setButton("Reload", false);
  triggerHeld_ = false;
}

void AutoplayBot::refreshCandidates() {
  // The scene holds thousands of objects; the ones worth a look are listed twice a second.
  const float now = engine_.time().time();
  if (now < candidatesTime_ + kCandidateRefresh && now >= candidatesTime_) return;
  candidatesTime_ = now;
  candidates_.clear();
  engine_.forEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    if (object.getComponent<game::npc::AI>() || object.getComponent<framework::BreakableProp>())
      candidates_.emplace_back(&object);
  });
}

AutoplayBot::Target AutoplayBot::pickTarget(Vec3 eye) {
  refreshCandidates();
  Target best;
  float bestDistance = engine::math::kInfinity;
  for (const engine::Ref<engine::GameObject>& ref : candidates_) {
    engine::GameObject* found = ref.get();
    if (!found || !found->activeInHierarchy()) continue;
    engine::GameObject& object = *found;
    Vec3 aim;
    bool alerted = false;
    float halfWidth = kTargetHalfWidth;
    if (const auto* ai = object.getComponent<game::npc::AI>()) {
      if (!aliveEnemySoldier(*ai)) continue;
      const Vec3 feet = object.transform().position();
      const bool close = glm::distance(eye, feet) < kHeadShotDistance;
      aim = feet + engine::math::kUp * (close ? kHeadHeight : kChestHeight);
      halfWidth = close ? kHeadHalfWidth : kTargetHalfWidth;
      alerted = ai->npcSeesPlayer();
    } else if (const auto* prop = object.getComponent<framework::BreakableProp>()) {
      if (!standingEnemyProp(*prop)) continue;
      aim = object.transform().position();
    } else {
      continue;
    }
    const Target candidate{&object, aim, halfWidth, alerted};
    // A soldier shooting at the player from clear sight comes first, the nearest of them; else
    // the nearest of all.
    const bool threat = alerted && inClearSight(eye, candidate, kReturnFireDistance);
    const float d = glm::distance(eye, aim) - (threat ? 1.0e4f : 0.0f);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  return best;
}

bool AutoplayBot::inClearSight(Vec3 eye, const Target& target, float range) const {
  const Vec3 toTarget = target.aimPoint - eye;
  const float distance = glm::length(toTarget);
  if (distance > range || distance < 1.0e-3f) return false;
  auto& world = engine::physics::physicsWorld(engine_);
  engine::physics::QueryFilter filter;
  if (engine::GameObject* player = playerObject(engine_)) filter.skippingHierarchy(&player->transform());
  const auto hit = world.raycast(eye, toTarget / distance, distance + 0.5f, filter);
  if (!hit || !hit->object) return true;
  const engine::Transform& struck = hit->object->transform();
  return &struck == &target.object->transform() || struck.isChildOf(target.object->transform());
}

float AutoplayBot::lookTowards(Vec3 direction, float gain) {
  framework::Firearm* gun = currentGun();
  framework::LookController* look = framework::LookController::instance.get();
  if (!gun || !look || glm::length(direction) < 1.0e-5f) return 180.0f;
  const Vec3 forward = aimTransform(*gun)->forward();
  // What the view will turn by itself yet (the smoothing's backlog) counts as turned.
  const float yawError = wrap180(yawOf(direction) - yawOf(forward)) - look->horizontalDelta;
  const float pitchError = pitchOf(direction) - pitchOf(forward) - look->verticalDelta;
  if (look->sensitivityX > 0.0f) input_.addAxisDelta("Mouse X", gain * yawError / look->sensitivityX);
  if (look->sensitivityY > 0.0f) input_.addAxisDelta("Mouse Y", gain * pitchError / look->sensitivityY);
  return std::sqrt(yawError * yawError + pitchError * pitchError);
}

void AutoplayBot::walkTowards(Vec3 goal) {
  engine::GameObject* player = playerObject(engine_);
  if (!player) return;
  const float now = engine_.time().time();
  const Vec3 feet = player->transform().position();
  if (now > pathTime_ + kPathLifetime || glm::distance(goal, pathGoal_) > kPathGoalSlack || corner_ >= path_.size()) {
    engine::nav::NavPath path = engine::nav::navWorld(engine_).findPath(feet, goal);
    path_ = path.found() ? std::move(path.corners) : std::vector<Vec3>{feet, goal};
    corner_ = 1;
    pathGoal_ = goal;
    pathTime_ = now;
  }
  while (corner_ + 1 < path_.size()) {
    Vec3 flat = path_[corner_] - feet;
    flat.y = 0.0f;
    if (glm::length(flat) > kCornerReach) break;
    ++corner_;
  }
  Vec3 heading = (corner_ < path_.size() ? path_[corner_] : goal) - feet;
  heading.y = 0.0f;
  if (glm::length(heading) < 1.0e-3f) return;

  // Face the way, level, and walk once roughly facing it.
  const float turnLeft = lookTowards(glm::normalize(heading), 0.35f);
  if (now - lastPositionTime_ > kStuckSeconds) {
    if (glm::distance(feet, lastPosition_) < kStuckDistance) {
      sidestepUntil_ = now + 1.0f;
      sidestepSign_ = -sidestepSign_;
      pathTime_ = -1.0e9f;
    }
    lastPosition_ = feet;
    lastPositionTime_ = now;
  }
  input_.setAxis("Vertical", turnLeft < 40.0f ? 1.0f : 0.0f);
  input_.setAxis("Horizontal", now < sidestepUntil_ ? sidestepSign_ : 0.0f);
}

void AutoplayBot::drive() {
  input_.setButton("Reload", false);
  engine::GameObject* player = playerObject(engine_);
  framework::Firearm* gun = currentGun();
  auto* shooter = player ? player->getComponent<framework::ShooterPlayer>() : nullptr;
  if (!player || !gun || !shooter || shooter->dead || engine_.time().timeScale() <= 0.0f) {
    releaseAll();
    activity_ = "idle";
    return;
  }
  const Vec3 eye = aimTransform(*gun)->position();

  if (gun->roundsLeft <= 0 && !gun->reloading()) {
    releaseAll();
    if (gun->reserveAmmo > 0) input_.setButton("Reload", true);
    activity_ = "reload";
    return;
  }

  const Target target = pickTarget(eye);
  if (!target.object) {
    releaseAll();
    activity_ = "idle";
    return;
  }
  const float reach = std::min(gun->range, target.alerted ? kReturnFireDistance : kStalkDistance);
  if (!inClearSight(eye, target, reach)) {
    input_.setButton("Fire", false);
    triggerHeld_ = false;
    walkTowards(target.object->transform().position());
    activity_ = "seek";
    return;
  }

  // In sight: stand and aim; fire once the crosshair lies on the target.
  input_.setAxis("Vertical", 0.0f);
  input_.setAxis("Horizontal", 0.0f);
  const Vec3 toTarget = target.aimPoint - eye;
  const float error = lookTowards(toTarget, 0.5f);
  // Within the inner part of his width: the gun's own scatter does the rest.
  const float onTarget = 0.6f * std::atan2(target.halfWidth, glm::length(toTarget)) * kRadToDeg;
  const bool ready = !gun->reloading() && engine_.time().time() >= gun->readyAt;
  if (error < onTarget && ready) {
    // A semi-automatic gun fires once per pull: release between shots.
    const bool pull = gun->semiAutomatic ? !triggerHeld_ : true;
    if (pull && !triggerHeld_) ++pulls_;
    input_.setButton("Fire", pull);
    triggerHeld_ = pull;
    activity_ = "fire";
  } else {
    input_.setButton("Fire", false);
    triggerHeld_ = false;
    activity_ = "aim";
  }
}

// --- Playing levels -----------------------------------------------------------------------------

namespace {

struct LevelWatch {
  int roundsGiven = 0;
  int roundsLeft = 0;
  float lastHitPoints = 0.0f;
  int hitsTaken = 0;
};

// Rounds fired so far by the player's guns.
int roundsFired(engine::Engine& engine) {
  int fired = 0;
  engine::GameObject* player = playerObject(engine);
  if (!player) return 0;
  for (auto* gun : player->getComponentsInChildren<framework::Firearm>(true))
    if (!gun->unarmed && !gun->melee()) fired += gun->shotsFired();
  return fired;
}

// Rounds the player holds now: every gun's magazine and reserve.
int roundsHeld(engine::Engine& engine) {
  int rounds = 0;
  engine::GameObject* player = playerObject(engine);
  if (!player) return 0;
  for (auto* gun : player->getComponentsInChildren<framework::Firearm>(true))
    if (!gun->unarmed && !gun->melee()) rounds += std::max(0, gun->roundsLeft) + std::max(0, gun->reserveAmmo);
  return rounds;
}

bool panelShowing(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

// Survival is won for the bot once it has broken this many bottles with chances left.
constexpr int kSurvivalGoal = 60;

// Bottles broken in survival, as its counter shows them.
int bottlesBroken(const game::level::GameManager* manager) {
  if (!manager || !manager->EnemyCounterText) return 0;
  return std::atoi(manager->EnemyCounterText->text.c_str());
}

}  // namespace

// --- Stuck soldiers -----------------------------------------------------------------------------

void StuckSoldierWatch::sample(engine::Engine& engine) {
  const float now = engine.time().time();
  std::vector<Seen> next;
  next.reserve(seen_.size());
  engine.forEachObject([&](engine::GameObject& object) {
    const auto* ai = object.getComponent<game::npc::AI>();
    if (!ai || !object.activeInHierarchy() || !ai->target || ai->targetVisible) return;
    const Vec3 spot = object.transform().position();
    auto known = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.soldier == ai; });
    Seen entry{ai, spot, now, false};
    if (known != seen_.end() && glm::distance(known->spot, spot) < 0.5f) entry = *known;
    if (!entry.reported && now - entry.since > kStuckSeconds) {
      entry.reported = true;
      stuck_.push_back(object.name());
    }
    next.push_back(entry);
  });
  seen_ = std::move(next);
}

void StuckSoldierWatch::clear() {
  seen_.clear();
  stuck_.clear();
}

AutoplayReport playLevel(GameApp& game, int level, StuckSoldierWatch* stuckWatch) {
  engine::Engine& engine = game.engine();
  AutoplayReport report;
  report.level = level;
  const auto wallStart = std::chrono::steady_clock::now();

  // A run started with --level N has that level loaded already, and not yet played.
  const engine::Scene* scene = engine.activeScene();
  const bool fresh = scene && scene->buildIndex() == game::progress::kGameScene && game.framesRun() == 0 &&
                     engine.settings().getInt(game::progress::keys::kLevel, 0) == level;
  if (!fresh) {
    engine.settings().setInt(game::progress::keys::kLevel, level);
    engine.loadScene(game::progress::kGameScene);
    game.runFrame();
  }
  game.runFrame();

  auto* manager = game::level::GameManager::instance.get();
  if (!manager) {
    report.outcome = AutoplayReport::Outcome::Lost;
    report.reason = "no level manager";
    return report;
  }
  report.timeLimit = static_cast<float>(manager->timeLimit());
  LevelWatch watch;
  watch.roundsGiven = roundsHeld(engine);
  report.roundsGiven = watch.roundsGiven;
  const int firedAtStart = roundsFired(engine);
  const int enemiesAtStart = manager->remainingEnemies();
  if (auto* player = playerObject(engine))
    if (auto* shooter = player->getComponent<framework::ShooterPlayer>()) watch.lastHitPoints = shooter->hitPoints;

  AutoplayBot bot(engine, game.input());
  const float start = engine.time().time();
  // The level's own clock ends it; this margin only catches a level that never ends.
  const float limit = report.timeLimit > 0.0f ? report.timeLimit + 15.0f : 600.0f;
  while (true) {
    auto* ui = game::level::UIManager::instance.get();
    if (ui && panelShowing(ui->Complete_Panel)) {
      report.outcome = AutoplayReport::Outcome::Won;
      break;
    }
    if (ui && panelShowing(ui->Fail_Panel)) {
      report.outcome = AutoplayReport::Outcome::Lost;
      if (ui->FailReason) report.reason = ui->FailReason->text;
      break;
    }
    if (level == game::progress::kSurvivalLevel &&
        bottlesBroken(game::level::GameManager::instance.get()) >= kSurvivalGoal) {
      report.outcome = AutoplayReport::Outcome::Won;
      break;
    }
    if (engine.time().time() - start > limit) {
      report.outcome = AutoplayReport::Outcome::TimedOut;
      break;
    }
    bot.drive();
    game.runFrame();
    // Twice a second is enough to see a soldier standing still for ten.
    if (stuckWatch && game.framesRun() % 30 == 0) stuckWatch->sample(engine);
    if (auto* player = playerObject(engine))
      if (auto* shooter = player->getComponent<framework::ShooterPlayer>()) {
        if (shooter->hitPoints < watch.lastHitPoints) ++report.hitsTaken;
        watch.lastHitPoints = shooter->hitPoints;
      }
  }
  report.timeUsed = engine.time().time() - start;
  // Counted as shots, since survival refills the magazine on the way.
  report.roundsUsed = std::max(0, roundsFired(engine) - firedAtStart);
  if (auto* m = game::level::GameManager::instance.get())
    report.kills = level == game::progress::kSurvivalLevel ? bottlesBroken(m)
                                                          : std::max(0, enemiesAtStart - m->remainingEnemies());
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return report;
}

int runAutoplay(GameApp& game, const std::vector<int>& levels, std::ostream& out) {
  bool allWon = true;
  for (int level : levels) {
    const AutoplayReport report = playLevel(game, level);
    out << report.line() << "\n" << std::flush;
    allWon = allWon && report.won();
  }
  return allWon ? 0 : 1;
}

}  // namespace app
