#include "game/level/rewarded_video_button.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "game/ads/ads_manager.hpp"
#include "game/level/ui_manager.hpp"

namespace game::level {

namespace log = engine::log;

namespace {
// The rewarded outcome is one set of flags on the orchestrator: only one button may wait for it.
engine::Ref<RewardedVideoButton> waitingButton;
}  // namespace

TALON_DEFINE_COMPONENT(RewardedVideoButton) {
  b.field("Reward", &RewardedVideoButton::Reward);
  b.field("Notice", &RewardedVideoButton::Notice);
  b.op("Watch", &RewardedVideoButton::Watch);
}

void RewardedVideoButton::tell(const char* text) {
  if (engine::ui::Text* notice = Notice.get()) notice->text = text;
}

bool RewardedVideoButton::waiting() const { return waitingButton.get() == this && engine().scheduler().routineCount(this) > 0; }

void RewardedVideoButton::Watch() {
  stopRoutines("AwaitOutcome");
  if (RewardedVideoButton* other = waitingButton.get(); other && other != this) other->stopRoutines("AwaitOutcome");
  waitingButton = nullptr;
  tell("");
  ads::AdsManager* ads = ads::AdsManager::Instance(engine());
  if (!ads || !ads->IsOvaroAdsRewardedVideoReady()) {
    log::info("no rewarded video can be shown; " + Reward + " is not granted");
    tell(kNoVideoNotice);
    return;
  }
  // Outcomes of earlier videos are not this press's.
  ads->IsOvaroRewardedVideoWatched();
  ads->IsOvaroRewardedVideoSkipped();
  ads->IsOvaroRewardedVideoFailed();
  ads->ShowOvaroRewardedVideoAds();
  waitingButton = this;
  startRoutine("AwaitOutcome", AwaitOutcome());
}

engine::Routine RewardedVideoButton::AwaitOutcome() {
  // Frame waits run while game time is frozen, as it is once the fail panel has been up 2.5 s.
  while (true) {
    co_await engine::NextFrame();
    ads::AdsManager* ads = ads::AdsManager::Instance(engine());
    if (!ads) break;
    if (ads->IsOvaroRewardedVideoWatched()) {
      waitingButton = nullptr;
      grant();
      co_return;
    }
    if (ads->IsOvaroRewardedVideoSkipped() || ads->IsOvaroRewardedVideoFailed()) break;
  }
  waitingButton = nullptr;
  log::info("the rewarded video was not watched to the end; " + Reward + " is not granted");
  tell(kVideoNotWatchedNotice);
}

void RewardedVideoButton::grant() {
  UIManager* hud = UIManager::instance.get();
  if (!hud) {
    log::warning("RewardedVideoButton: there is no UIManager to grant " + Reward);
    return;
  }
  hud->call(Reward);
}

}  // namespace game::level
