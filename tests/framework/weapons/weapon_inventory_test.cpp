// The player's weapons: which one the level starts with, what is owned, switching and give-all.

#include <gtest/gtest.h>

#include "engine/core/settings_store.hpp"
#include "framework/combat/combat_world.hpp"
#include "framework/weapons/weapon_inventory.hpp"

namespace framework::testing {
namespace {

// A player carrying all the career weapons as children of the gun object. The weapon list, the
// ownership keys and guns share the order of kCareerWeapons, so one index means the same weapon in
// each: "BuySniper" is at 5, as the Sniper is. The inventory picks its weapon in the first step,
// so tests store settings before it.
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
    inventory->ownershipKeys = {"", "", "", "BuyAK47", "BuyM16", "BuySniper", "BuyMiniGun"};
  }
  WeaponInventory* inventory = nullptr;
  // The same guns in the same order as the inventory's list, for checking each one directly.
  std::vector<Firearm*> guns;
};

// The valid indices run from 0 to 6. An index outside them, or a weapon that was not bought, falls
// back to weapon 0, and exactly one gun object is left active.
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
    // Both settings go in before the step, since the inventory reads them when it sets up.
    w.engine.settings().setInt("Weapon", c.stored);
    if (c.bought) w.engine.settings().setString(c.bought, "Bought");
    w.step();
    EXPECT_EQ(w.inventory->currentWeapon, c.held);
    EXPECT_EQ(Firearm::instance.get(), w.guns[static_cast<size_t>(c.held)]);
    for (size_t i = 0; i < w.guns.size(); ++i)
      EXPECT_EQ(w.guns[i]->gameObject().activeSelf(), static_cast<int>(i) == c.held);
  }
}

TEST(WeaponInventorySwitching, OnlyTheWeaponTakenIntoTheLevelIsCarriedUntilGiveAll) {
  struct Case {
    const char* what;
    int stored;
    const char* bought;
    int held;
  };
  const Case cases[] = {
      {"the first free weapon", 0, nullptr, 0},
      {"another free weapon", 2, nullptr, 2},
      {"a bought weapon", 5, "BuySniper", 5},
      {"a weapon not bought", 6, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InventoryWorld w;
    w.engine.settings().setInt("Weapon", c.stored);
    if (c.bought) w.engine.settings().setString(c.bought, "Bought");
    w.step();
    w.inventory->NextWeapon();
    EXPECT_EQ(w.inventory->currentWeapon, c.held);
    w.inventory->PreviousWeapon();
    EXPECT_EQ(w.inventory->currentWeapon, c.held);
    // Tries every index, the free ones included: with weapon 2 held, 0 and 1 are refused as well,
    // so being free is not enough to switch within a level.
    for (int i = 0; i < kCareerWeaponCount; ++i) {
      w.inventory->SelectWeapon(i);
      EXPECT_EQ(w.inventory->currentWeapon, c.held) << "weapon " << i;
    }
    for (size_t i = 0; i < w.guns.size(); ++i)
      EXPECT_EQ(w.guns[i]->gameObject().activeSelf(), static_cast<int>(i) == c.held);
  }
}

// Nothing is stored, so weapon 0 is held at the start and stepping back from it wraps to 6.
// GiveAll must have the same result on either side of the set-up; a set-up that overwrote the gift
// would fail the first round.
TEST(WeaponInventorySwitching, GiveAllHandsOutEveryWeaponWithAFullReserve) {
  for (const bool beforeSetUp : {false, true}) {
    SCOPED_TRACE(beforeSetUp ? "given before the set-up" : "given after the set-up");
    InventoryWorld w;
    if (beforeSetUp) w.inventory->GiveAll();
    w.step();
    if (!beforeSetUp) w.inventory->GiveAll();
    w.inventory->PreviousWeapon();
    EXPECT_EQ(w.inventory->currentWeapon, 6) << "wraps to the last weapon, bought or not";
    w.inventory->NextWeapon();
    EXPECT_EQ(w.inventory->currentWeapon, 0);
    w.inventory->SelectWeapon(5);
    EXPECT_EQ(w.inventory->currentWeapon, 5);
    for (Firearm* gun : w.guns) EXPECT_EQ(gun->reserveAmmo, gun->magazineSize * 4) << gun->gameObject().name();
    // No step has run since the last switch, so its recorded time must equal the clock exactly.
    EXPECT_FLOAT_EQ(w.inventory->switchTime, w.engine.time().time());
  }
}

/// The rounds of all the player's guns together.
int roundsCarried(const std::vector<Firearm*>& guns) {
  // Counts magazines only. Reserves are left out because GiveAll fills them, which would hide
  // rounds wrongly gained by switching.
  int total = 0;
  for (const Firearm* gun : guns) total += gun->roundsLeft;
  return total;
}

TEST(WeaponInventoryRounds, TheLevelsRoundsGoWithTheGunHeldSoSwitchingNeverAddsAny) {
  InventoryWorld w;
  w.rules->rounds = 30;
  // The minigun lies packed away when the level starts: it first sets up when it is drawn.
  w.guns[6]->gameObject().setActive(false);
  w.step();
  EXPECT_EQ(roundsCarried(w.guns), 30) << "one level's rounds, not one per gun";
  EXPECT_EQ(w.guns[0]->roundsLeft, 30);
  w.inventory->GiveAll();
  EXPECT_EQ(roundsCarried(w.guns), 30) << "handing out every weapon fills reserves, not magazines";

  // Two shots with the pistol, then round the whole rack and back: 28 rounds, always in the hand.
  w.guns[0]->readyAt = 0.0f;
  // With the ready wait cleared, this shot goes off at once. The three frames after it give the
  // fire rate time to allow the second.
  w.guns[0]->Fire();
  w.step(3);
  w.guns[0]->Fire();
  ASSERT_EQ(w.guns[0]->shotsFired(), 2);
  // 17 switches: twice round the seven weapons and three further. The first lap draws guns that
  // were never held, the minigun's late set-up among them, and the second draws them again.
  for (int k = 0; k < 2 * kCareerWeaponCount + 3; ++k) {
    w.inventory->NextWeapon();
    w.step();
    Firearm* held = w.inventory->current();
    ASSERT_NE(held, nullptr);
    // The 30 rounds less the two fired. With the total below also 28, every other gun must be
    // empty.
    EXPECT_EQ(held->roundsLeft, 28) << held->gameObject().name();
    EXPECT_EQ(roundsCarried(w.guns), 28);
    EXPECT_EQ(Firearm::instance.get(), held) << "the level refills and counts the gun in the hand";
  }
}

TEST(WeaponInventorySwitching, AWeaponDrawnAgainWaitsItsReadyTime) {
  InventoryWorld w;
  w.step();
  w.inventory->GiveAll();
  w.inventory->SelectWeapon(1);
  Firearm& shotgun = *w.guns[1];
  shotgun.Fire();
  // The switch and the pull fall in the same frame, so no waiting time has passed.
  EXPECT_EQ(shotgun.shotsFired(), 0) << "a shotgun needs 0.5 s after being drawn";
  // 0.6 s, just past the wait. The count of 1 afterwards shows that the refused pull was not saved
  // up.
  w.step(6);
  shotgun.Fire();
  EXPECT_EQ(shotgun.shotsFired(), 1);
}

}  // namespace
}  // namespace framework::testing
