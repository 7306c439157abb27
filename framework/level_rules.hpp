#pragma once
// LevelRules: what the framework's components ask of, and report to, the level being played. The
// framework knows nothing of the game's level tables or its HUD; the game's level manager derives
// from this component and answers for the level it set up. The level registers itself when it is
// enabled and steps down when it is disabled or destroyed, so the framework reads it through a
// checked reference instead of searching the scenes on every shot, hit or kill. Outside a level
// scene there is none: the framework's components then keep the values set on them and report
// nothing.

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace framework {

class CharacterHealth;

class LevelRules : public engine::Component {
  TALON_COMPONENT(LevelRules, engine::Component)
 public:
  /// True when the level set up is the survival arena (weapons then fire fully automatic).
  /// Valid from the level set-up on (start order kLevelSetUpOrder).
  virtual bool survivalMode() const = 0;
  /// Rounds a gun starts the level with (0 or more).
  virtual int startingRounds() const = 0;

  // Reports, made synchronously from inside the framework's damage, shot and trigger calls.
  /// Registers this level as the one played (a level that overrides these calls them first).
  void onEnable() override;
  void onDisable() override;

  /// `victim` died through its ragdoll death (any attacker, any faction). The level decides what
  /// a kill means beyond the count (a character whose death ends the mission, for one).
  virtual void reportKill(CharacterHealth& victim) = 0;
  /// The player's shot into a head zone killed its character from close by.
  virtual void reportHeadShot() = 0;
  /// A breakable prop took damage (every damage call, broken or not).
  virtual void reportBreakableHit() = 0;
  /// A magazine weapon used one round; its rounds-left count is already decremented.
  virtual void reportShot() = 0;
  /// The player died.
  virtual void reportPlayerDeath() = 0;
  /// A mission object asks for the level to be won (goal pickup, detonation, a character's
  /// death the level waited for).
  virtual void completeLevel() = 0;
  /// A short line for the player on the HUD ("No spare rounds"); it fades after a moment.
  virtual void showMessage(const std::string& text) = 0;

  // Feedback for the player; a level that shows none leaves these as they are.
  /// One of the player's shots (or melee strikes) reached something that takes damage while it
  /// still could: a character alive, a prop not yet broken, an explosive not yet gone off.
  /// Once per shot, however many of its pellets hit; `killed` when the shot took the last hit
  /// points of one of them. Made before the shot itself is reported (reportShot).
  virtual void reportTargetHit(bool killed) { (void)killed; }
  /// The player took `amount` hit points of damage (already taken off) from an attacker at
  /// `attackerPosition` (world); damage without an attacker comes from the player's own
  /// position. Made before a death it causes is reported.
  virtual void reportPlayerDamage(float amount, engine::Vec3 attackerPosition) {
    (void)amount;
    (void)attackerPosition;
  }
};

/// The LevelRules registered in `engine` (enabled, its object active), or nullptr when none is
/// (outside a level, or once the level is disabled or destroyed).
LevelRules* levelRules(engine::Engine& engine);

}  // namespace framework
