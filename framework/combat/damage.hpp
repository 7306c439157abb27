#pragma once
// Damage and what takes it. Everything that can be hurt (the player, characters, breakable and
// explosive props, hit zones standing for their character) is a DamageReceiver with one
// takeDamage that reads a damage record. Shots, blasts and scene events all reach their targets
// through dealDamage, which gives the record to the receiver nearest the object hit: the first
// DamageReceiver on the object, else on its parent, and so on up.

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace framework {

/// Factions of whoever deals damage: none (a scene event, a blast), the player's side, the
/// player's enemies, and those hostile to everyone but their own.
inline constexpr int kNoFaction = 0;
inline constexpr int kPlayerFaction = 1;

/// One hit of damage.
struct Damage {
  /// Hit points taken (0 or more).
  float amount = 0.0f;
  /// Who dealt it: the player's object for the player's weapons, a soldier's for his gun, the
  /// explosive's for its blast; empty for damage without an attacker (a scene event).
  engine::Ref<engine::GameObject> attacker;
  /// The attacker's faction (kNoFaction when it has none).
  int attackerFaction = kNoFaction;
  /// Dealt by a blast.
  bool explosion = false;
  /// World point where it landed, and the unit direction it travelled there (zero when it came
  /// from nowhere in particular).
  engine::Vec3 hitPoint{0.0f};
  engine::Vec3 direction{0.0f};

  /// Dealt by the player: the attacker is the player's object (or a player's gun that no player
  /// holds, which fires for him). Only such hits get a zone's multiplier and can be head shots.
  bool fromPlayer() const;
  /// Where the attacker stands now (world); the hit point when there is no attacker.
  engine::Vec3 attackerPosition() const;
};

class DamageReceiver : public engine::Component {
  TALON_COMPONENT(DamageReceiver, engine::Component)
 public:
  /// Takes `damage` by this receiver's own rules (a dead character or a broken prop may ignore
  /// it).
  virtual void takeDamage(const Damage& damage) = 0;
  /// True while damage can still hurt it: a character alive, a prop not yet broken, an
  /// explosive not yet gone off, the player alive.
  virtual bool canTakeDamage() const = 0;
  /// What a blast that reaches this receiver damages: the receiver itself, or for a hit zone
  /// its character (so a blast hits a character once, not once per limb); nullptr for nothing.
  virtual DamageReceiver* blastTarget() { return this; }

  /// Scene operation: `amount` hit points of damage with no attacker, landing where this
  /// object stands, not from a blast.
  void ApplyDamage(float amount);
};

/// The receiver that takes damage for `object`: the first DamageReceiver on the object or,
/// failing that, on its nearest ancestor that has one. With `forBlast` a receiver stands for its
/// blast target (receivers whose blast target is none are passed over). nullptr when there is
/// none.
DamageReceiver* damageReceiver(engine::GameObject& object, bool forBlast = false);
/// damageReceiver then its takeDamage; false when nothing took it.
bool dealDamage(engine::GameObject& object, const Damage& damage);

}  // namespace framework
