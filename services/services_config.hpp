#pragma once
// Configuration of the outside services: the identifiers the game passes to them, and how the
// local simulated services behave (reachability, fill, failure codes, delays).
//
// The file is JSON (content/config/services.json by default; `talon --services FILE` for
// another). Every key is optional; a key that is not listed here is refused, so a misspelt one
// is caught.
//
//   {
//     "identifiers": {
//       "sdkKey": "…86 letters, digits, - and _…",
//       "interstitialAdUnitId": "16 hex digits", "bannerAdUnitId": "16 hex digits",
//       "videoGameId": "7 digits, or empty to leave the video-ad service off",
//       "consoleRewardedAdUnitId": "…", "consoleRewardedInterstitialAdUnitId": "…",
//       "consoleMRecAdUnitId": "…"   (the console's own units; placeholders until real ones exist)
//     },
//     "network": "local-network" | "carrier" | "none",
//     "mediation": {
//       "seed": 1, "initSeconds": 0, "loadSeconds": 1, "showSeconds": 30,
//       "knownAdUnits": ["…"],
//       "interstitial": { "fillRate": 1, "noFillErrorCode": 204, "displayFailCode": null },
//       "rewarded": { … }, "rewarded-interstitial": { … },
//       "unknownAdUnitErrorCode": -5603, "noNetworkErrorCode": -1009
//     },
//     "video": {
//       "placements": ["video", "rewardedVideo"], "fill": true, "readySeconds": 1,
//       "showSeconds": 30, "outcome": "Finished"
//     }
//   }
//
// Delays are seconds of unscaled time. A show without a timeout stays until the player closes it
// when "showSeconds" is 0.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/mediation_client.hpp"
#include "services/reachability.hpp"
#include "services/video_ad_client.hpp"

namespace services {

/// The identifiers of the app at the ad services; every one comes from the configuration file.
/// The four first are shared by the ad orchestrator and the mediation console; the console's
/// three own units hold placeholders there until real units are configured.
struct AdIdentifiers {
  std::string sdkKey;                // the mediation SDK key (86 characters)
  std::string interstitialAdUnitId;  // 16 lower-case hex digits
  std::string bannerAdUnitId;        // 16 lower-case hex digits
  std::string videoGameId;           // 7 decimal digits; empty: no video-ad service
  std::string consoleRewardedAdUnitId;
  std::string consoleRewardedInterstitialAdUnitId;
  std::string consoleMRecAdUnitId;
};

/// How the simulated network answers the loads and shows of one full-screen kind.
struct FullScreenRule {
  /// Chance in [0, 1] that a load of a known unit fills; 1 always, 0 never.
  float fillRate = 1.0f;
  /// The code of a load that does not fill.
  int noFillErrorCode = mediation_error::kNoFill;
  /// Set: every show of a ready ad fails to display with this code.
  std::optional<int> displayFailCode;
};

struct MediationBehaviour {
  uint64_t seed = 1;           // the draws of partial fill rates
  float initSeconds = 0.0f;    // from initialise to the SDK-initialised callback
  float loadSeconds = 1.0f;    // from a load to its answer
  float showSeconds = 30.0f;   // an ad card closes by itself after this; 0: only the player closes it
  std::vector<std::string> knownAdUnits;  // units the network knows besides the configured two
  std::array<FullScreenRule, kAdFormatCount> rules{};  // by AdFormat
  int unknownAdUnitErrorCode = mediation_error::kInvalidAdUnitId;
  int noNetworkErrorCode = mediation_error::kNoNetwork;

  FullScreenRule& rule(AdFormat format) { return rules[static_cast<size_t>(format)]; }
  const FullScreenRule& rule(AdFormat format) const { return rules[static_cast<size_t>(format)]; }
};

struct VideoBehaviour {
  std::vector<std::string> placements{"video", "rewardedVideo"};  // the default placement first
  bool fill = true;             // placements become ready once initialised
  float readySeconds = 1.0f;    // from initialisation (or the end of a show) to ready
  float showSeconds = 30.0f;    // a video closes by itself after this; 0: only the player closes it
  ShowResult outcome = ShowResult::Finished;  // how named shows end
};

struct ServicesConfig {
  AdIdentifiers identifiers;
  NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
  MediationBehaviour mediation;
  VideoBehaviour video;

  /// This configuration as a scenario run starts it: the same identifiers, units, placements
  /// and seed, but online, every kind filling after the default delays, every show displaying,
  /// videos ready and finished.
  ServicesConfig scenarioStart() const;
};

/// Parses a configuration document; `fileName` names it in messages. On error returns false
/// with `error` naming the file, the field (as a JSON pointer) and what is wrong.
bool parseServicesConfig(const std::string& text, const std::string& fileName, ServicesConfig& out,
                         std::string& error);
/// Reads and parses `file`.
bool loadServicesConfig(const std::filesystem::path& file, ServicesConfig& out, std::string& error);

/// Lines that say which identifiers do not have the shape the services give them (the SDK key
/// 86 of [A-Za-z0-9_-], ad units 16 lower-case hex digits, the game identifier 7 digits or
/// empty). Empty when all do. The SDK key is never quoted.
std::vector<std::string> identifierWarnings(const AdIdentifiers& identifiers);

/// A secret as it may appear in a log: its first four characters and its length
/// ("AbCd… (86 characters)"); "(empty)" for an empty one, and no characters at all for one of
/// 8 characters or fewer.
std::string maskSecret(std::string_view secret);

}  // namespace services
