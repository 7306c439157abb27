/*
 * Serves ads from two services, looked up afresh at each use. awake() copies the ad identifiers
 * and settles which copy is the instance, and start() depends on both. The mediation side runs on
 * callbacks: once the SDK reports in, the interstitial callbacks are registered and the banner is
 * created, and from then on load failures, display failures and dismissals lead to another load.
 * The video side runs on requests and leaves the outcome of a rewarded video in flags, which the
 * game polls.
 */
#include "game/ads/ads_manager.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "services/mediation_client.hpp"
#include "services/reachability.hpp"
#include "services/services_config.hpp"

namespace game::ads {

namespace {
// The video-ad service's rewarded placement.
constexpr const char* kRewardedPlacement = "rewardedVideo";
}  // namespace

// Reads empty again once its object is destroyed, so Instance() or a later awake() can fill it
// anew.
engine::Ref<AdsManager> AdsManager::_instance;

TALON_DEFINE_COMPONENT(AdsManager) {
  b.op("ShowOvaroAds", &AdsManager::ShowOvaroAds);
  b.op("Showapplovininterstitial", &AdsManager::Showapplovininterstitial);
  b.op("showApplovinbanner", &AdsManager::showApplovinbanner);
  b.op("hideapplovinbanner", &AdsManager::hideapplovinbanner);
  b.op("ShowOvaroRewardedVideoAds", &AdsManager::ShowOvaroRewardedVideoAds);
  // OnInterstitialFailedEvent schedules its retry under this same string, so the two spellings
  // must match.
  b.op("LoadInterstitial", &AdsManager::LoadInterstitial);
}

AdsManager* AdsManager::Instance(engine::Engine& engine) {
  // The search covers a caller that arrives before the orchestrator's own awake().
  if (!_instance) {
    if (AdsManager* found = engine.findObjectOfType<AdsManager>()) {
      _instance = found;
      // Done here because awake() skips it for this object: it will find itself already in
      // _instance.
      engine.dontDestroyOnLoad(found->gameObject());
    }
  }
  return _instance.get();
}

bool AdsManager::online() const {
  const auto* network = engine().service<services::Reachability>();
  // A missing reachability service counts as offline, so start() then starts nothing and video-ad
  // requests are dropped.
  return network && network->online();
}

services::MediationClient* AdsManager::mediation() const { return engine().service<services::MediationClient>(); }

services::VideoAdClient* AdsManager::video() const { return engine().service<services::VideoAdClient>(); }

// --- Creation and start-up -------------------------------------------------------------------

void AdsManager::awake() {
  // Copied before start(), which passes them on. With no configuration OvaroAdID stays empty, and
  // the tests in start() and ShowOvaroAds() then keep the video service from being initialised.
  if (const auto* ids = engine().service<services::AdIdentifiers>()) {
    MaxSdkKey = ids->sdkKey;
    InterstitialAdUnitId = ids->interstitialAdUnitId;
    BannerAdUnitId = ids->bannerAdUnitId;
    OvaroAdID = ids->videoGameId;
  } else {
    engine::log::warning("AdsManager: no ad identifiers are configured");
  }

  // Whichever copy gets here first wins. When Instance() has registered this very object
  // beforehand, neither branch applies and it simply stays.
  if (!_instance) {
    _instance = this;
    engine().dontDestroyOnLoad(gameObject());
  } else if (_instance.get() != this) {
    // A later scene brought its own copy: the first one stays.
    engine().destroy(gameObject());
  }
}

void AdsManager::start() {
  // A copy on its way out (its object goes at the end of this frame) starts nothing.
  if (_instance.get() != this) return;
  // Tested once, at start-up. ShowOvaroAds() can still start the video service later, but no other
  // method here initialises mediation.
  if (!online()) return;
  if (!OvaroAdID.empty()) InitOvaroAds();
  InitializeApplovin();
}

void AdsManager::InitOvaroAds() {
  services::VideoAdClient* client = video();
  // A client whose default placement is ready has evidently been initialised already and is left
  // alone.
  if (online() && client && !client->isReady()) client->initialize(OvaroAdID, false, false);
}

void AdsManager::InitializeApplovin() {
  services::MediationClient* client = mediation();
  if (!client) {
    engine::log::warning("AdsManager: there is no mediation service");
    return;
  }
  // The client drops the handler once this component is destroyed.
  client->addSdkInitializedHandler(*this, [this](const services::SdkConfiguration&) { OnSdkInitializedEvent(); });
  // The handler and the key both have to be in place before initialize(): a completion reported
  // straight away would otherwise find nobody listening.
  client->setSdkKey(MaxSdkKey);
  client->initialize();
}

// Called by the mediation client, which is why the two set-up methods below use mediation()
// without a null test.
void AdsManager::OnSdkInitializedEvent() {
  engine::log::info("MAX SDK Initialized");
  InitializeInterstitialAds();
  InitializeBannerAds();
}

// --- Interstitials ---------------------------------------------------------------------------

void AdsManager::InitializeInterstitialAds() {
  // Of these four events, loaded only resets the failure count. A failed load leads to a delayed
  // load, while a failed display and a dismissal load again at once.
  services::FullScreenAdCallbacks callbacks;
  callbacks.loaded = [this](const std::string& unit) { OnInterstitialLoadedEvent(unit); };
  callbacks.loadFailed = [this](const std::string& unit, int code) { OnInterstitialFailedEvent(unit, code); };
  callbacks.displayFailed = [this](const std::string& unit, int code) { InterstitialFailedToDisplayEvent(unit, code); };
  callbacks.hidden = [this](const std::string& unit) { OnInterstitialDismissedEvent(unit); };
  // Registered ahead of the first load, so that the outcome of that load already reaches the retry
  // logic.
  mediation()->addCallbacks(services::AdFormat::Interstitial, *this, std::move(callbacks));
  LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
  if (services::MediationClient* client = mediation()) client->load(services::AdFormat::Interstitial, InterstitialAdUnitId);
}

void AdsManager::OnInterstitialLoadedEvent(const std::string&) {
  engine::log::info("Interstitial loaded");
  // Ends the run of failures: the next failed load waits 2 s again instead of carrying on from the
  // longer delays.
  interstitialRetryAttempt = 0;
}

void AdsManager::OnInterstitialFailedEvent(const std::string&, int errorCode) {
  ++interstitialRetryAttempt;
  // The count is raised first, so the shortest wait is 2 s, not 1. Failures in a row wait 2, 4, 8,
  // 16, 32 and 64 s; from the seventh on, min() holds the exponent at 6 and the wait at 64 s.
  const double retryDelay = std::pow(2.0, std::min(6, interstitialRetryAttempt));
  engine::log::info("Interstitial failed to load with error code: " + std::to_string(errorCode));
  invoke("LoadInterstitial", static_cast<float>(retryDelay));
}

void AdsManager::InterstitialFailedToDisplayEvent(const std::string&, int errorCode) {
  engine::log::info("Interstitial failed to display with error code: " + std::to_string(errorCode));
  // Loads without delay and leaves the failure count alone; back-off applies to failed loads only.
  LoadInterstitial();
}

void AdsManager::OnInterstitialDismissedEvent(const std::string&) {
  engine::log::info("Interstitial dismissed");
  // The next ad is fetched as soon as this one closes, to give it the time until the next request
  // to load.
  LoadInterstitial();
}

void AdsManager::Showapplovininterstitial() {
  services::MediationClient* client = mediation();
  // A request that finds nothing ready is dropped, not queued: an ad that finishes loading later
  // does not appear by itself.
  if (client && client->isReady(services::AdFormat::Interstitial, InterstitialAdUnitId))
    client->show(services::AdFormat::Interstitial, InterstitialAdUnitId);
}

// --- Banner ----------------------------------------------------------------------------------

void AdsManager::InitializeBannerAds() {
  services::MediationClient* client = mediation();
  // This only sets the banner up; putting it on screen is left to showApplovinbanner(), which
  // relies on the banner of this unit having been created here.
  client->createBanner(BannerAdUnitId, services::AdViewPosition::TopCenter);
  client->setBannerBackgroundColor(BannerAdUnitId, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
}

void AdsManager::showApplovinbanner() {
  if (services::MediationClient* client = mediation()) client->showBanner(BannerAdUnitId);
}

void AdsManager::hideapplovinbanner() {
  if (services::MediationClient* client = mediation()) client->hideBanner(BannerAdUnitId);
}

// --- Video ads -------------------------------------------------------------------------------

void AdsManager::ShowOvaroAds() {
  if (!online()) return;
  services::VideoAdClient* client = video();
  if (!client) return;
  // One call either shows or initialises, never both. After an initialisation, the ad needs a
  // further call once the placement is ready.
  if (client->isReady()) {
    client->show();
  } else if (!OvaroAdID.empty()) {
    // How the service gets started when the device was offline at start-up.
    client->initialize(OvaroAdID, false, false);
  }
}

bool AdsManager::IsOvaroAdsRewardedVideoReady() {
  if (!online()) return false;
  services::VideoAdClient* client = video();
  // Asks for the rewarded placement by name; isReady() without an argument, as used above, is
  // about the default one.
  return client && client->isReady(kRewardedPlacement);
}

void AdsManager::ShowOvaroRewardedVideoAds() {
  if (online()) OvaroRewarded();
}

void AdsManager::OvaroRewarded() {
  services::VideoAdClient* client = video();
  // Leaving here sets none of the three outcome flags, so a caller that waits for one should first
  // ask IsOvaroAdsRewardedVideoReady().
  if (!client || !client->isReady(kRewardedPlacement)) return;
  services::ShowOptions options;
  // The orchestrator lives for the whole game, but a checked reference costs nothing and keeps
  // a late result from reaching a destroyed copy.
  options.resultCallback = [self = engine::Ref<AdsManager>(this)](services::ShowResult result) {
    if (AdsManager* manager = self.get()) manager->OnOvaroRewardedResult(result);
  };
  client->show(kRewardedPlacement, std::move(options));
}

// Each result raises its own flag and leaves the others as they are. A flag stays up until it is
// read: a skipped video followed by a finished one, with no reads between, leaves both Skipped and
// Watched set.
void AdsManager::OnOvaroRewardedResult(services::ShowResult result) {
  const std::string name = services::showResultName(result);
  engine::log::info(name);
  switch (result) {
    case services::ShowResult::Finished:
      engine::log::info("Watched full Video . Result was :: " + name);
      IsOvaroRewardedWatched = true;
      break;
    case services::ShowResult::Skipped:
      engine::log::info("No award given. Result was :: " + name);
      IsOvaroRewardedSkipped = true;
      break;
    case services::ShowResult::Failed:
      engine::log::info("No award given. Result was :: " + name);
      IsOvaroRewardedFailed = true;
      break;
  }
}

// exchange() returns the old value and stores false in one step. After a finished video the first
// call gives true and the second false, so two pollers of the same flag would take the outcome
// from each other.
bool AdsManager::IsOvaroRewardedVideoWatched() { return std::exchange(IsOvaroRewardedWatched, false); }
bool AdsManager::IsOvaroRewardedVideoSkipped() { return std::exchange(IsOvaroRewardedSkipped, false); }
bool AdsManager::IsOvaroRewardedVideoFailed() { return std::exchange(IsOvaroRewardedFailed, false); }

}  // namespace game::ads
