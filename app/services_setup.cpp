#include "app/services_setup.hpp"

#include <charconv>
#include <optional>

#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "services/simulated_services.hpp"

namespace app {

namespace fs = std::filesystem;

fs::path servicesConfigFile(const Options& options, const fs::path& content) {
  return options.services.empty() ? content / "config" / "services.json" : options.services;
}

bool setUpServices(GameApp& app, const fs::path& content, std::string& error) {
  namespace log = engine::log;
  const fs::path file = servicesConfigFile(app.options(), content);
  services::ServicesConfig config;
  std::error_code ec;
  if (app.options().services.empty() && !fs::exists(file, ec)) {
    log::warning("services: no configuration at " + file.string() + "; the ad services have no identifiers");
  } else if (!services::loadServicesConfig(file, config, error)) {
    return false;
  }
  for (const std::string& warning : services::identifierWarnings(config.identifiers))
    log::warning("services: " + file.string() + ": " + warning);
  if (!app.options().script.empty()) config = config.scenarioStart();

  services::provideSimulatedServices(app.engine(), config, app.dataDir() / "analytics.jsonl");
  log::info("services: local services from " + file.string() + " (network " + services::reachabilityName(config.network) +
            ", SDK key " + services::maskSecret(config.identifiers.sdkKey) + ")");
  return true;
}

namespace {

using Token = ScenarioToken;

std::optional<int> intOf(const Token& t) {
  if (t.quoted) return std::nullopt;
  int v = 0;
  auto [end, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
  if (ec != std::errc() || end != t.text.data() + t.text.size()) return std::nullopt;
  return v;
}

bool boolOf(const Token& t) {
  if (!t.quoted && t.text == "true") return true;
  if (!t.quoted && t.text == "false") return false;
  throw ScenarioFailure("expected true or false, got \"" + t.text + "\"");
}

int codeOf(const Token& t) {
  const auto code = intOf(t);
  if (!code) throw ScenarioFailure("an error code is a whole number, got \"" + t.text + "\"");
  return *code;
}

void arity(const std::vector<Token>& t, size_t min, size_t max, const char* usage) {
  if (t.size() < min || t.size() > max) throw ScenarioFailure(std::string("usage: ") + usage);
}

template <class S>
S& require(engine::Engine& engine) {
  S* service = engine.service<S>();
  if (!service) throw ScenarioFailure("the local services are not running");
  return *service;
}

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

int requestCount(engine::Engine& engine, const std::string& what) {
  for (const char* name : kMediationRequests)
    if (what == name) return require<services::SimulatedMediation>(engine).record().count(what);
  for (const char* name : kVideoRequests)
    if (what == name) return require<services::SimulatedVideoAds>(engine).record().count(what);
  std::string known;
  for (const char* name : kMediationRequests) known += std::string(known.empty() ? "" : ", ") + name;
  for (const char* name : kVideoRequests) known += std::string(", ") + name;
  throw ScenarioFailure("unknown ad request \"" + what + "\" (" + known + ")");
}

bool runCommand(const std::vector<Token>& t, ScenarioContext& context) {
  engine::Engine& engine = context.app.engine();
  const std::string& cmd = t[0].text;
  if (cmd == "online") {
    arity(t, 2, 2, "online true|false");
    require<services::SimulatedReachability>(engine).set(
        boolOf(t[1]) ? services::NetworkReachability::ReachableViaLocalAreaNetwork
                     : services::NetworkReachability::NotReachable);
  } else if (cmd == "ads") {
    arity(t, 3, 4, "ads KIND fill | ads KIND fail CODE | ads KIND display-fail CODE | ads KIND display-ok");
    auto& mediation = require<services::SimulatedMediation>(engine);
    const services::AdFormat format = formatOf(t[1]);
    const std::string& answer = t[2].text;
    if (answer == "fill" && t.size() == 3) {
      mediation.setFill(format);
    } else if (answer == "fail" && t.size() == 4) {
      mediation.setLoadFailure(format, codeOf(t[3]));
    } else if (answer == "display-fail" && t.size() == 4) {
      mediation.setDisplayFailure(format, codeOf(t[3]));
    } else if (answer == "display-ok" && t.size() == 3) {
      mediation.setDisplayFailure(format, std::nullopt);
    } else {
      throw ScenarioFailure("usage: ads KIND fill | ads KIND fail CODE | ads KIND display-fail CODE | ads KIND display-ok");
    }
  } else if (cmd == "video") {
    arity(t, 3, 3, "video ready true|false | video outcome Finished|Skipped|Failed");
    auto& video = require<services::SimulatedVideoAds>(engine);
    if (t[1].text == "ready") {
      video.setReady(boolOf(t[2]));
    } else if (t[1].text == "outcome") {
      services::ShowResult outcome;
      if (!services::parseShowResult(t[2].text, outcome))
        throw ScenarioFailure("unknown video outcome \"" + t[2].text + "\" (Finished, Skipped, Failed)");
      video.setOutcome(outcome);
    } else {
      throw ScenarioFailure("usage: video ready true|false | video outcome Finished|Skipped|Failed");
    }
  } else if (cmd == "ad-close") {
    arity(t, 1, 1, "ad-close");
    if (!require<services::AdScreen>(engine).closeTop()) throw ScenarioFailure("there is no ad on screen to close");
  } else if (cmd == "expect-ad-count") {
    arity(t, 3, 3, "expect-ad-count WHAT N");
    const auto want = intOf(t[2]);
    if (!want || *want < 0) throw ScenarioFailure("expect-ad-count needs a count >= 0");
    const int got = requestCount(engine, t[1].text);
    context.check(got == *want, std::to_string(*want) + " " + t[1].text, std::to_string(got));
  } else if (cmd == "expect-analytics") {
    arity(t, 3, 4, "expect-analytics NAME [LEVEL] N");
    const auto want = intOf(t.back());
    if (!want || *want < 0) throw ScenarioFailure("expect-analytics needs a count >= 0");
    std::optional<int> level;
    if (t.size() == 4) {
      level = intOf(t[2]);
      if (!level) throw ScenarioFailure("a level is a whole number, got \"" + t[2].text + "\"");
    }
    const int got = require<services::LocalAnalytics>(engine).count(t[1].text, level);
    const std::string what = "\"" + t[1].text + "\" event" + (level ? " of level " + std::to_string(*level) : "");
    context.check(got == *want, std::to_string(*want) + " " + what, std::to_string(got));
  } else if (cmd == "expect-audio-paused") {
    arity(t, 2, 2, "expect-audio-paused true|false");
    const bool want = boolOf(t[1]);
    // Asking must not start the audio: no audio system yet means nothing ever paused it.
    const auto* audio = engine.service<engine::audio::AudioSystem>();
    const bool got = audio && audio->paused();
    context.check(got == want, std::string("audio paused ") + (want ? "true" : "false"), got ? "true" : "false");
  } else if (cmd == "expect-sound") {
    arity(t, 3, 3, "expect-sound \"CLIP\" true|false");
    const bool want = boolOf(t[2]);
    const auto* audio = engine.service<engine::audio::AudioSystem>();
    const bool got = audio && audio->isPlayingClip(t[1].text);
    context.check(got == want, "\"" + t[1].text + "\" " + (want ? "playing" : "not playing"),
                  got ? "playing" : "not playing");
  } else {
    return false;
  }
  return true;
}

}  // namespace

ScenarioCommands servicesScenarioCommands() { return runCommand; }

}  // namespace app
