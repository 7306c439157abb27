#include "framework/weapon_inventory.hpp"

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
  b.field("firstWeapon", &WeaponInventory::firstWeapon);
  b.field("currentWeapon", &WeaponInventory::currentWeapon);
}

void WeaponInventory::start() {
  instance = this;
  firstWeapon = engine().settings().getInt("Weapon", 0);
  if (select(firstWeapon)) return;
  engine::log::info("the player does not carry weapon " + std::to_string(firstWeapon) + "; starting with weapon 0");
  if (!select(0)) engine::log::warning("the player's weapon inventory on \"" + gameObject().name() + "\" is empty");
}

bool WeaponInventory::holds(int index) const {
  return index >= 0 && index < static_cast<int>(weapons.size()) && weapons[static_cast<size_t>(index)].get();
}

bool WeaponInventory::select(int index) {
  if (!holds(index)) return false;
  Firearm* chosen = weapons[static_cast<size_t>(index)].get();
  for (const auto& weapon : weapons)
    if (Firearm* w = weapon.get(); w && w != chosen) w->gameObject().setActive(false);
  chosen->gameObject().setActive(true);
  Firearm::instance = chosen;
  currentWeapon = index;
  return true;
}

}  // namespace framework
