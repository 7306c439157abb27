#pragma once
// CharacterHealth: hit points and death of a character (a soldier, the General). Damage counts
// only while the hit points are above 0. The call that brings them to 0 or below fires onDeath,
// then picks the death: a character with more than one ragdoll body goes limp through its
// ragdoll (the bodies leave their animation and fall under physics), and that death is the one
// reported to the level as a kill, with the character as its victim, whoever dealt it; with one
// body or none the character just stops (its colliders off) and nothing is reported.
//
// A soldier (a character with an NpcBrain beside it) also reacts to hits: a hit that finds him
// already below kTurnHealthFraction of his starting hit points turns him towards the player or
// the soldier of another faction who dealt it (not for a blast, not while hunting, once until
// his brain forgets it), and every hit stamps the time he was attacked. At his death he is taken
// off the roster and his spawn point's list, stops, and his object is destroyed; his ragdoll's
// bodies are left lying as an object of their own for kRagdollLifetime seconds.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/combat/damage.hpp"

namespace framework {

class NpcBrain;

/// A soldier below this fraction of his starting hit points turns towards whoever hurts him.
inline constexpr float kTurnHealthFraction = 0.65f;
/// Seconds a dead soldier's ragdoll lies before it goes.
inline constexpr float kRagdollLifetime = 10.0f;

class CharacterHealth : public DamageReceiver {
  TALON_COMPONENT(CharacterHealth, DamageReceiver)
 public:
  /// Hit points; damage counts only while above 0.
  float hitPoints = 100.0f;
  /// The ragdoll's bodies (kinematic while alive); more than one makes a ragdoll death.
  std::vector<engine::Ref<engine::physics::Rigidbody>> ragdollBodies;
  /// Impulse (kg·units/s) the last hit gives the ragdoll's bodies, away from the attacker.
  float deathImpulse = 3.0f;
  /// Fired when a damage call brings the hit points to 0 or below, before either death.
  engine::Event onDeath;

  /// Takes `damage` while alive; see the class comment for what a lethal call does.
  void takeDamage(const Damage& damage) override;
  bool canTakeDamage() const override { return !dead(); }
  /// Wins the level (the level schedules it after the death of a character it waited for).
  void GameCompleteAfterTime();

  /// Keeps the starting hit points.
  void awake() override;

  bool dead() const { return hitPoints <= 0.0f; }
  /// The faction of the soldier this character is (its brain's), kNoFaction for a character
  /// without a brain. The level reads it to tell an enemy's death from an ally's.
  int faction() const;
  /// The hit points it started with.
  float initialHitPoints() const { return initialHitPoints_; }
  bool ragdollActive() const { return ragdollActive_; }
  /// Filled ragdoll body slots.
  int ragdollBodyCount() const;

 private:
  void ragdollDeath(const Damage& damage);
  void plainDeath();
  void reactToHit(NpcBrain& brain, const Damage& damage);
  void soldierDeath(NpcBrain& brain);
  bool ragdollActive_ = false;
  float initialHitPoints_ = 100.0f;
  bool initialKept_ = false;
};

}  // namespace framework
