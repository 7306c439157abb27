/*
 * Keeps one carried weapon active and records which one it is. start(), SelectWeapon() and step()
 * all go through select(), which asks holds() before it changes anything, so a refused weapon
 * leaves the current one in hand. GiveAll() lifts the ownership check for good by setting a flag
 * that holds() reads.
 */
#include "framework/weapon_inventory.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/start_order.hpp"

namespace framework {

engine::Ref<WeaponInventory> WeaponInventory::instance;

TALON_DEFINE_COMPONENT(WeaponInventory) {
  b.executionOrder(kWeaponInventoryOrder);
  b.field("weapons", &WeaponInventory::weapons);
  b.field("ownershipKeys", &WeaponInventory::ownershipKeys);
  b.field("firstWeapon", &WeaponInventory::firstWeapon);
  b.field("currentWeapon", &WeaponInventory::currentWeapon);
  b.field("switchTime", &WeaponInventory::switchTime);
  b.op("SelectWeapon", &WeaponInventory::SelectWeapon);
  b.op("NextWeapon", &WeaponInventory::NextWeapon);
  b.op("PreviousWeapon", &WeaponInventory::PreviousWeapon);
  b.op("GiveAll", &WeaponInventory::GiveAll);
}

void WeaponInventory::start() {
  instance = this;
  firstWeapon = engine().settings().getInt("Weapon", 0);
  // The stored index may be out of range or name a weapon not owned; select() then returns false
  // and weapon 0 is tried. firstWeapon keeps the stored value either way.
  if (select(firstWeapon)) return;
  engine::log::info("the player does not own weapon " + std::to_string(firstWeapon) + "; starting with weapon 0");
  if (!select(0)) engine::log::warning("the player's weapon inventory on \"" + gameObject().name() + "\" is empty");
}

bool WeaponInventory::holds(int index) const {
  if (index < 0 || index >= static_cast<int>(weapons.size()) || !weapons[static_cast<size_t>(index)]) return false;
  // The key list may be shorter than the weapon list: with three weapons and one key, weapons 1
  // and 2 are free.
  if (givenAll_ || index >= static_cast<int>(ownershipKeys.size())) return true;
  const std::string& key = ownershipKeys[static_cast<size_t>(index)];
  // Only the key's presence counts, not the value stored under it.
  return key.empty() || engine().settings().hasKey(key);
}

bool WeaponInventory::select(int index) {
  if (!holds(index)) return false;
  Firearm* chosen = weapons[static_cast<size_t>(index)].get();
  // The chosen weapon is skipped because switching it off and on would run its onEnable() again,
  // restarting its ready time and dropping a reload.
  for (const auto& weapon : weapons)
    if (Firearm* w = weapon.get(); w && w != chosen) w->gameObject().setActive(false);
  chosen->gameObject().setActive(true);
  // Each Firearm's start() writes this too; the inventory starts after them, so its choice
  // replaces theirs.
  Firearm::instance = chosen;
  currentWeapon = index;
  switchTime = time().time();
  return true;
}

Firearm* WeaponInventory::current() const {
  if (currentWeapon < 0 || currentWeapon >= static_cast<int>(weapons.size())) return nullptr;
  return weapons[static_cast<size_t>(currentWeapon)].get();
}

void WeaponInventory::SelectWeapon(int index) {
  // Choosing the weapon already held does nothing, so switchTime is not reset.
  if (index != currentWeapon && !select(index))
    engine::log::info("the player does not own weapon " + std::to_string(index));
}

void WeaponInventory::step(int direction) {
  const int n = static_cast<int>(weapons.size());
  for (int k = 1; k < n; ++k) {
    // The second modulo keeps the index positive: with four weapons, stepping back from 0 gives -1
    // % 4 = -1, then (-1 + 4) % 4 = 3.
    const int index = ((currentWeapon + direction * k) % n + n) % n;
    if (select(index)) return;
  }
}

void WeaponInventory::NextWeapon() { step(1); }
void WeaponInventory::PreviousWeapon() { step(-1); }

void WeaponInventory::GiveAll() {
  givenAll_ = true;
  for (const auto& weapon : weapons) {
    Firearm* w = weapon.get();
    if (!w || w->unarmed) continue;
    // Taking the larger value never removes ammunition: with a magazine of 30, 12 rounds become 30
    // and a reserve of 50 becomes 120, while a reserve of 200 stays.
    w->roundsLeft = std::max(w->roundsLeft, w->magazineSize);
    w->reserveAmmo = std::max(w->reserveAmmo, w->magazineSize * 4);
  }
}

}  // namespace framework
