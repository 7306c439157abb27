// The survival arena: the chances and the one loss they give, the bottles every five seconds of
// running game time, and bottles that leave nothing behind whether they break or land.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "framework/combat/breakable_prop.hpp"
#include "game/level/survival_bottle.hpp"
#include "game/level/survival_game.hpp"
#include "level_world.hpp"

namespace game::level {
namespace {

using testing::framesIn;
using testing::LevelSetUp;
using testing::LevelWorld;

/// The survival level with its spawner standing 10 units up, a chances text and one bottle
/// template kept switched off in the scene.
struct Arena {
  // `w` is the first member, so the level exists before the body adds to it and is destroyed last.
  // The template is switched off before its components go on, and everything is wired before the
  // first frame, which is when the first bottle appears.
  explicit Arena(bool withBottle = true) : w(setUp()) {
    engine::GameObject& spawner = w.objectNamed("SpawnPoint");
    spawner.transform().setPosition({0.0f, 10.0f, 0.0f});
    chances = &w.child(*w.hudObject, "Chances").addComponent<engine::ui::Text>();
    chances->text = "10";
    game = &spawner.addComponent<SurvivalGame>();
    game->ChancesText = chances;
    if (withBottle) {
      bottle = &w.objectNamed("Bottle");
      bottle->setActive(false);
      bottle->addComponent<framework::BreakableProp>().hitPoints = 20.0f;
      flight = &bottle->addComponent<SurvivalBottle>();
      flight->throwVelocity = {0.0f, 0.0f, 0.0f};
      flight->gravity = 0.0f;  // hangs where it appears unless a test says otherwise
      game->Bottles = {bottle};
    }
  }
  static LevelSetUp setUp() {
    LevelSetUp s;
    s.storedLevel = progress::kSurvivalLevel;
    s.services = true;
    s.enemies = 0;
    s.timeLimit = 0;
    return s;
  }
  // Counts the spawned copies. The switched-off template carries the same component but is not
  // found, which is why the tests can expect exactly 1 after the first frame.
  int liveBottles() const {
    return static_cast<int>(w.engine.findObjectsOfType(SurvivalBottle::staticType()).size());
  }
  // Counts the reported failures rather than looking at the fail panel, so a loss raised twice
  // would show as 2.
  int losses() const { return w.analytics("level_fail", progress::kSurvivalLevel); }

  LevelWorld w;
  SurvivalGame* game = nullptr;
  engine::ui::Text* chances = nullptr;
  engine::GameObject* bottle = nullptr;
  SurvivalBottle* flight = nullptr;
};

TEST(ChanceLoss, TenLossesCountDownToZeroAndLoseOnceOnTheTenth) {
  Arena a;
  a.w.step();
  EXPECT_EQ(a.chances->text, "10") << "the scene's text stays until the first loss";
  // The first call turns 10 into 9 and the tenth turns 1 into 0; only that last step may report a
  // failure.
  for (int shown = 9; shown >= 0; --shown) {
    a.game->ChanceLoss();
    EXPECT_EQ(a.chances->text, std::to_string(shown));
    EXPECT_EQ(a.losses(), shown == 0 ? 1 : 0) << "after the loss that showed " << shown;
  }
  EXPECT_TRUE(a.w.failPanel->activeSelf());
}

TEST(ChanceLoss, AfterAContinueTheCountGoesNegativeWithoutASecondLoss) {
  Arena a;
  a.w.step();
  // Brings the count to 0 and loses the level, so that the continue below has something to undo.
  // The count itself is not restored: the next calls show -1, -2 and -3.
  for (int i = 0; i < 10; ++i) a.game->ChanceLoss();
  a.w.hud->PlayerRewards();
  a.w.step();
  for (int shown = -1; shown >= -3; --shown) {
    a.game->ChanceLoss();
    EXPECT_EQ(a.chances->text, std::to_string(shown));
  }
  EXPECT_EQ(a.losses(), 1);
}

TEST(RefillChances, LeavesTheShownChancesAlone) {
  Arena a;
  a.w.step();
  a.game->ChanceLoss();
  // Twelve calls are more than the ten chances, so an effect of any one of them would show against
  // the 9 left.
  for (int i = 0; i < 12; ++i) a.game->RefillChances();
  EXPECT_EQ(a.game->chancesLeft(), 9);
  EXPECT_EQ(a.chances->text, "9");
}

TEST(SurvivalGame, SpawnsABottleAtOnceAndOneEveryFiveSecondsAtTheSpawnPoint) {
  Arena a;
  a.w.step();
  EXPECT_EQ(a.liveBottles(), 1) << "the first bottle comes with the start";
  for (auto* c : a.w.engine.findObjectsOfType(SurvivalBottle::staticType()))
    EXPECT_NEAR(c->transform().position().y, 10.0f, 1e-4f);
  // The next bottle would come at 15 s, so 12 s leaves a margin on both sides of the count.
  a.w.run(12.0f);
  EXPECT_EQ(a.liveBottles(), 3) << "at 0 s, 5 s and 10 s";
  // A second routine would spawn bottles at twice the rate later on, even if the count is still
  // right here.
  EXPECT_TRUE(a.w.engine.scheduler().routineCount(a.game) == 1) << "one spawning routine waits";
}

TEST(SurvivalGame, FrozenGameTimeHoldsTheSpawningAndItResumesOnItsRhythm) {
  Arena a;
  a.w.step();
  a.w.run(3.0f);  // 3 s into the first wait
  a.w.engine.time().setTimeScale(0.0f);
  // Frames go on running, but at time scale 0 they add nothing to the five-second wait, of which 3
  // s have passed.
  a.w.run(20.0f);
  EXPECT_EQ(a.liveBottles(), 1);
  a.w.engine.time().setTimeScale(1.0f);
  // One frame short of the 2 s still to wait. The two frames after it cross the mark, with one
  // frame to spare for rounding.
  a.w.step(framesIn(2.0f) - 1);
  EXPECT_EQ(a.liveBottles(), 1) << "the wait had 2 s left";
  a.w.step(2);
  EXPECT_EQ(a.liveBottles(), 2);
}

TEST(SurvivalGame, WithoutABottleTemplateLogsOnceAndSpawnsNothing) {
  // Capturing starts before the arena is built, so a line logged during set-up is counted too.
  engine::log::Capture log;
  Arena a(false);
  // Eleven seconds span the spawn moments at 0, 5 and 10 s; a message for each attempt would give
  // three lines instead of one.
  a.w.run(11.0f);
  EXPECT_EQ(a.liveBottles(), 0);
  int lines = 0;
  for (const std::string& line : log.lines()) lines += line.find("no bottle templates") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST(SurvivalBottle, ALandedBottleCostsAChanceAndIsRemoved) {
  Arena a;
  a.flight->gravity = 10.0f;
  a.flight->landHeight = 0.0f;
  // The call is bound on the template before the first frame, and the spawned copies carry it with
  // them.
  a.flight->onLanded.addPersistentCall({a.game, "ChanceLoss", {}});
  a.w.step();
  // After one second the bottle has fallen 10 * 1² / 2 = 5 of its 10 units.
  a.w.run(1.0f);
  EXPECT_EQ(a.liveBottles(), 1) << "still falling";
  a.w.run(1.0f);  // 10 units under 10 units/s² take about 1.41 s
  EXPECT_EQ(a.liveBottles(), 0);
  EXPECT_EQ(a.chances->text, "9");
}

TEST(SurvivalBottle, ABrokenBottleIsRemovedCostsNothingAndRaisesItsBreakOnce) {
  Arena a;
  a.flight->onLanded.addPersistentCall({a.game, "ChanceLoss", {}});
  // The break's event, bound here where the count shows it: it must come exactly once.
  engine::GameObject& counter = a.w.child(*a.w.hudObject, "Breaks");
  // A second SurvivalGame serves as a plain counter with its own text and no bottles. It starts at
  // 10 and drops by one per call, so "9" means exactly one break and "8" would mean two.
  auto& breaks = counter.addComponent<SurvivalGame>();
  breaks.ChancesText = &counter.addComponent<engine::ui::Text>();
  a.flight->onBroken.addPersistentCall({&breaks, "ChanceLoss", {}});
  a.w.step();
  auto* prop = a.w.engine.findObjectOfType<framework::BreakableProp>();
  ASSERT_NE(prop, nullptr);
  // Set directly on the spawned copy, without any hit, so the test depends only on how the bottle
  // reacts to a broken prop.
  prop->broken = true;
  a.w.run(a.flight->brokenLinger + 0.2f);
  EXPECT_EQ(a.liveBottles(), 0);
  EXPECT_EQ(a.chances->text, "10");
  EXPECT_EQ(breaks.ChancesText->text, "9");
}

TEST(SurvivalBottle, AnHourOfBottlesHoldsNoMoreObjectsThanAMinute) {
  Arena a;
  a.flight->gravity = 4.0f;
  a.flight->throwVelocity = {0.0f, 4.0f, 0.0f};
  a.flight->spread = 2.0f;
  a.w.step();
  // Counts every object in the engine, not only bottles, so anything a bottle leaves behind adds
  // to the total.
  auto objects = [&a] {
    int n = 0;
    a.w.engine.forEachObject([&n](engine::GameObject&) { ++n; });
    return n;
  };
  a.w.run(60.0f);
  const int afterAMinute = objects();
  // An hour brings 3600 / 5 = 720 more bottles. Both counts are taken at a multiple of five
  // seconds, hence at about the same point of the spawning rhythm, and can be compared directly.
  a.w.run(3600.0f);
  EXPECT_LE(objects(), afterAMinute);
}

}  // namespace
}  // namespace game::level
