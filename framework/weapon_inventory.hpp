#pragma once
// WeaponInventory: the weapons the player carries, one of them held. At its set-up it picks the
// weapon stored under "Weapon" by the menu when it holds one at that index, else weapon 0.
// Switching weapons in play comes with the full shooter framework.

#include <vector>

#include "engine/core/component.hpp"
#include "framework/firearm.hpp"

namespace framework {

class WeaponInventory : public engine::Component {
  TALON_COMPONENT(WeaponInventory, engine::Component)
 public:
  /// The player's inventory, stored at its set-up. Reads empty once its object is gone.
  static engine::Ref<WeaponInventory> instance;

  /// The weapons carried, by index (the index the menu stores under "Weapon"); an empty entry
  /// is a weapon not carried.
  std::vector<engine::Ref<Firearm>> weapons;
  /// The weapon the set-up starts with: the stored "Weapon" (default 0).
  int firstWeapon = 0;
  /// Index of the weapon held, -1 while none is.
  int currentWeapon = -1;

  /// Set-up, in start order kWeaponInventoryOrder (after every Firearm's): stores itself in
  /// `instance`, reads "Weapon" into firstWeapon and selects that weapon when it is carried,
  /// else weapon 0 (with a log line).
  void start() override;

  /// True when `index` names a carried weapon.
  bool holds(int index) const;
  /// Holds weapon `index`: its object is shown, every other weapon's hidden, and it becomes the
  /// current Firearm. Returns false (changing nothing) when the weapon is not carried.
  bool select(int index);
};

}  // namespace framework
