// The level numbers the menu stores and the game scene plays: which stored numbers are played as
// they are, and what a way into the game scene falls back to.

#include "game/progress/levels.hpp"

#include <gtest/gtest.h>

#include <string>

namespace game::progress {
namespace {

TEST(PlayableLevel, PlaysEveryMissionAndSurvivalAsStoredAndFallsBackOutsideThem) {
  struct Case {
    int stored;
    int played;  // with a fallback of 7
  };
  const Case cases[] = {
      {1, 1},     {2, 2},     {49, 49},   {50, 50}, {51, 51},
      // No level stored (0), broken values, and one past survival ("Next" on survival).
      {0, 7},     {-1, 7},    {52, 7},    {1000, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    EXPECT_EQ(playableLevel(c.stored, 7), c.played);
    EXPECT_EQ(isPlayableLevel(c.stored), c.played == c.stored);
  }
  EXPECT_EQ(kSurvivalLevel, 51);
  EXPECT_EQ(kLevelCount, 51) << "one root per mission and one for survival";
}

TEST(NextMission, IsTheLevelAfterTheFrontierWithinTheMissions) {
  struct Case {
    const char* what;
    int unlock;
    int next;
  };
  const Case cases[] = {
      {"fresh install", 0, 1},
      {"three won", 3, 4},
      {"one mission left", 49, 50},
      {"every mission won", 50, 50},
      {"survival is never the next mission", 51, 50},
      {"broken progress", -8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nextMission(c.unlock), c.next);
    EXPECT_TRUE(isPlayableLevel(nextMission(c.unlock)));
  }
}

}  // namespace
}  // namespace game::progress
