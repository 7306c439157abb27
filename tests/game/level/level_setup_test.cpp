// Setting up the level the menu stored: which level is played, its root, the player's start,
// the counters, the gun's rounds and firing mode, the weapon the player starts with, and the
// order in which the scene's start steps run.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "game/level/game_play_canvas.hpp"
#include "level_world.hpp"

namespace game::level {
namespace {

using testing::LevelSetUp;
using testing::LevelWorld;

struct StoredLevelCase {
  int stored;
  int played;
  bool warns;
};

TEST(LevelSetUp, PlaysTheStoredLevelAndFallsBackToLevelOneOutsideOneTo51) {
  const StoredLevelCase cases[] = {
      {1, 1, false}, {37, 37, false}, {50, 50, false}, {51, 51, false},
      // Ways into the game scene that stored no level, or a level past the last ("Next" on
      // survival stores 52).
      {0, 1, true}, {-4, 1, true}, {52, 1, true}, {1000, 1, true},
  };
  for (const StoredLevelCase& c : cases) {
    SCOPED_TRACE("stored Level " + std::to_string(c.stored));
    engine::log::Capture log;
    LevelSetUp setUp;
    setUp.storedLevel = c.stored;
    LevelWorld w(setUp);
    w.step();
    EXPECT_EQ(w.manager->LevelNumber, c.played);
    EXPECT_EQ(log.contains("is outside 1 to 51; playing level 1"), c.warns);
    for (int n = 1; n <= progress::kLevelCount; ++n)
      EXPECT_EQ(w.roots[static_cast<size_t>(n - 1)]->activeSelf(), n == c.played) << "level root " << n;
    EXPECT_EQ(GameManager::isSurvivalMode, c.played == progress::kSurvivalLevel);
  }
}

TEST(LevelSetUp, PutsThePlayerOnTheStartPointFacingTheLevelsAngle) {
  LevelSetUp setUp;
  setUp.storedLevel = 12;
  setUp.lookAngle = 135.0f;
  LevelWorld w(setUp);
  w.player->transform().setRotation(engine::math::euler({0.0f, 10.0f, 0.0f}));
  w.step();
  const engine::Vec3 start = w.starts[11]->transform().position();
  const engine::Vec3 at = w.player->transform().position();
  EXPECT_FLOAT_EQ(at.x, start.x);
  EXPECT_FLOAT_EQ(at.y, start.y);
  EXPECT_FLOAT_EQ(at.z, start.z);
  EXPECT_FLOAT_EQ(w.look->horizontalAngle, 135.0f);
}

struct CounterCase {
  int level;
  const char* enemies;
};

TEST(LevelSetUp, ShowsTheEnemiesLeftInMissionsAndNoKillsInSurvival) {
  const CounterCase cases[] = {{1, "7"}, {50, "7"}, {progress::kSurvivalLevel, "0"}};
  for (const CounterCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    LevelSetUp setUp;
    setUp.storedLevel = c.level;
    setUp.enemies = 7;
    LevelWorld w(setUp);
    w.step();
    EXPECT_EQ(w.enemiesText->text, c.enemies);
    EXPECT_EQ(w.scoreText->text, "0");
  }
}

struct GunCase {
  int level;
  bool semiAutomaticAfter;
};

TEST(LevelSetUp, TheGunTakesTheLevelsRoundsAndFiresFullyAutomaticOnlyInSurvival) {
  const GunCase cases[] = {{3, true}, {progress::kSurvivalLevel, false}};
  for (const GunCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    LevelSetUp setUp;
    setUp.storedLevel = c.level;
    setUp.rounds = 17;
    LevelWorld w(setUp);
    w.gun->semiAutomatic = true;
    w.gun->roundsLeft = 3;
    w.step();
    EXPECT_EQ(w.gun->roundsLeft, 17);
    EXPECT_EQ(w.gun->semiAutomatic, c.semiAutomaticAfter);
    EXPECT_EQ(framework::Firearm::instance.get(), w.gun);
    EXPECT_EQ(w.rounds->text, "17");
  }
}

TEST(LevelSetUp, StartsTheLookControllerThenTheLevelThenTheFirearmsWhateverTheirCreationOrder) {
  // The world makes the Firearm first and the LookController last. Had the level set-up run
  // before the look controller registered, the angle would be lost; had the Firearm run before
  // the level set-up, it would not know it is in survival.
  LevelSetUp setUp;
  setUp.storedLevel = progress::kSurvivalLevel;
  setUp.lookAngle = 270.0f;
  LevelWorld w(setUp);
  GameManager::isSurvivalMode = false;  // as a mission played before leaves it
  framework::LookController::instance = nullptr;
  w.step();
  EXPECT_FLOAT_EQ(w.look->horizontalAngle, 270.0f);
  EXPECT_FALSE(w.gun->semiAutomatic);
}

struct WeaponCase {
  int stored;
  int held;
};

TEST(WeaponInventorySetUp, StartsWithTheStoredWeaponWhenCarriedElseWithWeaponZero) {
  // Carried: 0, 1 and 3; slot 2 is empty (a weapon not carried).
  const WeaponCase cases[] = {{0, 0}, {1, 1}, {3, 3}, {2, 0}, {4, 0}, {-1, 0}, {99, 0}};
  for (const WeaponCase& c : cases) {
    SCOPED_TRACE("stored Weapon " + std::to_string(c.stored));
    LevelWorld w;
    w.engine.settings().setInt("Weapon", c.stored);
    engine::GameObject& holder = w.child(*w.player, "Weapons");
    std::vector<framework::Firearm*> guns;
    for (const char* name : {"Pistol", "Shotgun", "AK47"}) guns.push_back(&w.child(holder, name).addComponent<framework::Firearm>());
    auto& inventory = holder.addComponent<framework::WeaponInventory>();
    inventory.weapons = {guns[0], guns[1], nullptr, guns[2]};
    w.step();
    ASSERT_EQ(inventory.currentWeapon, c.held);
    framework::Firearm* held = inventory.weapons[static_cast<size_t>(c.held)].get();
    EXPECT_EQ(framework::Firearm::instance.get(), held) << "the weapon held is the one the level refills";
    for (framework::Firearm* gun : guns) EXPECT_EQ(gun->gameObject().activeSelf(), gun == held);
  }
}

TEST(GamePlayCanvas, HidesTheTransitionOverlayWhenTheSceneStarts) {
  LevelWorld w;
  engine::GameObject& overlay = w.child(*w.hudObject, "TransitionImage");
  w.hudObject->addComponent<GamePlayCanvas>().TransitionImage = &overlay;
  EXPECT_TRUE(overlay.activeSelf());
  w.step();
  EXPECT_FALSE(overlay.activeSelf());
}

}  // namespace
}  // namespace game::level
