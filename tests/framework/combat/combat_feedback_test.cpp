// What the player's shots and the player's hurts tell the level for the HUD's feedback: a hit
// on something that takes damage (and whether it was the kill), and damage with where it came
// from.

#include <gtest/gtest.h>

#include "combat_world.hpp"

namespace framework::testing {
namespace {

TEST(TargetHit, EachShotThatReachesSomethingThatTakesDamageReportsOnceAndSaysWhetherItKilled) {
  enum class Target { Nothing, BareBox, SturdyProp, WeakProp, BrokenProp, Soldier, SturdySoldier, DeadSoldier };
  struct Case {
    Target target;
    int pellets;
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {Target::Nothing, 1, {}},
      {Target::BareBox, 1, {}},
      {Target::SturdyProp, 1, {"hit"}},
      {Target::SturdyProp, 6, {"hit"}},  // one report for the shot, not one per pellet
      {Target::WeakProp, 1, {"kill"}},
      {Target::WeakProp, 6, {"kill"}},
      {Target::BrokenProp, 1, {}},
      {Target::Soldier, 1, {"kill"}},  // 25 × 2 through the head zone on 20 hit points
      {Target::SturdySoldier, 1, {"hit"}},
      {Target::DeadSoldier, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.target) * 10 + c.pellets);
    CombatWorld w;
    Firearm& gun = w.addGun();
    gun.pellets = c.pellets;
    gun.spreadDegrees = 0.0f;
    switch (c.target) {
      case Target::Nothing: break;
      case Target::BareBox: w.box("Wall", 5.0f); break;
      case Target::SturdyProp: w.prop(5.0f, 0, 500.0f); break;
      case Target::WeakProp: w.prop(5.0f, 0, 10.0f); break;
      case Target::BrokenProp: {
        BreakableProp& prop = w.prop(5.0f, 0, 10.0f);
        prop.broken = true;
        prop.hitPoints = 0.0f;
        break;
      }
      case Target::Soldier: w.character(5.0f, 2); break;
      case Target::SturdySoldier: w.character(5.0f, 2, 500.0f); break;
      case Target::DeadSoldier: w.character(5.0f, 2, 0.0f); break;
    }
    w.step();
    ASSERT_EQ(w.hold(1), 1);
    EXPECT_EQ(w.rules->targetHits, c.hits);
  }
}

TEST(TargetHit, TheHitIsReportedBeforeTheShot) {
  CombatWorld w;
  w.addGun();
  w.prop(5.0f);
  w.step();
  w.hold(1);
  ASSERT_EQ(w.rules->targetHits.size(), 1u);
  // The shot's report is the last one, and the hit came while the rounds were not yet counted.
  EXPECT_EQ(w.reports().back(), "shot 29");
}

TEST(PlayerHurt, EveryDamageIsReportedWithItsAttackerAfterTheHitPointsDropAndBeforeTheDeath) {
  CombatWorld w;
  w.step();
  engine::GameObject& attacker = w.scene->createObject("Soldier");
  attacker.transform().setPosition({4.0f, 0.0f, -2.0f});
  Damage shot;
  shot.amount = 30.0f;
  shot.attacker = &attacker;
  w.player->takeDamage(shot);
  w.player->ApplyDamage(50.0f);
  shot.amount = 40.0f;
  w.player->takeDamage(shot);  // the death
  w.player->takeDamage(shot);  // a dead player takes nothing more
  ASSERT_EQ(w.rules->hurts.size(), 3u);
  EXPECT_FLOAT_EQ(w.rules->hurts[0].amount, 30.0f);
  EXPECT_EQ(w.rules->hurts[0].from, (engine::Vec3{4.0f, 0.0f, -2.0f}));
  EXPECT_FLOAT_EQ(w.rules->hurts[0].hitPointsAtReport, 70.0f);
  EXPECT_EQ(w.rules->hurts[1].from, w.player->transform().position()) << "no attacker: the player's own place";
  EXPECT_FLOAT_EQ(w.rules->hurts[2].hitPointsAtReport, -20.0f);
  EXPECT_EQ(w.rules->hurts[2].reportsBefore, 0u) << "the hurt comes before the death's report";
  EXPECT_EQ(w.reports(), (std::vector<std::string>{"death"}));
}

}  // namespace
}  // namespace framework::testing
