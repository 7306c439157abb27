/*
 * Answers the framework's questions about a soldier from plain public fields that a test sets
 * beforehand, and logs most of the calls that command or notify him as short strings in one list,
 * in the order they arrive. Several of those calls also change the fields the getters read, so a
 * later question sees the effect of an earlier order. Nothing is decided here: a test sets the
 * fields, lets the roster, gun or player act, then compares the log and the fields.
 */
#pragma once
// A soldier's brain reduced to its fields, for the framework's soldier pieces: it keeps what
// the roster, the gun and CharacterHealth write into it and answers with set values.

#include <string>
#include <vector>

#include "framework/npc/npc_brain.hpp"

namespace framework::testing {

class StubBrain : public NpcBrain {
  TALON_COMPONENT(StubBrain, NpcBrain)
 public:
  int faction = 2;
  float eyeHeight = 0.4f;
  bool hunting = false;
  bool heardPlayer = false;
  float sneakRangeMod = 0.4f;
  engine::Vec3 aimPoint{0.0f, 0.0f, 10.0f};
  bool turnedByDamage = false;
  bool ignoreFriendlyFire = false;
  bool spawned = false;
  NpcSpawnPoint* spawnPoint = nullptr;

  // What was written: "player", "agent <object name>", "hurt by player", "hurt by <name>",
  // "attacked <time>", "died", "spawn".
  std::vector<std::string> writes;
  // Not owned. This and targetIsPlayer are written together, so after either targeting call just
  // one of the two is set; before the first call there is no target at all.
  NpcBrain* targetAgent = nullptr;
  bool targetIsPlayer = false;

  int npcFaction() const override { return faction; }
  float npcEyeHeight() const override { return eyeHeight; }
  engine::Transform& npcBody() override { return transform(); }
  bool npcHunting() const override { return hunting; }
  bool npcHeardPlayer() const override { return heardPlayer; }
  float npcSneakRangeMod() const override { return sneakRangeMod; }
  engine::Vec3 npcAimPoint() const override { return aimPoint; }
  void npcTargetPlayer() override {
    targetIsPlayer = true;
    targetAgent = nullptr;
    writes.push_back("player");
  }
  void npcTargetAgent(NpcBrain& other) override {
    targetIsPlayer = false;
    targetAgent = &other;
    writes.push_back("agent " + other.gameObject().name());
  }
  bool npcTurnedByDamage() const override { return turnedByDamage; }
  bool npcIgnoresFriendlyFire() const override { return ignoreFriendlyFire; }
  // Being hurt sets turnedByDamage and nothing here clears it again. The call is recorded whatever
  // ignoreFriendlyFire says, as that flag is only reported to callers.
  void npcHurtByPlayer() override {
    turnedByDamage = true;
    writes.push_back("hurt by player");
  }
  void npcHurtByAgent(NpcBrain& attacker) override {
    turnedByDamage = true;
    writes.push_back("hurt by " + attacker.gameObject().name());
  }
  // std::to_string prints a float with six decimals, so a time of 1.5 is logged as "attacked
  // 1.500000".
  void npcAttackedAt(float now) override { writes.push_back("attacked " + std::to_string(now)); }
  bool npcSpawned() const override { return spawned; }
  bool seesPlayer = false;
  bool npcSeesPlayer() const override { return seesPlayer; }
  NpcSpawnPoint* npcSpawnPoint() const override { return spawnPoint; }
  // Adds nothing to the log, so check spawned and spawnPoint instead. Only the address is kept, so
  // the point must outlive its use through this brain.
  void npcMarkSpawned(NpcSpawnPoint& point) override {
    spawned = true;
    spawnPoint = &point;
  }
  void npcDied() override { writes.push_back("died"); }

  // Orders: what the roster and the move triggers read, and what they give ("command",
  // "move <x> <z>", "go <x> <z> run|walk", "led", "turn", "say <clip> <volume> 3d|2d").
  bool takesOrders = false;
  bool following = false;
  bool orderedMove = false;
  bool led = false;
  bool followed = false;
  float arrivalRadius = 2.5f;
  std::string moveToReply;
  // A disabled or inactive soldier takes no orders even with the flag set.
  bool npcTakesOrders() const override { return takesOrders && isActiveAndEnabled(); }
  void npcCommand() override { writes.push_back("command"); }
  bool npcFollowsPlayer() const override { return following; }
  bool npcOnOrderedMove() const override { return orderedMove; }
  bool npcLedByTrigger() const override { return led; }
  // A move order ends following. The casts cut the fraction off towards zero, so a point at z 4.4
  // is logged as 4 and one at -0.7 as 0.
  void npcMoveOrder(engine::Vec3 point) override {
    following = false;
    orderedMove = true;
    writes.push_back("move " + std::to_string(static_cast<int>(point.x)) + " " + std::to_string(static_cast<int>(point.z)));
  }
  // Only a run counts as an ordered move; a walk clears the flag. Unlike npcMoveOrder, this leaves
  // following as it was.
  void npcGoTo(engine::Vec3 point, bool run) override {
    orderedMove = run;
    writes.push_back("go " + std::to_string(static_cast<int>(point.x)) + " " + std::to_string(static_cast<int>(point.z)) +
                     (run ? " run" : " walk"));
  }
  void npcLedBy() override {
    led = true;
    writes.push_back("led");
  }
  bool npcFollowed() const override { return followed; }
  void npcSetFollowed(bool value) override { followed = value; }
  float npcArrivalRadius() const override { return arrivalRadius; }
  void npcTurnTowards(engine::Vec3) override { writes.push_back("turn"); }
  std::string npcMoveToReply() const override { return moveToReply; }
  // The volume is cut to four characters, so 0.75 becomes "0.75" rather than "0.750000".
  void npcSpeak(const std::string& clip, float volume, bool positional) override {
    writes.push_back("say " + clip + " " + std::to_string(volume).substr(0, 4) + (positional ? " 3d" : " 2d"));
  }
  void SpawnNPC() { writes.push_back("spawn"); }
};

}  // namespace framework::testing
