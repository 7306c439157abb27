// The local mediation network: answers arrive from the frame loop after their delay, never
// inside the request; unknown units and loads while offline fail as a real network's do; the
// SDK key never reaches the log in full.

#include "services/simulated_mediation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace services {
namespace {

constexpr float kStep = 0.25f;
const std::string kInterstitialUnit = "0a1b2c3d4e5f6071";

struct Network {
  explicit Network(MediationBehaviour behaviour = {}) {
    ids.interstitialAdUnitId = kInterstitialUnit;
    ids.bannerAdUnitId = "8192a3b4c5d6e7f8";
    mediation = std::make_unique<SimulatedMediation>(engine, behaviour, ids, screen, &reachability);
    engine.addSystem(screen);
    engine.addSystem(*mediation);
    FullScreenAdCallbacks c;
    c.loaded = [this](const std::string& unit) { heard.push_back("loaded " + unit); };
    c.loadFailed = [this](const std::string& unit, int code) {
      heard.push_back("failed " + unit + " " + std::to_string(code));
    };
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) mediation->addCallbacks(format, owner, c);
  }

  engine::Engine engine;
  AdIdentifiers ids;
  SimulatedReachability reachability;
  AdScreen screen{engine};
  std::unique_ptr<SimulatedMediation> mediation;
  engine::Trackable owner;
  std::vector<std::string> heard;
};

TEST(SimulatedMediation, AnswersALoadFromTheFrameLoopOnceItsDelayIsOverNeverInsideTheRequest) {
  MediationBehaviour behaviour;
  behaviour.loadSeconds = 1.0f;
  Network n(behaviour);
  n.mediation->load(AdFormat::Interstitial, kInterstitialUnit);
  EXPECT_TRUE(n.heard.empty());
  for (int frame = 0; frame < 3; ++frame) n.engine.step(kStep);
  EXPECT_TRUE(n.heard.empty()) << "answered early";
  EXPECT_FALSE(n.mediation->isReady(AdFormat::Interstitial, kInterstitialUnit));
  n.engine.step(kStep);
  EXPECT_EQ(n.heard, std::vector<std::string>{"loaded " + kInterstitialUnit});
  EXPECT_TRUE(n.mediation->isReady(AdFormat::Interstitial, kInterstitialUnit));
}

struct LoadCase {
  const char* what;
  AdFormat format;
  std::string unit;
  bool online;
  std::string heard;
};

TEST(SimulatedMediation, FailsLoadsOfUnitsItDoesNotKnowAndEveryLoadWhileOffline) {
  const LoadCase cases[] = {
      {"a known unit, online", AdFormat::Interstitial, kInterstitialUnit, true, "loaded " + kInterstitialUnit},
      {"a placeholder unit", AdFormat::Rewarded, "ENTER_REWARD_AD_UNIT_ID_HERE", true,
       "failed ENTER_REWARD_AD_UNIT_ID_HERE -5603"},
      {"a known unit, offline", AdFormat::Interstitial, kInterstitialUnit, false,
       "failed " + kInterstitialUnit + " -1009"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    Network n;
    if (!c.online) n.reachability.set(NetworkReachability::NotReachable);
    n.mediation->load(c.format, c.unit);
    n.engine.step(1.0f);
    EXPECT_EQ(n.heard, std::vector<std::string>{c.heard});
  }
}

TEST(SimulatedMediation, NeverWritesTheSdkKeyToTheLogInFull) {
  const std::string key = "Zq7-" + std::string(78, 'x') + "_9Kp";
  engine::log::Capture capture;
  Network n;
  n.mediation->setSdkKey(key);
  n.mediation->initialize();
  n.engine.step(kStep);
  ASSERT_FALSE(capture.lines().empty());
  for (const std::string& line : capture.lines()) {
    EXPECT_EQ(line.find(key), std::string::npos) << line;
    EXPECT_EQ(line.find(key.substr(key.size() - 8)), std::string::npos) << line;
  }
}

// A full-screen ad takes the screen as a phone's does when it suspends the app under it: the game
// beneath stands still (no game time, no physics steps) while the ad's own clock runs on.
TEST(AdScreen, HoldsTheGameClockWhileAFullScreenAdIsOnScreen) {
  Network n;
  engine::Time& time = n.engine.time();
  n.engine.step(kStep);
  const float before = time.time();
  const AdScreen::CardId first = n.screen.open("Interstitial ad", 0.0f, {});
  const AdScreen::CardId second = n.screen.open("Video ad", 1.0f, {});
  n.engine.step(kStep);
  EXPECT_EQ(time.time(), before);
  EXPECT_EQ(time.deltaTime(), 0.0f);
  EXPECT_EQ(time.timeScale(), 1.0f) << "the game's own time scale is left as it was";
  n.engine.step(1.0f);  // the video card times out: the interstitial is still up
  EXPECT_EQ(n.screen.cardCount(), 1u);
  EXPECT_EQ(time.time(), before);
  EXPECT_TRUE(n.screen.close(first));
  EXPECT_FALSE(n.screen.close(second));
  n.engine.step(kStep);
  EXPECT_FLOAT_EQ(time.time(), before + kStep);
  EXPECT_FLOAT_EQ(time.unscaledTime(), 2.0f * kStep + 1.0f + kStep);
}

}  // namespace
}  // namespace services
