/*
 * Loads and shows three kinds of full-screen ad, a banner and an MRec through the mediation
 * service, and writes the state of each full-screen kind to its status text. start() wires the
 * buttons and initialises the SDK; when the SDK reports back, each full-screen kind gets its
 * callbacks and its first load. SDK events arrive at thin per-kind methods that pass their
 * AdFormat to shared handlers such as loaded() and loadFailed(). Those use unitOf(), statusOf()
 * and retryAttemptOf() to reach the data of that kind, so the three kinds follow the same rules
 * without sharing state.
 */
#include "game/ads/home_screen.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "services/services_config.hpp"

namespace game::ads {

namespace {

using services::AdFormat;

// Start of every log line of a kind.
const char* prefixOf(AdFormat kind) {
  // There is no default label, so a compiler that checks enum switches can point out a kind added
  // later. The return after the switch serves values outside the listed ones.
  switch (kind) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded ad";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial ad";
  }
  return "Interstitial";
}

// The operation that loads a kind, scheduled by name for its retries.
const char* loadOperationOf(AdFormat kind) {
  // These strings must match the operation names registered in the component definition below;
  // loadFailed() hands them to invoke().
  switch (kind) {
    case AdFormat::Interstitial: return "LoadInterstitial";
    case AdFormat::Rewarded: return "LoadRewardedAd";
    case AdFormat::RewardedInterstitial: return "LoadRewardedInterstitialAd";
  }
  return "LoadInterstitial";
}

// The label of a toggle button: its own Text, or its first descendant's.
engine::ui::Text& labelOf(const engine::Ref<engine::ui::Button>& button) {
  auto* label = button->gameObject().getComponentInChildren<engine::ui::Text>(true);
  // A toggle button without a Text is a scene error: it ends the toggle with an exception that
  // names the button.
  if (!label) throw engine::NullReference("button \"" + button->gameObject().name() + "\" has no label Text");
  return *label;
}

}  // namespace

TALON_DEFINE_COMPONENT(HomeScreen) {
  b.field("showInterstitialButton", &HomeScreen::showInterstitialButton);
  b.field("showRewardedButton", &HomeScreen::showRewardedButton);
  b.field("showRewardedInterstitialButton", &HomeScreen::showRewardedInterstitialButton);
  b.field("showBannerButton", &HomeScreen::showBannerButton);
  b.field("showMRecButton", &HomeScreen::showMRecButton);
  b.field("mediationDebuggerButton", &HomeScreen::mediationDebuggerButton);
  b.field("interstitialStatusText", &HomeScreen::interstitialStatusText);
  b.field("rewardedStatusText", &HomeScreen::rewardedStatusText);
  b.field("rewardedInterstitialStatusText", &HomeScreen::rewardedInterstitialStatusText);
  b.field("isBannerShowing", &HomeScreen::isBannerShowing);
  b.field("isMRecShowing", &HomeScreen::isMRecShowing);
  b.field("interstitialRetryAttempt", &HomeScreen::interstitialRetryAttempt);
  b.field("rewardedRetryAttempt", &HomeScreen::rewardedRetryAttempt);
  b.field("rewardedInterstitialRetryAttempt", &HomeScreen::rewardedInterstitialRetryAttempt);
  // The three load operations are also the retry targets named by loadOperationOf(), so renaming
  // one means changing it there too.
  b.op("LoadInterstitial", &HomeScreen::LoadInterstitial);
  b.op("LoadRewardedAd", &HomeScreen::LoadRewardedAd);
  b.op("LoadRewardedInterstitialAd", &HomeScreen::LoadRewardedInterstitialAd);
  b.op("ShowInterstitial", &HomeScreen::ShowInterstitial);
  b.op("ToggleBannerVisibility", &HomeScreen::ToggleBannerVisibility);
  b.op("ShowRewardedAd", &HomeScreen::ShowRewardedAd);
  b.op("ShowRewardedInterstitialAd", &HomeScreen::ShowRewardedInterstitialAd);
  b.op("ToggleMRecVisibility", &HomeScreen::ToggleMRecVisibility);
}

// Looked up at each call and null when no such service exists; load(), show() and the toggles test
// for that.
services::MediationClient* HomeScreen::mediation() const { return engine().service<services::MediationClient>(); }

// --- Start-up --------------------------------------------------------------------------------

void HomeScreen::awake() {
  // The SDK key and the interstitial and banner units are the same configuration entries that
  // AdsManager reads. The rewarded, rewarded interstitial and MRec units come from console entries
  // of their own.
  if (const auto* ids = engine().service<services::AdIdentifiers>()) {
    MaxSdkKey = ids->sdkKey;
    InterstitialAdUnitId = ids->interstitialAdUnitId;
    RewardedAdUnitId = ids->consoleRewardedAdUnitId;
    RewardedInterstitialAdUnitId = ids->consoleRewardedInterstitialAdUnitId;
    BannerAdUnitId = ids->bannerAdUnitId;
    MRecAdUnitId = ids->consoleMRecAdUnitId;
  } else {
    engine::log::warning("HomeScreen: no ad identifiers are configured");
  }
}

void HomeScreen::start() {
  // The buttons keep these listeners and may outlive the screen, so each listener checks the
  // reference before using it.
  const engine::Ref<HomeScreen> self(this);
  // Used without a test, like showBannerButton below: both must be assigned in the scene.
  showInterstitialButton->onClick.addListener([self] {
    if (HomeScreen* screen = self.get()) screen->ShowInterstitial();
  });
  showBannerButton->onClick.addListener([self] {
    if (HomeScreen* screen = self.get()) screen->ToggleBannerVisibility();
  });

  services::MediationClient* client = mediation();
  // The buttons are wired before this exit, so they respond even without mediation: the
  // interstitial button reports "Ad not ready", and the banner button still changes its label.
  if (!client) {
    engine::log::warning("HomeScreen: there is no mediation service");
    return;
  }
  // Added before initialize(), so that the completion cannot come too early to be heard.
  // Everything that needs a running SDK waits in OnSdkInitializedEvent().
  client->addSdkInitializedHandler(*this, [this](const services::SdkConfiguration&) { OnSdkInitializedEvent(); });
  client->setSdkKey(MaxSdkKey);
  client->initialize();
}

// The client makes this call, so the Initialize methods below can use mediation() without a null
// test.
void HomeScreen::OnSdkInitializedEvent() {
  engine::log::info("MAX SDK Initialized");
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeRewardedInterstitialAds();
  InitializeBannerAds();
  InitializeMRecAds();
}

void HomeScreen::InitializeInterstitialAds() {
  services::FullScreenAdCallbacks c;
  c.loaded = [this](const std::string& unit) { OnInterstitialLoadedEvent(unit); };
  c.loadFailed = [this](const std::string& unit, int code) { OnInterstitialFailedEvent(unit, code); };
  c.displayFailed = [this](const std::string& unit, int code) { InterstitialFailedToDisplayEvent(unit, code); };
  c.hidden = [this](const std::string& unit) { OnInterstitialDismissedEvent(unit); };
  // The callbacks go in before the first load, otherwise the result of that load could be lost and
  // neither the status text nor the retry would follow. The two rewarded kinds keep the same
  // order.
  mediation()->addCallbacks(AdFormat::Interstitial, *this, std::move(c));
  LoadInterstitial();
}

// Beyond the four events an interstitial handles, the rewarded kinds listen for displayed, clicked
// and received reward. These three are only logged and change no state.
void HomeScreen::InitializeRewardedAds() {
  services::FullScreenAdCallbacks c;
  c.loaded = [this](const std::string& unit) { OnRewardedAdLoadedEvent(unit); };
  c.loadFailed = [this](const std::string& unit, int code) { OnRewardedAdFailedEvent(unit, code); };
  c.displayFailed = [this](const std::string& unit, int code) { OnRewardedAdFailedToDisplayEvent(unit, code); };
  c.displayed = [this](const std::string& unit) { OnRewardedAdDisplayedEvent(unit); };
  c.clicked = [this](const std::string& unit) { OnRewardedAdClickedEvent(unit); };
  c.hidden = [this](const std::string& unit) { OnRewardedAdDismissedEvent(unit); };
  c.receivedReward = [this](const std::string& unit, const services::Reward& r) { OnRewardedAdReceivedRewardEvent(unit, r); };
  mediation()->addCallbacks(AdFormat::Rewarded, *this, std::move(c));
  LoadRewardedAd();
}

void HomeScreen::InitializeRewardedInterstitialAds() {
  services::FullScreenAdCallbacks c;
  c.loaded = [this](const std::string& unit) { OnRewardedInterstitialAdLoadedEvent(unit); };
  c.loadFailed = [this](const std::string& unit, int code) { OnRewardedInterstitialAdFailedEvent(unit, code); };
  c.displayFailed = [this](const std::string& unit, int code) {
    OnRewardedInterstitialAdFailedToDisplayEvent(unit, code);
  };
  c.displayed = [this](const std::string& unit) { OnRewardedInterstitialAdDisplayedEvent(unit); };
  c.clicked = [this](const std::string& unit) { OnRewardedInterstitialAdClickedEvent(unit); };
  c.hidden = [this](const std::string& unit) { OnRewardedInterstitialAdDismissedEvent(unit); };
  c.receivedReward = [this](const std::string& unit, const services::Reward& r) {
    OnRewardedInterstitialAdReceivedRewardEvent(unit, r);
  };
  mediation()->addCallbacks(AdFormat::RewardedInterstitial, *this, std::move(c));
  LoadRewardedInterstitialAd();
}

void HomeScreen::InitializeBannerAds() {
  mediation()->createBanner(BannerAdUnitId, services::AdViewPosition::TopCenter);
  // Opaque black (alpha 1) behind the banner.
  mediation()->setBannerBackgroundColor(BannerAdUnitId, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
}

// Sits at the bottom centre while the banner takes the top centre, so both can be switched on
// together.
void HomeScreen::InitializeMRecAds() { mediation()->createMRec(MRecAdUnitId, services::AdViewPosition::BottomCenter); }

// --- One full-screen kind --------------------------------------------------------------------

const std::string& HomeScreen::unitOf(Kind kind) const {
  // Loading, the readiness test and showing all take the unit from here, so they cannot end up
  // asking about different units for one kind.
  switch (kind) {
    case AdFormat::Interstitial: return InterstitialAdUnitId;
    case AdFormat::Rewarded: return RewardedAdUnitId;
    case AdFormat::RewardedInterstitial: return RewardedInterstitialAdUnitId;
  }
  return InterstitialAdUnitId;
}

// All three texts must be assigned in the scene: the first load of each kind, right after the SDK
// is initialised, already writes to its text.
engine::ui::Text& HomeScreen::statusOf(Kind kind) const {
  switch (kind) {
    case AdFormat::Interstitial: return *interstitialStatusText;
    case AdFormat::Rewarded: return *rewardedStatusText;
    case AdFormat::RewardedInterstitial: return *rewardedInterstitialStatusText;
  }
  return *interstitialStatusText;
}

// Returned by reference so that loadFailed() can count up and loaded() can reset in place. With a
// counter per kind, a rewarded ad that keeps failing does not lengthen the wait of the
// interstitial.
int& HomeScreen::retryAttemptOf(Kind kind) {
  switch (kind) {
    case AdFormat::Interstitial: return interstitialRetryAttempt;
    case AdFormat::Rewarded: return rewardedRetryAttempt;
    case AdFormat::RewardedInterstitial: return rewardedInterstitialRetryAttempt;
  }
  return interstitialRetryAttempt;
}

void HomeScreen::load(Kind kind) {
  // Written before the request: should the client report back from within load(), its "Loaded" or
  // failure text then stays instead of being overwritten by this one.
  statusOf(kind).text = "Loading...";
  if (services::MediationClient* client = mediation()) client->load(kind, unitOf(kind));
}

void HomeScreen::show(Kind kind) {
  services::MediationClient* client = mediation();
  if (client && client->isReady(kind, unitOf(kind))) {
    // Also written first. If the display fails during show(), displayFailed() ends in load(), and
    // its "Loading..." has to be the text that remains.
    statusOf(kind).text = "Showing";
    client->show(kind, unitOf(kind));
  } else {
    // Replaces whatever the text said, a retry notice included. A retry already scheduled is not
    // touched and still runs.
    statusOf(kind).text = "Ad not ready";
  }
}

void HomeScreen::loaded(Kind kind) {
  statusOf(kind).text = "Loaded";
  engine::log::info(std::string(prefixOf(kind)) + " loaded");
  // The next failure of this kind starts over at a 2 s wait.
  retryAttemptOf(kind) = 0;
}

void HomeScreen::loadFailed(Kind kind, int errorCode) {
  // Raised before use, so the first failure counts as 1.
  const int attempt = ++retryAttemptOf(kind);
  // Doubles per failure in a row and stops growing at the sixth: the third failure gives 2^3 = 8
  // s, the sixth 2^6 = 64 s, and the tenth still 64 s because min(6, 10) is 6.
  const double retryDelay = std::pow(2.0, std::min(6, attempt));
  // The cast to an integer is for the display: to_string() of the double 8.0 would print
  // "8.000000", while this gives "Retrying in 8s...". No precision is lost, as the delay is a
  // whole power of two.
  statusOf(kind).text = "Load failed: " + std::to_string(errorCode) + "\nRetrying in " +
                        std::to_string(static_cast<long long>(retryDelay)) + "s...";
  engine::log::info(std::string(prefixOf(kind)) + " failed to load with error code: " + std::to_string(errorCode));
  // The retry goes through the named operation, so it passes through load() again and the text
  // returns to "Loading...".
  invoke(loadOperationOf(kind), static_cast<float>(retryDelay));
}

void HomeScreen::displayFailed(Kind kind, int errorCode) {
  engine::log::info(std::string(prefixOf(kind)) + " failed to display with error code: " + std::to_string(errorCode));
  // The error code is found only in the log, because load() sets the status text to "Loading..."
  // at once. The failure count is left as it was: the ad did load, it just could not be displayed.
  load(kind);
}

void HomeScreen::dismissed(Kind kind) {
  engine::log::info(std::string(prefixOf(kind)) + " dismissed");
  // Closing an ad requests its successor immediately. For the rewarded kinds this does not depend
  // on whether a reward was received.
  load(kind);
}

// Appended directly to the prefix, so the text passed in has to begin with a space, as in "
// clicked".
void HomeScreen::note(Kind kind, const char* what) { engine::log::info(std::string(prefixOf(kind)) + what); }

// --- Loads, shows and toggles ----------------------------------------------------------------

void HomeScreen::LoadInterstitial() { load(AdFormat::Interstitial); }
// The load and show methods take no argument so that they can be registered as operations, which
// buttons and invoke() start by name.
void HomeScreen::LoadRewardedAd() { load(AdFormat::Rewarded); }
void HomeScreen::LoadRewardedInterstitialAd() { load(AdFormat::RewardedInterstitial); }
void HomeScreen::ShowInterstitial() { show(AdFormat::Interstitial); }
void HomeScreen::ShowRewardedAd() { show(AdFormat::Rewarded); }
void HomeScreen::ShowRewardedInterstitialAd() { show(AdFormat::RewardedInterstitial); }

void HomeScreen::ToggleBannerVisibility() {
  services::MediationClient* client = mediation();
  // The decision rests on this flag, not on the client, so showing or hiding the banner elsewhere
  // would put the button out of step with the screen.
  if (isBannerShowing) {
    if (client) client->hideBanner(BannerAdUnitId);
    // The label names what the next press will do, not the present state: with the banner now
    // hidden it offers "Show Banner".
    labelOf(showBannerButton).text = "Show Banner";
  } else {
    if (client) client->showBanner(BannerAdUnitId);
    labelOf(showBannerButton).text = "Hide Banner";
  }
  // Flips even when there is no client, which keeps the flag and the label in agreement.
  isBannerShowing = !isBannerShowing;
}

void HomeScreen::ToggleMRecVisibility() {
  services::MediationClient* client = mediation();
  // Works like the banner toggle, with its own flag, unit and button, so the two ads switch
  // independently.
  if (isMRecShowing) {
    if (client) client->hideMRec(MRecAdUnitId);
    labelOf(showMRecButton).text = "Show MREC";
  } else {
    if (client) client->showMRec(MRecAdUnitId);
    labelOf(showMRecButton).text = "Hide MREC";
  }
  isMRecShowing = !isMRecShowing;
}

// --- Callbacks -------------------------------------------------------------------------------

void HomeScreen::OnInterstitialLoadedEvent(const std::string&) { loaded(AdFormat::Interstitial); }
// The unit passed in is ignored here and in the other callbacks: each method is registered for a
// single ad kind, so the method itself already tells which one is meant.
void HomeScreen::OnInterstitialFailedEvent(const std::string&, int errorCode) {
  loadFailed(AdFormat::Interstitial, errorCode);
}
void HomeScreen::InterstitialFailedToDisplayEvent(const std::string&, int errorCode) {
  displayFailed(AdFormat::Interstitial, errorCode);
}
void HomeScreen::OnInterstitialDismissedEvent(const std::string&) { dismissed(AdFormat::Interstitial); }

void HomeScreen::OnRewardedAdLoadedEvent(const std::string&) { loaded(AdFormat::Rewarded); }
void HomeScreen::OnRewardedAdFailedEvent(const std::string&, int errorCode) { loadFailed(AdFormat::Rewarded, errorCode); }
void HomeScreen::OnRewardedAdFailedToDisplayEvent(const std::string&, int errorCode) {
  displayFailed(AdFormat::Rewarded, errorCode);
}
void HomeScreen::OnRewardedAdDisplayedEvent(const std::string&) { note(AdFormat::Rewarded, " displayed"); }
void HomeScreen::OnRewardedAdClickedEvent(const std::string&) { note(AdFormat::Rewarded, " clicked"); }
void HomeScreen::OnRewardedAdDismissedEvent(const std::string&) { dismissed(AdFormat::Rewarded); }
// The reward's contents are not read; receiving one leaves a log line and grants nothing here.
void HomeScreen::OnRewardedAdReceivedRewardEvent(const std::string&, const services::Reward&) {
  note(AdFormat::Rewarded, " received reward");
}

void HomeScreen::OnRewardedInterstitialAdLoadedEvent(const std::string&) { loaded(AdFormat::RewardedInterstitial); }
void HomeScreen::OnRewardedInterstitialAdFailedEvent(const std::string&, int errorCode) {
  loadFailed(AdFormat::RewardedInterstitial, errorCode);
}
// Ends in a fresh load of the rewarded interstitial, without the delay that a failed load brings.
void HomeScreen::OnRewardedInterstitialAdFailedToDisplayEvent(const std::string&, int errorCode) {
  displayFailed(AdFormat::RewardedInterstitial, errorCode);
}
void HomeScreen::OnRewardedInterstitialAdDisplayedEvent(const std::string&) {
  note(AdFormat::RewardedInterstitial, " displayed");
}
void HomeScreen::OnRewardedInterstitialAdClickedEvent(const std::string&) {
  note(AdFormat::RewardedInterstitial, " clicked");
}
void HomeScreen::OnRewardedInterstitialAdDismissedEvent(const std::string&) { dismissed(AdFormat::RewardedInterstitial); }
// As with the rewarded ad, only the log records it. The status text stays as it is, and the next
// load waits for the dismissal.
void HomeScreen::OnRewardedInterstitialAdReceivedRewardEvent(const std::string&, const services::Reward&) {
  note(AdFormat::RewardedInterstitial, " received reward");
}

}  // namespace game::ads
