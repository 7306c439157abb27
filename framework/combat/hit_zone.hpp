#pragma once
// HitZone: a body-part collider of a character. It forwards damage to the character's health
// (a blast reaches the character itself, once); the player's hits are multiplied by the zone's
// multiplier, and a zone with a head-shot sound
// scores one head shot when the player's hit from closer than kHeadShotRange kills the character
// (never for a blast).

#include <string>

#include "engine/core/component.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/damage.hpp"

namespace framework {

/// A head shot counts from strictly closer than this (units).
inline constexpr float kHeadShotRange = 15.0f;
inline constexpr float kHeadShotVolume = 0.6f;

class HitZone : public DamageReceiver {
  TALON_COMPONENT(HitZone, DamageReceiver)
 public:
  /// The character whose health takes the damage; empty: the nearest CharacterHealth in the
  /// zone's ancestors (the soldier's agent links it when it has one).
  engine::Ref<CharacterHealth> character;
  /// Factor on the player's damage (a head is worth more than an arm).
  float damageMultiplier = 1.0f;
  /// Played (volume kHeadShotVolume) on a head shot; a zone without one never scores head shots.
  std::string headShotSound;
  /// Set by the zone's first head shot; it scores no other.
  bool headShotDone = false;

  /// The character the zone forwards to, or nullptr.
  CharacterHealth* characterHealth() const;
  /// Forwards `damage` as the class comment says, then checks for a head shot.
  void takeDamage(const Damage& damage) override;
  /// While its character lives.
  bool canTakeDamage() const override;
  /// Its character.
  DamageReceiver* blastTarget() override { return characterHealth(); }
};

}  // namespace framework
