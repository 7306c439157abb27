// The assist offer: made at the third loss of a mission in a row, never again for a mission
// once declined, and the help it offers by what the player already has.

#include "game/progress/assist.hpp"

#include <gtest/gtest.h>

#include "game/progress/difficulty.hpp"

namespace game::progress {
namespace {

TEST(AssistOffer, ComesWithTheThirdLossInARowOfOneMission) {
  auto store = engine::SettingsStore::openInMemory();
  EXPECT_EQ(recordLoss(*store, 4), Assist::None);
  EXPECT_EQ(recordLoss(*store, 4), Assist::None);
  EXPECT_EQ(recordLoss(*store, 4), Assist::AutoFire);
  // Another mission starts the count again.
  EXPECT_EQ(recordLoss(*store, 5), Assist::None);
  EXPECT_EQ(recordLoss(*store, 4), Assist::None);
  EXPECT_EQ(recordLoss(*store, 4), Assist::None);
  // So does a win.
  recordWin(*store, 4);
  EXPECT_EQ(recordLoss(*store, 4), Assist::None);
}

TEST(AssistOffer, ADeclinedMissionIsNotAskedAgainButOthersAre) {
  auto store = engine::SettingsStore::openInMemory();
  for (int i = 0; i < 2; ++i) recordLoss(*store, 7);
  ASSERT_EQ(recordLoss(*store, 7), Assist::AutoFire);
  declineAssist(*store, 7);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(recordLoss(*store, 7), Assist::None) << "loss " << i + 4;
  EXPECT_FALSE(store->hasKey("auto"));
  for (int i = 0; i < 2; ++i) recordLoss(*store, 8);
  EXPECT_EQ(recordLoss(*store, 8), Assist::AutoFire);
}

TEST(AssistOffer, OffersWhatThePlayerHasNotGotAndTakingItStartsTheCountAgain) {
  struct Case {
    const char* what;
    int autoFire;    // stored "auto"; -1: absent
    int difficulty;  // stored "difficulty"; -1: absent
    Assist offered;
    int difficultyAfter;  // after accepting
  };
  const Case cases[] = {
      {"the aid when it is off", -1, -1, Assist::AutoFire, 1},
      {"an easier difficulty with the aid on", 1, 2, Assist::EasierDifficulty, 1},
      {"easy from normal", 1, -1, Assist::EasierDifficulty, 0},
      {"nothing on easy with the aid on", 1, 0, Assist::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = engine::SettingsStore::openInMemory();
    if (c.autoFire >= 0) store->setInt("auto", c.autoFire);
    if (c.difficulty >= 0) store->setInt("difficulty", c.difficulty);
    recordLoss(*store, 2);
    recordLoss(*store, 2);
    const Assist offered = recordLoss(*store, 2);
    EXPECT_EQ(offered, c.offered);
    acceptAssist(*store, offered);
    EXPECT_EQ(static_cast<int>(storedDifficulty(*store)), c.difficultyAfter);
    if (offered == Assist::AutoFire) {
      EXPECT_EQ(store->getInt("auto"), 1);
    }
    EXPECT_EQ(recordLoss(*store, 2), Assist::None) << "the count starts again";
  }
}

}  // namespace
}  // namespace game::progress
