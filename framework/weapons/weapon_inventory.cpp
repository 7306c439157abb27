/*
 * Keeps the player's rack of weapons and lets one stock of magazine rounds follow him from gun to
 * gun. A weapon passes two tests before it can be drawn: owns() looks at the settings, and the
 * carried flags say whether he has it with him. Every switch goes through select(), which shows
 * one weapon, hides the others, moves the rounds and updates the current Firearm. Until start()
 * has marked something as carried, selecting fails.
 */
#include "framework/weapons/weapon_inventory.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/level_rules.hpp"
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

namespace {

/// A gun fed from a magazine: the level's rounds are in it while it is held.
bool takesRounds(const Firearm& weapon) { return !weapon.unarmed && !weapon.melee() && weapon.reloads; }

}  // namespace

void WeaponInventory::start() {
  instance = this;
  // The saved setting replaces whatever the field was set to; 0 when nothing is saved.
  firstWeapon = engine().settings().getInt("Weapon", 0);
  int first = firstWeapon;
  if (!owns(first)) {
    engine::log::info("the player does not own weapon " + std::to_string(first) + "; starting with weapon 0");
    first = 0;
  }
  if (givenAll_)
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) carry(i);
  else
    carry(first);

  // Every gun that has set up took the level's rounds; the player brings them in once, in the
  // gun he starts with (or, holding a melee weapon, in the first gun of the rack). A gun that
  // sets up later, drawn for the first time, keeps what it is handed.
  Firearm* chosen = owns(first) ? weapons[static_cast<size_t>(first)].get() : nullptr;
  Firearm* holder = chosen && takesRounds(*chosen) ? chosen : nullptr;
  // The fallback may be a gun the player does not carry; it only stores the rounds until select()
  // draws a magazine gun and takes them out.
  for (const auto& weapon : weapons)
    if (Firearm* w = weapon.get(); !holder && w && takesRounds(*w)) holder = w;
  // select() adds the old holder's rounds to the new gun's, so rounds left in two guns would pile
  // up: 12 in each would become 24 after one switch.
  for (const auto& weapon : weapons)
    if (Firearm* w = weapon.get(); w && w != holder && takesRounds(*w)) w->roundsLeft = 0;
  if (LevelRules* rules = levelRules(engine()); rules && holder) holder->roundsLeft = rules->startingRounds();
  roundsHolder_ = holder;

  if (!select(first))
    engine::log::warning("the player's weapon inventory on \"" + gameObject().name() + "\" is empty");
}

// A weapon without an entry in ownershipKeys, or with an empty one, is free; otherwise the key
// only has to exist in the settings, whatever its value.
bool WeaponInventory::owns(int index) const {
  if (index < 0 || index >= static_cast<int>(weapons.size()) || !weapons[static_cast<size_t>(index)]) return false;
  if (givenAll_ || index >= static_cast<int>(ownershipKeys.size())) return true;
  const std::string& key = ownershipKeys[static_cast<size_t>(index)];
  return key.empty() || engine().settings().hasKey(key);
}

bool WeaponInventory::holds(int index) const {
  return owns(index) && index < static_cast<int>(carried_.size()) && carried_[static_cast<size_t>(index)];
}

// Ownership is checked here, so GiveAll() must set givenAll_ before it calls this for locked
// weapons.
void WeaponInventory::carry(int index) {
  if (!owns(index)) return;
  if (carried_.size() < weapons.size()) carried_.resize(weapons.size(), false);
  carried_[static_cast<size_t>(index)] = true;
}

bool WeaponInventory::select(int index) {
  if (!holds(index)) return false;
  Firearm* chosen = weapons[static_cast<size_t>(index)].get();
  for (const auto& weapon : weapons)
    if (Firearm* w = weapon.get(); w && w != chosen) w->gameObject().setActive(false);
  chosen->gameObject().setActive(true);
  if (takesRounds(*chosen)) {
    // Drawing the holder again must skip the transfer, or its 7 rounds would be doubled and then
    // zeroed. A melee weapon or empty hand never gets here, so the rounds wait in the last
    // magazine gun.
    if (Firearm* from = roundsHolder_.get(); from && from != chosen) {
      chosen->roundsLeft += from->roundsLeft;
      from->roundsLeft = 0;
    }
    roundsHolder_ = chosen;
  }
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
  // Picking the weapon already in hand does nothing, which also leaves switchTime alone.
  if (index != currentWeapon && !select(index))
    engine::log::info("the player does not own weapon " + std::to_string(index));
}

void WeaponInventory::step(int direction) {
  const int n = static_cast<int>(weapons.size());
  for (int k = 1; k < n; ++k) {
    // The remainder of a negative number is negative in C++, hence the second wrap: from slot 0 of
    // 7, one step back gives -1, then 6. Slots that cannot be selected are passed over, and k
    // stops short of n, so the search never comes back to the current slot.
    const int index = ((currentWeapon + direction * k) % n + n) % n;
    if (select(index)) return;
  }
}

void WeaponInventory::NextWeapon() { step(1); }
void WeaponInventory::PreviousWeapon() { step(-1); }

// Tops up without taking anything away: a gun with a 12-round magazine gets at least 48 in
// reserve, and a larger reserve stays as it is.
void WeaponInventory::GiveAll() {
  givenAll_ = true;
  // Before the set-up, the set-up carries the whole rack.
  if (started())
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) carry(i);
  for (const auto& weapon : weapons) {
    Firearm* w = weapon.get();
    if (!w || w->unarmed) continue;
    if (w->melee())
      w->roundsLeft = std::max(w->roundsLeft, w->magazineSize);
    else
      w->reserveAmmo = std::max(w->reserveAmmo, w->magazineSize * 4);
  }
}

}  // namespace framework
