#pragma once
// A local ad-mediation network with the behaviour of the real one, for running the game where
// the real SDK does not exist. It records every request; it answers loads after a delay of
// unscaled time with "loaded" or "load failed" and an error code, as configured (fill rate,
// codes; partial fill rates drawn from a seeded generator, so a run repeats); it shows a
// full-screen ad card until the player closes it or it times out, then reports "hidden"; a
// display failure can be configured. Every callback is delivered from the frame loop
// (beforeUpdate), on the main thread.
//
// Like a real network it fails every load of an ad unit it does not know (the configured
// interstitial and banner units and `knownAdUnits` are known), and every load while the device
// is offline. Only one full-screen ad is on show at a time.
//
// Requests recorded: "sdk-key", "initialize", "<kind>-load", "<kind>-show" (kind: interstitial,
// rewarded, rewarded-interstitial), "banner-create", "banner-background", "banner-show",
// "banner-hide", "mrec-create", "mrec-show", "mrec-hide". Readiness queries are not recorded.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "services/ad_screen.hpp"
#include "services/call_record.hpp"
#include "services/callback_queue.hpp"
#include "services/mediation_client.hpp"
#include "services/reachability.hpp"
#include "services/services_config.hpp"

namespace services {

class SimulatedMediation final : public MediationClient, public engine::EngineSystem {
 public:
  /// `engine` gives the clock, `screen` shows the ads, `network` says whether loads reach the
  /// network (nullptr: always online); all must outlive this. `identifiers` name the known units.
  SimulatedMediation(engine::Engine& engine, const MediationBehaviour& behaviour, const AdIdentifiers& identifiers,
                     AdScreen& screen, const Reachability* network);

  // MediationClient.
  void addSdkInitializedHandler(const engine::Trackable& owner,
                                std::function<void(const SdkConfiguration&)> handler) override;
  void setSdkKey(const std::string& key) override;
  void initialize() override;
  void addCallbacks(AdFormat format, const engine::Trackable& owner, FullScreenAdCallbacks callbacks) override;
  void load(AdFormat format, const std::string& adUnitId) override;
  bool isReady(AdFormat format, const std::string& adUnitId) const override;
  void show(AdFormat format, const std::string& adUnitId) override;
  void createBanner(const std::string& adUnitId, AdViewPosition position) override;
  void setBannerBackgroundColor(const std::string& adUnitId, engine::Color color) override;
  void showBanner(const std::string& adUnitId) override;
  void hideBanner(const std::string& adUnitId) override;
  void createMRec(const std::string& adUnitId, AdViewPosition position) override;
  void showMRec(const std::string& adUnitId) override;
  void hideMRec(const std::string& adUnitId) override;

  // How later requests are answered.
  /// Later loads of `format` fill (known units, online).
  void setFill(AdFormat format);
  /// Later loads of `format` fail with `errorCode`.
  void setLoadFailure(AdFormat format, int errorCode);
  /// Later shows of `format` fail to display with `errorCode` (nullopt: they display).
  void setDisplayFailure(AdFormat format, std::optional<int> errorCode);
  MediationBehaviour& behaviour() { return behaviour_; }

  // What happened.
  const CallRecord& record() const { return record_; }
  bool initialized() const { return initialized_; }
  /// True while a full-screen ad of this network is on show.
  bool showingFullScreen() const { return showing_.has_value(); }
  bool bannerVisible(const std::string& adUnitId) const;
  bool mrecVisible(const std::string& adUnitId) const;
  /// Callbacks waiting for delivery.
  size_t pendingCallbacks() const { return queue_.pending(); }

  /// Delivers the callbacks that are due.
  void beforeUpdate() override;

 private:
  struct InitHandler {
    engine::RefBase owner;
    std::function<void(const SdkConfiguration&)> handler;
    bool notified = false;
  };
  struct Listener {
    engine::RefBase owner;
    FullScreenAdCallbacks callbacks;
  };
  struct AdView {
    std::string adUnitId;
    AdViewPosition position = AdViewPosition::TopCenter;
    engine::Color background{0.0f};
    bool visible = false;
  };
  struct Showing {
    AdFormat format;
    std::string adUnitId;
  };

  void note(std::string what, std::string subject);
  void notifyInitialized();
  bool known(const std::string& adUnitId) const;
  bool drawFill(AdFormat format);
  /// Calls `deliver` with the callbacks of every live listener of `format`, in registration order.
  void broadcast(AdFormat format, const std::function<void(const FullScreenAdCallbacks&)>& deliver);
  void postDisplayFailed(AdFormat format, const std::string& adUnitId, int errorCode);
  void adClosed(AdFormat format, const std::string& adUnitId);
  AdView& view(std::vector<AdView>& views, const std::string& adUnitId);
  const AdView* findView(const std::vector<AdView>& views, const std::string& adUnitId) const;
  void refreshView(const char* objectName, const char* kind, engine::Vec2 size, const std::vector<AdView>& views);

  engine::Engine& engine_;
  MediationBehaviour behaviour_;
  std::set<std::string> knownUnits_;
  AdScreen& screen_;
  const Reachability* network_;
  CallbackQueue queue_;
  CallRecord record_;
  engine::Random random_;

  bool initialized_ = false;
  bool initPending_ = false;
  std::vector<InitHandler> initHandlers_;
  std::vector<Listener> listeners_[kAdFormatCount];
  std::set<std::pair<AdFormat, std::string>> loaded_;
  std::optional<Showing> showing_;
  std::vector<AdView> banners_;
  std::vector<AdView> mrecs_;
};

}  // namespace services
