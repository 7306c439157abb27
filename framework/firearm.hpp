#pragma once
// Firearm: one of the player's weapons. For now it carries what the level flow reads and writes:
// the rounds left in the magazine and whether it fires one round per trigger pull; shooting,
// reloading and effects come with the full shooter framework.

#include "engine/core/component.hpp"

namespace framework {

class Firearm : public engine::Component {
  TALON_COMPONENT(Firearm, engine::Component)
 public:
  /// The current Firearm: every Firearm stores itself here at its set-up, and selecting a weapon
  /// in the WeaponInventory makes that one current. Reads empty once its object is gone.
  static engine::Ref<Firearm> instance;

  /// Rounds left in the magazine (0 or more). Set from the level at set-up.
  int roundsLeft = 0;
  /// One round per trigger pull when true; holding the trigger keeps firing when false.
  bool semiAutomatic = true;

  /// Set-up, in start order kFirearmOrder (after the level set-up): becomes the current Firearm;
  /// in survival turns fully automatic; takes the level's starting rounds. Without LevelRules
  /// in the loaded scenes it keeps the values set on it.
  void start() override;
};

}  // namespace framework
