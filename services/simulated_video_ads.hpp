#pragma once
// A local video-ad service with the behaviour of the real one. Once initialised (which needs
// the network) its placements become ready after a delay of unscaled time, if it fills; a show
// puts a full-screen video card on screen until the player closes it or it times out, and the
// placement is ready again after the same delay. A named show ends in its result callback
// with the configured outcome: Finished or Skipped when the card goes, Failed at once (no
// card) when the outcome is Failed or the placement is not ready. Callbacks come from the frame
// loop (beforeUpdate), on the main thread.
//
// Requests recorded: "video-init", "video-show" (default placement), "rewarded-video-show"
// (a named placement). Readiness queries are not recorded.

#include <map>
#include <string>

#include "engine/core/engine.hpp"
#include "services/ad_screen.hpp"
#include "services/call_record.hpp"
#include "services/callback_queue.hpp"
#include "services/reachability.hpp"
#include "services/services_config.hpp"
#include "services/video_ad_client.hpp"

namespace services {

class SimulatedVideoAds final : public VideoAdClient, public engine::EngineSystem {
 public:
  /// `engine` gives the clock, `screen` shows the videos, `network` says whether the service can
  /// be reached (nullptr: always); all must outlive this.
  SimulatedVideoAds(engine::Engine& engine, const VideoBehaviour& behaviour, AdScreen& screen,
                    const Reachability* network);

  // VideoAdClient.
  void initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad) override;
  bool isReady() const override;
  bool isReady(const std::string& placementId) const override;
  void show() override;
  void show(const std::string& placementId, ShowOptions options) override;

  // How it behaves from now on.
  /// true: every placement is ready now (once initialised: at once; before: after the delay
  /// that follows initialisation); false: none is ready until this is set again.
  void setReady(bool ready);
  /// How later named shows end.
  void setOutcome(ShowResult outcome) { behaviour_.outcome = outcome; }
  VideoBehaviour& behaviour() { return behaviour_; }

  // What happened.
  const CallRecord& record() const { return record_; }
  bool initialized() const { return initialized_; }
  bool showing() const { return showing_; }

  /// Delivers the callbacks that are due.
  void beforeUpdate() override;

 private:
  bool knownPlacement(const std::string& placementId) const;
  void note(std::string what, std::string subject);
  void reloadAfterShow(const std::string& placementId);

  engine::Engine& engine_;
  VideoBehaviour behaviour_;
  AdScreen& screen_;
  const Reachability* network_;
  CallbackQueue queue_;
  CallRecord record_;
  bool initialized_ = false;
  bool showing_ = false;
  std::map<std::string, int64_t> readyAtNs_;  // unscaled, by placement
};

}  // namespace services
