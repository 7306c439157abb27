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
#include "engine/input/devices.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/hit_zone.hpp"
#include "framework/player/player_motor.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "game/level/check_point_manager.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/plant_explosives.hpp"
#include "game/level/ui_manager.hpp"
#include "game/npc/ai.hpp"
#include "game/progress/levels.hpp"
#include "game/progress/scenes.hpp"
#include "game/progress/stored_keys.hpp"
#include "services/ad_screen.hpp"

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

// The quiet approach. Beyond a soldier's hearing and reach by this margin the bot counts as
// neither heard nor seen (both are measured in space, never shorter than on the ground); a
// walking soldier's margin grows by the way he may come while a shot is still heard.
constexpr float kQuietMargin = 0.5f;
constexpr float kShotHeardFor = 2.0f;
// Inside his hearing, the bot keeps this much further off than his reach for a crouching player
// (and a walking soldier by the way he comes in one of his passes).
constexpr float kSneakMargin = 0.5f;
constexpr float kSoldierPass = 0.3f;
// Spots for a shot from beyond everyone's hearing are looked for on rings round the soldier, this
// much beyond his hearing, at this many bearings each; the bot shoots so from at most
// kQuietShotReach beyond it (further off, the scatter wastes too many rounds).
constexpr float kQuietRings[] = {0.25f, 1.0f, 2.5f};
constexpr float kQuietShotReach = 3.0f;
constexpr int kQuietBearings = 32;
// A spot this far off its ring still counts (where the ring crosses no walkable ground).
constexpr float kSpotSnap = 1.0f;
// A sure shot (the whole scatter on the head) from a crouch just outside his reach beats a shot
// from beyond his hearing that may take several rounds, unless its walk is this much longer.
constexpr float kFarShotDetour = 40.0f;
// A spot is planned afresh this often (the soldiers move), unless it still serves; one that does
// is kept this long at most.
constexpr float kQuietReplan = 1.0f;
constexpr float kQuietPlanHold = 4.0f;
// At a sure shot's spot (within kSpotReached) for kSureShotWait seconds without the shot, the
// bot gives up sure shots at that soldier.
constexpr float kSpotReached = 1.5f;
constexpr float kSureShotWait = 4.0f;
// With nowhere to shoot from unnoticed, the bot backs this far away from the nearest soldier.
constexpr float kBackAway = 3.0f;
// Path points are checked this far apart for coming into a soldier's reach.
constexpr float kPathCheckStep = 0.5f;
constexpr float kPathFreeStart = 1.0f;
// The crosshair must lie this close (units at the soldier) to the aim point, and the scatter's
// edge this far inside the head (or, raised, above its bottom), for the aim's own error.
constexpr float kQuietAimSlack = 0.01f;
constexpr float kHeadClearance = 0.02f;
// The eye counts as at rest when it moved less than this since the frame before.
constexpr float kSteadyEye = 0.002f;
constexpr float kHeadRadius = 0.15f;

// Objectives. In a bomb zone the bot stops walking this near its middle (the zone is wider), and
// stays while it is this near; a soldier who could see a player at the objective's spot from
// within his reach, by this margin, stands in the way.
constexpr float kZoneStop = 0.5f;
constexpr float kZoneHold = 1.0f;
constexpr float kGuardMargin = 2.0f;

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

Vec3 flatten(Vec3 v) { return {v.x, 0.0f, v.z}; }

float flatDistance(Vec3 a, Vec3 b) {
  a.y = b.y = 0.0f;
  return glm::distance(a, b);
}

// A soldier whose noticing the player is bound to something the level does (a lost mission, a
// run for the exit): he is one to take out unnoticed.
bool mustStayUnnoticed(const game::npc::AI& ai) {
  return !ai.onSpotPlayer.persistentCalls().empty() || ai.onSpotPlayer.listenerCount() > 0;
}

// What the quiet approach keeps clear of: where a live soldier stands (and, on a round, every
// point of it), how far he hears a shot or looks for a standing player, and how near a crouching
// one may come.
struct Listener {
  const engine::GameObject* object;
  std::vector<Vec3> beat;  // where he stands, then the waypoints of his round
  float quiet;
  float sneak;
};

// How far `point` lies from anywhere on a listener's beat, on the ground.
float distanceToBeat(Vec3 point, const Listener& listener) {
  point.y = 0.0f;
  float nearest = engine::math::kInfinity;
  for (size_t i = 0; i < listener.beat.size(); ++i) {
    Vec3 a = listener.beat[i], b = listener.beat[std::min(i + 1, listener.beat.size() - 1)];
    a.y = b.y = 0.0f;
    const Vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 1.0e-6f ? std::clamp(glm::dot(point - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    nearest = std::min(nearest, glm::distance(point, a + ab * t));
  }
  return nearest;
}

std::vector<Listener> listenersOf(const std::vector<engine::Ref<engine::GameObject>>& candidates) {
  std::vector<Listener> listeners;
  for (const engine::Ref<engine::GameObject>& ref : candidates) {
    const engine::GameObject* object = ref.get();
    const auto* ai = object ? object->getComponent<game::npc::AI>() : nullptr;
    if (!ai || !aliveEnemySoldier(*ai)) continue;
    Listener listener{object, {object->transform().position()}, 0.0f, 0.0f};
    const framework::WaypointRoute* route = ai->waypointRoute.get();
    if (route && ai->awareness() == game::npc::AI::Awareness::Calm)
      for (int i = 0; i < route->count(); ++i)
        if (const engine::Transform* waypoint = route->at(i)) {
          // He turns for the next waypoint as soon as he is within his arrival radius of one.
          const Vec3 from = listener.beat.back(), to = waypoint->position();
          const float length = flatDistance(from, to);
          const float shortOf = std::min(ai->pickNextDestDist, length);
          listener.beat.push_back(length > 1.0e-3f ? to + (from - to) * (shortOf / length) : to);
        }
    const float reach = ai->attackRangeAmt;
    const float speed = std::max(0.0f, ai->speedAmt);
    // On a known round his own walk is in the beat; off one, he may come while the shot is heard.
    const float drift = listener.beat.size() > 1 ? 0.0f : speed * kShotHeardFor;
    listener.quiet = std::max(ai->listenRange, reach) + kQuietMargin + drift;
    listener.sneak = reach * ai->sneakRangeMod + kSneakMargin + speed * kSoldierPass;
    listeners.push_back(std::move(listener));
  }
  return listeners;
}

// Unheard and unseen at `feet` by every one of `listeners` but `except`.
bool quietAt(Vec3 feet, const std::vector<Listener>& listeners, const engine::GameObject* except = nullptr,
             float slack = 0.0f) {
  return std::all_of(listeners.begin(), listeners.end(), [&](const Listener& l) {
    return l.object == except || distanceToBeat(feet, l) >= l.quiet - slack;
  });
}

const Listener* listenerOf(const std::vector<Listener>& listeners, const engine::GameObject& soldier) {
  for (const Listener& l : listeners)
    if (l.object == &soldier) return &l;
  return nullptr;
}

// A soldier's head: the body part that multiplies the player's damage the most.
struct Head {
  Vec3 centre;
  float radius;
  const engine::GameObject* part;
};

Head headOf(const engine::GameObject& soldier) {
  Head head{soldier.transform().position() + engine::math::kUp * kHeadHeight, kHeadRadius, &soldier};
  float worth = 0.0f;
  for (const auto* zone : soldier.getComponentsInChildren<framework::HitZone>()) {
    if (zone->damageMultiplier <= worth) continue;
    worth = zone->damageMultiplier;
    head.part = &zone->gameObject();
    const auto* sphere = zone->gameObject().getComponent<engine::physics::SphereCollider>();
    head.centre = sphere ? sphere->worldCenter() : zone->transform().position();
    if (sphere) {
      const Vec3 scale = zone->transform().lossyScale();
      head.radius = sphere->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    }
  }
  return head;
}

// Where a shot's pellets would land, tried over the gun's scatter (widened by the aim's own
// error): how many of the rays strike the head, and how many strike a soldier elsewhere (a shot
// he would feel).
struct ScatterTest {
  int rays = 0;
  int onHead = 0;
  int onBody = 0;
  bool sure() const { return onHead == rays; }
  bool harmless() const { return onBody == 0 && onHead > 0; }
};

ScatterTest testScatter(engine::Engine& engine, Vec3 eye, Vec3 aimPoint, const framework::Firearm& gun, const Head& head) {
  ScatterTest test;
  const Vec3 toAim = aimPoint - eye;
  const float distance = glm::length(toAim);
  if (distance < 1.0e-3f) return test;
  const Vec3 forward = toAim / distance;
  Vec3 side = glm::cross(engine::math::kUp, forward);
  side = glm::length(side) > 1.0e-4f ? glm::normalize(side) : engine::math::kRight;
  const Vec3 up = glm::cross(forward, side);
  const float scatter = std::tan(gun.spreadDegrees * engine::math::kDeg2Rad) + kQuietAimSlack / distance;
  engine::physics::QueryFilter filter(static_cast<uint32_t>(gun.hitLayers));
  if (engine::GameObject* player = playerObject(engine)) filter.skippingHierarchy(&player->transform());
  auto& world = engine::physics::physicsWorld(engine);
  auto cast = [&](float x, float y) {
    ++test.rays;
    const Vec3 direction = glm::normalize(forward + (side * x + up * y) * scatter);
    const auto hit = world.raycast(eye, direction, gun.range, filter);
    if (!hit || !hit->object) return;
    const engine::Transform& struck = hit->object->transform();
    if (&struck == &head.part->transform() || struck.isChildOf(head.part->transform()))
      ++test.onHead;
    else if (hit->object->getComponentInParent<game::npc::AI>())
      ++test.onBody;
  };
  cast(0.0f, 0.0f);
  constexpr int kAround = 12;
  for (const float ring : {0.5f, 1.0f})
    for (int k = 0; k < kAround; ++k) {
      const float angle = 2.0f * engine::math::kPi * (static_cast<float>(k) + 0.5f * ring) / kAround;
      cast(ring * std::cos(angle), ring * std::sin(angle));
    }
  return test;
}

// The aim for a quiet shot at `head` from `eye`: the least raise over the head's centre at which
// every pellet strikes the head (sure), else the raise at which none strikes him elsewhere and
// the most strike the head; nothing when every raise risks a shot he would feel.
struct QuietAim {
  Vec3 point;
  bool sure;
};

std::optional<QuietAim> chooseQuietAim(engine::Engine& engine, Vec3 eye, const framework::Firearm& gun, const Head& head) {
  std::optional<QuietAim> best;
  int bestOnHead = 0;
  constexpr int kRaises = 9;
  for (int k = 0; k < kRaises; ++k) {
    const Vec3 point = head.centre + engine::math::kUp * (0.25f * head.radius * static_cast<float>(k));
    const ScatterTest test = testScatter(engine, eye, point, gun, head);
    if (test.sure()) return QuietAim{point, true};
    if (test.harmless() && test.onHead > bestOnHead) {
      bestOnHead = test.onHead;
      best = QuietAim{point, false};
    }
  }
  return best;
}

// The furthest a shot puts the whole of the gun's scatter on a head (infinite for a gun
// without scatter).
float sureShotRange(const framework::Firearm& gun, float headRadius) {
  const float spread = std::tan(gun.spreadDegrees * engine::math::kDeg2Rad);
  const float range = spread > 0.0f ? (headRadius - kHeadClearance) / spread : engine::math::kInfinity;
  return std::min(range, gun.range);
}

// Outside every crouching reach along `corners` (but for its first steps, where the bot already
// is: it may stand a little inside a margin, and must be free to walk out).
bool pathKeepsOutOfReach(const std::vector<Vec3>& corners, const std::vector<Listener>& listeners) {
  for (size_t i = 0; i + 1 < corners.size(); ++i) {
    const float length = glm::distance(corners[i], corners[i + 1]);
    const int steps = std::max(1, static_cast<int>(length / kPathCheckStep));
    for (int k = 0; k <= steps; ++k) {
      const Vec3 at = glm::mix(corners[i], corners[i + 1], static_cast<float>(k) / static_cast<float>(steps));
      if (flatDistance(at, corners.front()) < kPathFreeStart) continue;
      for (const Listener& l : listeners)
        if (distanceToBeat(at, l) < l.sneak) return false;
    }
  }
  return true;
}

float pathLength(const std::vector<Vec3>& corners) {
  float length = 0.0f;
  for (size_t i = 0; i + 1 < corners.size(); ++i) length += glm::distance(corners[i], corners[i + 1]);
  return length;
}

// True when the first thing a ray from `eye` to `point` meets is `object` (or nothing).
bool clearLine(engine::Engine& engine, Vec3 eye, Vec3 point, const engine::GameObject& object) {
  const Vec3 toPoint = point - eye;
  const float distance = glm::length(toPoint);
  if (distance < 1.0e-3f) return true;
  engine::physics::QueryFilter filter;
  if (engine::GameObject* player = playerObject(engine)) filter.skippingHierarchy(&player->transform());
  const auto hit = engine::physics::physicsWorld(engine).raycast(eye, toPoint / distance, distance + 0.5f, filter);
  if (!hit || !hit->object) return true;
  const engine::Transform& struck = hit->object->transform();
  return &struck == &object.transform() || struck.isChildOf(object.transform());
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
  std::string text = buffer;
  if (checkpoints > 0) text += ", checkpoints " + std::to_string(checkpointsWalked) + " of " + std::to_string(checkpoints);
  if (bombZones == 1) text += bombsPlanted > 0 ? ", bomb planted" : ", bomb not planted";
  if (bombZones > 1) text += ", bombs planted " + std::to_string(bombsPlanted) + " of " + std::to_string(bombZones);
  return text;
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
  objectives_.clear();
  engine_.forEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    if (object.getComponent<game::npc::AI>() || object.getComponent<framework::BreakableProp>())
      candidates_.emplace_back(&object);
    if (object.getComponent<game::level::CheckPointManager>() || object.getComponent<game::level::PlantExplosives>())
      objectives_.emplace_back(&object);
  });
}

std::optional<AutoplayBot::Objective> AutoplayBot::nextObjective() const {
  for (const engine::Ref<engine::GameObject>& ref : objectives_) {
    engine::GameObject* holder = ref.get();
    if (!holder || !holder->activeInHierarchy()) continue;
    // The chain is walked once its manager has switched the marker off.
    if (const auto* chain = holder->getComponent<game::level::CheckPointManager>(); chain && chain->enabled()) {
      engine::GameObject* marker = chain->CheckpointOBJ.get();
      if (marker && marker->activeInHierarchy() && !chain->Points.empty())
        return Objective{Objective::Kind::Checkpoint, marker, marker->transform().position()};
    }
    if (const auto* zone = holder->getComponent<game::level::PlantExplosives>(); zone && zone->enabled()) {
      if (!zone->planted()) return Objective{Objective::Kind::Plant, holder, holder->transform().position()};
      const engine::GameObject* cutScene = zone->TimelineObj.get();
      if (cutScene && cutScene->activeInHierarchy())
        return Objective{Objective::Kind::CutScene, holder, holder->transform().position()};
    }
  }
  return std::nullopt;
}

AutoplayBot::Target AutoplayBot::pickTarget(Vec3 eye, const Objective* objective) {
  refreshCandidates();
  Target best;
  // The last enemy's fall ends the level: while an objective is still to do, he is left standing.
  if (objective) {
    const auto* manager = game::level::GameManager::instance.get();
    if (!manager || manager->remainingEnemies() <= 1) return best;
  }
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
      if (!standingEnemyProp(*prop) || objective) continue;
      aim = object.transform().position();
    } else {
      continue;
    }
    const Target candidate{&object, aim, halfWidth, alerted};
    if (objective && !inTheWay(candidate, eye, *objective)) continue;
    // One who must not get away with having noticed the player (a courier running for the exit)
    // comes first; then a soldier shooting at the player from clear sight, the nearest of them;
    // else the nearest of all.
    const auto* ai = object.getComponent<game::npc::AI>();
    const bool mustStop = ai && mustStayUnnoticed(*ai);
    const bool threat = alerted && inClearSight(eye, candidate, kReturnFireDistance);
    const float d = glm::distance(eye, aim) - (threat ? 1.0e4f : 0.0f) - (mustStop ? 1.0e5f : 0.0f);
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

bool AutoplayBot::closeAd() {
  auto* devices = engine_.service<engine::input::InputDevices>();
  if (!devices) return false;
  if (closePressedAt_) {
    devices->pointerUp(engine::input::kMousePointer, *closePressedAt_);
    closePressedAt_.reset();
    return true;
  }
  const auto* ads = engine_.service<services::AdScreen>();
  if (!ads || ads->cardCount() == 0) return false;
  // Every card has its Close at the same place; the one on top takes the press.
  const engine::GameObject* close = nullptr;
  engine_.forEachObject([&](engine::GameObject& object) {
    if (!close && object.name() == "AdCardClose" && object.activeInHierarchy()) close = &object;
  });
  if (!close) return false;
  const engine::Vec2 at = engine::ui::screenRectOf(*close).center();
  devices->pointerMove(engine::input::kMousePointer, at);
  if (devices->pointerDown(engine::input::kMousePointer, at) != engine::input::PointerTarget::Ui)
    engine::log::debug("autoplay: the press on the ad's Close reached no button");
  else
    engine::log::debug("autoplay: closing the ad on screen");
  closePressedAt_ = at;
  return true;
}

void AutoplayBot::drive() {
  if (closeAd()) {
    releaseAll();
    activity_ = "close ad";
    return;
  }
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

  if (driveQuietly(eye)) return;
  holdStance(false);

  refreshCandidates();
  if (const std::optional<Objective> objective = nextObjective(); objective && driveObjective(eye, *objective)) return;

  const Target target = pickTarget(eye);
  if (!target.object) {
    releaseAll();
    activity_ = "idle";
    return;
  }
  fight(eye, target);
}

bool AutoplayBot::inTheWay(const Target& candidate, Vec3 eye, const Objective& objective) const {
  if (candidate.alerted && inClearSight(eye, candidate, kReturnFireDistance)) return true;
  const auto* ai = candidate.object->getComponent<game::npc::AI>();
  if (!ai) return false;
  // From the spot to his head, since the bot is not there yet: nothing of the level between.
  const Vec3 post = candidate.object->transform().position();
  if (flatDistance(post, objective.spot) > ai->attackRange + kGuardMargin) return false;
  return clearLine(engine_, objective.spot + engine::math::kUp * kChestHeight, post + engine::math::kUp * kHeadHeight,
                   *candidate.object);
}

bool AutoplayBot::driveObjective(Vec3 eye, const Objective& objective) {
  if (objective.object != objectiveObject_.get() || objective.kind != objectiveKind_ ||
      glm::distance(objective.spot, objectiveSpot_) > 0.01f) {
    static constexpr const char* kWhat[] = {"to the checkpoint", "to plant the bomb", "the bomb's cut-scene plays"};
    char line[160];
    std::snprintf(line, sizeof line, "autoplay: objective: %s at (%.1f, %.1f)", kWhat[static_cast<int>(objective.kind)],
                  objective.spot.x, objective.spot.z);
    engine::log::debug(line);
    objectiveObject_ = objective.object;
    objectiveKind_ = objective.kind;
    objectiveSpot_ = objective.spot;
  }
  if (objective.kind == Objective::Kind::CutScene) {
    // The bomb is planted; its cut-scene ends the level. A shot now could only end it otherwise.
    releaseAll();
    activity_ = "cut-scene";
    return true;
  }
  const engine::GameObject* player = playerObject(engine_);
  if (!player) return false;
  const Vec3 feet = player->transform().position();
  const float fromSpot = flatDistance(feet, objective.spot);
  // Planting: no step out of the zone until the bomb is in, whatever happens; shots from where
  // the bot stands only.
  const auto* zone = objective.kind == Objective::Kind::Plant ? objective.object->getComponent<game::level::PlantExplosives>()
                                                              : nullptr;
  const bool planting = zone && (fromSpot < kZoneStop || (fromSpot < kZoneHold && zone->progress() > 0));
  const Target target = pickTarget(eye, &objective);
  if (planting) {
    input_.setAxis("Vertical", 0.0f);
    input_.setAxis("Horizontal", 0.0f);
    const framework::Firearm* gun = currentGun();
    if (target.object && gun && inClearSight(eye, target, std::min(gun->range, kReturnFireDistance))) {
      aimAndFire(eye, target);
    } else {
      input_.setButton("Fire", false);
      triggerHeld_ = false;
      activity_ = "plant";
    }
    return true;
  }
  if (target.object) {
    fight(eye, target);
    return true;
  }
  input_.setButton("Fire", false);
  triggerHeld_ = false;
  walkTowards(objective.spot);
  activity_ = "objective";
  return true;
}

void AutoplayBot::fight(Vec3 eye, const Target& target) {
  const framework::Firearm* gun = currentGun();
  const float reach = std::min(gun ? gun->range : 0.0f, target.alerted ? kReturnFireDistance : kStalkDistance);
  if (!inClearSight(eye, target, reach)) {
    input_.setButton("Fire", false);
    triggerHeld_ = false;
    walkTowards(target.object->transform().position());
    activity_ = "seek";
    return;
  }
  aimAndFire(eye, target);
}

void AutoplayBot::aimAndFire(Vec3 eye, const Target& target) {
  framework::Firearm* gun = currentGun();
  if (!gun) return;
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

// --- The quiet approach --------------------------------------------------------------------------

void AutoplayBot::holdStance(bool crouched) {
  const engine::GameObject* player = playerObject(engine_);
  const auto* motor = player ? player->getComponent<framework::PlayerMotor>() : nullptr;
  // The key toggles the stance on its press: one frame down, then up again.
  const bool press = motor && motor->crouched != crouched && !crouchHeld_;
  input_.setButton("Crouch", press);
  crouchHeld_ = press;
}

bool AutoplayBot::planQuietSpot(engine::GameObject& soldier, QuietSpot& spot) {
  engine::GameObject* player = playerObject(engine_);
  const auto* motor = player ? player->getComponent<framework::PlayerMotor>() : nullptr;
  const framework::Firearm* gun = currentGun();
  if (!motor || !gun) return false;
  const std::vector<Listener> listeners = listenersOf(candidates_);
  const Listener* self = listenerOf(listeners, soldier);
  if (!self) return false;
  const Vec3 feet = player->transform().position();
  const Head head = headOf(soldier);
  auto& nav = engine::nav::navWorld(engine_);

  // Rings round him: just outside his reach for a crouching player where a sure shot reaches
  // that far, then beyond his hearing.
  struct Ring {
    float radius;
    bool crouched;
  };
  std::vector<Ring> rings;
  const float sure = sureShotRange(*gun, head.radius);
  const bool sureTried = std::any_of(noSureShot_.begin(), noSureShot_.end(),
                                     [&](const engine::Ref<engine::GameObject>& r) { return r.get() == &soldier; });
  if (!sureTried && sure > self->sneak + 0.1f) rings.push_back({self->sneak + 0.1f, true});
  for (const float beyond : kQuietRings) rings.push_back({self->quiet + beyond, false});

  float bestCost = engine::math::kInfinity;
  for (const Ring& ring : rings) {
    const float eyeHeight = ring.crouched ? motor->crouchedEyeHeight : motor->standingEyeHeight;
    for (int bearing = 0; bearing < kQuietBearings * static_cast<int>(self->beat.size()); ++bearing) {
      const float angle = 2.0f * engine::math::kPi * static_cast<float>(bearing % kQuietBearings) / kQuietBearings;
      const size_t post = static_cast<size_t>(bearing / kQuietBearings);
      const Vec3 around = self->beat[post] + Vec3(std::sin(angle), 0.0f, std::cos(angle)) * ring.radius;
      // His head where he will be at that point of his round.
      Head there = head;
      there.centre += self->beat[post] - self->beat.front();
      const std::optional<Vec3> ground = nav.samplePosition(around, kSpotSnap);
      // Cheap checks first: unheard, then in sight, then the walk there.
      if (!ground || !quietAt(*ground, listeners, ring.crouched ? &soldier : nullptr)) continue;
      if (distanceToBeat(*ground, *self) < self->sneak) continue;
      const Vec3 spotEye = *ground + engine::math::kUp * eyeHeight;
      if (!clearLine(engine_, spotEye, there.centre, soldier)) continue;
      const engine::nav::NavPath path = nav.findPath(feet, *ground);
      if (path.status != engine::nav::NavPath::Status::Complete || !pathKeepsOutOfReach(path.corners, listeners)) continue;
      const float cost = pathLength(path.corners) + (ring.crouched ? 0.0f : kFarShotDetour);
      if (cost >= bestCost) continue;
      // Where he stands now the scatter is tried on him; elsewhere on his round it is tried
      // when he gets there.
      const std::optional<QuietAim> aim =
          post == 0 ? chooseQuietAim(engine_, spotEye, *gun, head) : std::optional<QuietAim>(QuietAim{there.centre, ring.crouched});
      if (aim && (aim->sure || !ring.crouched)) {
        bestCost = cost;
        spot.point = *ground;
        spot.cost = cost;
        spot.sure = ring.crouched;
      }
    }
  }
  spot.soldier = &soldier;
  spot.plannedAt = engine_.time().time();
  return bestCost < engine::math::kInfinity;
}

bool AutoplayBot::quietSpotHolds(const QuietSpot& spot) {
  const engine::GameObject* soldier = spot.soldier.get();
  const framework::Firearm* gun = currentGun();
  if (!soldier || !gun) return false;
  const std::vector<Listener> listeners = listenersOf(candidates_);
  const Listener* self = listenerOf(listeners, *soldier);
  if (!self || !quietAt(spot.point, listeners, spot.sure ? soldier : nullptr)) return false;
  const float away = distanceToBeat(spot.point, *self);
  if (away < self->sneak) return false;
  return spot.sure ? away <= sureShotRange(*gun, headOf(*soldier).radius) : away < self->quiet + kQuietShotReach;
}

bool AutoplayBot::driveQuietly(Vec3 eye) {
  const Vec3 lastEye = lastEye_;
  lastEye_ = eye;
  refreshCandidates();
  engine::GameObject* player = playerObject(engine_);
  framework::Firearm* gun = currentGun();
  if (!player || !gun || quietGivenUp_) return false;

  // 1. Who must not notice the player, while none of them has.
  std::vector<engine::GameObject*> unnoticing;
  for (const engine::Ref<engine::GameObject>& ref : candidates_) {
    engine::GameObject* object = ref.get();
    const auto* ai = object ? object->getComponent<game::npc::AI>() : nullptr;
    if (!ai || !aliveEnemySoldier(*ai) || !mustStayUnnoticed(*ai)) continue;
    if (ai->awareness() != game::npc::AI::Awareness::Calm) {
      engine::log::debug("autoplay: " + object->name() + " noticed the player; fighting");
      quietGivenUp_ = true;
      return false;
    }
    unnoticing.push_back(object);
  }
  if (unnoticing.empty()) return false;
  const std::vector<Listener> listeners = listenersOf(candidates_);
  const Vec3 feet = player->transform().position();

  // 2. Crouch wherever a standing player would be seen.
  holdStance(!quietAt(feet, listeners));

  // 3. From where the bot stands: a shot at the head of any of them in clear sight that nobody
  // else would hear, from beyond his hearing too, or from a crouch close enough for a sure shot.
  const auto* motor = player->getComponent<framework::PlayerMotor>();
  engine::GameObject* mark = nullptr;
  Head head{};
  std::optional<QuietAim> aim;
  for (engine::GameObject* soldier : unnoticing) {
    const Listener* self = listenerOf(listeners, *soldier);
    if (!self || !quietAt(feet, listeners, soldier, 0.5f * kQuietMargin)) continue;
    const Head h = headOf(*soldier);
    const float away = flatDistance(feet, self->beat.front());
    // On the way to a sure shot, not the chancier one from beyond his hearing (all of his round).
    const bool goingForSureShot = quiet_.soldier.get() == soldier && quiet_.sure;
    const bool farShot = !goingForSureShot && distanceToBeat(feet, *self) >= self->quiet - 0.5f * kQuietMargin &&
                         away < self->quiet + kQuietShotReach;
    const bool closeShot = motor && motor->crouched && away >= self->sneak - 0.5f * kSneakMargin;
    if (!(farShot || closeShot) || glm::distance(eye, h.centre) >= gun->range || !clearLine(engine_, eye, h.centre, *soldier))
      continue;
    const std::optional<QuietAim> chosen = chooseQuietAim(engine_, eye, *gun, h);
    // Within his hearing only a sure shot will do.
    if (!chosen || (!farShot && !chosen->sure)) continue;
    mark = soldier;
    head = h;
    aim = chosen;
    break;
  }
  if (mark) {
    input_.setAxis("Vertical", 0.0f);
    input_.setAxis("Horizontal", 0.0f);
    // A walking soldier is led by the way he goes in a frame, when the shot flies.
    if (const auto* ai = mark->getComponent<game::npc::AI>(); ai && ai->agent)
      aim->point += ai->agent->velocity() * engine_.time().deltaTime();
    const float distance = glm::distance(eye, head.centre);
    const Vec3 toAim = aim->point - eye;
    const float raise = aim->point.y - head.centre.y;
    lookTowards(toAim, 0.5f);
    const Vec3 forward = aimTransform(*gun)->forward();
    const float error = std::acos(std::clamp(glm::dot(forward, glm::normalize(toAim)), -1.0f, 1.0f));
    const bool ready = !gun->reloading() && engine_.time().time() >= gun->readyAt;
    // The eye must have come to rest too (a step or the crouch still settling moves the whole
    // line of the shot).
    const bool steady = glm::distance(eye, lastEye) < kSteadyEye;
    if (ready && steady && error * distance < kQuietAimSlack && !triggerHeld_) {
      ++pulls_;
      char line[160];
      std::snprintf(line, sizeof line, "autoplay: quiet shot at %s from %.1f u (aim raised %.2f u)", mark->name().c_str(),
                    distance, raise);
      engine::log::debug(line);
      input_.setButton("Fire", true);
      triggerHeld_ = true;
      activity_ = "fire";
    } else {
      input_.setButton("Fire", false);
      triggerHeld_ = false;
      activity_ = "aim";
    }
    return true;
  }
  input_.setButton("Fire", false);
  triggerHeld_ = false;

  // 4. A shot is heard for a while after it: until then, no walking into anyone's hearing.
  const float now = engine_.time().time();
  if (now < gun->shotTime + kShotHeardFor + kSoldierPass) {
    input_.setAxis("Vertical", 0.0f);
    input_.setAxis("Horizontal", 0.0f);
    activity_ = "wait";
    return true;
  }

  // 5. Otherwise walk to a spot from which one of them can be shot so.
  const bool backingAway = !quiet_.soldier && now >= quiet_.plannedAt && now < quiet_.plannedAt + kQuietReplan;
  const bool spotStale = !backingAway && (!quiet_.soldier || !quiet_.soldier->activeInHierarchy() ||
                                          now > quiet_.plannedAt + kQuietReplan || now < quiet_.plannedAt);
  // A spot that still serves is kept a while (a soldier on his round would otherwise send the
  // bot back and forth between plans).
  if (spotStale && quiet_.soldier && now < quiet_.keptSince + kQuietPlanHold && quietSpotHolds(quiet_)) {
    quiet_.plannedAt = now;
  } else if (spotStale) {
    QuietSpot best;
    float bestLength = engine::math::kInfinity;
    for (engine::GameObject* soldier : unnoticing) {
      QuietSpot spot;
      if (!planQuietSpot(*soldier, spot)) continue;
      if (spot.cost < bestLength) {
        bestLength = spot.cost;
        best = spot;
      }
    }
    if (!best.soldier) {
      // Nowhere to go from here unnoticed: back away from the nearest of them and look again.
      const Listener* nearest = nullptr;
      for (const Listener& l : listeners)
        if (!nearest || distanceToBeat(feet, l) < distanceToBeat(feet, *nearest)) nearest = &l;
      Vec3 away = nearest ? flatten(feet - nearest->beat.front()) : Vec3(0.0f);
      if (glm::length(away) < 1.0e-3f) away = engine::math::kForward;
      quiet_ = QuietSpot{};
      quiet_.point = feet + glm::normalize(away) * kBackAway;
      quiet_.plannedAt = quiet_.keptSince = now;
      engine::log::debug("autoplay: no quiet spot to shoot from; backing away");
    } else {
      if (best.soldier.get() != quiet_.soldier.get() || best.sure != quiet_.sure) {
        char line[200];
        std::snprintf(line, sizeof line, "autoplay: sneaking to (%.1f, %.1f) for a %s shot at %s", best.point.x,
                      best.point.z, best.sure ? "sure" : "far", best.soldier->name().c_str());
        engine::log::debug(line);
      }
      quiet_ = best;
      quiet_.keptSince = now;
    }
  }
  // Waiting at a sure shot's spot that never comes (a soldier on his round seldom stands where
  // his whole head can be hit): the shot from beyond his hearing will do for him.
  if (quiet_.sure && flatDistance(feet, quiet_.point) < kSpotReached) {
    if (now > quiet_.reachedAt + kSureShotWait && quiet_.reachedAt > 0.0f) {
      engine::log::debug("autoplay: no sure shot at " + quiet_.soldier->name() + "; shooting from beyond his hearing");
      noSureShot_.emplace_back(quiet_.soldier.get());
      quiet_ = QuietSpot{};
    } else if (quiet_.reachedAt <= 0.0f) {
      quiet_.reachedAt = now;
    }
  }
  walkTowards(quiet_.point);
  activity_ = "sneak";
  return true;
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

// The level's checkpoint chains and bomb zones, as it starts.
struct LevelObjectives {
  std::vector<engine::Ref<game::level::CheckPointManager>> chains;
  std::vector<engine::Ref<game::level::PlantExplosives>> zones;
};

LevelObjectives levelObjectives(engine::Engine& engine) {
  LevelObjectives found;
  engine.forEachObject([&](engine::GameObject& object) {
    if (!object.activeInHierarchy()) return;
    if (auto* chain = object.getComponent<game::level::CheckPointManager>()) found.chains.emplace_back(chain);
    if (auto* zone = object.getComponent<game::level::PlantExplosives>()) found.zones.emplace_back(zone);
  });
  return found;
}

// How far the objectives came: points touched and bombs planted.
void reportObjectives(const LevelObjectives& objectives, AutoplayReport& report) {
  for (const auto& ref : objectives.chains)
    if (const game::level::CheckPointManager* chain = ref.get()) {
      const int points = static_cast<int>(chain->Points.size());
      report.checkpoints += points;
      report.checkpointsWalked += std::clamp(chain->pointIndex(), 0, points);
    }
  for (const auto& ref : objectives.zones)
    if (const game::level::PlantExplosives* zone = ref.get()) {
      ++report.bombZones;
      if (zone->planted()) ++report.bombsPlanted;
    }
}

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
    // A calm guard keeps the roster's nearest target while he stands watch: only a soldier who
    // is after someone (heard, searching, seeing, shooting) can be stuck.
    if (!ai || !object.activeInHierarchy() || !ai->target || ai->targetVisible ||
        ai->awareness() == game::npc::AI::Awareness::Calm)
      return;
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

AutoplayReport playLevel(GameApp& game, int level, StuckSoldierWatch* stuckWatch, std::optional<float> seconds) {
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
  const LevelObjectives objectives = levelObjectives(engine);
  if (auto* player = playerObject(engine))
    if (auto* shooter = player->getComponent<framework::ShooterPlayer>()) watch.lastHitPoints = shooter->hitPoints;

  AutoplayBot bot(engine, game.input());
  const float start = engine.time().time();
  // The level's own clock ends it; this margin only catches a level that never ends.
  const float limit = seconds ? *seconds : report.timeLimit > 0.0f ? report.timeLimit + 15.0f : 600.0f;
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
  reportObjectives(objectives, report);
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return report;
}

int runAutoplay(GameApp& game, const std::vector<int>& levels, std::ostream& out, std::optional<float> seconds) {
  bool allWon = true;
  for (int level : levels) {
    const AutoplayReport report = playLevel(game, level, nullptr, seconds);
    out << report.line() << "\n" << std::flush;
    allWon = allWon && report.won();
  }
  return allWon ? 0 : 1;
}

}  // namespace app
