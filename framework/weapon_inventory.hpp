#pragma once
// WeaponInventory: the weapons the player carries, one of them held. At its set-up it picks the
// weapon stored under "Weapon" by the menu when the player owns the weapon at that index, else
// weapon 0. A weapon is owned when its slot is filled and its ownership key (the shop's "BuyAK47"
// and so on; empty for a free weapon) is stored, or once GiveAll ran.

#include <string>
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
  /// Per weapon, the stored key whose presence makes it owned; a missing or empty entry is free.
  std::vector<std::string> ownershipKeys;
  /// The weapon the set-up starts with: the stored "Weapon" (default 0).
  int firstWeapon = 0;
  /// Index of the weapon held, -1 while none is.
  int currentWeapon = -1;
  /// Game time (seconds) of the last weapon change.
  float switchTime = 0.0f;

  /// Set-up, in start order kWeaponInventoryOrder (after every Firearm's): stores itself in
  /// `instance`, reads "Weapon" into firstWeapon and selects that weapon when it is owned,
  /// else weapon 0 (with a log line).
  void start() override;

  /// True when `index` names a weapon carried and owned.
  bool holds(int index) const;
  /// Holds weapon `index`: its object is shown, every other weapon's hidden, it becomes the
  /// current Firearm and switchTime is now. Returns false (changing nothing) when the weapon
  /// is not held by holds().
  bool select(int index);
  /// The Firearm held, or nullptr.
  Firearm* current() const;

  /// Scene and input operations: select weapon `index`; the next / previous owned weapon
  /// (wrapping); own every carried weapon and fill each magazine and reserve.
  void SelectWeapon(int index);
  void NextWeapon();
  void PreviousWeapon();
  void GiveAll();

 private:
  void step(int direction);
  bool givenAll_ = false;
};

}  // namespace framework
