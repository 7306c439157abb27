// The player's weapons: which one the level starts with, what is owned, switching and give-all.

#include <gtest/gtest.h>

#include "combat_world.hpp"
#include "engine/core/settings_store.hpp"
#include "framework/weapon_inventory.hpp"

namespace framework::testing {
namespace {

// Hangs one Firearm per career weapon under the gun object and checks which is held after
// start-up, switching and GiveAll. The guns vector and the inventory's weapons are filled in the
// same order, so an index means the same gun in both. Tests write any settings first, then step
// once to start the inventory, and only then switch weapons.
struct InventoryWorld : CombatWorld {
  InventoryWorld() {
    inventory = &gunObject->addComponent<WeaponInventory>();
    for (int i = 0; i < kCareerWeaponCount; ++i) {
      auto& gun = scene->createObject(kCareerWeapons[i].name, &gunObject->transform()).addComponent<Firearm>();
      gun.preset = kCareerWeapons[i].name;
      gun.applyFeel(kCareerWeapons[i]);
      guns.push_back(&gun);
      inventory->weapons.emplace_back(&gun);
    }
    // Keys go by weapon index: slot 5 is BuySniper, the setting the bought case fills with
    // "Bought".
    inventory->ownershipKeys = {"", "", "", "BuyAK47", "BuyM16", "BuySniper", "BuyMiniGun"};
  }
  WeaponInventory* inventory = nullptr;
  std::vector<Firearm*> guns;
};

TEST(WeaponInventorySetUp, TheStoredWeaponIsHeldWhenOwnedElseWeapon0) {
  struct Case {
    const char* what;
    int stored;
    const char* bought;
    int held;
  };
  const Case cases[] = {
      {"a free weapon", 2, nullptr, 2},
      {"a bought weapon", 5, "BuySniper", 5},
      {"a weapon not bought", 6, nullptr, 0},
      {"an index past the list", 9, nullptr, 0},
      {"a negative index", -1, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InventoryWorld w;
    // Settings must be in place before the first step, as the held weapon is checked right after
    // it.
    w.engine.settings().setInt("Weapon", c.stored);
    if (c.bought) w.engine.settings().setString(c.bought, "Bought");
    w.step();
    EXPECT_EQ(w.inventory->currentWeapon, c.held);
    EXPECT_EQ(Firearm::instance.get(), w.guns[static_cast<size_t>(c.held)]);
    // Exactly one gun's object may be active, the held one.
    for (size_t i = 0; i < w.guns.size(); ++i)
      EXPECT_EQ(w.guns[i]->gameObject().activeSelf(), static_cast<int>(i) == c.held);
  }
}

TEST(WeaponInventorySwitching, NextAndPreviousSkipWeaponsNotOwnedUntilGiveAll) {
  InventoryWorld w;
  w.step();
  // From 0 this wraps to 6 and passes over 6, 5, 4 and 3, none of them bought.
  w.inventory->PreviousWeapon();
  EXPECT_EQ(w.inventory->currentWeapon, 2) << "wraps past the bought slots";
  w.inventory->NextWeapon();
  EXPECT_EQ(w.inventory->currentWeapon, 0);
  w.inventory->SelectWeapon(6);
  EXPECT_EQ(w.inventory->currentWeapon, 0);
  w.inventory->GiveAll();
  w.inventory->SelectWeapon(6);
  EXPECT_EQ(w.inventory->currentWeapon, 6);
  EXPECT_GE(w.guns[6]->roundsLeft, w.guns[6]->magazineSize);
  // No step has run since the switch, so the engine's time is still the moment of switching.
  EXPECT_FLOAT_EQ(w.inventory->switchTime, w.engine.time().time());
}

TEST(WeaponInventorySwitching, AWeaponDrawnAgainWaitsItsReadyTime) {
  InventoryWorld w;
  w.step();
  w.inventory->SelectWeapon(1);
  Firearm& shotgun = *w.guns[1];
  shotgun.Fire();
  EXPECT_EQ(shotgun.shotsFired(), 0) << "a shotgun needs 0.5 s after being drawn";
  // The same call that fired nothing before must fire once these steps have used up the wait.
  w.step(6);
  shotgun.Fire();
  EXPECT_EQ(shotgun.shotsFired(), 1);
}

}  // namespace
}  // namespace framework::testing
