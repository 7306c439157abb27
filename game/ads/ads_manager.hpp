#pragma once
// AdsManager: the game's one ad orchestrator. It is created with the first scene that holds it
// and kept across every later scene load; menus and the level HUD reach it through Instance()
// and ask it for ads at fixed moments. It drives the mediation service (interstitials, loaded in
// advance and re-loaded after each showing, and one banner) and the video-ad service (a default
// placement and the rewarded placement "rewardedVideo", whose outcome lands in three one-shot
// flags). Start-up and every video-ad request happen only while the device is online.
//
// Mediation, once started online at the first frame:
//
//   initialise ──SDK initialised──▶ register callbacks, create the banner, load
//   load ──loaded──▶ ready (failures in a row = 0) ──shown──▶ on screen ──hidden──▶ load
//     │                                              └──failed to display──▶ load
//     └──load failed──▶ failures in a row + 1, load again after 2^min(6, n) s of game time
//
// Video ads: initialised at start-up, or by the first ShowOvaroAds made online while nothing is
// ready; placements become ready on the service's own schedule.

#include <string>

#include "engine/core/component.hpp"
#include "services/video_ad_client.hpp"

namespace services {
class MediationClient;
class VideoAdClient;
}  // namespace services

namespace game::ads {

class AdsManager : public engine::Component {
  TALON_COMPONENT(AdsManager, engine::Component)
 public:
  /// The single orchestrator. When none has registered yet, the first AdsManager on an active
  /// object of the loaded scenes becomes it (and is kept across scene loads). nullptr when no
  /// loaded scene holds one.
  static AdsManager* Instance(engine::Engine& engine);

  /// Takes the identifiers from the configuration and registers the single instance; a later
  /// copy removes its own object.
  void awake() override;
  /// Starts both services, only when the device is online (and never again later).
  void start() override;

  /// Shows the video-ad service's default placement when it is ready; otherwise (re)initialises
  /// the video-ad service. Nothing while offline.
  void ShowOvaroAds();
  /// Shows a mediation interstitial when one is loaded; otherwise nothing (no load is started).
  void Showapplovininterstitial();
  void showApplovinbanner();
  void hideapplovinbanner();
  /// True when online and the rewarded video is ready (offline the service is not asked).
  bool IsOvaroAdsRewardedVideoReady();
  /// Shows the rewarded video when online and ready; its outcome sets one of the flags below.
  void ShowOvaroRewardedVideoAds();
  /// Each returns whether its outcome happened since it was last asked, and forgets it: an
  /// outcome is seen once.
  bool IsOvaroRewardedVideoWatched();
  bool IsOvaroRewardedVideoSkipped();
  bool IsOvaroRewardedVideoFailed();

  /// Asks the mediation service for an interstitial. Public so that the back-off retry can be
  /// scheduled by name; scenes have no reason to call it.
  void LoadInterstitial();

 private:
  void InitOvaroAds();
  void OvaroRewarded();
  void InitializeApplovin();
  void InitializeInterstitialAds();
  void InitializeBannerAds();
  void OnSdkInitializedEvent();
  void OnInterstitialLoadedEvent(const std::string& adUnitId);
  void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnInterstitialDismissedEvent(const std::string& adUnitId);
  void OnOvaroRewardedResult(services::ShowResult result);

  bool online() const;
  services::MediationClient* mediation() const;
  services::VideoAdClient* video() const;

  int interstitialRetryAttempt = 0;
  std::string MaxSdkKey;
  std::string InterstitialAdUnitId;
  std::string BannerAdUnitId;
  std::string OvaroAdID;
  static engine::Ref<AdsManager> _instance;
  bool IsOvaroRewardedWatched = false;
  bool IsOvaroRewardedSkipped = false;
  bool IsOvaroRewardedFailed = false;
};

}  // namespace game::ads
