/*
 * Drives a soldier through routines that take turns. SpawnNPC starts the mode: StandWatch, Patrol
 * or, for a hunter, AttackTarget at once. A watch or patrol pass perceives, then either waits for
 * AttackTarget to end or asks the roster for a target, then moves; AttackTarget in turn waits for
 * Shoot. Hits and roster choices come in through the npc calls, which set the target and flags for
 * the next pass to act on. The clocks timeout, attackTime and attackedTime are compared with game
 * time, and attackFinished holds travel orders back during a shot.
 */
#include "game/npc/ai.hpp"

#include <glm/geometric.hpp>
#include <string>

#include "engine/core/debug_draw.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/components.hpp"
#include "game/camera/camera_control.hpp"
#include "game/npc/soldier_difficulty.hpp"

namespace game::npc {

namespace {

using engine::Vec3;

/// Seconds after a spawn during which the soldier perceives nothing.
constexpr float kWarmUp = 1.0f;
/// Seconds a hit raises the reach, a heard shot or a sight keeps the search going, and a shot
/// holds the idle routines still.
constexpr float kHitAlarm = 6.0f;
constexpr float kSearchTime = 6.0f;
constexpr float kShotHold = 2.0f;
/// The reach after a hit, as a multiple of attackRange.
constexpr float kAlarmReach = 6.0f;
// Seconds between two passes of a mode routine; waitPass cuts it to one frame while animInit is
// set.
constexpr float kPass = 0.3f;
/// The player's aim point and hearing point stand at this fraction of his capsule's height.
constexpr float kPlayerEyeFraction = 0.25f;
/// A target further than this from the facing (dot product below) lies behind.
constexpr float kBehindDot = -0.45f;
// The lean beyond which the aim may move from the player's body to his lean point, and below which
// it moves back; at exactly this amount it stays where it is.
constexpr float kLeanSwitch = 0.1f;
// Nearer than this the lean is disregarded and the body is the aim.
constexpr float kLeanNear = 2.0f;
// Seconds after the player's carriedDropTime during which his shots go unheard.
constexpr float kDropDeafness = 2.5f;
// Seconds a shot stays audible. Hearing is tested once per pass, so a shot fired between two
// passes must last until the next one.
constexpr float kShotHeardFor = 2.0f;

bool under(const engine::GameObject& object, const engine::GameObject& ancestor) {
  return object.transform().isChildOf(ancestor.transform());
}

// Drops the height, so that headings and angles are taken in the ground plane.
Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

TALON_DEFINE_COMPONENT(AI) {
  b.field("spawned", &AI::spawned);
  b.field("onSpotPlayer", &AI::onSpotPlayer);
  b.field("playerObj", &AI::playerObj);
  b.field("playerTransform", &AI::playerTransform);
  b.field("NPCMgrObj", &AI::NPCMgrObj);
  b.field("weaponObj", &AI::weaponObj);
  b.field("FPSWalker", &AI::FPSWalker);
  b.field("NpcGunComponent", &AI::NpcGunComponent);
  b.field("WeaponInventoryComponent", &AI::WeaponInventoryComponent);
  b.field("FirearmComponent", &AI::FirearmComponent);
  b.field("TargetCharacterHealthComponent", &AI::TargetCharacterHealthComponent);
  b.field("CharacterHealthComponent", &AI::CharacterHealthComponent);
  b.field("NpcSpawnPointComponent", &AI::NpcSpawnPointComponent);
  b.field("NpcRosterComponent", &AI::NpcRosterComponent);
  b.field("TargetAIComponent", &AI::TargetAIComponent);
  b.field("agent", &AI::agent);
  b.field("colliders", &AI::colliders);
  b.field("collisionState", &AI::collisionState);
  b.field("AnimStateComponent", &AI::AnimStateComponent);
  b.field("animSpeed", &AI::animSpeed);
  b.field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath);
  b.field("objectWithAnims", &AI::objectWithAnims);
  b.field("randomSpawnChance", &AI::randomSpawnChance);
  b.field("runSpeed", &AI::runSpeed, {.min = 0.0f});
  b.field("walkSpeed", &AI::walkSpeed, {.min = 0.0f});
  b.field("walkAnimSpeed", &AI::walkAnimSpeed);
  b.field("runAnimSpeed", &AI::runAnimSpeed);
  b.field("speedAmt", &AI::speedAmt);
  b.field("lastRunTime", &AI::lastRunTime);
  b.field("idleYaw", &AI::idleYaw);
  b.field("movingYaw", &AI::movingYaw);
  b.field("yawAmt", &AI::yawAmt);
  b.field("factionNum", &AI::factionNum);
  b.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
  b.field("playerAttacked", &AI::playerAttacked);
  b.field("attackedTime", &AI::attackedTime);
  b.field("myTransform", &AI::myTransform);
  b.field("upVec", &AI::upVec);
  b.field("huntPlayer", &AI::huntPlayer);
  b.field("patrolOnce", &AI::patrolOnce);
  b.field("walkOnPatrol", &AI::walkOnPatrol);
  b.field("curWayPoint", &AI::curWayPoint);
  b.field("waypointRoute", &AI::waypointRoute);
  b.field("firstWaypoint", &AI::firstWaypoint);
  b.field("standWatch", &AI::standWatch);
  b.field("followPlayer", &AI::followPlayer);
  b.field("followOnUse", &AI::followOnUse);
  b.field("leadPlayer", &AI::leadPlayer);
  b.field("orderedMove", &AI::orderedMove);
  b.field("playerFollow", &AI::playerFollow);
  b.field("animInit", &AI::animInit);
  b.field("animInitialized", &AI::animInitialized);
  b.field("commandedTime", &AI::commandedTime);
  b.field("talkedTime", &AI::talkedTime);
  b.field("countBackwards", &AI::countBackwards);
  b.field("pickNextDestDist", &AI::pickNextDestDist);
  b.field("startPosition", &AI::startPosition);
  b.field("spawnTime", &AI::spawnTime);
  b.field("vocalVol", &AI::vocalVol);
  b.field("stayFx1", &AI::stayFx1);
  b.field("stayFx2", &AI::stayFx2);
  b.field("followFx1", &AI::followFx1);
  b.field("followFx2", &AI::followFx2);
  b.field("moveToFx1", &AI::moveToFx1);
  b.field("moveToFx2", &AI::moveToFx2);
  b.field("jokeFx", &AI::jokeFx);
  b.field("jokeFx2", &AI::jokeFx2);
  b.field("jokeActivate", &AI::jokeActivate);
  b.field("jokePlaying", &AI::jokePlaying);
  b.field("jokeCount", &AI::jokeCount);
  b.field("tauntSnds", &AI::tauntSnds);
  b.field("cancelAttackTaunt", &AI::cancelAttackTaunt);
  b.field("lastTauntTime", &AI::lastTauntTime);
  b.field("tauntDelay", &AI::tauntDelay);
  b.field("tauntChance", &AI::tauntChance);
  b.field("tauntVol", &AI::tauntVol);
  b.field("alertSnds", &AI::alertSnds);
  b.field("alertVol", &AI::alertVol);
  b.field("alertTaunt", &AI::alertTaunt);
  b.field("vocalFx", &AI::vocalFx);
  b.field("footstepsFx", &AI::footstepsFx);
  b.field("footSteps", &AI::footSteps);
  b.field("footStepVol", &AI::footStepVol);
  b.field("walkStepTime", &AI::walkStepTime);
  b.field("runStepTime", &AI::runStepTime);
  b.field("stepInterval", &AI::stepInterval);
  b.field("stepTime", &AI::stepTime);
  b.field("shootRange", &AI::shootRange);
  b.field("attackRange", &AI::attackRange);
  b.field("listenRange", &AI::listenRange);
  b.field("shotDuration", &AI::shotDuration, {.min = 0.0f});
  b.field("shootAnimSpeed", &AI::shootAnimSpeed);
  b.field("attackRangeAmt", &AI::attackRangeAmt);
  b.field("sneakRangeMod", &AI::sneakRangeMod);
  b.field("shootAngle", &AI::shootAngle);
  b.field("delayShootTime", &AI::delayShootTime, {.min = 0.0f});
  b.field("randShotDelay", &AI::randShotDelay);
  b.field("eyeHeight", &AI::eyeHeight);
  b.field("drawDebugGizmos", &AI::drawDebugGizmos);
  b.field("target", &AI::target);
  b.field("targetVisible", &AI::targetVisible);
  b.field("lastVisibleTime", &AI::lastVisibleTime);
  b.field("targetPos", &AI::targetPos);
  b.field("targetRadius", &AI::targetRadius);
  b.field("attackTime", &AI::attackTime);
  b.field("attackFinished", &AI::attackFinished);
  b.field("turning", &AI::turning);
  b.field("cancelRotate", &AI::cancelRotate);
  b.field("followed", &AI::followed);
  b.field("targetDistance", &AI::targetDistance);
  b.field("targetDirection", &AI::targetDirection);
  b.field("sightBlocked", &AI::sightBlocked);
  b.field("playerIsBehind", &AI::playerIsBehind);
  b.field("targetEyeHeight", &AI::targetEyeHeight);
  b.field("pursueTarget", &AI::pursueTarget);
  b.field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition);
  b.field("timeout", &AI::timeout);
  b.field("heardPlayer", &AI::heardPlayer);
  b.field("heardTarget", &AI::heardTarget);
  b.field("damaged", &AI::damaged);
  b.field("damagedState", &AI::damagedState);
  b.field("lastDamageTime", &AI::lastDamageTime);
  b.field("searchMask", &AI::searchMask);
  b.op("SpawnNPC", &AI::SpawnNPC);
  b.op("ChangeFaction", &AI::ChangeFaction);
  b.op("CommandNPC", &AI::CommandNPC);
}

// --- Set-up ----------------------------------------------------------------------------------

void AI::onEnable() {
  // 1–3. Own placement, post and clocks.
  myTransform = &gameObject();
  upVec = engine::math::kUp;
  startPosition = transform().position();
  timeout = 0.0f;
  // Far enough back that no hit alarm runs at the start: at game time 0 the test 0 < -16 + 6
  // fails.
  attackedTime = -16.0f;
  // Cleared so that setUpBodyCollisions pairs the colliders again after each activation.
  collisionState = false;

  // 4–5. The footstep and voice sources, made once and set up at every activation.
  for (auto* source : {&footstepsFx, &vocalFx}) {
    // Made only when the reference is empty, so a soldier enabled again does not gather further
    // sources.
    if (!*source) *source = &gameObject().addComponent<engine::audio::AudioSource>();
    engine::audio::AudioSource& s = **source;
    s.spatialBlend = 1.0f;
    s.volume = source == &footstepsFx ? footStepVol : vocalVol;
    s.pitch = 1.0f;
    s.dopplerLevel = 0.0f;
    s.bypassEffects = s.bypassListenerEffects = s.bypassReverbZones = true;
    s.maxDistance = 10.0f;
    s.rolloffMode = "Linear";
    s.playOnAwake = false;
  }
  if (!jokeFx.empty()) {
    float length = 0.0f;
    vocalFx->setClip(jokeFx);
    if (auto clip = vocalFx->currentClip()) length = clip->length();
    jokePlaying = -2.0f * length;
  }

  // 6–7. Sight layers and the animated model.
  searchMask = kSightLayers;
  // The soldier is his own model unless the scene names another object. SpawnNPC compares the two
  // to decide whether the model's yaw may be turned separately.
  if (!objectWithAnims) objectWithAnims = &gameObject();
  AnimStateComponent = objectWithAnims->getComponent<engine::anim::Animator>();

  // 8–10. The player's pieces and the soldier's own.
  findPlayer();
  NpcGunComponent = gameObject().getComponent<framework::NpcGun>();
  CharacterHealthComponent = gameObject().getComponent<framework::CharacterHealth>();
  agent = gameObject().getComponent<engine::nav::NavMeshAgent>();
  if (agent) {
    agent->speed = runSpeed;
    agent->acceleration = 60.0f;
  }
  colliders.clear();
  for (auto* collider : gameObject().getComponentsInChildren<engine::physics::Collider>()) colliders.emplace_back(collider);
  attackRangeAmt = attackRange;
  applyPlayerOptions(*this);

  // 11–12.
  setAnimState(kAnimIdle);
  // A soldier already marked by npcMarkSpawned starts no mode here; he waits for a SpawnNPC call
  // from outside.
  if (!spawned) SpawnNPC();
}

void AI::start() {
  NPCMgrObj = engine().find(framework::kNpcManagerName);
  NpcRosterComponent = NPCMgrObj ? NPCMgrObj->getComponent<framework::NpcRoster>() : nullptr;
  // Repeats the look-up made in onEnable, so a player or weapon object that was not to be found
  // then is picked up now.
  findPlayer();
  // The roll is made before registering, so a removed soldier is never listed.
  if (engine::random().value() > randomSpawnChance) {
    // With a randomSpawnChance of 0.25 a roll of 0.2 keeps the soldier and a roll of 0.6 removes
    // him.
    logMode("removed", "spawn roll");
    engine().destroy(gameObject());
    return;
  }
  if (NpcRosterComponent) NpcRosterComponent->add(*this);
}

// Looks for the player through the main camera's rig first and by tag second, and for the
// inventory under the rig's weapon object first and under the player second. The results are
// stored even when null, so nothing of an earlier player lingers when it is called again.
void AI::findPlayer() {
  engine::GameObject* player = nullptr;
  engine::GameObject* weapons = nullptr;
  if (engine::render::Camera* main = engine::render::Camera::main(engine()))
    if (auto* rig = main->gameObject().getComponent<camera::CameraControl>()) {
      player = rig->playerObj.get();
      weapons = rig->weaponObj.get();
    }
  // A scene without the camera rig (a test range) still has its player by tag.
  if (!player) player = engine().findWithTag("Player");
  playerObj = player;
  playerTransform = player;
  FPSWalker = player ? player->getComponent<framework::PlayerMotor>() : nullptr;
  framework::WeaponInventory* inventory = nullptr;
  if (weapons) inventory = weapons->getComponentInChildren<framework::WeaponInventory>();
  if (!inventory && player) inventory = player->getComponentInChildren<framework::WeaponInventory>();
  WeaponInventoryComponent = inventory;
  // The player's body may stand on layers of its own, outside the sight layers.
  playerBodyLayers_ = 0;
  if (player)
    for (auto* collider : player->getComponentsInChildren<engine::physics::Collider>())
      playerBodyLayers_ |= engine::physics::layerBit(collider->gameObject().layer());
}

void AI::SpawnNPC() {
  // Ends whatever mode ran before, along with footsteps and turning, so that the one started below
  // is the only one giving travel orders. This also makes it possible to call SpawnNPC again on a
  // living soldier.
  stopAllRoutines();
  // Off the navigation mesh no routine is started at all: the soldier stands idle until SpawnNPC
  // is called again.
  if (!agent || !agent->isOnNavMesh()) {
    engine::log::warning(kNoNavMeshMessage);
    return;
  }
  // Starts the warm-up during which CanSeeTarget returns without looking.
  spawnTime = time().time();
  startRoutine("PlayFootSteps", PlayFootSteps());
  if (objectWithAnims.get() != &gameObject()) startRoutine("UpdateModelYaw", UpdateModelYaw());

  if (huntPlayer) {
    // A hunter leaves his scene faction. Any faction other than 1 takes notice of the player in
    // CanSeeTarget, so the hunt does not depend on the player having hurt him first.
    factionNum = 2;
    target = playerTransform;
    targetEyeHeight = playerEyeHeight();
    if (target) lastVisibleTargetPosition = aimPointOf(*target);
    // Both the sight check and the roster work with a reach derived from attackRange, so it is
    // raised until practically no distance in a level puts the player out of reach.
    attackRange = 2048.0f;
    logMode("attack", "hunting the player");
    startRoutine("AttackTarget", AttackTarget());
    speedAmt = runSpeed;
    if (playerObj) TravelToPoint(playerObj->transform().position());
    return;
  }
  if (!standWatch && waypointRoute) {
    const int count = waypointRoute->count();
    // firstWaypoint counts from 1 and the route from 0, so 1 means at(0). An empty route has a
    // count of 0, which refuses every value, and the soldier falls through to standing watch.
    if (firstWaypoint < 1 || firstWaypoint > count) {
      engine::log::warning("AI \"" + gameObject().name() + "\": firstWaypoint " + std::to_string(firstWaypoint) +
                           " is outside its route's 1 to " + std::to_string(count) + "; it stands watch instead");
    } else if (engine::Transform* first = waypointRoute->at(firstWaypoint - 1)) {
      curWayPoint = &first->gameObject();
      speedAmt = runSpeed;
      // The post moves to the first waypoint. Should the route vanish during the patrol,
      // StandWatch takes over and brings the soldier back to this point.
      startPosition = first->position();
      TravelToPoint(startPosition);
      logMode("patrol", "spawned on a route");
      startRoutine("Patrol", Patrol());
      return;
    }
  }
  TravelToPoint(startPosition);
  logMode("stand watch", "spawned at its post");
  startRoutine("StandWatch", StandWatch());
}

// --- Locomotion ------------------------------------------------------------------------------

void AI::TravelToPoint(Vec3 position) {
  if (!attackFinished) return;  // travel orders wait for the shot sequence
  if (engine::nav::NavMeshAgent* a = agent.get()) {
    a->setDestination(position);
    a->resume();
    a->speed = speedAmt;
  }
  // Comes after setDestination, because the gait SetSpeed picks depends on whether the agent has a
  // path.
  SetSpeed(speedAmt);
}

void AI::SetSpeed(float speed) {
  const bool hasPath = agent && agent->hasPath();
  if (speed > walkSpeed && hasPath) {
    setAnimState(kAnimRun);
    stepInterval = runStepTime;
  } else if (speed > 0.0f && hasPath) {
    setAnimState(kAnimWalk);
    stepInterval = walkStepTime;
  } else {
    // Idle must not cut the attack animation short: attackFinished is false during Shoot, and
    // attackTime lies ahead for 2 s after the shot.
    if (attackFinished && attackTime < time().time()) setAnimState(kAnimIdle);
    // A negative interval means standing: PlayFootSteps stays silent and UpdateModelYaw turns back
    // to idleYaw.
    stepInterval = -1.0f;
  }
}

// Raises animInit for one call only: the first call sets both flags, the second clears animInit,
// and later ones leave it cleared. While it is up, waitPass lasts a single frame, so the first
// order to move is followed by a second pass almost at once, which picks the gait again.
void AI::InitializeAnim() {
  if (animInit || animInitialized) {
    animInit = false;
  } else {
    animInit = true;
    animInitialized = true;
  }
}

// Walks the route to and fro. With four waypoints the indices run 0 1 2 3 2 1 0 1: the last one
// sets countBackwards and index 0 clears it. A route of one waypoint has no neighbour to turn to,
// so the caller handles that case before asking. The result is nullptr when there is no route or
// no such waypoint.
engine::GameObject* AI::PickNextWaypoint(int curWaypointNumber) {
  framework::WaypointRoute* route = waypointRoute.get();
  if (!route) return nullptr;
  const int n = route->count();
  int next;
  if (countBackwards) {
    if (curWaypointNumber <= 0) {
      countBackwards = false;
      next = 1;
    } else {
      next = curWaypointNumber - 1;
    }
  } else if (curWaypointNumber < n - 1) {
    next = curWaypointNumber + 1;
  } else {
    countBackwards = true;
    next = curWaypointNumber - 1;
  }
  engine::Transform* waypoint = route->at(next);
  return waypoint ? &waypoint->gameObject() : nullptr;
}

// Runs beside the mode routine and shares stepInterval with it. The interval is read anew each
// round, so a change of gait takes effect after the wait already begun.
engine::Routine AI::PlayFootSteps() {
  while (true) {
    if (!footSteps.empty() && stepInterval > 0.0f) {
      if (engine::audio::AudioSource* source = footstepsFx.get(); source && source->isActiveAndEnabled()) {
        source->pitch = 1.0f;
        source->volume = footStepVol;
        const int pick = engine::random().range(0, static_cast<int>(footSteps.size()));
        source->setClip(footSteps[static_cast<size_t>(pick)]);
        source->play();
      }
    }
    // While standing it looks again each frame, so the first step sounds as soon as movement
    // begins, and a wait of -1 s is never requested.
    if (stepInterval > 0.0f)
      co_await engine::Seconds(stepInterval);
    else
      co_await engine::NextFrame();
  }
}

// Turns the model inside the soldier by at most 180 degrees per second, so a change of 45 degrees
// takes 0.25 s. It overwrites the model's local rotation each frame, which is why SpawnNPC starts
// it only for a separate model: on the soldier himself it would undo RotateTowards.
engine::Routine AI::UpdateModelYaw() {
  while (true) {
    const float goal = stepInterval > 0.0f ? movingYaw : idleYaw;
    yawAmt = engine::math::moveTowards(yawAmt, goal, 180.0f * time().deltaTime());
    if (engine::GameObject* model = objectWithAnims.get()) model->transform().setLocalRotation(engine::math::euler(0.0f, yawAmt, 0.0f));
    co_await engine::NextFrame();
  }
}

// --- Shared steps ----------------------------------------------------------------------------

void AI::setAnimState(int state) {
  if (engine::anim::Animator* anim = AnimStateComponent.get()) anim->setInteger("AnimState", state);
}

void AI::stopAgent() {
  if (engine::nav::NavMeshAgent* a = agent.get()) a->stop();
}

void AI::logMode(const char* mode, const char* reason) const {
  engine::log::debug("AI \"" + gameObject().name() + "\": " + mode + " (" + reason + ")");
}

// A hit multiplies the reach by 6 for 6 s: an attackRange of 20 becomes 120, then 20 again. The
// value is worked out from attackRange each time, so repeated hits do not multiply it further.
void AI::updateReach() {
  attackRangeAmt = time().time() < attackedTime + kHitAlarm ? kAlarmReach * attackRange : attackRange;
}

// Lets the soldier and the player's capsule pass through each other. It is tried on each perceive
// until it works once, since the player may be missing or inactive when the soldier wakes;
// collisionState then ends the attempts.
void AI::setUpBodyCollisions() {
  if (collisionState || !playerObj || !playerObj->activeInHierarchy() || !FPSWalker) return;
  engine::physics::CapsuleCollider* capsule = FPSWalker->capsule.get();
  if (!capsule) capsule = FPSWalker->gameObject().getComponent<engine::physics::CapsuleCollider>();
  if (!capsule) return;
  auto& physics = engine::physics::physicsWorld(engine());
  for (const auto& ref : colliders)
    if (engine::physics::Collider* collider = ref.get()) physics.ignoreCollision(*collider, *capsule);
  collisionState = true;
}

void AI::perceive() {
  // The reach comes first, because CanSeeTarget measures the target against attackRangeAmt.
  updateReach();
  setUpBodyCollisions();
  CanSeeTarget();
}

// A heard flag is enough by itself, even without a target: AttackTarget then stops at its first
// check and clears the flags. Sight counts only while there is a target.
bool AI::attackTriggered() const { return (target && targetVisible) || heardPlayer || heardTarget; }

const char* AI::attackReason() const {
  return heardPlayer ? "heard the player" : heardTarget ? "heard its target" : "target in sight";
}

void AI::searchTargets() {
  // The call's result is not used here. A target the roster assigns is not yet a noticed one; the
  // next pass's sight check decides whether it is attacked.
  if (framework::NpcRoster* roster = NpcRosterComponent.get())
    roster->closestTarget(*this, transform().position(), attackRangeAmt, factionNum, FPSWalker.get());
}

void AI::stopMoving() {
  speedAmt = 0.0f;
  stopAgent();
  SetSpeed(0.0f);
  if (attackFinished && attackTime < time().time()) setAnimState(kAnimIdle);
}

// Keeps two rings around the player. With a pickNextDestDist of 3 the soldier runs beyond 6, walks
// between 3 and 6, and stops within 3. For 2 s after he was last beyond the outer ring the middle
// ring leaves speedAmt as it is, so the gait does not flicker at the edge.
void AI::followStep(bool initializeAnim) {
  if (!playerObj) return;
  const Vec3 playerPosition = playerObj->transform().position();
  const float d = glm::distance(transform().position(), playerPosition);
  if (d > pickNextDestDist) {
    const float now = time().time();
    if (d > 2.0f * pickNextDestDist) {
      speedAmt = runSpeed;
      lastRunTime = now;
    } else if (now > lastRunTime + 2.0f) {
      speedAmt = walkSpeed;
    }
    if (initializeAnim) InitializeAnim();
    TravelToPoint(playerPosition);
  } else {
    stopMoving();
  }
}

void AI::playVoice(const std::string& clip, float volume) {
  engine::audio::AudioSource* source = vocalFx.get();
  if (!source || !source->isActiveAndEnabled() || clip.empty()) return;
  source->volume = volume;
  // A small random drop in pitch keeps repeated calls from sounding alike.
  source->pitch = engine::random().range(0.94f, 1.0f);
  source->spatialBlend = 1.0f;
  // All voice calls share this one source, so a new call takes the place of the one before.
  source->setClip(clip);
  source->play();
}

engine::Routine AI::waitPass() {
  if (animInit)
    co_await engine::NextFrame();
  else
    co_await engine::Seconds(kPass);
}

// --- What the player is ----------------------------------------------------------------------

engine::GameObject* AI::leanPoint() const { return FPSWalker ? FPSWalker->leanObject.get() : nullptr; }

// A capsule 2 high gives 0.5 above the player's position. Without a player or capsule the result
// is 0, and the aim point is the position itself.
float AI::playerEyeHeight() const {
  if (!FPSWalker) return 0.0f;
  const engine::physics::CapsuleCollider* capsule = FPSWalker->capsule.get();
  if (!capsule) capsule = FPSWalker->gameObject().getComponent<engine::physics::CapsuleCollider>();
  return capsule ? kPlayerEyeFraction * capsule->height : 0.0f;
}

bool AI::targetIsPlayerBody() const { return target && target.get() == playerTransform.get(); }

bool AI::targetIsLeanPoint() const {
  engine::GameObject* lean = leanPoint();
  // The lean point is tested for null as well, so that a missing target and a missing lean point
  // do not count as a match.
  return target && lean && target.get() == lean;
}

// TargetAIComponent may hold any kind of NpcBrain; for one that is not an AI this gives nullptr,
// and so does an empty reference.
AI* AI::targetAI() const { return dynamic_cast<AI*>(TargetAIComponent.get()); }

bool AI::targetAgentEnabled() const { return TargetAIComponent && TargetAIComponent->enabled(); }

// Measures along the target's own up axis. targetEyeHeight belongs to the current target: a
// quarter of the capsule for the player's body, 0 for the lean point, and a soldier's own eye
// height for a soldier.
Vec3 AI::aimPointOf(const engine::GameObject& t) const { return t.transform().position() + t.transform().up() * targetEyeHeight; }

// --- NpcBrain --------------------------------------------------------------------------------

void AI::npcTargetPlayer() {
  target = playerTransform;
  // Cleared so that the player is not dropped because a former target soldier has been switched
  // off.
  TargetAIComponent = nullptr;
  targetEyeHeight = playerEyeHeight();
}

void AI::npcTargetAgent(framework::NpcBrain& other) {
  TargetAIComponent = &other;
  targetEyeHeight = other.npcEyeHeight();
  target = &other.gameObject();
  lastVisibleTargetPosition = other.npcBody().position() + other.npcBody().up() * other.npcEyeHeight();
}

void AI::npcHurtByPlayer() {
  target = playerTransform;
  targetEyeHeight = playerEyeHeight();
  // From this hit on, a soldier of faction 1 sees and hears the player like the other factions do.
  playerAttacked = true;
  TargetAIComponent = nullptr;
  damaged = true;
}

void AI::npcHurtByAgent(framework::NpcBrain& attacker) {
  target = &attacker.gameObject();
  TargetAIComponent = &attacker;
  targetEyeHeight = attacker.npcEyeHeight();
  damaged = true;
}

void AI::npcMarkSpawned(framework::NpcSpawnPoint& point) {
  spawned = true;
  NpcSpawnPointComponent = &point;
}

void AI::npcDied() {
  stopAgent();
  // Also stops a shot in its wind-up, so a dead soldier does not fire it.
  stopAllRoutines();
  logMode("dead", "killed");
}

// --- Perception ------------------------------------------------------------------------------

void AI::CanSeeTarget() {
  // Reports through fields, not a return value. A lost target is dropped first, then the player's
  // noise or lean may replace the target, and last a single ray settles targetVisible for
  // whichever target is left. That order lets a target changed in this pass be checked at once.
  const float now = time().time();
  // 1. Warm-up after a spawn.
  if (now < spawnTime + kWarmUp) return;
  // The old value is kept and the flag cleared, so a return below without clear sight leaves it
  // false. onSpotPlayer thus fires on the change from unseen to seen, not on each pass in which
  // the player is in view.
  const bool sawPlayer = playerInSight;
  playerInSight = false;

  // 2. A lost target: its soldier switched off, or its object inactive (a destroyed one reads
  // as missing).
  if ((TargetAIComponent && !TargetAIComponent->enabled()) || (target && !target->activeInHierarchy())) {
    TargetAIComponent = nullptr;
    target = nullptr;
    targetVisible = false;
    // Cleared with the target, or attackTriggered would stay true for a soldier that is gone.
    heardTarget = false;
    return;
  }

  const Vec3 eye = eyePoint();
  framework::PlayerMotor* motor = FPSWalker.get();
  engine::physics::CapsuleCollider* capsule = motor ? motor->capsule.get() : nullptr;
  if (motor && !capsule) capsule = motor->gameObject().getComponent<engine::physics::CapsuleCollider>();
  engine::GameObject* lean = leanPoint();

  // 3. Awareness of the player.
  if ((factionNum != 1 || playerAttacked) && capsule && playerTransform) {
    const Vec3 head = playerTransform->transform().position() + upVec * capsule->height * kPlayerEyeFraction;
    const float d = glm::distance(eye, head);
    // 3.2 Hearing his shot.
    if (!heardPlayer && !huntPlayer) {
      // A soldier busy with another soldier does not turn to the player's shot; one without a
      // target is free to listen.
      const bool targetIsPlayerish = !target || targetIsPlayerBody() || targetIsLeanPoint();
      framework::WeaponInventory* inventory = WeaponInventoryComponent.get();
      framework::Firearm* gun = inventory ? inventory->current() : nullptr;
      if (now > motor->carriedDropTime + kDropDeafness && d < listenRange && targetIsPlayerish && gun) {
        FirearmComponent = gun;
        if (now < gun->shotTime + kShotHeardFor && !gun->silenced) {
          if (targetIsLeanPoint()) {
            // The lean point is itself the place to aim at, so no height is added.
            targetEyeHeight = 0.0f;
            pursueTarget = true;
          } else {
            target = playerTransform;
            targetEyeHeight = playerEyeHeight();
          }
          heardPlayer = true;
          // Gives the search 6 s to run. The method returns without a sight check: heardPlayer
          // alone sends the caller into AttackTarget, which looks again.
          timeout = now + kSearchTime;
          logMode("alerted", "heard the player's shot");
          return;
        }
      }
    }
    // 3.3 Hunting.
    if (huntPlayer) {
      target = playerTransform;
      targetEyeHeight = playerEyeHeight();
    }
    // 3.4 Following the player's lean around a corner.
    if (d < attackRangeAmt && lean) {
      // A lean to either side counts, so the sign is dropped: -0.3 is a lean of 0.3. Only a
      // soldier who was hit within the last 6 s or has heard the player moves his aim to the lean
      // point; the way back to the body needs no alarm.
      const float leanAmount = std::abs(motor->leanAmount);
      if (d > kLeanNear && leanAmount > kLeanSwitch && targetIsPlayerBody() &&
          (now < attackedTime + kHitAlarm || heardPlayer)) {
        target = lean;
        targetEyeHeight = 0.0f;
      }
      if ((d < kLeanNear || leanAmount < kLeanSwitch) && targetIsLeanPoint()) {
        target = playerTransform;
        targetEyeHeight = playerEyeHeight();
      }
    }
  }

  // 4. The sight check.
  const bool playerTarget = targetIsPlayerBody() || targetIsLeanPoint();
  // Without the player or an enabled soldier as target there is nothing to trace, and an old
  // targetVisible must not survive to trigger an attack.
  if (!(playerTarget || (targetAgentEnabled() && target))) {
    targetVisible = false;
    return;
  }
  engine::GameObject& aimed = *target;
  const Vec3 aim = aimPointOf(aimed);
  targetPos = aim;
  targetDistance = glm::distance(eye, aim);
  // An eye exactly on the aim point would divide by zero. The zero vector used instead has a dot
  // product of 0 with the facing, which does not count as behind.
  targetDirection = targetDistance > 0.0f ? (aim - eye) / targetDistance : Vec3(0.0f);
  const SightLine line = traceSight(aimed, eye, targetDirection, targetDistance, blindBehind(playerTarget));
  if (line == SightLine::OutOfReach) {
    targetVisible = false;
    // Out of reach is reported as blocked too, although no ray was cast.
    sightBlocked = true;
    return;
  }
  sightBlocked = false;

  if (line == SightLine::Behind) {
    sightBlocked = true;
    playerIsBehind = true;
    targetVisible = false;
    return;
  }
  playerIsBehind = false;

  if (line == SightLine::Clear) {
    targetVisible = true;
    // True while the lean point is the target in view; AttackTarget and RotateTowards then aim at
    // the lean point and not at a height above the body.
    pursueTarget = targetIsLeanPoint();
    playerInSight = playerTarget;
    // The flag is set before the event, so listeners already find playerInSight true.
    if (playerInSight && !sawPlayer) onSpotPlayer.invoke();
    return;
  }

  // Blocked: the target soldier may still be heard firing.
  sightBlocked = true;
  // An attackTime in the future means the other soldier fired within the last 2 s. Hearing is
  // measured between the two positions and not from the eye, and it starts the same 6 s of search
  // as the player's shot. Hunters are left out, as they follow the player alone.
  if (AI* other = targetAI(); other && !huntPlayer && other->attackTime > now &&
                                           glm::distance(transform().position(), other->transform().position()) < listenRange) {
    heardTarget = true;
    timeout = now + kSearchTime;
  }
  targetVisible = false;
}

Vec3 AI::eyePoint() const { return transform().position() + upVec * eyeHeight; }

// Any one of these lifts the blindness: hunting, a search still running, a hit within the last 6
// s, a heard shot or a sprinting player. Soldiers as targets are noticed from behind as well.
bool AI::blindBehind(bool playerTarget) const {
  // Behind the soldier, while he is calm, the player goes unseen.
  const float now = time().time();
  const framework::PlayerMotor* motor = FPSWalker.get();
  const bool sprinting = motor && motor->sprinting;
  return !huntPlayer && timeout < now && attackedTime + kHitAlarm < now && playerTarget && !heardPlayer && !sprinting;
}

// Gives one verdict, tested in a fixed order: reach, then the rear sector, then obstacles. The ray
// fills the member hits, which hitsBlockSight reads, so the cast has to come before it.
// CanSeeTarget and wouldSeePlayer both use this method and so judge by the same rules.
AI::SightLine AI::traceSight(const engine::GameObject& aimed, Vec3 eye, Vec3 direction, float distance,
                             bool blindBehindNow) {
  if (distance > attackRangeAmt) return SightLine::OutOfReach;
  // An ally the player has not hurt does not see through the player: his ray meets the player's
  // body wherever it stands. Only then: the hits come unsorted, and for anyone else the player is
  // the target, whose own hit delivered before a wall's would count as seen.
  uint32_t sightLayers = static_cast<uint32_t>(searchMask);
  if (factionNum == 1 && !playerAttacked) sightLayers |= playerBodyLayers_;
  engine::physics::physicsWorld(engine()).raycastAll(eye, direction, distance,
                                                     engine::physics::QueryFilter(sightLayers), hits);
  // The limit of -0.45 lies about 117 degrees off the facing. A target straight to the side gives
  // 0 and can be seen; one straight behind gives -1 and cannot.
  if (blindBehindNow && glm::dot(direction, transform().forward()) < kBehindDot) return SightLine::Behind;
  return hitsBlockSight(aimed) ? SightLine::Blocked : SightLine::Clear;
}

// Answers for the player whoever the current target is, and changes neither the target nor the
// sight and hearing flags. It is not free of effects, though: it refreshes attackRangeAmt,
// overwrites hits and, when the line is clear, attackHit. The warm-up after a spawn is not
// considered.
bool AI::wouldSeePlayer() {
  engine::GameObject* player = playerTransform.get();
  if (!player || !player->activeInHierarchy()) return false;
  updateReach();
  const Vec3 eye = eyePoint();
  const Vec3 aim = player->transform().position() + player->transform().up() * playerEyeHeight();
  const float distance = glm::distance(eye, aim);
  const Vec3 direction = distance > 0.0f ? (aim - eye) / distance : Vec3(0.0f);
  return traceSight(*player, eye, direction, distance, blindBehind(true)) == SightLine::Clear;
}

// Takes the hits one by one: the soldier's own body is passed over, anything else that is not part
// of the target blocks, and a part of the target is kept in attackHit and ends the test as clear.
// If no hit decides, the line is clear as well, so a target whose colliders the ray does not meet
// can still be seen.
bool AI::hitsBlockSight(const engine::GameObject& aimed) {
  // The hits as the ray delivered them: the first that decides, decides.
  framework::PlayerMotor* motor = FPSWalker.get();
  const engine::physics::Collider* capsule = motor ? motor->capsule.get() : nullptr;
  if (motor && !capsule) capsule = motor->gameObject().getComponent<engine::physics::CapsuleCollider>();
  const engine::physics::Collider* leanCollider = motor ? motor->leanCollider.get() : nullptr;
  for (const auto& hit : hits) {
    const engine::GameObject* object = hit.object.get();
    if (!object) continue;
    const bool onTarget = under(*object, aimed);
    if (!onTarget && !under(*object, gameObject())) return true;
    const engine::physics::Collider* collider = hit.collider.get();
    // Matters when the player himself is the target: for an ally he has not hurt, his own capsule
    // or lean collider then blocks and does not confirm the sight. With another target the test
    // above has already returned.
    if (factionNum == 1 && !playerAttacked && collider && (collider == capsule || collider == leanCollider)) return true;
    if (onTarget) {
      attackHit = hit;
      return false;
    }
  }
  return false;
}

void AI::SearchTarget() {
  if (!attackFinished) return;
  if ((targetIsPlayerBody() || targetIsLeanPoint() || targetAgentEnabled()) && target) {
    // A hunter gets his travel orders directly from AttackTarget, so nothing is sent here.
    if (!huntPlayer) {
      speedAmt = runSpeed;
      // Heads for where the target is now, not for where it was last seen.
      TravelToPoint(target->transform().position());
    }
    return;
  }
  damaged = false;
  // Ends the search: with a timeout of 0 the next check in AttackTarget finds the time used up and
  // calms the soldier.
  timeout = 0.0f;
}

// --- Watch and patrol ------------------------------------------------------------------------

engine::Routine AI::StandWatch() {
  // The loop stands still while AttackTarget runs, so no order to return to the post competes with
  // the fight. It goes on in the same pass once the attack is over, and the movement step then
  // waits until attackTime has passed.
  while (true) {
    // 1. Hunt mode takes over.
    if (huntPlayer) {
      logMode("attack", "hunt mode set");
      // Stops all routines, this one included, and starts the attack; the return must follow
      // directly so that no further pass is made here.
      SpawnNPC();
      co_return;
    }
    // 2–4. Reach, body collisions, sight.
    perceive();
    // 5–6. Attack what was seen or heard, or ask the roster.
    if (attackTriggered()) {
      logMode("attack", attackReason());
      co_await AttackTarget();
      logMode("stand watch", "attack over");
    } else {
      searchTargets();
    }
    // 7. Movement, unless a shot was fired within the last 2 s.
    if (attackTime < time().time()) {
      if (!followPlayer || orderedMove) {
        const float d = glm::distance(startPosition, transform().position());
        if (d > pickNextDestDist) {
          // An ordered move outranks following and is run, while a plain return to the post is
          // walked. Both head for startPosition and end within pickNextDestDist of it.
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          InitializeAnim();
          TravelToPoint(startPosition);
        } else {
          stopMoving();
        }
      } else {
        followStep(true);
      }
    }
    // 8.
    co_await waitPass();
  }
}

engine::Routine AI::Patrol() {
  while (true) {
    // 1–2.
    if (huntPlayer) {
      logMode("attack", "hunt mode set");
      SpawnNPC();
      co_return;
    }
    framework::WaypointRoute* route = waypointRoute.get();
    engine::GameObject* waypoint = curWayPoint.get();
    // Without a route there is nowhere to go next. StandWatch is started as a new routine and this
    // one ends, so that one mode remains.
    if (!waypoint || !route) {
      logMode("stand watch", "route or waypoint missing");
      startRoutine("StandWatch", StandWatch());
      co_return;
    }
    // 3.
    const Vec3 wp = waypoint->transform().position();
    const float d = glm::distance(wp, transform().position());
    const int n = route->indexOf(&waypoint->transform());
    const int count = route->count();
    // 4. Arrival.
    bool finish = false;
    // With patrolOnce the last waypoint ends the patrol, and a route of one waypoint ends it in
    // any case. Any other arrival moves on: with four waypoints and patrolOnce, reaching index 3
    // finishes, while reaching 2 leads to 3.
    if (patrolOnce && n == count - 1) {
      finish = d < pickNextDestDist;
    } else if (d < pickNextDestDist) {
      if (count == 1) {
        finish = true;
      } else {
        // wp still names the waypoint just reached for the rest of this pass; the next pass reads
        // the new one.
        curWayPoint = PickNextWaypoint(n);
        // A soldier marked spawned, with walkOnPatrol off, runs to his first waypoint and walks
        // from there.
        if (spawned) walkOnPatrol = true;
      }
    }
    if (finish) {
      speedAmt = 0.0f;
      // Makes the final waypoint the new post; otherwise StandWatch would send him back to the
      // start of the route.
      startPosition = wp;
      logMode("stand watch", "route walked");
      startRoutine("StandWatch", StandWatch());
      co_return;
    }
    // 5–7.
    perceive();
    // 8–9.
    if (attackTriggered()) {
      logMode("attack", attackReason());
      co_await AttackTarget();
      logMode("patrol", "attack over");
      // After a fight the position, distance and waypoint read above are out of date, so the loop
      // starts over and does not go on to the movement step.
      co_await engine::Seconds(kPass);
      continue;
    }
    searchTargets();
    // 10. Movement.
    if (attackTime < time().time()) {
      // An order or following applies when it is set alone. With both set neither branch is taken,
      // and the soldier keeps to his route.
      if (orderedMove && !followPlayer) {
        if (glm::distance(startPosition, transform().position()) > pickNextDestDist) {
          speedAmt = runSpeed;
          TravelToPoint(startPosition);
        } else {
          stopMoving();
          logMode("stand watch", "ordered move arrived");
          // The place reached is startPosition, so the new watch holds it as its post.
          startRoutine("StandWatch", StandWatch());
          co_return;
        }
      } else if (followPlayer && !orderedMove) {
        followStep(false);
      } else {
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(wp);
      }
    }
    // 11.
    co_await engine::Seconds(kPass);
  }
}

// --- Combat ----------------------------------------------------------------------------------

engine::Routine AI::AttackTarget() {
  // 1. Nobody fights in the level's first second.
  if (time().timeSinceLevelLoad() < 1.0f) co_await engine::Seconds(1.0f);
  // A pass drops a lost target, calls out, moves, aims, looks, and then shoots or searches. The
  // routine returns when the target is gone, out of reach or searched for in vain; a watch or
  // patrol waiting for it then carries on.
  while (true) {
    const float now = time().time();
    // 2. Give up a target that is gone or switched off.
    if (!target || (TargetAIComponent && !TargetAIComponent->enabled() && !huntPlayer)) {
      // Left set, the heard flags would send the waiting routine straight back into an attack
      // without a target.
      damaged = heardPlayer = heardTarget = false;
      timeout = 0.0f;
      TargetAIComponent = nullptr;
      logMode("calm", "target gone");
      co_return;
    }
    // 3–4. Taunts, after the alert call.
    if (now > lastTauntTime + tauntDelay) {
      // lastTauntTime moves only when a call is played, so after the delay the roll is repeated
      // each pass until one succeeds. With a tauntChance of 0.1 that is about one pass in ten.
      const float roll = engine::random().value();
      if (roll < tauntChance && (alertTaunt || alertSnds.empty()) && !tauntSnds.empty()) {
        const int pick = engine::random().range(0, static_cast<int>(tauntSnds.size()));
        playVoice(tauntSnds[static_cast<size_t>(pick)], tauntVol);
        lastTauntTime = now;
      }
    }
    if (!alertTaunt && !alertSnds.empty()) {
      const int pick = engine::random().range(0, static_cast<int>(alertSnds.size()));
      playVoice(alertSnds[static_cast<size_t>(pick)], alertVol);
      lastTauntTime = now;
      // Stays set until a search for a lost target times out, so a soldier raises the alarm once
      // per encounter and not on every pass.
      alertTaunt = true;
    }
    // 5–6. Pursuit.
    const float d = glm::distance(transform().position(), target->transform().position());
    if (huntPlayer) {
      InitializeAnim();
      target = playerTransform;
      speedAmt = runSpeed;
      // Renewed each pass, so a hunter follows the player's present position whether he sees him
      // or not.
      if (playerObj) TravelToPoint(playerObj->transform().position());
    } else {
      if (heardPlayer && (targetIsPlayerBody() || targetIsLeanPoint())) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (heardTarget) {
        InitializeAnim();
        speedAmt = runSpeed;
        SearchTarget();
      }
      // The distance runs from body to body, while CanSeeTarget measures from the eye to the aim
      // point, so the two can differ slightly near the limit. The reach may also shrink during a
      // fight: once the hit alarm ends, a target at 50 with an attackRange of 20 is given up here.
      if (d > attackRangeAmt) {
        target = nullptr;
        speedAmt = walkSpeed;
        logMode("calm", "target out of reach");
        co_return;
      }
    }
    // 7. Where to aim.
    if (pursueTarget) {
      if (engine::GameObject* lean = leanPoint()) lastVisibleTargetPosition = lean->transform().position();
    } else if (target) {
      lastVisibleTargetPosition = aimPointOf(*target);
    }
    // 8.
    CanSeeTarget();
    // 9. Engage.
    if (targetVisible) {
      // Each pass with sight moves the end of the search 6 s ahead, so the countdown runs from the
      // last sighting.
      timeout = now + kSearchTime;
      // Seen but too far to shoot: close in. Within shootRange the soldier halts and turns to face
      // the target.
      if (d > shootRange) {
        if (!huntPlayer) SearchTarget();
      } else {
        // A turn already running follows the target by itself, so it is not restarted on each
        // pass. It ends after 2 s at most, and the next pass with sight begins another.
        if (!turning) {
          stopRoutines("RotateTowards");
          startRoutine("RotateTowards", RotateTowards(lastVisibleTargetPosition, 20.0f, 2.0f, true));
        }
        speedAmt = 0.0f;
        SetSpeed(0.0f);
        if (agent) agent->speed = 0.0f;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      const Vec3 eye = transform().position() + transform().up() * eyeHeight;
      const Vec3 v = lastVisibleTargetPosition - eye;
      // Height is left out, so a target on a roof counts as faced once the soldier is turned its
      // way.
      const float angle = engine::math::angle(flat(v), transform().forward());
      if (d < shootRange && angle < shootAngle) {
        if (attackFinished) {
          // Waits out the entire shot sequence. The distance and time taken at the top are stale
          // afterwards, hence the fresh pass.
          co_await Shoot();
          co_await waitPass();
          continue;
        }
        speedAmt = 0.0f;
        SetSpeed(0.0f);
        stopAgent();
      }
    }
    // 10. Search for a lost target until the timeout.
    if (!targetVisible && !huntPlayer && attackFinished) {
      // The search has run out, or SearchTarget has ended it early. All traces of the contact are
      // cleared, the alert included, so the next encounter begins with the call again.
      if (now >= timeout) {
        heardPlayer = heardTarget = false;
        alertTaunt = false;
        speedAmt = 0.0f;
        SetSpeed(0.0f);
        stopAgent();
        target = nullptr;
        logMode("calm", "lost the target");
        co_return;
      }
      InitializeAnim();
      speedAmt = runSpeed;
      SetSpeed(runSpeed);
      SearchTarget();
    }
    // 11.
    co_await waitPass();
  }
}

// Fires once and holds the soldier through wind-up and recovery. With a delayShootTime of 0.3 and
// a shotDuration of 1 the shot comes after 0.3 s, and the recovery takes another 1.3 to 2.05 s, so
// one sequence lasts 1.6 to 2.35 s.
engine::Routine AI::Shoot() {
  // 1. Wind-up.
  speedAmt = 0.0f;
  // Cleared before SetSpeed, which then leaves the animation alone. Until it is set again at the
  // end, TravelToPoint and SearchTarget refuse to move the soldier.
  attackFinished = false;
  SetSpeed(0.0f);
  stopAgent();
  setAnimState(kAnimAttack);
  if (engine::anim::Animator* anim = AnimStateComponent.get()) anim->setTrigger("Attack");
  co_await engine::Seconds(delayShootTime);
  // 2. The shot, then the recovery.
  if (framework::NpcGun* gun = NpcGunComponent.get()) gun->Fire();
  if (cancelAttackTaunt)
    if (engine::audio::AudioSource* voice = vocalFx.get()) voice->stop();
  // Lies 2 s ahead of the shot. Until then watch and patrol movement waits, and other soldiers
  // within their listenRange can hear the shot.
  attackTime = time().time() + kShotHold;
  const float recovery = engine::random().range(shotDuration, shotDuration + 0.75f);
  co_await engine::Seconds(delayShootTime + recovery);
  // 3.
  attackFinished = true;
  // Set directly, because SetSpeed would hold idle back until attackTime has passed.
  setAnimState(kAnimIdle);
}

// Turns the soldier on the spot for at most turnTimer seconds, beside AttackTarget and not inside
// it. The aim is taken anew each frame, so a moving target is followed. Setting cancelRotate ends
// the turn early; both flags are cleared on the way out, so the next turn can start.
engine::Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  const float turnStart = time().time();
  SetSpeed(0.0f);
  stopAgent();
  while (time().time() < turnStart + turnTimer && !cancelRotate) {
    turning = true;
    Vec3 aim = position;
    if (pursueTarget) {
      if (engine::GameObject* lean = leanPoint()) position = lean->transform().position();
      aim = lastVisibleTargetPosition;
    } else {
      // Follows the living target while it is the player's body or an enabled soldier; otherwise
      // the position given at the start stands.
      if (target && attacking && (targetIsPlayerBody() || targetAgentEnabled())) aim = aimPointOf(*target);
      // Shares the point aimed at with AttackTarget, whose angle test then judges the same place.
      lastVisibleTargetPosition = aim;
    }
    const Vec3 dir = aim - transform().position();
    if (dir.x == 0.0f || dir.z == 0.0f) break;
    // The height is dropped, so an aim above or below does not tilt the soldier.
    const engine::Quat goal = engine::math::lookRotation(flat(dir));
    // Each frame covers a share of the angle left: at 60 frames a second 20 / 60 is a third, so 90
    // degrees become 60, then 40. The clamp makes a long frame end on the goal and not beyond it.
    const engine::Quat turned =
        engine::math::slerp(transform().rotation(), goal, engine::math::clamp01(rotationSpeed * time().deltaTime()));
    // A soldier already facing his aim keeps his placement: setting it again would place his
    // whole figure and its colliders anew.
    const engine::Quat facing = engine::math::euler(0.0f, engine::math::eulerAngles(turned).y, 0.0f);
    if (facing != transform().rotation()) transform().setRotation(facing);
    co_await engine::NextFrame();
  }
  cancelRotate = false;
  turning = false;
}

// --- Editor overlay --------------------------------------------------------------------------

AI::Awareness AI::awareness() const {
  // The first match wins, from the strongest state down: a soldier who both hears and sees his
  // target counts as seeing it.
  if (attackTime > time().time()) return Awareness::Shooting;
  if (target && targetVisible) return Awareness::Seeing;
  if (heardPlayer || heardTarget) return Awareness::Heard;
  // The roster hands a soldier his nearest target whether he has noticed it or not: he is
  // searching only while his search for a lost target runs.
  if (huntPlayer || (target && time().time() < timeout)) return Awareness::Searching;
  return Awareness::Calm;
}

void AI::drawPerception(engine::DebugDraw& draw) const {
  // Indexed by the value of Awareness, so the order has to match the enumeration.
  static constexpr engine::Color kStateColours[] = {
      {0.3f, 0.8f, 1.0f, 1.0f},  // calm
      {1.0f, 0.9f, 0.2f, 1.0f},  // heard
      {1.0f, 0.55f, 0.0f, 1.0f},  // searching
      {1.0f, 0.2f, 0.2f, 1.0f},  // seeing
      {1.0f, 0.0f, 1.0f, 1.0f},  // shooting
  };
  constexpr int kArcSegments = 24;
  constexpr int kCircleSegments = 32;
  const engine::Color colour = kStateColours[static_cast<int>(awareness())];
  const engine::Color hearing{0.6f, 0.6f, 0.6f, 1.0f};
  const Vec3 eye = transform().position() + transform().up() * eyeHeight;
  const Vec3 forward = transform().forward();
  auto around = [&](float degrees) { return engine::math::rotate(engine::math::euler(0.0f, degrees, 0.0f), forward); };

  // The reach: an arc of attackRangeAmt that leaves out the rear sector the behind test rejects.
  const float halfArc = glm::degrees(std::acos(kBehindDot));
  // halfArc is about 117 degrees, so the arc runs from -117 to 117 and leaves some 126 degrees
  // open at the back.
  Vec3 previous = eye + around(-halfArc) * attackRangeAmt;
  draw.line(eye, previous, colour);
  // The last step lands on +halfArc, where the closing line back to the eye begins.
  for (int i = 1; i <= kArcSegments; ++i) {
    const Vec3 next = eye + around(-halfArc + 2.0f * halfArc * static_cast<float>(i) / kArcSegments) * attackRangeAmt;
    draw.line(previous, next, colour);
    previous = next;
  }
  draw.line(previous, eye, colour);

  // The hearing radius, on the ground.
  const Vec3 feet = transform().position();
  previous = feet + forward * listenRange;
  for (int i = 1; i <= kCircleSegments; ++i) {
    // The 32nd point is turned by the full 360 degrees and so closes the circle.
    const Vec3 next = feet + around(360.0f * static_cast<float>(i) / kCircleSegments) * listenRange;
    draw.line(previous, next, hearing);
    previous = next;
  }

  // The current target.
  if (const engine::GameObject* t = target.get())
    draw.line(eye, t->transform().position() + transform().up() * targetEyeHeight, colour);
}

void AI::onDrawGizmos(engine::DebugDraw& draw) {
  // Drawn whether or not drawDebugGizmos is set; the flag governs the markers below.
  drawPerception(draw);
  if (!drawDebugGizmos) return;
  const engine::Color yellow{1.0f, 0.92f, 0.016f, 1.0f};
  const engine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
  const engine::Color green{0.0f, 1.0f, 0.0f, 1.0f};
  const engine::Color blue{0.0f, 0.0f, 1.0f, 1.0f};
  const Vec3 position = transform().position();
  draw.sphere(position, 0.2f, yellow);
  draw.sphere(position + engine::math::kUp * eyeHeight, 0.2f, red);
  const Vec3 eye = position + transform().up() * eyeHeight;
  const Vec3 toLast = lastVisibleTargetPosition - eye;
  const float length = glm::length(toLast);
  const bool lineBlocked =
      length > 0.0f && engine::physics::physicsWorld(engine()).raycast(eye, toLast, length).has_value();
  // This test does not apply the sight layers or the pass for the soldier's own body that
  // traceSight and hitsBlockSight use, so red here need not mean that targetVisible is false.
  draw.line(eye, lastVisibleTargetPosition, lineBlocked ? red : green);
  draw.sphere(lastVisibleTargetPosition, 0.2f, lineBlocked ? red : green);
  if (target) draw.line(eye, target->transform().position() + transform().up() * targetEyeHeight, yellow);
  draw.sphere(position + transform().forward() * 0.6f + transform().up() * eyeHeight, 0.2f, green);
  // Looked up again, so the side markers do not rely on onEnable having run.
  agent = gameObject().getComponent<engine::nav::NavMeshAgent>();
  const float radius = agent ? agent->radius : 0.0f;
  const Vec3 left = engine::math::rotate(engine::math::euler(0.0f, -90.0f, 0.0f), transform().forward());
  draw.sphere(eye + left * radius, 0.2f, blue);
  draw.sphere(eye - left * radius, 0.2f, blue);
}

}  // namespace game::npc
