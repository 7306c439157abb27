// The soak's growth measure: like compared with like, whatever round the soak stopped in.

#include "app/soak.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "app/options.hpp"

namespace app {
namespace {

// Three levels that differ a lot from one another, as missions and survival do.
constexpr int kLevels = 3;
constexpr long kMemoryKiB[kLevels] = {50'000, 70'000, 40'000};
constexpr int kObjects[kLevels] = {900, 2'500, 400};
constexpr double kFrameMs[kLevels] = {1.0, 4.0, 0.5};

// A soak of `rounds` rounds, the last ending after `lastRoundLevels` levels; `drift` changes a
// level's sample by its round.
SoakLedger soak(int rounds, int lastRoundLevels,
                const std::function<void(SoakSample&)>& drift = [](SoakSample&) {}) {
  SoakLedger ledger;
  for (int round = 1; round <= rounds; ++round)
    for (int level = 1; level <= (round == rounds ? lastRoundLevels : kLevels); ++level) {
      SoakSample sample;
      sample.round = round;
      sample.level = level;
      sample.memoryKiB = kMemoryKiB[level - 1];
      sample.liveObjects = kObjects[level - 1];
      sample.frames = 1000;
      sample.wallSeconds = kFrameMs[level - 1];
      drift(sample);
      ledger.add(sample);
    }
  return ledger;
}

TEST(SoakLedger, ASteadyGameShowsNoGrowthWhereverTheLastRoundStopped) {
  for (int lastRoundLevels = 1; lastRoundLevels <= kLevels; ++lastRoundLevels) {
    SCOPED_TRACE("last round played " + std::to_string(lastRoundLevels) + " levels");
    const SoakGrowth growth = soak(5, lastRoundLevels).growth();
    ASSERT_TRUE(growth.measured);
    EXPECT_EQ(growth.fromRound, 2);
    EXPECT_EQ(growth.toRound, 5);
    EXPECT_EQ(growth.levels, lastRoundLevels);
    EXPECT_EQ(growth.memoryKiB, 0);
    EXPECT_EQ(growth.leastObjects, 0);
    EXPECT_EQ(growth.mostObjects, 0);
    EXPECT_DOUBLE_EQ(growth.frameMs, 0.0);
    EXPECT_FALSE(growth.grew());
  }
}

TEST(SoakLedger, GrowthIsMeasuredAgainstTheSameLevelsOfRoundTwo) {
  struct Case {
    const char* what;
    std::function<void(SoakSample&)> drift;
    long memoryKiB;
    int leastObjects, mostObjects;
    double frameMs;
    bool grew;
  };
  const std::vector<Case> cases = {
      {"an object left behind by every level",
       [](SoakSample& s) { s.liveObjects += s.round - 1; }, 0, 3, 3, 0.0, true},
      {"one level's play leaving a few more objects once",
       [](SoakSample& s) { s.liveObjects += s.round == 5 && s.level == 1 ? 4 : 0; }, 0, 0, 4, 0.0, false},
      {"memory rising by 3 MiB a round",
       [](SoakSample& s) { s.memoryKiB += 3 * 1024 * s.round; }, 9 * 1024, 0, 0, 0.0, true},
      {"memory settling by a few pages",
       [](SoakSample& s) { s.memoryKiB += s.round * 16; }, 48, 0, 0, 0.0, false},
      {"frames a tenth of a millisecond dearer each round",
       [](SoakSample& s) { s.wallSeconds += 0.1 * s.round; }, 0, 0, 0, 0.3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The last round stops after level 2, which differs from the level round 2 ended with.
    const SoakGrowth growth = soak(5, 2, c.drift).growth();
    ASSERT_TRUE(growth.measured);
    EXPECT_EQ(growth.memoryKiB, c.memoryKiB);
    EXPECT_EQ(growth.leastObjects, c.leastObjects);
    EXPECT_EQ(growth.mostObjects, c.mostObjects);
    EXPECT_NEAR(growth.frameMs, c.frameMs, 1e-9);
    EXPECT_EQ(growth.grew(), c.grew);
  }
}

TEST(SoakLedger, NothingIsMeasuredBeforeAThirdRound) {
  EXPECT_FALSE(soak(1, 2).growth().measured);
  EXPECT_FALSE(soak(2, kLevels).growth().measured);
  EXPECT_FALSE(soak(2, kLevels).growth().grew());
  EXPECT_FALSE(SoakLedger{}.growth().measured);
}

// A game whose levels never load (here: content without any) gives the soak no game time; it
// must say so and stop, not go round for ever.
TEST(Soak, StopsWithAFailureWhenNoLevelCanBePlayed) {
  namespace fs = std::filesystem;
  const fs::path repo = fs::weakly_canonical(fs::absolute(__FILE__)).parent_path().parent_path().parent_path();
  Options options;
  options.headless = true;
  options.dataDir = fs::temp_directory_path() / ("talon-soak-" + std::to_string(::getpid()));
  options.content = repo / "tests" / "fixtures" / "driver-content";
  options.freshData = true;
  {
    GameApp game(options);
    std::string error;
    ASSERT_TRUE(game.start(error)) << error;
    std::ostringstream out;
    EXPECT_EQ(runSoak(game, 1.0, out), 1);
    EXPECT_THAT(out.str(), ::testing::HasSubstr("level 1 not played"));
    EXPECT_THAT(out.str(), ::testing::HasSubstr("played no game time"));
  }
  std::error_code ignored;
  fs::remove_all(options.dataDir, ignored);
}

}  // namespace
}  // namespace app
