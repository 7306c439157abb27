// The continue and skip buttons of the fail panel: a rewarded video first, the reward only for a
// video watched to the end, and a notice for the player whenever a press grants nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/level/rewarded_video_button.hpp"
#include "level_world.hpp"

namespace game::level {
namespace {

using testing::LevelSetUp;
using testing::LevelWorld;

// A level already lost, with the fail panel's continue button wired to its notice text. The
// constructor's order matters: the button gets its reward name and notice first, two seconds then
// pass, and only after that is the gun emptied and the count taken. Each test so begins at the
// moment the player could press.
struct ContinueWorld : LevelWorld {
  explicit ContinueWorld(bool online = true) : LevelWorld(withServices(online)) {
    engine::GameObject& notice = child(*failPanel, "VideoNotice");
    noticeText = &notice.addComponent<engine::ui::Text>();
    button = &child(*failPanel, "ContinueButton").addComponent<RewardedVideoButton>();
    button->Reward = "PlayerRewards";
    button->Notice = noticeText;
    run(2.0f);  // the rewarded placement is ready
    gun->roundsLeft = 0;
    manager->BulletsCounter();  // lost: out of rounds
  }
  // Static because the base class is built from its result, before this object's own members
  // exist.
  static LevelSetUp withServices(bool online) {
    LevelSetUp setUp;
    setUp.services = true;
    setUp.online = online;
    return setUp;
  }
  // The constructor leaves the gun at 0 rounds and the level lost, so 100 rounds together with a
  // closed fail panel can only come from the granted continue.
  bool continued() const { return gun->roundsLeft == 100 && !failPanel->activeSelf(); }

  engine::ui::Text* noticeText = nullptr;
  RewardedVideoButton* button = nullptr;
};

struct OutcomeCase {
  const char* what;
  services::ShowResult outcome;
  bool granted;
  const char* notice;
};

TEST(RewardedVideoButton, GrantsTheContinueOnlyForAVideoWatchedToTheEnd) {
  const OutcomeCase cases[] = {
      {"watched", services::ShowResult::Finished, true, ""},
      {"skipped", services::ShowResult::Skipped, false, kVideoNotWatchedNotice},
      {"failed", services::ShowResult::Failed, false, kVideoNotWatchedNotice},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ContinueWorld w;
    // The outcome is fixed before the press but takes effect only when `closeTop` ends the video,
    // so the checks in between look at a video still playing.
    w.services.video->setOutcome(c.outcome);
    w.button->Watch();
    EXPECT_EQ(w.adRequests("rewarded-video-show"), 1);
    EXPECT_FALSE(w.continued()) << "granted before the video ended";
    w.run(3.0f);  // the fail panel's freeze falls due while the video plays
    EXPECT_FALSE(w.continued()) << "granted before the video ended";
    w.services.screen->closeTop();
    // Closing the screen only ends the video; these frames let the button pick up the outcome and
    // act on it.
    w.step(3);
    EXPECT_EQ(w.continued(), c.granted);
    EXPECT_EQ(w.noticeText->text, c.notice);
    // Whatever the outcome, the button has to stop waiting.
    EXPECT_FALSE(w.button->waiting());
    if (c.granted) {
      // The freeze fell due during the 3 s above, so the grant must set the clock running again as
      // well as refill the gun.
      EXPECT_FLOAT_EQ(w.timeScale(), 1.0f);
    }
  }
}

struct NoVideoCase {
  const char* what;
  // Takes one thing away from a world already lost, just before the press.
  std::function<void(ContinueWorld&)> prepare;
};

TEST(RewardedVideoButton, WithoutAVideoToShowGrantsNothingAndSaysSo) {
  const NoVideoCase cases[] = {
      {"offline", [](ContinueWorld& w) {
         w.services.reachability->set(services::NetworkReachability::NotReachable);
       }},
      {"no video ready", [](ContinueWorld& w) { w.services.video->setReady(false); }},
      {"no ad orchestrator", [](ContinueWorld& w) { w.engine.destroyImmediate(w.ads->gameObject()); }},
  };
  for (const NoVideoCase& c : cases) {
    SCOPED_TRACE(c.what);
    ContinueWorld w;
    c.prepare(w);
    w.button->Watch();
    w.step(3);
    EXPECT_EQ(w.adRequests("rewarded-video-show"), 0);
    EXPECT_FALSE(w.continued());
    EXPECT_EQ(w.noticeText->text, kNoVideoNotice);

    // The player tries again once a video can be shown.
    if (std::string(c.what) == "no ad orchestrator") continue;
    // Both conditions are restored whichever of them the case broke. No outcome is set, so the
    // grant below rests on the simulated video counting as watched by default.
    w.services.reachability->set(services::NetworkReachability::ReachableViaLocalAreaNetwork);
    w.services.video->setReady(true);
    w.button->Watch();
    // The old notice goes with the press itself, before any frame runs and before the video ends.
    EXPECT_EQ(w.noticeText->text, "");
    w.services.screen->closeTop();
    w.step(3);
    EXPECT_TRUE(w.continued());
  }
}

TEST(RewardedVideoButton, AnOutcomeLeftFromAnEarlierVideoGrantsNothing) {
  ContinueWorld w;
  // A video watched to the end earlier, whose outcome nobody took.
  w.ads->ShowOvaroRewardedVideoAds();
  w.services.screen->closeTop();
  w.step(3);
  w.run(2.0f);
  // From here a finished outcome can only be the earlier one, so a grant would show that the
  // button took a stale result for its own.
  w.services.video->setOutcome(services::ShowResult::Skipped);
  w.button->Watch();
  w.services.screen->closeTop();
  w.step(3);
  EXPECT_FALSE(w.continued());
}

TEST(RewardedVideoButton, TheSkipButtonLeavesForTheMenuAfterAWatchedVideo) {
  ContinueWorld w;
  auto& skip = w.child(*w.failPanel, "SkipButton").addComponent<RewardedVideoButton>();
  skip.Reward = "PlayerSkipRewards";
  skip.Watch();
  w.services.screen->closeTop();
  // A result below the limit of 10 means the scene did change; the checks after it then read the
  // menu scene and the stored progress.
  const int frames = w.framesUntilSceneChange(10);
  EXPECT_LT(frames, 10);
  EXPECT_EQ(w.engine.activeScene()->buildIndex(), 0);
  EXPECT_EQ(w.storedInt("Unlock"), 1);
  EXPECT_EQ(w.analytics("level_skip", 1), 1);
}

}  // namespace
}  // namespace game::level
