// The level timer: one second of game time per tick, the loss when it runs out with enemies
// left, a limit of 0, the freeze that stops it 1.5 s after the pause, and the 100 s that a
// rewarded continue puts on it.

#include <gtest/gtest.h>

#include <string>

#include "level_world.hpp"

namespace game::level {
namespace {

using testing::framesIn;
using testing::LevelSetUp;
using testing::LevelWorld;

TEST(LevelTimer, ShowsTheLimitAtStartAndOneSecondLessAfterEachSecondOfPlay) {
  LevelSetUp setUp;
  setUp.timeLimit = 90;
  LevelWorld w(setUp);
  w.step();
  EXPECT_EQ(w.timer->text, "90");
  w.step(framesIn(1.0f) - 1);
  EXPECT_EQ(w.timer->text, "90") << "ticked before a second had passed";
  w.step();
  EXPECT_EQ(w.timer->text, "89");
  w.run(10.0f);
  EXPECT_EQ(w.timer->text, "79");
  EXPECT_EQ(w.hud->secondsLeft(), 79);
}

struct TimeOutCase {
  const char* what;
  int timeLimit;
  int enemies;
  bool loses;
};

TEST(LevelTimer, RunningOutLosesTheLevelRightAfterShowingZeroOnlyWithEnemiesLeft) {
  const TimeOutCase cases[] = {
      {"enemies left", 3, 2, true},
      {"level already won", 3, 0, false},
      {"a limit of 0, enemies left: lost at start-up", 0, 2, true},
      {"a limit of 0, no enemies", 0, 0, false},
  };
  for (const TimeOutCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelSetUp setUp;
    setUp.timeLimit = c.timeLimit;
    setUp.enemies = c.enemies;
    LevelWorld w(setUp);
    w.step();
    if (c.timeLimit > 0) {
      w.step(framesIn(static_cast<float>(c.timeLimit)) - 1);
      EXPECT_EQ(w.timer->text, "1");
      EXPECT_FALSE(w.failPanel->activeSelf());
      w.step();
    }
    EXPECT_EQ(w.timer->text, "0");
    EXPECT_EQ(w.failPanel->activeSelf(), c.loses);

    // The loss is asked for once: hide the panel and let the clock run on.
    w.failPanel->setActive(false);
    w.run(1.0f);
    EXPECT_FALSE(w.failPanel->activeSelf());
    EXPECT_EQ(w.timer->text, "0");
  }
}

TEST(LevelTimer, StopsOneAndAHalfSecondsAfterThePauseNotAtOnce) {
  LevelSetUp setUp;
  setUp.timeLimit = 90;
  LevelWorld w(setUp);
  w.step(framesIn(0.5f));
  w.hud->Game_Paused();
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  w.step(framesIn(1.5f) - 1);
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  EXPECT_EQ(w.timer->text, "89") << "the timer ticks on while the pause panel comes up";
  w.step();
  EXPECT_FLOAT_EQ(w.timeScale(), 0.0f);
  w.run(30.0f);
  EXPECT_EQ(w.timer->text, "89");
}

TEST(PlayerRewards, AfterATimeOutPuts100SecondsOnTheTimerAndStartsItAgain) {
  LevelSetUp setUp;
  setUp.timeLimit = 2;
  LevelWorld w(setUp);
  w.step();
  w.run(2.0f);
  ASSERT_TRUE(w.failPanel->activeSelf());
  w.run(3.0f);  // the HUD hides and the game freezes
  ASSERT_FLOAT_EQ(w.timeScale(), 0.0f);

  w.hud->PlayerRewards();
  EXPECT_EQ(w.hud->secondsLeft(), 100);
  EXPECT_EQ(w.timer->text, "0") << "the display waits for the first tick";
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  EXPECT_FALSE(w.failPanel->activeSelf());
  EXPECT_TRUE(w.hudItem->activeSelf());
  w.run(1.0f);
  EXPECT_EQ(w.timer->text, "99");
  w.run(5.0f);
  EXPECT_EQ(w.timer->text, "94");
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
}

TEST(PlayerRewards, AfterARoundsOutLossTheRunningTimerGoesOnFrom100) {
  LevelSetUp setUp;
  setUp.timeLimit = 45;
  LevelWorld w(setUp);
  w.step();
  w.run(5.0f);
  ASSERT_EQ(w.timer->text, "40");
  w.gun->roundsLeft = 0;
  w.manager->BulletsCounter();
  ASSERT_TRUE(w.failPanel->activeSelf());
  w.step(2);
  w.hud->PlayerRewards();
  EXPECT_EQ(w.hud->secondsLeft(), 100);
  w.run(1.0f);
  // One timer, not two: a second one would take two seconds a second.
  EXPECT_EQ(w.timer->text, "99");
  w.run(3.0f);
  EXPECT_EQ(w.timer->text, "96");
}

}  // namespace
}  // namespace game::level
