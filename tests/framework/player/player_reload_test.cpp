// The player's "Reload": it reloads the gun in his hand from its reserve, and with no reserve
// left it tells him so instead of doing nothing without a word.

#include <gtest/gtest.h>

#include "framework/combat/combat_world.hpp"
#include "framework/player/input_state.hpp"
#include "framework/weapons/weapon_inventory.hpp"

namespace framework::testing {
namespace {

TEST(PlayerReload, WithoutSpareRoundsThePlayerIsToldWhyNothingHappens) {
  struct Case {
    const char* what;
    bool melee;
    bool reloads;
    int reserve;
    bool told;
    bool reloading;
  };
  const Case cases[] = {
      {"a magazine gun with no reserve", false, true, 0, true, false},
      {"a magazine gun with a reserve", false, true, 20, false, true},
      {"a melee weapon", true, true, 0, false, false},
      {"a gun fed from its reserve alone", false, false, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CombatWorld w;
    auto& input = w.playerObject->addComponent<InputState>();
    Firearm& gun = w.addGun();
    gun.magazineSize = 12;
    gun.reloads = c.reloads;
    if (c.melee) gun.meleeSwingDelay = 0.2f;
    w.gunObject->addComponent<WeaponInventory>().weapons = {&gun};
    w.step();
    gun.roundsLeft = 5;
    gun.reserveAmmo = c.reserve;

    input.reloadPressed = true;
    w.step();
    input.reloadPressed = false;
    w.step();
    EXPECT_EQ(w.rules->count("message No spare rounds"), c.told ? 1 : 0);
    EXPECT_EQ(gun.reloading(), c.reloading);
  }
}

TEST(PlayerReload, AnEmptyGunWithoutReserveSaysNothingWhileTheTriggerIsHeld) {
  // Only the reload command speaks: an empty trigger pull tries a reload every frame.
  CombatWorld w;
  auto& input = w.playerObject->addComponent<InputState>();
  Firearm& gun = w.addGun();
  w.gunObject->addComponent<WeaponInventory>().weapons = {&gun};
  w.step();
  gun.roundsLeft = 0;
  input.fireHeld = true;
  w.step(5);
  EXPECT_EQ(w.rules->count("message No spare rounds"), 0);
}

}  // namespace
}  // namespace framework::testing
