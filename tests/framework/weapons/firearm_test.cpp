// The player's guns against a fixture world: how often they fire, their magazine and reload,
// what their rays reach, the level's starting rounds, and the order of the shot's reports.

#include <gtest/gtest.h>

#include "engine/physics/physics_world.hpp"
#include "framework/combat/combat_world.hpp"

namespace framework::testing {
namespace {

// The hold starts after one step, which sets the gun up, and counts the shots over whole frames.
// At 5/s a shot is due every 0.2 s, so ten frames of 0.1 s give 5. At 50/s several would be due in
// each frame, yet a frame yields one, so the count stops at 10.
TEST(FirearmFiring, HoldingTheTriggerFiresAtTheFireRateOnlyWhenFullyAutomatic) {
  struct Case {
    const char* what;
    float fireRate;
    bool semi;
    bool survival;
    int frames;  // of 0.1 s, trigger held on each
    int shots;
  };
  const Case cases[] = {
      {"automatic at 5/s for 1 s", 5.0f, false, false, 10, 5},
      {"automatic at 10/s for 1 s", 10.0f, false, false, 10, 10},
      {"automatic faster than the frames fires once a frame", 50.0f, false, false, 10, 10},
      {"semi-automatic held fires once", 10.0f, true, false, 10, 1},
      {"semi-automatic in survival keeps firing", 10.0f, true, true, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CombatWorld w;
    w.rules->survival = c.survival;
    // More rounds than the 10 shots the longest case fires, so the magazine never limits the
    // count.
    w.rules->rounds = 100;
    w.addGun(c.fireRate, c.semi);
    w.step();
    EXPECT_EQ(w.hold(c.frames), c.shots);
  }
}

TEST(FirearmFiring, ASemiAutomaticGunFiresAgainAfterTheTriggerIsLetGo) {
  CombatWorld w;
  w.addGun(10.0f, true);
  w.step();
  int shots = 0;
  // Each pull takes two frames, one held and one released, so pulls come 0.2 s apart and a rate of
  // 10/s holds none of them back.
  for (int i = 0; i < 6; ++i) {
    shots += w.hold(1);
    w.step();  // released for a frame
  }
  EXPECT_EQ(shots, 6);
}

TEST(FirearmFiring, FireMessagesOnEveryFrameAreSeparatePullsThatKeepToTheFireRate) {
  // The auto-fire aid sends "Fire" on every frame a target is in the sights: a semi-automatic
  // gun must keep firing at its rate, not take it as one long press.
  CombatWorld w;
  Firearm& gun = w.addGun(5.0f, true);
  w.step(3);  // past the ready time
  const int before = gun.shotsFired();
  // The half rounds the frame count to the nearest whole: without it, a quotient just under 10
  // would be cut to 9 frames.
  for (int i = 0; i < static_cast<int>(1.0f / kStep + 0.5f); ++i) {
    w.gunObject->sendMessage("Fire");
    w.step();
  }
  EXPECT_EQ(gun.shotsFired() - before, 5) << "one second of pulls at five shots a second";
}

TEST(FirearmFiring, ADrawnWeaponWaitsItsReadyTime) {
  CombatWorld w;
  Firearm& gun = w.addGun();
  gun.readyTime = 0.5f;
  w.step();
  // Switching the object off and on again stands for putting the gun away and drawing it, which
  // starts the ready time anew.
  gun.gameObject().setActive(false);
  w.step();
  gun.gameObject().setActive(true);
  EXPECT_EQ(w.hold(4), 0) << "0.4 s after being drawn";
  // Two more frames reach 0.6 s, past the 0.5 s wait. The exact count is left open, as it depends
  // on the frame in which the wait ends.
  EXPECT_GT(w.hold(2), 0);
}

// Follows 7 rounds through two reloads: 3 are fired, 3 of the reserve's 4 are loaded and fired,
// and the second reload finds only 1 left. A reload moves what the reserve has, up to the magazine
// size, and never takes the reserve below zero.
TEST(FirearmMagazine, AnEmptyMagazineReloadsFromTheReserveAfterTheReloadTime) {
  CombatWorld w;
  w.rules->rounds = 3;
  Firearm& gun = w.addGun(10.0f);
  gun.magazineSize = 3;
  gun.reserveAmmo = 4;
  gun.reloadTime = 1.0f;
  w.step();
  EXPECT_EQ(w.hold(3), 3);
  EXPECT_EQ(gun.roundsLeft, 0);
  EXPECT_EQ(w.hold(1), 0) << "the pull on an empty magazine starts the reload";
  EXPECT_TRUE(gun.reloading());
  EXPECT_EQ(w.hold(8), 0) << "nothing fires while reloading";
  // The 8 frames held above are 0.8 s of the reload; these two complete its 1.0 s.
  w.step(2);
  EXPECT_FALSE(gun.reloading());
  EXPECT_EQ(gun.roundsLeft, 3);
  EXPECT_EQ(gun.reserveAmmo, 1);
  // Three frames fire the new magazine and the next pull, on an empty one, starts the second
  // reload. The 12 frames that follow outlast it.
  EXPECT_EQ(w.hold(5), 3);
  w.step(12);
  EXPECT_EQ(gun.roundsLeft, 1) << "the last reserve round";
  EXPECT_EQ(gun.reserveAmmo, 0);
}

TEST(FirearmMagazine, OnlyMagazineWeaponsUseRoundsAndReportShots) {
  CombatWorld w;
  Firearm& gun = w.addGun();
  gun.reloads = false;
  gun.reserveAmmo = 2;
  w.step();
  EXPECT_EQ(w.hold(5), 2) << "a gun without a magazine fires its reserve";
  // The two shots came out of the reserve, so the magazine count has not moved.
  EXPECT_EQ(gun.roundsLeft, 30);
  EXPECT_EQ(w.rules->reports.size(), 0u);
}

TEST(FirearmRays, TheShotReachesWhatIsWithinRangeOnItsHitLayers) {
  struct Case {
    const char* what;
    float distance;
    int layer;
    float range;
    // One bit per layer: -1 has all bits set, so the first two cases turn on distance alone.
    // 270337 is 262144 + 8192 + 1, bits 18, 13 and 0, so it lets layer 18 through.
    int hitLayers;
    bool hit;
  };
  const Case cases[] = {
      {"inside the range", 9.0f, 0, 10.0f, -1, true},
      {"beyond the range", 11.0f, 0, 10.0f, -1, false},
      {"on a layer of the mask", 5.0f, 13, 10.0f, 1 << 13, true},
      {"on a layer outside the mask", 5.0f, 12, 10.0f, 1 << 13, false},
      {"through the mask 270337 on layer 18", 5.0f, 18, 10.0f, 270337, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CombatWorld w;
    Firearm& gun = w.addGun();
    gun.range = c.range;
    gun.hitLayers = c.hitLayers;
    // The near face of the unit box sits half a unit before its centre.
    BreakableProp& target = w.prop(c.distance + 0.5f, c.layer);
    w.step();
    w.hold(1);
    // A prop starts with 100 hit points, so any loss means the ray reached it.
    EXPECT_EQ(target.hitPoints < 100.0f, c.hit);
  }
}

TEST(FirearmRays, TheNearestTargetTakesTheShotAndShieldsTheOneBehind) {
  CombatWorld w;
  w.addGun();
  BreakableProp& near = w.prop(5.0f);
  BreakableProp& far = w.prop(8.0f);
  w.step();
  w.hold(1);
  // One shot takes 25 from the first prop it meets and carries nothing on to the next.
  EXPECT_FLOAT_EQ(near.hitPoints, 75.0f);
  EXPECT_FLOAT_EQ(far.hitPoints, 100.0f);
}

TEST(FirearmSetUp, MeleeWeaponsStartFullGunsTakeTheLevelsRoundsAndUnarmedSlotsAreLeftAlone) {
  struct Case {
    const char* what;
    bool unarmed;
    float swingDelay;
    int expected;
  };
  const Case cases[] = {
      {"a gun takes the level's 3 rounds", false, 0.0f, 3},
      {"a melee weapon starts with its full magazine", false, 0.4f, 12},
      {"an unarmed slot keeps what it had", true, 0.0f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CombatWorld w;
    w.rules->rounds = 3;
    Firearm& gun = w.addGun();
    gun.unarmed = c.unarmed;
    gun.meleeSwingDelay = c.swingDelay;
    gun.magazineSize = 12;
    // Differs from both the level's 3 rounds and the magazine's 12, so the final count tells which
    // rule was applied. These fields must be set before the step, in which the set-up reads them.
    gun.roundsLeft = 7;
    w.step();
    EXPECT_EQ(gun.roundsLeft, c.expected);
    // Holds in all three cases: even an unarmed slot becomes the current weapon.
    EXPECT_EQ(Firearm::instance.get(), &gun);
  }
}

TEST(FirearmSetUp, OutsideALevelAGunKeepsItsRoundsAndReportsNothing) {
  CombatWorld w(false);
  Firearm& gun = w.addGun();
  gun.roundsLeft = 4;
  BreakableProp& target = w.prop(3.0f);
  w.step();
  EXPECT_EQ(w.hold(1), 1);
  // One shot from the gun's own 4 rounds; the set-up has not replaced them with a level's count.
  EXPECT_EQ(gun.roundsLeft, 3);
  EXPECT_LT(target.hitPoints, 100.0f);
}

TEST(FirearmReports, TheShotsKillIsReportedBeforeTheShotWhichComesAfterTheRoundIsUsed) {
  CombatWorld w;
  // A single round makes the order visible: the report reads "shot 0" only if the round is taken
  // off before the shot is reported.
  w.rules->rounds = 1;
  w.addGun();
  // 20 hit points are fewer than the 25 a shot takes, so one hit kills.
  auto soldier = w.character(6.0f, 2, 20.0f);
  w.step();
  w.hold(1);
  EXPECT_EQ(w.reports(), (std::vector<std::string>{"kill", "head", "shot 0"}));
  EXPECT_TRUE(soldier.health->ragdollActive());
}

TEST(FirearmReports, AMeleeStrikeLandsAfterItsSwingDelayAndUsesNoRounds) {
  CombatWorld w;
  Firearm& knife = w.addGun(2.0f);
  knife.meleeSwingDelay = 0.3f;
  knife.range = 2.0f;
  BreakableProp& target = w.prop(1.5f);
  w.step();
  w.hold(1);
  // One frame on, the swing is 0.1 s old, short of its 0.3 s delay; the three frames after the
  // check carry it past.
  w.step(1);
  EXPECT_FLOAT_EQ(target.hitPoints, 100.0f) << "still swinging";
  w.step(3);
  EXPECT_FLOAT_EQ(target.hitPoints, 75.0f);
  // Still the full magazine a melee weapon starts with. The strike reports its hit but no shot.
  EXPECT_EQ(knife.roundsLeft, 12);
  EXPECT_EQ(w.reports(), (std::vector<std::string>{"hit"}));
}

TEST(FirearmFeel, TheCareerWeaponsEachHandleDifferently) {
  ASSERT_EQ(kCareerWeaponCount, 7);
  const char* order[] = {"Pistol", "Shotgun", "Uzi", "AK47", "M16", "Sniper", "MiniGun"};
  for (int i = 0; i < kCareerWeaponCount; ++i) EXPECT_STREQ(kCareerWeapons[i].name, order[i]);
  for (int i = 0; i < kCareerWeaponCount; ++i)
    for (int j = i + 1; j < kCareerWeaponCount; ++j) {
      const WeaponFeel& a = kCareerWeapons[i];
      const WeaponFeel& b = kCareerWeapons[j];
      // Two weapons may share one or two of these values, but not all three.
      EXPECT_FALSE(a.damage == b.damage && a.fireRate == b.fireRate && a.range == b.range) << a.name << " / " << b.name;
    }
  CombatWorld w;
  Firearm& gun = w.gunObject->addComponent<Firearm>();
  gun.preset = "Sniper";
  // The preset must be named before this call, which copies that weapon's values into the gun.
  gun.awake();
  EXPECT_TRUE(gun.semiAutomatic);
  EXPECT_TRUE(gun.firstPersonAiming);
  EXPECT_FLOAT_EQ(gun.range, 300.0f);
}

TEST(FirearmMessage, TheFireMessageFiresTheGun) {
  CombatWorld w;
  w.addGun();
  w.step();
  EXPECT_TRUE(w.gunObject->sendMessage("Fire"));
  // Checked with no step in between: the message fires the gun during the call itself.
  EXPECT_EQ(w.gun->shotsFired(), 1);
}

}  // namespace
}  // namespace framework::testing
