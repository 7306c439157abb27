// The end of a level and the panels around it: the win with its unlock and bonus, the loss, the
// pause and "Resume", the scene each panel button loads, the menu's level-selection flag, the
// freeze of game time around the panels, and the ad and analytics requests at each moment.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/input/input.hpp"
#include "level_world.hpp"

namespace game::level {
namespace {

using testing::framesIn;
using testing::LevelSetUp;
using testing::LevelWorld;

// --- The win and the unlock rule -------------------------------------------------------------

struct UnlockCase {
  const char* what;
  int level;
  // Zero means that nothing is stored yet, as the loop below then leaves the key out.
  int unlockBefore;
  int unlockAfter;
  int bonus;
};

// The frontier is the level right after the highest one unlocked. With 2 stored, winning level 3
// raises the value to 3 and pays 250; with 3 stored, the same win changes nothing, and level 2
// with 7 stored must not pull the value down.
TEST(GameComplete, UnlocksTheNextLevelAndPaysTheBonusOnlyForTheFrontierLevel) {
  const UnlockCase cases[] = {
      {"level 1 on a fresh install", 1, 0, 1, 250},
      {"level 3, the frontier", 3, 2, 3, 250},
      {"level 3 again", 3, 3, 3, 0},
      {"an earlier level", 2, 7, 7, 0},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelSetUp setUp;
    setUp.storedLevel = c.level;
    LevelWorld w(setUp);
    if (c.unlockBefore > 0) w.engine.settings().setInt("Unlock", c.unlockBefore);
    w.engine.settings().setInt("HighScore", 500);
    w.step();
    w.hud->Game_Complete();
    EXPECT_EQ(w.storedInt("Unlock"), c.unlockAfter);
    EXPECT_EQ(w.storedInt("HighScore"), 500 + c.bonus);
    // The bonus goes to the level score as well as to the balance, so a frontier win reads 250
    // here and 750 in the store.
    EXPECT_EQ(w.manager->currentScore(), c.bonus);
    EXPECT_TRUE(progress::Mainpanel);

    // A second call repeats the win, and no longer unlocks.
    w.hud->Game_Complete();
    // The first call already moved the frontier, so the level now counts as won before and the
    // bonus is not paid twice: the balance stays at 750, not 1000.
    EXPECT_EQ(w.storedInt("Unlock"), c.unlockAfter);
    EXPECT_EQ(w.storedInt("HighScore"), 500 + c.bonus);
  }
}

TEST(GameComplete, ShowsTheCompletePanelHalfASecondLaterAndFreezesTheGameOneAndAHalfAfterThat) {
  LevelWorld w;
  w.step();
  w.hud->Game_Complete();
  // Stopping one frame short and then taking a single step pins the panel to its exact frame; a
  // plain wait would also pass if it came early.
  w.step(framesIn(0.5f) - 1);
  EXPECT_FALSE(w.completePanel->activeSelf());
  EXPECT_TRUE(w.hudItem->activeSelf());
  w.step();
  EXPECT_TRUE(w.completePanel->activeSelf());
  EXPECT_FALSE(w.hudItem->activeSelf());
  EXPECT_TRUE(w.animator->isInState("GameWin_Animation"));
  // This wait counts from the frame that showed the panel, so the freeze comes 2 s after the win
  // itself.
  w.step(framesIn(1.5f) - 1);
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  w.step();
  EXPECT_FLOAT_EQ(w.timeScale(), 0.0f);
}

TEST(SkipLevel, UnlocksLikeAWinAndSetsTheMenuToLevelSelectionWithoutAPanel) {
  LevelSetUp setUp;
  setUp.storedLevel = 4;
  LevelWorld w(setUp);
  w.engine.settings().setInt("Unlock", 3);
  w.step();
  w.hud->Skip_Level();
  EXPECT_EQ(w.storedInt("Unlock"), 4);
  EXPECT_EQ(w.storedInt("HighScore"), 250);
  EXPECT_TRUE(progress::Mainpanel);
  // Longer than the 2 s in which a win would have shown its panel and frozen the game, so a win
  // sequence started by mistake would be seen here.
  w.run(3.0f);
  EXPECT_FALSE(w.completePanel->activeSelf());
  EXPECT_EQ(w.engine.activeScene()->buildIndex(), 1);
}

// --- The loss ----------------------------------------------------------------------------------

TEST(GameLoss, ShowsTheFailPanelAtOnceHidesTheHudASecondLaterAndFreezesOneAndAHalfAfterThat) {
  LevelWorld w;
  w.step();
  w.hud->Game_Loss();
  EXPECT_TRUE(w.failPanel->activeSelf());
  EXPECT_TRUE(w.animator->isInState("GameLose_Animation"));
  // The HUD outlives the fail panel's appearance by a second. The freeze is timed from the hiding
  // of the HUD, which puts it 2.5 s after the loss.
  w.step(framesIn(1.0f) - 1);
  EXPECT_TRUE(w.hudItem->activeSelf());
  w.step();
  EXPECT_FALSE(w.hudItem->activeSelf());
  w.step(framesIn(1.5f));
  EXPECT_FLOAT_EQ(w.timeScale(), 0.0f);
}

TEST(PlayerRewards, AContinueWithinASecondOfTheLossKeepsTheGameRunningWithItsHud) {
  LevelWorld w;
  w.step();
  w.hud->Game_Loss();
  // Half a second in, the hiding of the HUD is still pending. The continue has to call it off
  // together with the freeze that follows it, or the HUD would vanish half a second later in a
  // running game.
  w.step(framesIn(0.5f));
  w.hud->PlayerRewards();
  // Well past 2.5 s after the loss, when the freeze would have come.
  w.run(5.0f);
  EXPECT_TRUE(w.hudItem->activeSelf());
  EXPECT_FALSE(w.failPanel->activeSelf());
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
}

// --- Pause and resume --------------------------------------------------------------------------

TEST(GamePaused, ShowsThePausePanelHidesTheHudAndClearsTheLevelSelectionFlag) {
  LevelWorld w;
  w.step();
  // Set after the first step because start-up clears the flag itself; set earlier, it would be
  // false whatever the pause did.
  progress::Mainpanel = true;
  w.hud->Game_Paused();
  EXPECT_TRUE(w.pausePanel->activeSelf());
  EXPECT_FALSE(w.hudItem->activeSelf());
  EXPECT_FALSE(progress::Mainpanel);
  EXPECT_TRUE(w.animator->isInState("Pause_Animation"));
}

TEST(PauseInput, PausesWhileTheHudIsUpResumesWhileThePausePanelIsUpAndIsIgnoredOtherwise) {
  LevelWorld w;
  auto input = std::make_shared<engine::input::Input>();
  w.engine.provide(input);
  w.engine.addSystem(*input);
  w.step();
  // One press is a frame with the button down and a frame with it up. Without the release, the
  // next call would look like the same button still held, not like a new press.
  const auto pressPause = [&] {
    input->setButton("Pause", true);
    w.step();
    input->setButton("Pause", false);
    w.step();
  };
  pressPause();
  EXPECT_TRUE(w.pausePanel->activeSelf());
  EXPECT_FALSE(w.hudItem->activeSelf());
  // The freeze comes 1.5 s after the pause, so after 2 s game time stands still and the next press
  // must work without it.
  w.run(2.0f);
  ASSERT_FLOAT_EQ(w.timeScale(), 0.0f) << "frozen: the key must still be read";
  pressPause();
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  EXPECT_TRUE(w.hudItem->activeSelf());
  EXPECT_TRUE(w.animator->isInState("Resume_Animation"));
  // The resumed pause panel takes a second to go and only a couple of frames have passed, so it is
  // still up together with the HUD. The HUD has to decide: if the panel did, this press would
  // resume again.
  pressPause();  // the HUD is up again: a second pause
  EXPECT_TRUE(w.animator->isInState("Pause_Animation"));

  // After a loss the fail panel is up and the HUD hidden: the key does nothing.
  LevelWorld lost;
  auto lostInput = std::make_shared<engine::input::Input>();
  lost.engine.provide(lostInput);
  lost.engine.addSystem(*lostInput);
  lost.step();
  lost.hud->Game_Loss();
  // Between the hiding of the HUD at 1 s and the freeze at 2.5 s, so the press is ignored because
  // of the panels and not because time has stopped.
  lost.run(1.5f);
  lostInput->setButton("Pause", true);
  lost.step();
  lostInput->setButton("Pause", false);
  lost.step();
  EXPECT_FALSE(lost.pausePanel->activeSelf());
}

struct ResumeCase {
  const char* what;
  float pausedFor;  // seconds of game time between the pause and "Resume"
};

TEST(Resume, BringsTheHudBackAndKeepsTheGameRunningHowSoeverSoonAfterThePause) {
  const ResumeCase cases[] = {
      {"at once", 0.0f}, {"half a second later", 0.5f}, {"just before the freeze", 1.4f}, {"after the freeze", 1.5f}};
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelWorld w;
    w.step();
    w.hud->Game_Paused();
    // For the first case this is no step at all, so the pause and "Resume" fall in the same frame.
    w.step(framesIn(c.pausedFor));
    w.hud->PanelButtons("Resume");
    // Checked before any step: the button itself sets time running. The three earlier cases still
    // have a freeze pending, which "Resume" must cancel; after a pause of 0.5 s it would fall due
    // 1 s later.
    EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
    EXPECT_TRUE(w.hudItem->activeSelf());
    EXPECT_TRUE(w.animator->isInState("Resume_Animation"));
    w.step(framesIn(1.0f) - 1);
    EXPECT_TRUE(w.pausePanel->activeSelf()) << "the pause panel goes a second after Resume";
    w.step();
    EXPECT_FALSE(w.pausePanel->activeSelf());
    // Past the moment when the cancelled freeze would have come in each case.
    w.run(5.0f);
    EXPECT_FLOAT_EQ(w.timeScale(), 1.0f) << "frozen with the HUD back";
    EXPECT_TRUE(w.hudItem->activeSelf());
  }
}

// Counted from the first pause: its freeze is due at 1.5 s, "Resume" comes at 0.5 s and the second
// pause at 1.3 s, whose own freeze is then due at 2.8 s.
TEST(Resume, PausingAgainBeforeThePanelWentKeepsTheNewPausePanelAndFreezesOnItsOwnTime) {
  LevelWorld w;
  w.step();
  w.hud->Game_Paused();
  w.step(framesIn(0.5f));
  w.hud->PanelButtons("Resume");      // its panel hiding falls due 1 s later ...
  w.step(framesIn(0.8f));
  w.hud->Game_Paused();               // ... while the game is paused again
  // This reaches 1.5 s, where the old panel hiding and the old freeze would both strike. Either
  // one surviving would spoil the second pause.
  w.step(framesIn(0.2f));
  EXPECT_TRUE(w.pausePanel->activeSelf());
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f) << "the first pause's freeze came after its Resume";
  // From 1.5 s to one frame before 2.8 s, so the step after it must bring the freeze of the second
  // pause.
  w.step(framesIn(1.3f) - 1);
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  w.step();
  EXPECT_FLOAT_EQ(w.timeScale(), 0.0f);
  EXPECT_TRUE(w.pausePanel->activeSelf());
  EXPECT_FALSE(w.hudItem->activeSelf());

  // The hiding cancelled by the second pause must be armed anew by this "Resume", or the panel
  // would stay up over the running game.
  w.hud->PanelButtons("Resume");
  w.run(5.0f);
  EXPECT_FALSE(w.pausePanel->activeSelf());
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
}

// --- The buttons that leave the level ----------------------------------------------------------

struct LoadCase {
  const char* what;
  std::function<void(UIManager&)> press;
  // The build index of the scene that must be active after the press: 1 is the game scene itself,
  // 0 the one that "Home" and "Next" lead to.
  int scene;
  bool async;
};

TEST(PanelButtons, EachButtonThatLeavesLoadsItsSceneAtOnceOrAsynchronouslyWithTheGameRunning) {
  const LoadCase cases[] = {
      {"Home", [](UIManager& h) { h.PanelButtons("Home"); }, 0, false},
      {"Restart", [](UIManager& h) { h.PanelButtons("Restart"); }, 1, true},
      {"Next", [](UIManager& h) { h.PanelButtons("Next"); }, 0, true},
      {"the rewarded skip", [](UIManager& h) { h.PlayerSkipRewards(); }, 0, false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelSetUp setUp;
    // Five slices make an asynchronous load last five frames, so it cannot be mistaken for a
    // direct one, which changes the scene after one.
    setUp.loadSlices = 5;
    LevelWorld w(setUp);
    w.step();
    // Each button is pressed from a frozen game, since that is where a time scale left at zero
    // would be carried into the next scene.
    w.hud->Game_Paused();
    w.run(2.0f);
    ASSERT_FLOAT_EQ(w.timeScale(), 0.0f);

    c.press(*w.hud);
    EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
    const int frames = w.framesUntilSceneChange();
    EXPECT_EQ(frames, c.async ? 5 : 1) << (c.async ? "one slice of the load a frame" : "loaded at the end of the frame");
    EXPECT_EQ(w.engine.activeScene()->buildIndex(), c.scene);
    EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  }
}

TEST(PanelButtons, RestartKeepsTheLevelAndNextStoresTheFollowingOne) {
  struct Case {
    const char* button;
    int level;
    int storedAfter;
    bool levelSelection;
  };
  // Level 50 is the last mission, and "Next" moves on from it to 51, the survival arena, without
  // stopping or wrapping round.
  const Case cases[] = {{"Restart", 7, 7, false}, {"Next", 7, 8, true}, {"Next", 50, 51, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " on level " + std::to_string(c.level));
    LevelSetUp setUp;
    setUp.storedLevel = c.level;
    LevelWorld w(setUp);
    w.step();
    w.hud->PanelButtons(c.button);
    EXPECT_EQ(w.storedInt("Level"), c.storedAfter);
    EXPECT_EQ(progress::Mainpanel, c.levelSelection);
  }
}

TEST(PanelButtons, AFreezeFallingDueWhileTheNextSceneLoadsDoesNotFreezeIt) {
  LevelSetUp setUp;
  // At one slice a frame, the load has to outlast the 3 s run below, so that the freeze would fall
  // due while the old scene is still active.
  setUp.loadSlices = 40;
  LevelWorld w(setUp);
  w.step();
  w.hud->Game_Loss();
  w.step(framesIn(1.2f));  // the HUD went at 1.1 s; its freeze falls due at 2.6 s
  engine::Scene* game = w.engine.activeScene();
  w.hud->PanelButtons("Restart");
  w.run(3.0f);
  // If the load had finished already, the next check would prove nothing. The pointer serves for
  // comparison only, because the old scene may be gone after the change.
  ASSERT_EQ(w.engine.activeScene(), game) << "the load should still be under way";
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
  w.framesUntilSceneChange();
  EXPECT_NE(w.engine.activeScene(), game);
  EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
}

struct NameCase {
  const char* name;
  bool skipAfter;
};

TEST(PanelButtons, SkipAndHealthSetTheSkipFlagAndOtherNamesDoNothing) {
  const NameCase cases[] = {{"Skip", true}, {"Health", false}, {"skip", false}, {"Resume ", false}, {"", false}};
  LevelWorld w;
  w.step();
  // The cases share one world and their order matters. "Skip" raises the flag first, so that
  // "Health" can be seen to clear it, and the names after that must leave it cleared. Names match
  // exactly: another case or a trailing space is a different name.
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    const bool pausedBefore = w.pausePanel->activeSelf();
    w.hud->PanelButtons(c.name);
    EXPECT_EQ(UIManager::skip, c.skipAfter);
    EXPECT_EQ(w.pausePanel->activeSelf(), pausedBefore);
    EXPECT_EQ(w.engine.activeScene()->buildIndex(), 1);
  }
}

// --- Start-up, ads and analytics ---------------------------------------------------------------

TEST(UIManagerStart, HidesThePanelsAndClearsTheLevelSelectionFlag) {
  LevelWorld w;
  // The panels and the flag are put in the wrong state before the first step, because start-up
  // runs in that step and has to correct them.
  w.pausePanel->setActive(true);
  w.completePanel->setActive(true);
  w.failPanel->setActive(true);
  progress::Mainpanel = true;
  w.step();
  EXPECT_FALSE(w.pausePanel->activeSelf());
  EXPECT_FALSE(w.completePanel->activeSelf());
  EXPECT_FALSE(w.failPanel->activeSelf());
  EXPECT_FALSE(progress::Mainpanel);
  EXPECT_EQ(UIManager::instance.get(), w.hud);
}

struct MomentCase {
  const char* what;
  std::function<void(UIManager&)> act;
  int videos;         // default video placements shown
  // A moment asks for one kind of ad or none: the pause and the win show a video, the loss an
  // interstitial, and leaving the level neither.
  int interstitials;  // interstitials shown
  const char* event;  // the analytics level event, or nullptr
};

TEST(LevelMoments, AskForTheirAdAndReportTheirLevelEvent) {
  const MomentCase cases[] = {
      {"pause", [](UIManager& h) { h.Game_Paused(); }, 1, 0, nullptr},
      {"win", [](UIManager& h) { h.Game_Complete(); }, 1, 0, "level_complete"},
      {"loss", [](UIManager& h) { h.Game_Loss(); }, 0, 1, "level_fail"},
      {"Home", [](UIManager& h) { h.PanelButtons("Home"); }, 0, 0, "level_quit"},
      {"the rewarded skip", [](UIManager& h) { h.PlayerSkipRewards(); }, 0, 0, "level_skip"},
  };
  for (const MomentCase& c : cases) {
    SCOPED_TRACE(c.what);
    LevelSetUp setUp;
    setUp.storedLevel = 9;
    setUp.services = true;
    LevelWorld w(setUp);
    // Ads need time to load, and a request made too early would find nothing to show.
    w.run(2.0f);  // the video placements and an interstitial are ready
    EXPECT_EQ(w.analytics("level_start", 9), 1);
    c.act(*w.hud);
    EXPECT_EQ(w.adRequests("video-show"), c.videos);
    EXPECT_EQ(w.adRequests("interstitial-show"), c.interstitials);
    if (c.event) {
      // The level number is part of the match, so an event sent with another level than 9 would
      // not count.
      EXPECT_EQ(w.analytics(c.event, 9), 1);
    }
  }
}

}  // namespace
}  // namespace game::level
