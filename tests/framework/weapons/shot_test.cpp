// The shot core shared by the player's Firearm and the soldiers' guns: a soldier-like shooter
// hurts the player and characters as himself, with none of the player's privileges and without
// touching the player's weapon; the player's shots carry the player as their attacker.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/type_builder.hpp"
#include "framework/combat/combat_world.hpp"
#include "framework/weapons/shot.hpp"

namespace framework::testing {

/// A soldier's gun reduced to its trigger: fires one shot of the core along its own forward.
class SoldierGun : public engine::Component {
  TALON_COMPONENT(SoldierGun, engine::Component)
 public:
  int faction = 2;
  float damage = 25.0f;
  ShotOutcome fire() {
    Shot shot;
    shot.origin = transform().position();
    shot.aim = transform().rotation();
    shot.range = 50.0f;
    shot.damage = damage;
    shot.attacker = &gameObject();
    shot.attackerFaction = faction;
    shot.shooterBody = gameObject().getComponent<engine::physics::Collider>();
    return fireShot(engine(), shot);
  }
};
TALON_DEFINE_COMPONENT(SoldierGun) {}

namespace {

/// The player's world with his gun set up and a soldier `z` units ahead, facing him.
struct SoldierWorld : CombatWorld {
  explicit SoldierWorld(float z = 10.0f) {
    addGun();
    playerObject->addComponent<engine::physics::BoxCollider>();
    soldierObject = &scene->createObject("Rifleman");
    soldierObject->transform().setPosition({0.0f, 0.0f, z});
    soldierObject->transform().setRotation(engine::math::angleAxis(180.0f, engine::math::kUp));
    soldierObject->addComponent<engine::physics::SphereCollider>().radius = 0.3f;
    soldier = &soldierObject->addComponent<SoldierGun>();
    step();
  }
  engine::GameObject* soldierObject = nullptr;
  SoldierGun* soldier = nullptr;
};

TEST(SoldierShot, ItHurtsThePlayerAsTheSoldierAndLeavesThePlayersWeaponAlone) {
  SoldierWorld w;
  ASSERT_EQ(Firearm::instance.get(), w.gun);
  const int rounds = w.gun->roundsLeft;
  const ShotOutcome outcome = w.soldier->fire();
  EXPECT_TRUE(outcome.reachedTarget);
  EXPECT_FALSE(outcome.killed);
  EXPECT_FLOAT_EQ(w.player->hitPoints, 75.0f);
  ASSERT_EQ(w.rules->hurts.size(), 1u);
  EXPECT_EQ(w.rules->hurts[0].from, w.soldierObject->transform().position()) << "the HUD points at the soldier";
  EXPECT_EQ(Firearm::instance.get(), w.gun) << "the soldier's gun never becomes the player's";
  EXPECT_EQ(w.gun->roundsLeft, rounds);
  EXPECT_EQ(w.gun->shotsFired(), 0);
  EXPECT_TRUE(w.reports().empty()) << "no round counted, nothing reported as the player's shot";
  EXPECT_TRUE(w.rules->targetHits.empty()) << "the player's hit marker is his own";
}

TEST(SoldierShot, ItHitsACharacterWithoutThePlayersZoneMultiplierOrHeadShots) {
  struct Case {
    float hitPoints;
    float left;
    std::vector<std::string> reports;
  };
  // The head zone doubles the player's damage; the soldier's 25 stays 25.
  for (const Case& c : {Case{40.0f, 15.0f, {}}, Case{25.0f, 0.0f, {"kill"}}}) {
    SCOPED_TRACE(c.hitPoints);
    SoldierWorld w(10.0f);
    auto target = w.character(5.0f, 2, c.hitPoints);
    w.step();
    const ShotOutcome outcome = w.soldier->fire();
    EXPECT_TRUE(outcome.reachedTarget);
    EXPECT_EQ(outcome.killed, c.left <= 0.0f);
    EXPECT_FLOAT_EQ(target.health->hitPoints, c.left);
    EXPECT_FALSE(target.head->headShotDone);
    EXPECT_EQ(w.reports(), c.reports) << "a kill counts whoever made it; a head shot never";
    EXPECT_FLOAT_EQ(w.player->hitPoints, 100.0f) << "the character stood in the way";
  }
}

TEST(ShotRecord, EachPelletsRecordNamesItsAttackerFactionHitPointAndDirection) {
  struct Case {
    const char* shooter;
    engine::Vec3 direction;
    int faction;
    bool fromPlayer;
  };
  const Case cases[] = {
      {"soldier", {0.0f, 0.0f, -1.0f}, 2, false},
      {"player", {0.0f, 0.0f, 1.0f}, kPlayerFaction, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shooter);
    const bool soldierShoots = std::string(c.shooter) == "soldier";
    SoldierWorld w(10.0f);
    // A target between the two of them, its near face toward the shooter.
    engine::GameObject& board = w.box("Board", 5.0f);
    auto& target = board.addComponent<RecordingTarget>();
    w.gun->pellets = 3;
    if (soldierShoots)
      w.soldier->fire();
    else
      ASSERT_EQ(w.hold(1), 1);
    ASSERT_EQ(target.taken.size(), soldierShoots ? 1u : 3u) << "one record per pellet";
    for (const Damage& d : target.taken) {
      EXPECT_EQ(d.attacker.get(), soldierShoots ? w.soldierObject : w.playerObject);
      EXPECT_EQ(d.attackerFaction, c.faction);
      EXPECT_EQ(d.fromPlayer(), c.fromPlayer);
      EXPECT_FALSE(d.explosion);
      EXPECT_FLOAT_EQ(d.amount, 25.0f);
      EXPECT_NEAR(glm::distance(d.direction, c.direction), 0.0f, 1e-4f);
      EXPECT_NEAR(d.hitPoint.z, soldierShoots ? 5.5f : 4.5f, 1e-3f) << "on the face toward the shooter";
    }
  }
}

}  // namespace
}  // namespace framework::testing
