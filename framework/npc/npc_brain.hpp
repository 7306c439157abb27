#pragma once
// NpcBrain: what the framework's soldier pieces know of a soldier's mind. The roster's target
// search, the soldier's gun and CharacterHealth's damage reaction reach the soldier through
// this interface, the way the framework reaches the level through LevelRules; the game's
// soldier (game/npc/AI) implements it. The framework never includes the game.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace framework {

class NpcSpawnPoint;

class NpcBrain : public engine::Component {
  TALON_COMPONENT(NpcBrain, engine::Component)
 public:
  // What the framework reads.
  /// The soldier's faction: 1 the player's side, 2 his enemies, 3 hostile to all but 3.
  virtual int npcFaction() const = 0;
  /// Height of the soldier's eye above its origin (units).
  virtual float npcEyeHeight() const = 0;
  /// The soldier's placement (where others aim at it from).
  virtual engine::Transform& npcBody() = 0;
  /// In hunt mode the soldier always has the player as its target.
  virtual bool npcHunting() const = 0;
  /// The soldier heard the player's shot (the player's stance no longer hides him).
  virtual bool npcHeardPlayer() const = 0;
  /// Reach factor against a crouching player (prone: × 0.75 more).
  virtual float npcSneakRangeMod() const = 0;
  /// Where the soldier's gun aims (world): the last point it saw its target at.
  virtual engine::Vec3 npcAimPoint() const = 0;

  // What the roster's search writes.
  /// The player's body becomes the target.
  virtual void npcTargetPlayer() = 0;
  /// Another soldier becomes the target.
  virtual void npcTargetAgent(NpcBrain& other) = 0;

  // What CharacterHealth's damage reaction asks and writes.
  /// True once a hit has turned the soldier towards its attacker (no further hit retargets it).
  virtual bool npcTurnedByDamage() const = 0;
  /// Hits from the player do not turn this soldier against him.
  virtual bool npcIgnoresFriendlyFire() const = 0;
  /// The player hurt the soldier: he becomes its target.
  virtual void npcHurtByPlayer() = 0;
  /// Another soldier (of another faction) hurt it: that one becomes its target.
  virtual void npcHurtByAgent(NpcBrain& attacker) = 0;
  /// Stamped on every hit that still found hit points, at game time `now`.
  virtual void npcAttackedAt(float now) = 0;

  /// True while the soldier has the player in sight (the HUD's detection cue shows it).
  virtual bool npcSeesPlayer() const = 0;

  // What CharacterHealth's death handling reads and does.
  /// Set on soldiers made by a spawn point.
  virtual bool npcSpawned() const = 0;
  /// The spawn point the soldier counts against, or nullptr.
  virtual NpcSpawnPoint* npcSpawnPoint() const = 0;
  /// A spawn point made this soldier: `spawned` is set and the point is the one it counts against.
  virtual void npcMarkSpawned(NpcSpawnPoint& point) = 0;
  /// The soldier died: it stops walking and thinking (its object goes at the end of the frame).
  virtual void npcDied() = 0;
};

}  // namespace framework
