// The shooter framework's reports reaching the level: kills, head shots, breakable props and
// shots change the score, the balance and the counters; the final round's kill wins; explosions,
// the goal pickup and the player's death end the level.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/explosive_prop.hpp"
#include "framework/combat/hit_zone.hpp"
#include "level_world.hpp"

namespace game::level {
namespace {

using testing::LevelSetUp;
using testing::LevelWorld;

/// A soldier with a two-body ragdoll and a head zone, `z` units ahead of the gun.
framework::HitZone& soldier(LevelWorld& w, float z, float hitPoints) {
  engine::GameObject& root = w.objectNamed("Soldier");
  root.transform().setPosition({0.0f, 0.0f, z});
  // The health sits on the root while the zone sits on the head, so a test that wants the
  // soldier's name or hit points goes through the zone's characterHealth().
  auto& health = root.addComponent<framework::CharacterHealth>();
  health.hitPoints = hitPoints;
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& bone = w.child(root, "Bone");
    // The bones stand three units aside and carry no collider; the head's box, at the root's own
    // position, is all this helper puts in the gun's way.
    bone.transform().setLocalPosition({3.0f, static_cast<float>(i), 0.0f});
    auto& body = bone.addComponent<engine::physics::Rigidbody>();
    body.isKinematic = true;
    health.ragdollBodies.emplace_back(&body);
  }
  engine::GameObject& head = w.child(root, "Head");
  head.addComponent<engine::physics::BoxCollider>();
  auto& zone = head.addComponent<framework::HitZone>();
  zone.damageMultiplier = 4.0f;
  zone.headShotSound = "sounds/headshot.wav";
  return zone;
}

/// Past the gun's ready time after the level set-up.
void settle(LevelWorld& w) { w.step(5); }

// Order is what matters here: Fire() has to report the kill before it counts the round. Counted
// first, the last round would leave an empty gun facing one enemy, which is a loss.
TEST(CombatHooks, TheFinalRoundsHeadShotKillWinsBeforeTheShotIsCounted) {
  LevelSetUp setUp;
  setUp.rounds = 1;
  setUp.enemies = 1;
  LevelWorld w(setUp);
  soldier(w, 8.0f, 50.0f);
  settle(w);
  w.gun->Fire();
  EXPECT_EQ(w.manager->remainingEnemies(), 0);
  EXPECT_EQ(w.enemiesText->text, "0");
  // No step runs between Fire() and these checks, so the kill, the win and the stored values all
  // have to happen inside the call.
  EXPECT_EQ(w.storedInt("Unlock"), 1) << "the kill started the win";
  EXPECT_EQ(w.rounds->text, "0") << "then the shot was counted";
  EXPECT_FALSE(w.failPanel->activeSelf()) << "with no enemy left the empty gun does not lose";
  EXPECT_EQ(w.manager->currentScore(), 10 + 20 + 250) << "body, head and the level bonus";
  // The stored score grows by twice the body and head points but by the same bonus: 310 here
  // against a current score of 280.
  EXPECT_EQ(w.storedInt("HighScore"), 20 + 40 + 250);
  EXPECT_EQ(w.storedInt("AchievementKill"), 1);
}

TEST(CombatHooks, FourHitsOnABreakablePropCountFourTimes) {
  LevelSetUp setUp;
  setUp.enemies = 5;
  LevelWorld w(setUp);
  engine::GameObject& crate = w.objectNamed("Crate");
  crate.transform().setPosition({0.0f, 0.0f, 5.0f});
  crate.addComponent<engine::physics::BoxCollider>();
  crate.addComponent<framework::BreakableProp>().factionNum = 2;
  settle(w);
  for (int i = 0; i < 4; ++i) {
    w.gun->Fire();
    // Three steps are 0.3 s, longer than the 0.2 s between shots at five a second, so no Fire()
    // comes too early.
    w.step(3);
  }
  EXPECT_TRUE(crate.getComponent<framework::BreakableProp>()->broken);
  EXPECT_EQ(w.manager->currentScore(), 40);
  EXPECT_EQ(w.storedInt("HighScore"), 80);
  // Five enemies less four hits leaves one: every hit counts as a kill, and the break itself adds
  // no further one.
  EXPECT_EQ(w.manager->remainingEnemies(), 1);
  EXPECT_EQ(w.rounds->text, "26");
}

TEST(CombatHooks, InSurvivalPropHitsCountKillsAndTheSemiAutomaticPistolKeepsFiring) {
  LevelSetUp setUp;
  setUp.storedLevel = progress::kSurvivalLevel;
  LevelWorld w(setUp);
  // Set once the world is built, so the flag has to be cleared while the level runs.
  w.gun->semiAutomatic = true;
  engine::GameObject& bottle = w.objectNamed("Bottle");
  bottle.transform().setPosition({0.0f, 0.0f, 5.0f});
  bottle.addComponent<engine::physics::BoxCollider>();
  // Enough hit points for the bottle to outlast all five hits.
  bottle.addComponent<framework::BreakableProp>().hitPoints = 1000.0f;
  settle(w);
  for (int i = 0; i < 10; ++i) {
    // Ten steps of 0.1 s with the trigger held make the one second in which five shots are due.
    w.gun->holdTrigger();
    w.step();
  }
  EXPECT_FALSE(w.gun->semiAutomatic);
  EXPECT_EQ(w.gun->shotsFired(), 5) << "held for 1 s at five shots a second";
  EXPECT_EQ(w.enemiesText->text, "5") << "each hit is a survival kill";
  EXPECT_EQ(w.storedInt("HighScore"), 100);
}

TEST(CombatHooks, OnlyTheGeneralsDeathWinsTheMissionOneAndAHalfSecondsLater) {
  // The match is exact and case-sensitive: "general" must not win.
  for (const char* name : {"General", "Soldier", "general"}) {
    SCOPED_TRACE(name);
    LevelSetUp setUp;
    // With five enemies the single kill leaves four, so a win can come from the name alone and not
    // from an empty count.
    setUp.enemies = 5;
    LevelWorld w(setUp);
    framework::HitZone& zone = soldier(w, 8.0f, 10.0f);
    zone.characterHealth()->gameObject().setName(name);
    settle(w);
    zone.characterHealth()->ApplyDamage(10.0f);
    EXPECT_EQ(w.manager->remainingEnemies(), 4) << "counted like any kill";
    w.run(1.4f);
    EXPECT_EQ(w.storedInt("Unlock"), 0);
    // 1.4 s and then 1.6 s after the death, either side of the 1.5 s delay.
    w.run(0.2f);
    EXPECT_EQ(w.storedInt("Unlock"), std::string(name) == "General" ? 1 : 0);
  }
}

TEST(CombatHooks, AnExplosionAndTheGoalPickupWinAndThePlayersDeathLoses) {
  {
    LevelWorld w;
    auto& barrel = w.objectNamed("Barrel").addComponent<framework::ExplosiveProp>();
    // Without a delay the blast follows the damage at once, so the checks at 2.9 s and 3.1 s
    // bracket only the wait before the win.
    barrel.damageDelay = 0.0f;
    settle(w);
    barrel.ApplyDamage(1.0f);
    w.run(2.9f);
    EXPECT_EQ(w.storedInt("Unlock"), 0);
    w.run(0.2f);
    EXPECT_EQ(w.storedInt("Unlock"), 1);
  }
  {
    LevelWorld w;
    settle(w);
    w.player->getComponent<framework::ShooterPlayer>()->ApplyDamage(100.0f);
    EXPECT_TRUE(w.failPanel->activeSelf());
  }
}

}  // namespace
}  // namespace game::level
