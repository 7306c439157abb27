#pragma once
// WeaponInventory: the player's weapon rack and what of it he carries, one weapon held. A weapon
// is owned when its slot is filled and its ownership key (the shop's "BuyAK47" and so on; empty
// for a free weapon) is stored, or once GiveAll ran. At its set-up the inventory picks the weapon
// stored under "Weapon" by the menu when the player owns it, else weapon 0, and that weapon is
// all he carries into the level: switching (NextWeapon, the wheel and the number keys) moves only
// among the weapons carried. GiveAll, for a mission that hands out the whole rack, makes every
// weapon owned and carried, whether it runs before or after the set-up.
//
// The level's rounds belong to the player, not to a gun: the gun in his hand holds them (its
// roundsLeft, which the level counts and refills through Firearm::instance), and drawing another
// gun hands them over, so no switch ever adds a round. Each gun keeps its own reserve. A melee
// weapon or a gun fed from its reserve alone leaves the rounds where they are.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "framework/weapons/firearm.hpp"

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

  /// Set-up, in start order kWeaponInventoryOrder (after every Firearm's, each of which took the
  /// level's rounds): stores itself in `instance`, reads "Weapon" into firstWeapon, carries and
  /// selects that weapon when it is owned, else weapon 0 (with a log line), and puts the level's
  /// rounds in that weapon alone (every other gun's roundsLeft becomes 0).
  void start() override;

  /// True when `index` names a filled slot whose weapon the player owns.
  bool owns(int index) const;
  /// True when `index` names a weapon owned and carried in this level.
  bool holds(int index) const;
  /// Holds weapon `index`: its object is shown, every other weapon's hidden, the player's rounds
  /// move into it when it is a magazine gun, it becomes the current Firearm and switchTime is
  /// now. Returns false (changing nothing) when the weapon is not held by holds().
  bool select(int index);
  /// The Firearm held, or nullptr.
  Firearm* current() const;

  /// Scene and input operations: select weapon `index`; the next / previous weapon carried
  /// (wrapping); own and carry every weapon of the rack, each gun's reserve full (four
  /// magazines) and each melee weapon's magazine full. The rounds in hand are left as they are.
  void SelectWeapon(int index);
  void NextWeapon();
  void PreviousWeapon();
  void GiveAll();

 private:
  void step(int direction);
  void carry(int index);
  bool givenAll_ = false;
  /// Per slot, carried in this level.
  std::vector<bool> carried_;
  /// The gun that holds the player's rounds (the last magazine gun held).
  engine::Ref<Firearm> roundsHolder_;
};

}  // namespace framework
