#pragma once
// The ad-mediation service as the game sees it: one SDK key, an initialisation that ends in a
// callback, full-screen ads (interstitial, rewarded, rewarded interstitial) that are loaded in
// advance and shown when ready, and two ad views (banner, medium rectangle) that are created
// once and shown or hidden.
//
// Callbacks are process-wide: every handler registered for a kind hears every event of that
// kind, whoever asked for the load. They are always delivered on the main thread from the frame
// loop, never inside the call that caused them. A handler is tied to an owner (a component):
// once the owner is destroyed its handlers are dropped, never called.

#include <functional>
#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

namespace services {

/// The full-screen ad kinds.
enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial };
inline constexpr int kAdFormatCount = 3;

/// "interstitial", "rewarded", "rewarded-interstitial" (configuration and scenario names).
const char* adFormatName(AdFormat format);

/// Where an ad view sits on the screen.
enum class AdViewPosition { TopCenter, BottomCenter };

/// What the service reports about itself once initialised. The game ignores it.
struct SdkConfiguration {
  bool testMode = false;
};

/// A reward granted by a rewarded ad: a label and an amount.
struct Reward {
  std::string label;
  int amount = 0;
};

/// Mediation error codes the service reports (load failures and display failures).
namespace mediation_error {
inline constexpr int kNoFill = 204;
inline constexpr int kUnspecified = -1;
inline constexpr int kFullscreenAdAlreadyShowing = -23;
inline constexpr int kFullscreenAdNotReady = -24;
inline constexpr int kNoNetwork = -1009;
inline constexpr int kInvalidAdUnitId = -5603;
}  // namespace mediation_error

using AdUnitHandler = std::function<void(const std::string& adUnitId)>;
using AdErrorHandler = std::function<void(const std::string& adUnitId, int errorCode)>;
using AdRewardHandler = std::function<void(const std::string& adUnitId, const Reward& reward)>;

/// The callbacks of one full-screen kind; any of them may be left empty. `receivedReward` fires
/// for the rewarded kinds only, before `hidden`.
struct FullScreenAdCallbacks {
  AdUnitHandler loaded;
  AdErrorHandler loadFailed;
  AdErrorHandler displayFailed;
  AdUnitHandler displayed;
  AdUnitHandler clicked;
  AdUnitHandler hidden;
  AdRewardHandler receivedReward;
};

class MediationClient {
 public:
  virtual ~MediationClient() = default;

  // Start-up.
  /// Adds `handler` for the end of initialisation; it is called once, when initialisation
  /// completes (at once in the next delivery if the service is initialised already and
  /// initialise() is called again).
  virtual void addSdkInitializedHandler(const engine::Trackable& owner,
                                        std::function<void(const SdkConfiguration&)> handler) = 0;
  /// The key that identifies the app to the service. Never logged in full.
  virtual void setSdkKey(const std::string& key) = 0;
  /// Starts the service without an ad unit list; ends in the SDK-initialised callbacks.
  virtual void initialize() = 0;

  // Full-screen ads.
  /// Adds the callbacks of `format` for `owner`.
  virtual void addCallbacks(AdFormat format, const engine::Trackable& owner, FullScreenAdCallbacks callbacks) = 0;
  /// Loads an ad of `format` for `adUnitId` in the background; ends in loaded or load-failed.
  virtual void load(AdFormat format, const std::string& adUnitId) = 0;
  /// True when a loaded ad of `format` for `adUnitId` can be shown now.
  virtual bool isReady(AdFormat format, const std::string& adUnitId) const = 0;
  /// Shows the loaded ad full screen; ends in hidden (the player closed it) or display-failed.
  virtual void show(AdFormat format, const std::string& adUnitId) = 0;

  // Ad views.
  virtual void createBanner(const std::string& adUnitId, AdViewPosition position) = 0;
  /// Background colour behind the banner, RGBA in [0, 1].
  virtual void setBannerBackgroundColor(const std::string& adUnitId, engine::Color color) = 0;
  virtual void showBanner(const std::string& adUnitId) = 0;
  virtual void hideBanner(const std::string& adUnitId) = 0;
  virtual void createMRec(const std::string& adUnitId, AdViewPosition position) = 0;
  virtual void showMRec(const std::string& adUnitId) = 0;
  virtual void hideMRec(const std::string& adUnitId) = 0;
};

}  // namespace services
