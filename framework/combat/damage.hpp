#pragma once
// One hit of damage and where it goes. Shots, blasts and scene events all reach their targets
// through dealDamage, which finds the receiver nearest the object hit (the object, then its
// ancestors): a HitZone, an ExplosiveProp, a BreakableProp, a CharacterHealth or the
// ShooterPlayer.

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace framework {

struct Damage {
  /// Hit points taken (0 or more).
  float amount = 0.0f;
  /// World position of whoever dealt it (the player's position for the player's weapons).
  engine::Vec3 attackerPosition{0.0f};
  /// Dealt by the player (only such hits get a zone's multiplier and can be head shots).
  bool fromPlayer = false;
  /// Dealt by a blast.
  bool explosion = false;
};

/// The component that takes damage for `object`: the nearest of the object and its ancestors
/// carrying a HitZone, ExplosiveProp, BreakableProp, CharacterHealth or ShooterPlayer (checked
/// in that order on each object). nullptr when there is none. When `throughZones` is false a
/// HitZone stands for its character (blasts hit a character once, not once per limb).
engine::Component* damageReceiver(engine::GameObject& object, bool throughZones = true);
/// Gives `damage` to `receiver` (a component damageReceiver returned). False when it is none of
/// the receiving types.
bool dealDamage(engine::Component& receiver, const Damage& damage);
/// damageReceiver then dealDamage; false when nothing took it.
bool dealDamage(engine::GameObject& object, const Damage& damage);

}  // namespace framework
