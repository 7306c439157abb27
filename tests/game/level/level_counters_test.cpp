// The level's running counters: enemies left and the win on the last kill, survival kills and
// their ammunition refill, the score events and the point balance, the rounds check after each
// shot, and the refill of a rewarded continue.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level_world.hpp"

namespace game::level {
namespace {

using testing::LevelSetUp;
using testing::LevelWorld;

// The win shows its panel half a second after it starts; counting panel showings after that
// counts the wins started.
int winsStarted(LevelWorld& w, const std::function<void()>& act) {
  int wins = 0;
  // A panel left up by an earlier win would be counted again, so it is hidden before the act. One
  // call can therefore return only 0 or 1.
  w.completePanel->setActive(false);
  act();
  w.run(0.5f);
  if (w.completePanel->activeSelf()) ++wins;
  return wins;
}

TEST(CountEnemies, TheKillThatLandsOnZeroStartsTheWinOnceAndLaterKillsGoNegative) {
  LevelSetUp setUp;
  setUp.enemies = 2;
  LevelWorld w(setUp);
  w.step();

  EXPECT_EQ(winsStarted(w, [&] { w.manager->CountEnemies(); }), 0);
  EXPECT_EQ(w.enemiesText->text, "1");
  EXPECT_EQ(winsStarted(w, [&] { w.manager->CountEnemies(); }), 1);
  EXPECT_EQ(w.enemiesText->text, "0");
  EXPECT_EQ(w.storedInt("Unlock"), 1);

  // The second kill's win left the panel up. It is hidden here so that a showing after the third
  // kill can only come from a new win.
  w.completePanel->setActive(false);
  w.manager->CountEnemies();
  w.run(3.0f);
  EXPECT_EQ(w.enemiesText->text, "-1");
  EXPECT_FALSE(w.completePanel->activeSelf()) << "a kill past zero started another win";
  EXPECT_EQ(w.manager->remainingEnemies(), -1);
}

TEST(CountEnemies, EveryMissionKillAddsOneToTheLifetimeKillCount) {
  LevelSetUp setUp;
  setUp.enemies = 1;
  LevelWorld w(setUp);
  // Stored before the first step, so the count has to continue from it: 41 and three kills give
  // 44. With one enemy the level's own counter meanwhile goes 0, -1, -2, and the kills past zero
  // still count here.
  w.engine.settings().setInt("AchievementKill", 41);
  w.step();
  for (int i = 0; i < 3; ++i) w.manager->CountEnemies();  // to 0, then past it
  EXPECT_EQ(w.storedInt("AchievementKill"), 44);
}

TEST(CountEnemiesForSurvival, CountsKillsAndRefillsTheGunToExactly100OnEvery50thKill) {
  LevelSetUp setUp;
  setUp.storedLevel = progress::kSurvivalLevel;
  LevelWorld w(setUp);
  w.step();
  for (int kill = 1; kill <= 150; ++kill) {
    w.gun->roundsLeft = kill % 2 == 0 ? 7 : 250;  // below and above a full refill
    // Kept so that a kill between two refills can be checked to leave the rounds as they were:
    // kill 49 stays at 250, while kill 50 goes from 7 to 100.
    const int before = w.gun->roundsLeft;
    w.manager->CountEnemiesForSurvival();
    // In survival the same text counts upwards from 1, where a mission counts its enemies down.
    ASSERT_EQ(w.enemiesText->text, std::to_string(kill));
    ASSERT_EQ(w.gun->roundsLeft, kill % 50 == 0 ? 100 : before) << "kill " << kill;
  }
  EXPECT_EQ(w.storedInt("AchievementKill"), 0) << "survival kills are not mission kills";
}

// The two amounts are what one call adds. They are separate because a body or head shot pays the
// stored balance twice what it adds to the level score, while the level bonus pays both the same.
struct ScoreCase {
  const char* what;
  void (GameManager::*event)();
  int levelScore;
  int balance;
};

TEST(ScoreEvents, AddToTheLevelScoreAndToTheStoredBalance) {
  const ScoreCase cases[] = {
      {"body", &GameManager::ScoreAddForBody, 10, 20},
      {"head", &GameManager::ScoreAddForHead, 20, 40},
      {"level bonus", &GameManager::ScoreAddForLevel, 250, 250},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each case, so the level score starts from zero again and the sums do not
    // depend on the order of the cases.
    LevelWorld w;
    w.engine.settings().setInt("HighScore", 1000);
    w.step();
    (w.manager->*c.event)();
    (w.manager->*c.event)();
    // Two calls show that the events add up instead of overwriting: two body hits give a level
    // score of 20 and take the balance from 1000 to 1040.
    EXPECT_EQ(w.manager->currentScore(), 2 * c.levelScore);
    EXPECT_EQ(w.scoreText->text, std::to_string(2 * c.levelScore));
    EXPECT_EQ(w.storedInt("HighScore"), 1000 + 2 * c.balance);
  }
}

TEST(ScoreEvents, AHeadShotKillScoresBodyAndHeadTogether) {
  LevelWorld w;
  w.step();
  w.manager->ScoreAddForBody();
  w.manager->ScoreAddForHead();
  EXPECT_EQ(w.manager->currentScore(), 30);
  EXPECT_EQ(w.storedInt("HighScore"), 60);
}

struct RoundsCase {
  const char* what;
  int roundsLeft;
  int enemiesLeft;
  bool loses;
};

TEST(BulletsCounter, AnEmptyGunLosesTheMissionWhileAnyEnemyIsLeft) {
  const RoundsCase cases[] = {
      {"rounds left", 4, 3, false},
      {"empty, several enemies left", 0, 3, true},
      {"empty, two enemies left", 0, 2, true},
      {"empty, the last enemy left", 0, 1, true},
      {"empty, and the last shot made the last kill", 0, 0, false},
  };
  for (const RoundsCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelSetUp setUp;
    setUp.enemies = c.enemiesLeft;
    LevelWorld w(setUp);
    w.step();
    w.gun->roundsLeft = c.roundsLeft;
    w.manager->BulletsCounter();
    // Both results are read without a step in between, so the check must write the text and open
    // the fail panel within the call itself.
    EXPECT_EQ(w.rounds->text, std::to_string(c.roundsLeft));
    EXPECT_EQ(w.failPanel->activeSelf(), c.loses);
  }
}

TEST(BulletsCounter, AnEmptyMagazineWithReserveLeftReloadsInsteadOfLosing) {
  LevelWorld w;
  w.step();
  w.gun->roundsLeft = 0;
  w.gun->reserveAmmo = 24;
  w.manager->BulletsCounter();
  EXPECT_FALSE(w.failPanel->activeSelf()) << "the player can still fire";
  EXPECT_TRUE(w.gun->reloading());
  // The reload takes game time, so the magazine is looked at only after the gun's own reload time
  // and a small margin.
  w.run(w.gun->reloadTime + 0.2f);
  EXPECT_GT(w.gun->roundsLeft, 0);

  // With the reserve spent too, the empty gun loses.
  w.gun->roundsLeft = 0;
  w.gun->reserveAmmo = 0;
  w.manager->BulletsCounter();
  EXPECT_TRUE(w.failPanel->activeSelf());
}

TEST(BulletsCounter, DoesNothingInSurvival) {
  LevelSetUp setUp;
  setUp.storedLevel = progress::kSurvivalLevel;
  setUp.rounds = 100;
  setUp.enemies = 4;  // even with an enemy count in the survival entry
  LevelWorld w(setUp);
  w.step();
  w.gun->roundsLeft = 0;
  w.manager->BulletsCounter();
  // The gun is empty but the text still shows the 100 from the set-up, so the call left even the
  // display alone and did not merely skip the loss.
  EXPECT_EQ(w.rounds->text, "100");
  EXPECT_FALSE(w.failPanel->activeSelf());
}

TEST(GiveHealthAsReward, LeavesExactly100RoundsAndTheLookControlOn) {
  LevelWorld w;
  w.step();
  // Starting from 37 tells setting apart from adding: an added refill would end at 137.
  w.gun->roundsLeft = 37;
  w.look->setEnabled(false);
  w.manager->GiveHealthAsReward();
  EXPECT_EQ(w.gun->roundsLeft, 100);
  EXPECT_EQ(w.rounds->text, "100");
  EXPECT_TRUE(w.look->enabled());
}

TEST(ShowMessage, AMessageStaysItsTimeAndANewOneGetsTheFullTimeAgain) {
  LevelWorld w;
  auto& line = w.child(*w.hudObject, "MessageLine").addComponent<engine::ui::Text>();
  w.manager->MessageLine = &line;
  w.step();
  w.manager->ShowMessage("No spare rounds");
  EXPECT_EQ(line.text, "No spare rounds");
  // Two waits of 1.5 s put the check 3 s after the first message but 1.5 s after the second. This
  // separates the two timers only while kMessageSeconds lies between those values.
  w.run(1.5f);
  w.manager->ShowMessage("Again");
  w.run(1.5f);
  EXPECT_EQ(line.text, "Again") << "the first message's time must not clear the second";
  // The rest of the second message's time, plus one step so that the frame on which it runs out
  // has certainly passed.
  w.run(kMessageSeconds - 1.5f + testing::kStep);
  EXPECT_EQ(line.text, "");
}

}  // namespace
}  // namespace game::level
