#pragma once
// HomeScreen: the mediation ad console, a diagnostic screen of its own scene. It starts the
// mediation service by itself, keeps one interstitial, one rewarded ad and one rewarded
// interstitial loaded (retrying failed loads with back-off), shows each kind's state in a status
// text, and toggles a banner and a medium rectangle ad (MREC). It does not depend on the game's
// AdsManager; when both run, both hear the shared interstitial unit's callbacks.
//
// Each full-screen kind:
//
//   "Loading..." ──loaded──▶ "Loaded" ──show──▶ "Showing" ──hidden──▶ "Loading..."
//        │                                  └──failed to display──▶ load again (text kept)
//        └──load failed──▶ "Load failed: C\nRetrying in Ns..." ──after N s──▶ "Loading..."
//
// A show while nothing is loaded leaves "Ad not ready" and starts no load.

#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "services/mediation_client.hpp"

namespace game::ads {

class HomeScreen : public engine::Component {
  TALON_COMPONENT(HomeScreen, engine::Component)
 public:
  engine::Ref<engine::ui::Button> showInterstitialButton;
  engine::Ref<engine::ui::Button> showRewardedButton;              // the console leaves it to the scene
  engine::Ref<engine::ui::Button> showRewardedInterstitialButton;  // the console leaves it to the scene
  engine::Ref<engine::ui::Button> showBannerButton;                // its child Text is the label
  engine::Ref<engine::ui::Button> showMRecButton;                  // its child Text is the label
  engine::Ref<engine::ui::Button> mediationDebuggerButton;         // not used
  engine::Ref<engine::ui::Text> interstitialStatusText;
  engine::Ref<engine::ui::Text> rewardedStatusText;
  engine::Ref<engine::ui::Text> rewardedInterstitialStatusText;
  bool isBannerShowing = false;
  bool isMRecShowing = false;
  int interstitialRetryAttempt = 0;  // load failures in a row, per kind
  int rewardedRetryAttempt = 0;
  int rewardedInterstitialRetryAttempt = 0;

  /// Takes the identifiers from the configuration.
  void awake() override;
  /// Wires the interstitial and banner buttons and starts the mediation service.
  void start() override;

  // Loads; public so that retries can be scheduled by name.
  void LoadInterstitial();
  void LoadRewardedAd();
  void LoadRewardedInterstitialAd();

  // Shows and toggles: the first two are wired at start-up, the others only if the scene binds them.
  void ShowInterstitial();
  void ToggleBannerVisibility();
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd();
  void ToggleMRecVisibility();

 private:
  void OnSdkInitializedEvent();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeRewardedInterstitialAds();
  void InitializeBannerAds();
  void InitializeMRecAds();

  void OnInterstitialLoadedEvent(const std::string& adUnitId);
  void OnInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnInterstitialDismissedEvent(const std::string& adUnitId);

  void OnRewardedAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
  void OnRewardedAdClickedEvent(const std::string& adUnitId);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const services::Reward& reward);

  void OnRewardedInterstitialAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedInterstitialAdFailedEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedInterstitialAdDisplayedEvent(const std::string& adUnitId);
  void OnRewardedInterstitialAdClickedEvent(const std::string& adUnitId);
  void OnRewardedInterstitialAdDismissedEvent(const std::string& adUnitId);
  void OnRewardedInterstitialAdReceivedRewardEvent(const std::string& adUnitId, const services::Reward& reward);

  // The three full-screen kinds behave alike; these do the work for one kind.
  using Kind = services::AdFormat;
  const std::string& unitOf(Kind kind) const;
  engine::ui::Text& statusOf(Kind kind) const;
  int& retryAttemptOf(Kind kind);
  void load(Kind kind);
  void show(Kind kind);
  void loaded(Kind kind);
  void loadFailed(Kind kind, int errorCode);
  void displayFailed(Kind kind, int errorCode);
  void dismissed(Kind kind);
  void note(Kind kind, const char* what);

  services::MediationClient* mediation() const;

  // Identifiers, from the configuration.
  std::string MaxSdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string RewardedInterstitialAdUnitId;
  std::string BannerAdUnitId;
  std::string MRecAdUnitId;
};

}  // namespace game::ads
