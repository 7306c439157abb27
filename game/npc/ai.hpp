#pragma once
// AI: a soldier's brain, enemy or ally. It walks its post or its route, notices the player and
// other soldiers by sight and by the sound of shots, turns, chases and fires its NpcGun. The
// framework reaches it through NpcBrain (the roster's search, CharacterHealth's reaction to
// hits and its death).
//
// Modes and who hands over to whom:
//
//   activation ─► SpawnNPC ──┬─ off the navigation mesh: inert (logged once per spawn)
//                            ├─ huntPlayer ─────────────────► AttackTarget (never ends while
//                            │                                 the player lives)
//                            ├─ a route and its first waypoint ─► Patrol
//                            └─ otherwise ───────────────────► StandWatch
//
//   Patrol ── route missing, patrolOnce at the last waypoint, a one-waypoint route reached,
//             an ordered move arrived ──► StandWatch
//   Patrol, StandWatch ── huntPlayer found set ──► SpawnNPC
//   Patrol, StandWatch ── target seen, player or target heard ──► AttackTarget (they wait for it)
//   AttackTarget ── target gone, out of reach, or lost for 6 s ──► back to the waiting idle mode
//   AttackTarget ── visible, in range and straight ahead ──► Shoot (it waits for it)
//   AttackTarget ── visible within shootRange ──► RotateTowards (runs beside it, every frame)
//   PlayFootSteps, UpdateModelYaw: from SpawnNPC for the soldier's whole life.
//
// The idle and attack routines pass every 0.3 s (one frame while the first travel order of the
// soldier's life settles); only turning and the model's yaw run every frame.

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/query.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/npc/npc_brain.hpp"
#include "framework/npc/npc_gun.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/npc_spawn_point.hpp"
#include "framework/npc/waypoint_route.hpp"
#include "framework/player/player_motor.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/weapon_inventory.hpp"

namespace game::npc {

/// "AnimState" values.
inline constexpr int kAnimIdle = 0;
inline constexpr int kAnimWalk = 1;
inline constexpr int kAnimRun = 2;
inline constexpr int kAnimAttack = 3;
/// Layers the sight ray hits: 0, 10, 11, 13 and 20.
inline constexpr int kSightLayers = 1059841;
/// Logged when a soldier is spawned off the navigation mesh.
inline constexpr const char* kNoNavMeshMessage =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
    "navmesh.";

class AI : public framework::NpcBrain {
  TALON_COMPONENT(AI, framework::NpcBrain)
 public:
  // --- State and set-up ----------------------------------------------------------------------
  bool spawned = false;
  engine::Ref<engine::GameObject> playerObj;
  engine::Ref<engine::GameObject> playerTransform;
  engine::Ref<engine::GameObject> NPCMgrObj;
  engine::Ref<engine::GameObject> weaponObj;
  engine::Ref<framework::PlayerMotor> FPSWalker;
  engine::Ref<framework::NpcGun> NpcGunComponent;
  engine::Ref<framework::WeaponInventory> WeaponInventoryComponent;
  engine::Ref<framework::Firearm> FirearmComponent;
  engine::Ref<framework::CharacterHealth> TargetCharacterHealthComponent;
  engine::Ref<framework::CharacterHealth> CharacterHealthComponent;
  engine::Ref<framework::NpcSpawnPoint> NpcSpawnPointComponent;
  engine::Ref<framework::NpcRoster> NpcRosterComponent;
  /// The target's brain when the target is another soldier. Held as the framework's brain type:
  /// the registry cannot describe a field that refers to its own component type while it builds
  /// that type. targetAI() reads it as a soldier.
  engine::Ref<framework::NpcBrain> TargetAIComponent;
  engine::Ref<engine::nav::NavMeshAgent> agent;
  std::vector<engine::Ref<engine::physics::Collider>> colliders;
  bool collisionState = false;
  engine::Ref<engine::anim::Animator> AnimStateComponent;
  float animSpeed = 0.0f;
  bool recycleNpcObjOnDeath = false;
  engine::Ref<engine::GameObject> objectWithAnims;
  float randomSpawnChance = 1.0f;
  float runSpeed = 6.0f;
  float walkSpeed = 1.0f;
  float walkAnimSpeed = 1.0f;
  float runAnimSpeed = 1.0f;
  float speedAmt = 1.0f;
  float lastRunTime = 0.0f;
  float idleYaw = 0.0f;
  float movingYaw = 0.0f;
  float yawAmt = 0.0f;
  int factionNum = 1;
  bool ignoreFriendlyFire = false;
  bool playerAttacked = false;
  float attackedTime = -16.0f;
  engine::Ref<engine::GameObject> myTransform;
  engine::Vec3 upVec{0.0f, 1.0f, 0.0f};
  bool huntPlayer = false;
  bool patrolOnce = false;
  bool walkOnPatrol = true;
  engine::Ref<engine::GameObject> curWayPoint;
  engine::Ref<framework::WaypointRoute> waypointRoute;
  int firstWaypoint = 1;
  bool standWatch = false;
  bool followPlayer = false;
  bool followOnUse = false;
  bool leadPlayer = false;
  bool orderedMove = false;
  bool playerFollow = false;
  bool animInit = false;
  bool animInitialized = false;
  float commandedTime = 0.0f;
  float talkedTime = 0.0f;
  bool countBackwards = false;
  float pickNextDestDist = 2.5f;
  engine::Vec3 startPosition{0.0f};
  float spawnTime = 0.0f;
  float vocalVol = 0.7f;
  std::string stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
  int jokeActivate = 33;
  float jokePlaying = 0.0f;
  int jokeCount = 0;
  std::vector<std::string> tauntSnds;
  bool cancelAttackTaunt = false;
  float lastTauntTime = 0.0f;
  float tauntDelay = 2.0f;
  float tauntChance = 0.5f;
  float tauntVol = 0.7f;
  std::vector<std::string> alertSnds;
  float alertVol = 0.7f;
  bool alertTaunt = false;
  engine::Ref<engine::audio::AudioSource> vocalFx;
  engine::Ref<engine::audio::AudioSource> footstepsFx;
  std::vector<std::string> footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1.0f;
  float runStepTime = 1.0f;
  float stepInterval = 0.0f;
  float stepTime = 0.0f;
  float shootRange = 15.0f;
  float attackRange = 30.0f;
  float listenRange = 30.0f;
  float shotDuration = 0.0f;
  float shootAnimSpeed = 1.0f;
  float attackRangeAmt = 30.0f;
  float sneakRangeMod = 0.4f;
  float shootAngle = 3.0f;
  float delayShootTime = 0.35f;
  float randShotDelay = 0.75f;
  float eyeHeight = 0.4f;
  bool drawDebugGizmos = false;
  engine::Ref<engine::GameObject> target;
  bool targetVisible = false;
  /// Raised by a sight check that sees the player (his body or his lean point) when this
  /// soldier's previous check did not.
  engine::Event onSpotPlayer;
  /// Whether the latest sight check saw the player.
  bool playerInSight = false;
  float lastVisibleTime = 0.0f;
  engine::Vec3 targetPos{0.0f};
  float targetRadius = 0.0f;
  float attackTime = -16.0f;
  bool attackFinished = true;
  bool turning = false;
  bool cancelRotate = false;
  bool followed = false;
  float targetDistance = 0.0f;
  engine::Vec3 targetDirection{0.0f};
  /// Every hit of the last sight ray, as delivered (kept for its storage; not a scene value).
  std::vector<engine::physics::RaycastHit> hits;
  bool sightBlocked = false;
  bool playerIsBehind = false;
  float targetEyeHeight = 0.0f;
  bool pursueTarget = false;
  engine::Vec3 lastVisibleTargetPosition{0.0f};
  float timeout = 0.0f;
  bool heardPlayer = false;
  bool heardTarget = false;
  bool damaged = false;
  bool damagedState = false;
  float lastDamageTime = 0.0f;
  int searchMask = 0;
  /// The hit on the target from the last successful sight check (not a scene value).
  engine::physics::RaycastHit attackHit;

  // --- Engine entries --------------------------------------------------------------------------
  /// Activation set-up, then SpawnNPC unless `spawned`.
  void onEnable() override;
  /// Roster registration and the spawn roll.
  void start() override;
  /// The debug overlay: every soldier's perception (reach, hearing, target, a colour for his
  /// state); with drawDebugGizmos also the editor markers.
  void onDrawGizmos(engine::DebugDraw& draw) override;
  /// What the soldier is doing about a target, as the overlay colours it.
  enum class Awareness { Calm, Heard, Searching, Seeing, Shooting };
  Awareness awareness() const;

  /// The sight check on the player where he stands now, as a pass applies it once the soldier
  /// has picked him as a target: the player's aim point within the reach for now (attackRange,
  /// raised for a while after a hit), not behind a calm soldier, and nothing of the level on the
  /// ray from the soldier's eye to it. Nothing the soldier acts on changes (only the ray's hit
  /// storage and the reach for now). False without a player, or with his object switched off.
  bool wouldSeePlayer();

  // --- Operations ------------------------------------------------------------------------------
  /// Sends the soldier into its mode (hunt, patrol or watch), after stopping all its routines.
  void SpawnNPC();
  /// Turns towards `position` for at most `turnTimer` seconds at `rotationSpeed` (interpolation
  /// rate per second); with `attacking`, towards the live target's aim point instead.
  engine::Routine RotateTowards(engine::Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  // Orders (ai_orders.cpp).
  /// The player's use command: an ally who takes orders on use turns to the player and starts
  /// or stops following him (at most once in 0.5 s), answering from his pair of replies unless a
  /// joke still plays; a rapid series of commands, each within 0.5 s of the one before, ends in
  /// a joke once it counts more than jokeActivate.
  void CommandNPC();
  /// An ordered move: the idle routines carry the soldier to `position` (running with `runToPos`).
  void GoToPosition(engine::Vec3 position, bool runToPos);
  /// The soldier changes sides and forgets its target.
  void ChangeFaction(int factionChange);

  // --- NpcBrain --------------------------------------------------------------------------------
  int npcFaction() const override { return factionNum; }
  float npcEyeHeight() const override { return eyeHeight; }
  engine::Transform& npcBody() override { return transform(); }
  bool npcHunting() const override { return huntPlayer; }
  bool npcHeardPlayer() const override { return heardPlayer; }
  float npcSneakRangeMod() const override { return sneakRangeMod; }
  engine::Vec3 npcAimPoint() const override { return lastVisibleTargetPosition; }
  void npcTargetPlayer() override;
  void npcTargetAgent(framework::NpcBrain& other) override;
  bool npcTurnedByDamage() const override { return damaged; }
  bool npcIgnoresFriendlyFire() const override { return ignoreFriendlyFire; }
  void npcHurtByPlayer() override;
  void npcHurtByAgent(framework::NpcBrain& attacker) override;
  void npcAttackedAt(float now) override { attackedTime = now; }
  bool npcSpawned() const override { return spawned; }
  bool npcSeesPlayer() const override { return targetVisible && target && target.get() == playerObj.get(); }
  framework::NpcSpawnPoint* npcSpawnPoint() const override { return NpcSpawnPointComponent.get(); }
  void npcMarkSpawned(framework::NpcSpawnPoint& point) override;
  void npcDied() override;
  bool npcTakesOrders() const override;
  void npcCommand() override { CommandNPC(); }
  bool npcFollowsPlayer() const override { return followPlayer; }
  bool npcOnOrderedMove() const override { return orderedMove; }
  bool npcLedByTrigger() const override { return leadPlayer; }
  void npcMoveOrder(engine::Vec3 point) override;
  void npcGoTo(engine::Vec3 point, bool run) override { GoToPosition(point, run); }
  void npcLedBy() override;
  bool npcFollowed() const override { return followed; }
  void npcSetFollowed(bool value) override { followed = value; }
  float npcArrivalRadius() const override { return pickNextDestDist; }
  void npcTurnTowards(engine::Vec3 position) override;
  std::string npcMoveToReply() const override;
  void npcSpeak(const std::string& clip, float volume, bool positional) override;

 private:
  friend class AiProbe;  // the tests' view of the private steps

  void InitializeAnim();
  void TravelToPoint(engine::Vec3 position);
  void SetSpeed(float speed);
  /// The waypoint after the 0-based `curWaypointNumber` one; nullptr when the route has none.
  engine::GameObject* PickNextWaypoint(int curWaypointNumber);
  void CanSeeTarget();
  void SearchTarget();
  /// What the sight ray finds on its way to the target.
  enum class SightLine { OutOfReach, Behind, Blocked, Clear };
  engine::Vec3 eyePoint() const;
  /// Whether a target behind the soldier goes unseen now: he is calm (not hunting, searching,
  /// alarmed by a hit or alerted by a shot), the target is the player and the player does not
  /// sprint.
  bool blindBehind(bool playerTarget) const;
  /// The sight rule along `direction` (unit) from `eye` to the aim point `distance` away on
  /// `aimed`: beyond attackRangeAmt, behind (with `blindBehindNow`), blocked by anything that is
  /// neither the target nor the soldier himself, or clear. Fills `hits`.
  SightLine traceSight(const engine::GameObject& aimed, engine::Vec3 eye, engine::Vec3 direction, float distance,
                       bool blindBehindNow);
  /// Scans `hits` in delivery order for the target `aimed`; true when something blocks it first.
  bool hitsBlockSight(const engine::GameObject& aimed);
  engine::Routine StandWatch();
  engine::Routine Patrol();
  engine::Routine AttackTarget();
  engine::Routine Shoot();
  engine::Routine PlayFootSteps();
  engine::Routine UpdateModelYaw();

  // Steps the routines share.
  void updateReach();
  void setUpBodyCollisions();
  /// The reach for now, the body collisions set up once, and the sight check: the start of an
  /// idle pass.
  void perceive();
  bool attackTriggered() const;
  /// Why attackTriggered holds, for the mode log.
  const char* attackReason() const;
  void searchTargets();
  void stopMoving();
  void followStep(bool initializeAnim);
  void playVoice(const std::string& clip, float volume);
  // The orders' steps (ai_orders.cpp).
  /// One clip of a pair: the first on a draw above 0.5, else the second; the one set when only
  /// one is; empty when neither is.
  static std::string pickFromPair(const std::string& first, const std::string& second);
  /// A reply on the voice at its own volume, heard from the soldier, with its subtitle.
  void playReply(const std::string& clip);
  /// True while the last joke may still be heard (started less than its length ago).
  bool jokeStillPlaying(float now) const;
  /// Length (seconds) of the clip at `path`; 0 when it cannot be read.
  float clipLength(const std::string& path) const;
  void drawPerception(engine::DebugDraw& draw) const;
  void setAnimState(int state);
  void stopAgent();
  void logMode(const char* mode, const char* reason) const;

  // What the player is, read afresh at each use.
  engine::GameObject* leanPoint() const;
  float playerEyeHeight() const;
  bool targetIsPlayerBody() const;
  bool targetIsLeanPoint() const;
  bool targetAgentEnabled() const;
  AI* targetAI() const;
  engine::Vec3 aimPointOf(const engine::GameObject& t) const;
  void findPlayer();
  engine::Routine waitPass();

  /// The layers of the player's colliders, found with the player: an ally's sight ray meets them.
  uint32_t playerBodyLayers_ = 0;
};

}  // namespace game::npc
