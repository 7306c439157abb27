// A soldier's CharacterHealth: which hits turn him towards his attacker, the stamp of every hit,
// and his death (off the roster and his spawn point's list, his ragdoll left behind for 10 s, his
// own object gone).

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/npc_spawn_point.hpp"
#include "framework/npc/stub_brain.hpp"
#include "framework/player/shooter_player.hpp"

namespace framework {
namespace {

using testing::StubBrain;

// One soldier with brain and health, on the roster, and a player to hit him. A test adjusts the
// brain or the hit points, passes a Damage from from() to takeDamage, and reads the effect from
// the stub's writes, in part before any step and in part after, because the death is finished by
// the engine's next frames.
struct SoldierWorld {
  SoldierWorld() {
    scene = &engine.createScene("Soldiers");
    roster = &scene->createObject(kNpcManagerName).addComponent<NpcRoster>();
    player = &scene->createObject("Player");
    player->setTag("Player");
    player->addComponent<ShooterPlayer>();
    soldierObject = &scene->createObject("Soldier");
    brain = &soldierObject->addComponent<StubBrain>();
    health = &soldierObject->addComponent<CharacterHealth>();
    health->hitPoints = 100.0f;
    roster->add(*brain);
    // Lets the components start with 100 hit points; the tests lower them only afterwards.
    engine.step(0.1f);
  }
  StubBrain& other(int faction) {
    engine::GameObject& o = scene->createObject("Other");
    auto& b = o.addComponent<StubBrain>();
    b.faction = faction;
    return b;
  }
  // The faction defaults to none, so a hit by another soldier names only his object and the side
  // has to be found from there.
  Damage from(engine::GameObject* attacker, float amount, int faction = kNoFaction, bool explosion = false) {
    Damage d;
    d.amount = amount;
    d.attacker = attacker;
    d.attackerFaction = faction;
    d.explosion = explosion;
    return d;
  }
  // Returns the first entry that begins with "hurt", or an empty string if he did not turn. The
  // last entry would not do, since the stamp is written after it.
  std::string reaction() const {
    for (const auto& w : brain->writes)
      if (w.rfind("hurt", 0) == 0) return w;
    return "";
  }

  engine::Engine engine;
  engine::Scene* scene = nullptr;
  NpcRoster* roster = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject* soldierObject = nullptr;
  StubBrain* brain = nullptr;
  CharacterHealth* health = nullptr;
};

TEST(SoldierHealth, OnlyAHitWhenAlreadyBelowTwoThirdsOfHealthTurnsTheSoldier) {
  struct Case {
    const char* name;
    float hitPointsBefore;
    const char* attacker;  // "player", "ally" (faction 2, as the soldier), "foe" (faction 1), "none"
    bool explosion, hunting, alreadyTurned, ignoreFriendlyFire;
    const char* expected;
  };
  // Health before the hit decides. At 65 a hit of 5 leaves 60, yet he does not turn; at 64 he
  // does. The later rows start at 50, low enough to turn, so that what stops him is the one thing
  // each row names.
  const Case cases[] = {
      {"below 65 by the player", 64.0f, "player", false, false, false, false, "hurt by player"},
      {"exactly 65 is not below", 65.0f, "player", false, false, false, false, ""},
      {"by a soldier of another faction", 50.0f, "foe", false, false, false, false, "hurt by Other"},
      {"by a soldier of its own faction", 50.0f, "ally", false, false, false, false, ""},
      {"by a blast", 50.0f, "player", true, false, false, false, ""},
      {"without an attacker", 50.0f, "none", false, false, false, false, ""},
      {"while hunting", 50.0f, "player", false, true, false, false, ""},
      {"already turned", 50.0f, "player", false, false, true, false, ""},
      {"ignoring friendly fire", 50.0f, "player", false, false, false, true, ""},
      {"ignoring friendly fire, by a foe", 50.0f, "foe", false, false, false, true, "hurt by Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoldierWorld w;
    w.health->hitPoints = c.hitPointsBefore;
    w.brain->hunting = c.hunting;
    w.brain->turnedByDamage = c.alreadyTurned;
    w.brain->ignoreFriendlyFire = c.ignoreFriendlyFire;
    const std::string who = c.attacker;
    engine::GameObject* attacker = who == "player" ? w.player
                                   : who == "none" ? nullptr
                                                   : &w.other(who == "ally" ? 2 : 1).gameObject();
    // Ally and foe are both passed without a faction, so their different results come from the
    // brain on the attacking object.
    w.health->takeDamage(w.from(attacker, 5.0f, who == "player" ? kPlayerFaction : kNoFaction, c.explosion));
    EXPECT_EQ(w.reaction(), c.expected);
    // No step has run since the hit, so the engine's time is still the stamped one, and both sides
    // are written out in the same format.
    EXPECT_EQ(w.brain->writes.back(), "attacked " + std::to_string(w.engine.time().time())) << "every hit is stamped";
  }
}

TEST(SoldierHealth, ADeadSoldierTakesNoMoreHitsAndIsNotStamped) {
  SoldierWorld w;
  w.health->takeDamage(w.from(w.player, 200.0f, kPlayerFaction));
  // The fatal hit has left its own entries. With these cleared, whatever appears next could come
  // only from the second hit. No step runs in between, so the brain still exists.
  w.brain->writes.clear();
  w.health->takeDamage(w.from(w.player, 5.0f, kPlayerFaction));
  EXPECT_TRUE(w.brain->writes.empty());
}

TEST(SoldierHealth, DeathTakesTheSoldierOffTheRosterAndHisSpawnPointAndDestroysHim) {
  SoldierWorld w;
  auto& point = w.scene->createObject("Spawn").addComponent<NpcSpawnPoint>();
  // With a count of 0 the point makes no soldiers of its own in the step below, leaving only the
  // one marked by hand.
  point.count = 0;
  w.engine.step(0.1f);
  // A soldier counts against the point only when it made him.
  w.brain->npcMarkSpawned(point);
  // The reference turns empty when the object is destroyed, where the plain pointer in the world
  // would dangle.
  engine::Ref<engine::GameObject> soldier(w.soldierObject);
  w.health->takeDamage(w.from(w.player, 200.0f, kPlayerFaction));
  // Checked before the next step: leaving the roster and the "died" entry happen within
  // takeDamage, while the object itself lasts until the engine steps. After that the brain may not
  // be read.
  EXPECT_FALSE(w.roster->contains(*w.brain));
  EXPECT_EQ(w.brain->writes.back(), "died");
  w.engine.step(0.1f);
  EXPECT_FALSE(soldier) << "the soldier's own object is gone";
}

TEST(SoldierHealth, TheRagdollLiesAsItsOwnObjectForTenSecondsThenGoes) {
  SoldierWorld w;
  for (int i = 0; i < 2; ++i) {
    // The bones start as children of the soldier and would be destroyed with him if death did not
    // detach them first.
    engine::GameObject& bone = w.scene->createObject("Bone", &w.soldierObject->transform());
    bone.transform().setLocalPosition({0.0f, static_cast<float>(i), 0.0f});
    bone.addComponent<engine::physics::SphereCollider>().radius = 0.2f;
    auto& body = bone.addComponent<engine::physics::Rigidbody>();
    // Held still while he lives; death must hand the bodies over to the physics.
    body.isKinematic = true;
    w.health->ragdollBodies.emplace_back(&body);
  }
  engine::Ref<engine::physics::Rigidbody> bone(w.health->ragdollBodies[0].get());
  w.health->takeDamage(w.from(w.player, 200.0f, kPlayerFaction));
  // 99 steps of 0.1 s make 9.9 s, just short of the limit. The three further steps below reach
  // 10.2 s, which leaves room for rounding in the summed time.
  for (int i = 0; i < 99; ++i) w.engine.step(0.1f);
  ASSERT_TRUE(bone) << "the ragdoll outlives the soldier's object";
  EXPECT_FALSE(bone->isKinematic);
  EXPECT_NE(bone->gameObject().transform().root().gameObject().name(), "Soldier");
  for (int i = 0; i < 3; ++i) w.engine.step(0.1f);
  EXPECT_FALSE(bone) << "and goes after 10 s";
}

TEST(SoldierHealth, ACharacterWithoutABrainKeepsItsObjectAndHasNoFaction) {
  SoldierWorld w;
  engine::GameObject& general = w.scene->createObject("General");
  auto& health = general.addComponent<CharacterHealth>();
  health.hitPoints = 10.0f;
  w.engine.step(0.1f);
  // 20 against 10 hit points is fatal, but without a brain the object is kept, so `health` may
  // still be read after the step.
  health.takeDamage(w.from(w.player, 20.0f, kPlayerFaction));
  w.engine.step(0.1f);
  EXPECT_TRUE(health.dead());
  EXPECT_EQ(health.faction(), kNoFaction);
  // The soldier's faction comes from his brain, where the stub's unchanged value is 2.
  EXPECT_EQ(w.health->faction(), 2);
}

}  // namespace
}  // namespace framework
