/*
 * Sets up the local simulated services at startup and supplies the scenario commands that steer
 * and check them. Setup reads the configuration, warns about its identifiers and registers the
 * services with the engine. The command handlers later fetch those services from the engine by
 * type, so commands that need one fail if setup has not run. Some handlers change how a simulated
 * service answers; the expect- handlers compare recorded or current state with the wanted value
 * through the scenario context.
 */
#include "app/services_setup.hpp"

#include <optional>

#include "app/scenario_tokens.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "services/simulated_services.hpp"

namespace app {

namespace fs = std::filesystem;

// A file named in the options replaces the default path entirely; it is not looked up under
// content.
fs::path servicesConfigFile(const Options& options, const fs::path& content) {
  return options.services.empty() ? content / "config" / "services.json" : options.services;
}

// Returns false only when the configuration fails to load, with error handed to the loader to
// fill. In that case no services have been provided.
bool setUpServices(GameApp& app, const fs::path& content, std::string& error) {
  namespace log = engine::log;
  const fs::path file = servicesConfigFile(app.options(), content);
  services::ServicesConfig config;
  std::error_code ec;
  // Only a missing default file is tolerated, leaving config at its defaults. A file the user
  // named always goes to the loader, so a mistyped path is not passed over with this warning. The
  // error_code overload keeps exists from throwing on a file system error.
  if (app.options().services.empty() && !fs::exists(file, ec)) {
    log::warning("services: no configuration at " + file.string() + "; the ad services have no identifiers");
  } else if (!services::loadServicesConfig(file, config, error)) {
    return false;
  }
  for (const std::string& warning : services::identifierWarnings(config.identifiers))
    log::warning("services: " + file.string() + ": " + warning);
  // A scripted run swaps in the scenario's starting configuration. This has to come before the
  // services are provided, since they are built from config.
  if (!app.options().script.empty()) config = config.scenarioStart();

  services::provideSimulatedServices(app.engine(), config, app.dataDir() / "analytics.jsonl");
  // The SDK key goes through maskSecret so that the log does not receive the raw value.
  log::info("services: local services from " + file.string() + " (network " + services::reachabilityName(config.network) +
            ", SDK key " + services::maskSecret(config.identifiers.sdkKey) + ")");
  return true;
}

namespace {

using Token = ScenarioToken;
using Tokens = std::vector<Token>;
using scenario::asInt;
using scenario::boolArg;

// A quoted number is refused too, because asInt accepts only bare words.
int codeOf(const Token& t) {
  const auto code = asInt(t);
  if (!code) throw ScenarioFailure("an error code is a whole number, got \"" + t.text + "\"");
  return *code;
}

// Turns an absent service into a scenario failure, so handlers can use the returned reference
// without a null check.
template <class S>
S& require(engine::Engine& engine) {
  S* service = engine.service<S>();
  if (!service) throw ScenarioFailure("the local services are not running");
  return *service;
}

// Words are compared with the names adFormatName gives, so parsing follows that function's
// spelling. A new format must be added to this list, and to the message, before scripts can use
// it.
services::AdFormat formatOf(const Token& t) {
  for (services::AdFormat f :
       {services::AdFormat::Interstitial, services::AdFormat::Rewarded, services::AdFormat::RewardedInterstitial})
    if (t.text == services::adFormatName(f)) return f;
  throw ScenarioFailure("unknown ad kind \"" + t.text + "\" (interstitial, rewarded, rewarded-interstitial)");
}

// What expect-ad-count can count, and which service records it.
constexpr const char* kMediationRequests[] = {
    "interstitial-load", "interstitial-show", "rewarded-load", "rewarded-show", "rewarded-interstitial-load",
    "rewarded-interstitial-show", "banner-create", "banner-background", "banner-show", "banner-hide",
    "mrec-create", "mrec-show", "mrec-hide", "initialize", "sdk-key"};
constexpr const char* kVideoRequests[] = {"video-init", "video-show", "rewarded-video-show"};

// The name must be in one of the two lists before anything is counted. Otherwise a misspelled
// request could be counted as 0 and "expect-ad-count WHAT 0" would pass for the wrong reason. The
// list that matches also decides which service's record is read.
int requestCount(engine::Engine& engine, const std::string& what) {
  for (const char* name : kMediationRequests)
    if (what == name) return require<services::SimulatedMediation>(engine).record().count(what);
  for (const char* name : kVideoRequests)
    if (what == name) return require<services::SimulatedVideoAds>(engine).record().count(what);
  // The message is built from the same lists, so it stays in step with what is accepted. The
  // second loop can always put a comma first because the first list is not empty.
  std::string known;
  for (const char* name : kMediationRequests) known += std::string(known.empty() ? "" : ", ") + name;
  for (const char* name : kVideoRequests) known += std::string(", ") + name;
  throw ScenarioFailure("unknown ad request \"" + what + "\" (" + known + ")");
}

// t[0] is the command word, so arguments start at t[1]. The handlers index without checking and
// rely on the fewest-arguments value in the command table.
void online(const Tokens& t, ScenarioContext& context) {
  require<services::SimulatedReachability>(context.app.engine())
      .set(boolArg(t[1]) ? services::NetworkReachability::ReachableViaLocalAreaNetwork
                         : services::NetworkReachability::NotReachable);
}

constexpr const char* kAdsUsage =
    "usage: ads KIND fill | ads KIND fail CODE | ads KIND display-fail CODE | ads KIND display-ok";

// The table allows two or three arguments, so t holds 3 or 4 tokens, and each form checks its
// exact size. "ads rewarded fail 204" has 4 and reaches t[3]; "ads rewarded fail" has 3 and ends
// in the usage message. The code is parsed before the setter is called, so a bad one leaves the
// simulation unchanged.
void ads(const Tokens& t, ScenarioContext& context) {
  auto& mediation = require<services::SimulatedMediation>(context.app.engine());
  const services::AdFormat format = formatOf(t[1]);
  const std::string& answer = t[2].text;
  if (answer == "fill" && t.size() == 3) {
    mediation.setFill(format);
  } else if (answer == "fail" && t.size() == 4) {
    mediation.setLoadFailure(format, codeOf(t[3]));
  } else if (answer == "display-fail" && t.size() == 4) {
    mediation.setDisplayFailure(format, codeOf(t[3]));
  } else if (answer == "display-ok" && t.size() == 3) {
    // An empty optional takes the place of an error code here, which is how display-ok undoes an
    // earlier display-fail.
    mediation.setDisplayFailure(format, std::nullopt);
  } else {
    throw ScenarioFailure(kAdsUsage);
  }
}

constexpr const char* kVideoUsage = "usage: video ready true|false | video outcome Finished|Skipped|Failed";

void video(const Tokens& t, ScenarioContext& context) {
  auto& video = require<services::SimulatedVideoAds>(context.app.engine());
  if (t[1].text == "ready") {
    video.setReady(boolArg(t[2]));
  } else if (t[1].text == "outcome") {
    services::ShowResult outcome;
    // outcome has no initial value and is used only after parseShowResult has reported success.
    if (!services::parseShowResult(t[2].text, outcome))
      throw ScenarioFailure("unknown video outcome \"" + t[2].text + "\" (Finished, Skipped, Failed)");
    video.setOutcome(outcome);
  } else {
    throw ScenarioFailure(kVideoUsage);
  }
}

// Closing with no ad on screen counts as a failure, so a script can't silently run on when an
// expected ad never appeared.
void adClose(const Tokens&, ScenarioContext& context) {
  if (!require<services::AdScreen>(context.app.engine()).closeTop())
    throw ScenarioFailure("there is no ad on screen to close");
}

void expectAdCount(const Tokens& t, ScenarioContext& context) {
  const auto want = asInt(t[2]);
  // A negative or non-numeric count is an error in the script, so it throws instead of going
  // through check as a failed expectation.
  if (!want || *want < 0) throw ScenarioFailure("expect-ad-count needs a count >= 0");
  const int got = requestCount(context.app.engine(), t[1].text);
  context.check(got == *want, std::to_string(*want) + " " + t[1].text, std::to_string(got));
}

void expectAnalytics(const Tokens& t, ScenarioContext& context) {
  // The count is always the last token, while the level is optional and sits before it.
  // "expect-analytics NAME 3 1" has 4 tokens: level 3, count 1. "expect-analytics NAME 1" has 3,
  // so t[2] is the count and level stays empty.
  const auto want = asInt(t.back());
  if (!want || *want < 0) throw ScenarioFailure("expect-analytics needs a count >= 0");
  std::optional<int> level;
  if (t.size() == 4) {
    level = asInt(t[2]);
    if (!level) throw ScenarioFailure("a level is a whole number, got \"" + t[2].text + "\"");
  }
  const int got = require<services::LocalAnalytics>(context.app.engine()).count(t[1].text, level);
  const std::string what = "\"" + t[1].text + "\" event" + (level ? " of level " + std::to_string(*level) : "");
  context.check(got == *want, std::to_string(*want) + " " + what, std::to_string(got));
}

void expectAudioPaused(const Tokens& t, ScenarioContext& context) {
  const bool want = boolArg(t[1]);
  // Asking must not start the audio: no audio system yet means nothing ever paused it.
  const auto* audio = context.app.engine().service<engine::audio::AudioSystem>();
  const bool got = audio && audio->paused();
  context.check(got == want, std::string("audio paused ") + (want ? "true" : "false"), got ? "true" : "false");
}

// Without an audio system the clip counts as not playing, so expecting false passes and expecting
// true fails the check.
void expectSound(const Tokens& t, ScenarioContext& context) {
  const bool want = boolArg(t[2]);
  const auto* audio = context.app.engine().service<engine::audio::AudioSystem>();
  const bool got = audio && audio->isPlayingClip(t[1].text);
  context.check(got == want, "\"" + t[1].text + "\" " + (want ? "playing" : "not playing"),
                got ? "playing" : "not playing");
}

}  // namespace

// The argument counts leave out the command word, so a handler sees one token more than the number
// given. Lowering a minimum here would let a handler read past the end of its tokens; raising the
// maximum of expect-analytics would break its test for exactly 4 tokens.
ScenarioCommands servicesScenarioCommands() {
  return {
      // name, arguments (fewest, most), message for a wrong count, handler
      {"online", 1, 1, "usage: online true|false", online},
      {"ads", 2, 3, kAdsUsage, ads},
      {"video", 2, 2, kVideoUsage, video},
      {"ad-close", 0, 0, "usage: ad-close", adClose},
      {"expect-ad-count", 2, 2, "usage: expect-ad-count WHAT N", expectAdCount},
      {"expect-analytics", 2, 3, "usage: expect-analytics NAME [LEVEL] N", expectAnalytics},
      {"expect-audio-paused", 1, 1, "usage: expect-audio-paused true|false", expectAudioPaused},
      {"expect-sound", 2, 2, "usage: expect-sound \"CLIP\" true|false", expectSound},
  };
}

}  // namespace app
