#pragma once
// NpcBrain: what the framework's soldier pieces know of a soldier's mind. The roster's target
// search, the soldier's gun and CharacterHealth's damage reaction reach the soldier through
// this interface, the way the framework reaches the level through LevelRules; the game's
// soldier (game/npc/AI) implements it. The framework never includes the game. The player's use
// command, the roster's move orders and the move triggers give their orders through it too.

#include <string>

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

  // What the player's orders and the move triggers ask and give.
  /// True when the player's use command reaches the soldier: of the player's side, taking
  /// orders on use, and enabled.
  virtual bool npcTakesOrders() const = 0;
  /// The player's use command on the soldier: follow or hold, and the jokes of a rapid series.
  virtual void npcCommand() = 0;
  /// True while the soldier follows the player.
  virtual bool npcFollowsPlayer() const = 0;
  /// True while the soldier is on an ordered move.
  virtual bool npcOnOrderedMove() const = 0;
  /// True for a soldier a move trigger leads: the player's move orders pass him by.
  virtual bool npcLedByTrigger() const = 0;
  /// The player's move order: run to `point` (world) and hold it, no longer following.
  virtual void npcMoveOrder(engine::Vec3 point) = 0;
  /// An ordered move to `point` (world), running with `run`; following is left as it is.
  virtual void npcGoTo(engine::Vec3 point, bool run) = 0;
  /// A move trigger takes the soldier over: it leads him, and the player's use no longer does.
  virtual void npcLedBy() = 0;
  /// True while a move trigger leads the soldier to its point.
  virtual bool npcFollowed() const = 0;
  virtual void npcSetFollowed(bool followed) = 0;
  /// How near (units) the soldier counts as arrived at a point.
  virtual float npcArrivalRadius() const = 0;
  /// Turns the soldier towards `position` (world) for a moment, over any turn under way.
  virtual void npcTurnTowards(engine::Vec3 position) = 0;
  /// One of the soldier's replies to a move order (clip path), drawn from his pair; empty when
  /// he has none.
  virtual std::string npcMoveToReply() const = 0;
  /// Speaks `clip` on the soldier's voice: at `volume` (below 0: the voice's own volume), heard
  /// from where he stands when `positional`, else as if beside the player. Nothing for no clip.
  virtual void npcSpeak(const std::string& clip, float volume, bool positional) = 0;
};

/// The soldier `object` belongs to: its own brain, the one of the character a HitZone on it
/// serves, or the nearest one above it; nullptr for none.
NpcBrain* brainOf(const engine::GameObject& object);

}  // namespace framework
