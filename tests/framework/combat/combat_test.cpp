// Damage and death: characters with and without a ragdoll, head zones, breakable props,
// explosives, the goal pickup and the player's own death, with what each reports to the level.

#include <gtest/gtest.h>

#include "combat_world.hpp"
#include "engine/core/random.hpp"
#include "framework/combat/particle_burst.hpp"
#include "framework/medkit_pickup.hpp"

namespace framework::testing {
namespace {

/// The player's hit of `amount`, dealt from `from` (where the player is moved).
Damage playerHit(CombatWorld& w, float amount, engine::Vec3 from = {0.0f, 0.0f, 0.0f}) {
  // Moving the player matters because a record takes its attacker's place from the attacker
  // object, and the head bonus depends on that distance. A call without `from` puts the player
  // back at the origin.
  w.playerObject->transform().setPosition(from);
  Damage d;
  d.amount = amount;
  d.attacker = w.playerObject;
  d.attackerFaction = kPlayerFaction;
  return d;
}

// The character starts with 20 hit points: the first 15 leaves 5, the second takes it to -10 and
// kills it, and the third lands on a dead character to show that nothing fires twice. The body
// count decides only whether the level hears of the death, not whether `onDeath` fires.
TEST(CharacterDeath, OnlyACharacterWithMoreThanOneRagdollBodyReportsItsDeath) {
  struct Case {
    int bodies;
    int kills;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 1}}) {
    SCOPED_TRACE(c.bodies);
    CombatWorld w;
    auto soldier = w.character(10.0f, c.bodies);
    int deaths = 0;
    soldier.health->onDeath.addListener([&] { ++deaths; });
    w.step();
    soldier.health->ApplyDamage(15.0f);
    EXPECT_EQ(deaths, 0);
    soldier.health->ApplyDamage(15.0f);
    soldier.health->ApplyDamage(15.0f);
    EXPECT_EQ(deaths, 1) << "the death event fires on either path, once";
    EXPECT_EQ(w.rules->count("kill"), c.kills);
    // The ragdoll goes with the report: with 0 or 1 bodies neither happens, with 2 or more both
    // do.
    EXPECT_EQ(soldier.health->ragdollActive(), c.kills == 1);
  }
}

// The barrel stands 2 units in front of a character that has several colliders, a head box and two
// ragdoll spheres, so one blast can touch the same character more than once.
TEST(CharacterDeath, AnExplosionKillCountsLikeAPlayerKill) {
  CombatWorld w;
  auto soldier = w.character(10.0f, 2, 50.0f);
  engine::GameObject& barrel = w.scene->createObject("Barrel");
  barrel.transform().setPosition({0.0f, 0.0f, 8.0f});
  barrel.addComponent<engine::physics::BoxCollider>();
  auto& explosive = barrel.addComponent<ExplosiveProp>();
  // Without a delay, the single step after `Detonate` is enough for the blast to land.
  explosive.damageDelay = 0.0f;
  w.step();
  explosive.Detonate();
  w.step();
  EXPECT_LE(soldier.health->hitPoints, 0.0f);
  EXPECT_EQ(w.rules->count("kill"), 1) << "one report for the character, not one per collider";
  EXPECT_EQ(w.rules->count("head"), 0) << "a blast never scores a head shot";
}

TEST(CharacterDeath, TheKillIsReportedWithItsVictimAndTheLevelDecidesWhatFollows) {
  CombatWorld w;
  auto general = w.character(10.0f, 2, 10.0f, "General");
  w.step();
  general.health->ApplyDamage(10.0f);
  EXPECT_EQ(w.rules->victims, (std::vector<std::string>{"General"}));
  // Thirty steps of 0.1 s are 3 s, long enough to show that the kill alone does not complete the
  // level. Completion follows when `GameCompleteAfterTime` is called below.
  w.step(30);
  EXPECT_EQ(w.reports(), (std::vector<std::string>{"kill"})) << "no win of the framework's own";
  general.health->GameCompleteAfterTime();
  EXPECT_EQ(w.rules->count("complete"), 1);
}

// Each row after the first changes one condition of the bonus. The zone is at the origin and has
// 40 hit points behind it, so a player hit of 20 × 2 = 40 just kills, while 5 × 2 = 10 leaves 30.
// The limit is exclusive: 14.9 scores and 15 does not.
TEST(HeadShot, OnlyTheKillingPlayerShotFromCloserThan15UnitsScoresTheHeadBonus) {
  struct Case {
    const char* what;
    float distance;
    bool explosion;
    bool fromPlayer;
    bool sound;
    float damage;  // before the zone's multiplier of 2
    bool scores;
  };
  const Case cases[] = {
      {"a kill from 14.9", 14.9f, false, true, true, 20.0f, true},
      {"a kill from 15", 15.0f, false, true, true, 20.0f, false},
      {"a kill by a blast", 5.0f, true, true, true, 20.0f, false},
      {"a kill by another attacker", 5.0f, false, false, true, 40.0f, false},
      {"a zone without a head-shot sound", 5.0f, false, true, false, 20.0f, false},
      {"a hit that does not kill", 5.0f, false, true, true, 5.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CombatWorld w;
    auto soldier = w.character(0.0f, 2, 40.0f);
    // Clearing the sound takes away the bonus but not the multiplier, so the hit still kills.
    if (!c.sound) soldier.head->headShotSound.clear();
    w.step();
    Damage d = playerHit(w, c.damage, {0.0f, 0.0f, -c.distance});
    d.explosion = c.explosion;
    if (!c.fromPlayer) {
      // This `soldier` hides the character of the same name until the block ends. It stands where
      // the player would, so only the attacker differs, and the hit below still goes to the outer
      // character's head.
      engine::GameObject& soldier = w.scene->createObject("Soldier");
      soldier.transform().setPosition({0.0f, 0.0f, -c.distance});
      d.attacker = &soldier;
      d.attackerFaction = 2;
    }
    soldier.head->takeDamage(d);
    EXPECT_EQ(w.rules->count("head"), c.scores ? 1 : 0);
    // Picks out the rows that kill. The hit of 5 leaves no report at all, and `front` must not be
    // called on an empty list.
    if (c.damage >= 20.0f) {
      EXPECT_EQ(w.reports().front(), "kill") << "the body score comes first";
    }
  }
}

// The first hit does 30 × 2 = 60 against 40 hit points, so it kills and scores. The second meets a
// dead character and adds neither report.
TEST(HeadShot, AZoneScoresOneHeadShotAtMost) {
  CombatWorld w;
  auto soldier = w.character(0.0f, 2, 40.0f);
  w.step();
  soldier.head->takeDamage(playerHit(w, 30.0f));
  soldier.head->takeDamage(playerHit(w, 30.0f));
  EXPECT_TRUE(soldier.head->headShotDone);
  EXPECT_EQ(w.reports(), (std::vector<std::string>{"kill", "head"}));
}

TEST(BreakableProp, EveryDamageCallReportsAndTheOneReachingZeroBreaksIt) {
  CombatWorld w;
  BreakableProp& bottle = w.prop(5.0f);
  // Breaking swaps the whole prop for its pieces: the inactive child is switched on and the prop's
  // collider is switched off.
  engine::GameObject& shards = w.scene->createObject("Shards", &bottle.transform());
  shards.setActive(false);
  w.step();
  // Three hits of 25 leave 25 of the 100 hit points; the fourth reaches exactly zero, which
  // already counts as broken.
  for (int i = 0; i < 3; ++i) bottle.ApplyDamage(25.0f);
  EXPECT_FALSE(bottle.broken);
  EXPECT_FALSE(shards.activeSelf());
  bottle.ApplyDamage(25.0f);
  EXPECT_TRUE(bottle.broken);
  EXPECT_TRUE(shards.activeSelf());
  EXPECT_FALSE(bottle.gameObject().getComponent<engine::physics::Collider>()->enabled());
  EXPECT_EQ(w.rules->count("hit"), 4);
  bottle.ApplyDamage(25.0f);
  EXPECT_EQ(w.rules->count("hit"), 5) << "a broken prop still reports";
}

TEST(BreakableProp, TheBreakingSoundsPitchFollowsTheTimeScale) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      // The pitch is drawn at random, so a fixed seed makes a failure repeatable, and twenty seeds
      // sample the range. At time scale 0.5 that range is 0.475 to 0.5.
      engine::seedRandom(seed);
      CombatWorld w;
      BreakableProp& crate = w.prop(5.0f, 0, 10.0f);
      w.step();
      w.engine.time().setTimeScale(scale);
      crate.ApplyDamage(10.0f);
      EXPECT_GE(crate.breakPitch, 0.95f * scale);
      EXPECT_LE(crate.breakPitch, 1.0f * scale);
    }
  }
}

// Adds barrels with a known delay and radius. They stand at x = 20, so a blast of radius 3 stays
// clear of the player at the origin, and the inactive effect child lets a test see the moment of
// the explosion.
struct ExplosiveWorld : CombatWorld {
  ExplosiveProp& explosive(float z) {
    engine::GameObject& barrel = scene->createObject("Barrel");
    barrel.transform().setPosition({20.0f, 0.0f, z});
    barrel.addComponent<engine::physics::BoxCollider>();
    auto& e = barrel.addComponent<ExplosiveProp>();
    e.damageDelay = 0.5f;
    e.blastRadius = 3.0f;
    engine::GameObject& effect = scene->createObject("Explosion", &barrel.transform());
    effect.addComponent<ParticleBurst>();
    effect.setActive(false);
    e.ExplosiveObj = &effect;
    return e;
  }
};

// The delay of 0.5 s is five steps of 0.1 s: nothing has happened after four, and the fifth sets
// it off. The crate is 1.5 units away, inside the radius of 3.
TEST(Explosive, ItExplodesAfterItsDamageDelayWithA50ParticleBurst) {
  ExplosiveWorld w;
  ExplosiveProp& barrel = w.explosive(0.0f);
  BreakableProp& crate = w.prop(0.0f);
  crate.transform().setPosition({21.5f, 0.0f, 0.0f});
  w.step();
  barrel.ApplyDamage(1.0f);
  w.step(4);
  EXPECT_FALSE(barrel.exploded);
  EXPECT_FALSE(barrel.ExplosiveObj->activeSelf());
  w.step(1);
  EXPECT_TRUE(barrel.exploded);
  ASSERT_TRUE(barrel.ExplosiveObj->activeSelf());
  EXPECT_EQ(barrel.ExplosiveObj->getComponent<ParticleBurst>()->aliveCount(), kBlastParticles);
  EXPECT_LT(crate.hitPoints, 100.0f) << "the blast reaches the crate";
}

TEST(Explosive, EachExplosionStartsItsOwnCompletionThreeSecondsLater) {
  ExplosiveWorld w;
  ExplosiveProp& first = w.explosive(0.0f);
  // Fifty units apart, so neither blast can set off the other and each completion belongs to its
  // own `Detonate`.
  ExplosiveProp& second = w.explosive(50.0f);
  first.damageDelay = 0.0f;
  second.damageDelay = 0.0f;
  w.step();
  first.Detonate();
  w.step(10);
  second.Detonate();
  first.Detonate();  // set off once only
  // 10 + 20 steps bring the first explosion to 3 s while the second is at 2 s. Had the repeated
  // `Detonate` counted, its completion would fall due together with the second's and make three.
  w.step(20);
  EXPECT_EQ(w.rules->count("complete"), 1) << "3 s after the first";
  w.step(10);
  EXPECT_EQ(w.rules->count("complete"), 2) << "3 s after the second";
  w.step(40);
  EXPECT_EQ(w.rules->count("complete"), 2);
}

// The second barrel is 2 units away, inside the first one's radius of 3. It keeps its own delay of
// 0.5 s, which the ten steps (1 s) cover.
TEST(Explosive, ABlastSetsOffAnotherExplosiveInItsRadius) {
  ExplosiveWorld w;
  ExplosiveProp& first = w.explosive(0.0f);
  ExplosiveProp& second = w.explosive(2.0f);
  first.damageDelay = 0.0f;
  w.step();
  first.Detonate();
  w.step(10);
  EXPECT_TRUE(second.exploded);
}

TEST(ParticleBurst, ParticlesFlyOutAndDieAtTheirLifetime) {
  CombatWorld w;
  auto& burst = w.scene->createObject("Sparks").addComponent<ParticleBurst>();
  burst.lifetime = 1.0f;
  // Without gravity every particle is at least minSpeed × 0.5 s = 1 unit out (under gravity a
  // particle thrown straight up can be back at the start; the engine's own tests cover the fall).
  burst.gravity = 0.0f;
  w.step();
  burst.Emit(30);
  // Half a second in, all particles are alive; six more steps make 1.1 s, just past the lifetime
  // of 1 s.
  w.step(5);
  ASSERT_EQ(burst.aliveCount(), 30);
  for (const auto& p : burst.particles()) EXPECT_GT(glm::length(p.position), 0.5f);
  w.step(6);
  EXPECT_EQ(burst.aliveCount(), 0);
}

// The trigger is 2 units deep around z = 3, so it spans 2 to 4. The crate starts beyond it and the
// player, a sphere of radius 0.4 at the origin, before it; each is then moved in, the crate first,
// so the report can be tied to the player.
TEST(MedkitPickup, OnlyThePlayerEnteringWinsTheLevel) {
  CombatWorld w;
  engine::GameObject& medkit = w.scene->createObject("Medkit");
  medkit.transform().setPosition({0.0f, 0.0f, 3.0f});
  auto& volume = medkit.addComponent<engine::physics::BoxCollider>();
  volume.isTrigger = true;
  volume.size = engine::Vec3(2.0f);
  medkit.addComponent<MedkitPickup>();
  engine::GameObject& crate = w.box("Crate", 10.0f);
  w.playerObject->addComponent<engine::physics::SphereCollider>().radius = 0.4f;
  w.step(2);
  crate.transform().setPosition({0.0f, 0.0f, 3.0f});
  w.step(2);
  EXPECT_EQ(w.rules->count("complete"), 0);
  w.playerObject->transform().setPosition({0.0f, 0.0f, 3.0f});
  w.step(2);
  EXPECT_EQ(w.rules->count("complete"), 1);
}

// From 100 hit points the first hit leaves 40, the second takes them to -20, and the third must
// not report a second death.
TEST(PlayerDeath, ThePlayerDiesOnceAndTheLevelIsLost) {
  CombatWorld w;
  w.step();
  w.player->ApplyDamage(60.0f);
  EXPECT_FALSE(w.player->dead);
  w.player->ApplyDamage(60.0f);
  w.player->ApplyDamage(60.0f);
  EXPECT_TRUE(w.player->dead);
  EXPECT_EQ(w.reports(), (std::vector<std::string>{"death"}));
}

TEST(UseCommand, ThePlayerSeesWhatIsWithinReachAhead) {
  CombatWorld w;
  engine::GameObject& door = w.box("Door", 2.0f);
  // The wall stands behind the player, so it must not be picked once the door is out of reach.
  // `aimedObject` is read after a step, which refreshes it.
  w.box("FarWall", 0.0f).transform().setPosition({0.0f, 0.0f, -10.0f});
  w.step();
  EXPECT_EQ(w.player->aimedObject.get(), &door);
  door.transform().setPosition({0.0f, 0.0f, 5.0f});
  w.step();
  EXPECT_EQ(w.player->aimedObject.get(), nullptr) << "beyond the reach of 2.5";
}

}  // namespace
}  // namespace framework::testing
