// The mediation ad console's status texts: the cycle of one ad from loading to showing and
// back, and what a failed load shows (the code and the wait before the retry).

#include "game/ads/home_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "services/simulated_services.hpp"

namespace game::ads {
namespace {

using services::AdFormat;

constexpr float kHomeStep = 0.25f;

// An engine with the local ad services and the console's scene, buttons and texts built in code.
struct ConsoleWorld {
  ConsoleWorld() {
    config.identifiers.sdkKey = std::string(86, 'k');
    config.identifiers.interstitialAdUnitId = "0a1b2c3d4e5f6071";
    config.identifiers.bannerAdUnitId = "8192a3b4c5d6e7f8";
    config.identifiers.consoleRewardedAdUnitId = "ENTER_REWARD_AD_UNIT_ID_HERE";
    config.identifiers.consoleRewardedInterstitialAdUnitId = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";
    config.identifiers.consoleMRecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";
    // Loads are answered in the frame after they are asked for.
    config.mediation.loadSeconds = 0.0f;
  }

  HomeScreen& start() {
    services = services::provideSimulatedServices(engine, config, ::testing::TempDir() + "console_analytics.jsonl");
    auto& scene = engine.createScene("Console", 2);
    auto& root = scene.createObject("Console");
    auto button = [&](const char* name) -> engine::ui::Button* {
      auto& o = scene.createObject(name, &root.transform());
      scene.createObject("Label", &o.transform()).addComponent<engine::ui::Text>();
      return &o.addComponent<engine::ui::Button>();
    };
    auto text = [&](const char* name) -> engine::ui::Text* {
      return &scene.createObject(name, &root.transform()).addComponent<engine::ui::Text>();
    };
    HomeScreen& console = root.addComponent<HomeScreen>();
    console.showInterstitialButton = interstitialButton = button("ShowInterstitial");
    console.showBannerButton = button("ShowBanner");
    console.interstitialStatusText = text("InterstitialStatus");
    console.rewardedStatusText = text("RewardedStatus");
    console.rewardedInterstitialStatusText = text("RewardedInterstitialStatus");
    engine.step(kHomeStep);
    return console;
  }

  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kHomeStep + 0.5f); ++i) engine.step(kHomeStep);
  }

  static const std::string& status(const HomeScreen& console, AdFormat kind) {
    switch (kind) {
      case AdFormat::Interstitial: return console.interstitialStatusText->text;
      case AdFormat::Rewarded: return console.rewardedStatusText->text;
      case AdFormat::RewardedInterstitial: return console.rewardedInterstitialStatusText->text;
    }
    return console.interstitialStatusText->text;
  }

  int loads() const { return services.mediation->record().count("interstitial-load"); }

  services::ServicesConfig config;
  engine::Engine engine;
  services::SimulatedServices services;
  engine::ui::Button* interstitialButton = nullptr;
};

TEST(HomeScreen, AnInterstitialGoesFromLoadingToLoadedToShowingAndLoadsAgainOnceClosed) {
  ConsoleWorld w;
  w.config.mediation.loadSeconds = 1.0f;
  HomeScreen& console = w.start();
  EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial), "Loading...");
  ASSERT_EQ(w.loads(), 1);

  // Pressed before the load is answered: nothing to show, and no second load.
  w.interstitialButton->click();
  EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial), "Ad not ready");
  EXPECT_EQ(w.loads(), 1);

  w.run(1.0f);
  EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial), "Loaded");
  w.interstitialButton->click();
  EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial), "Showing");
  EXPECT_EQ(w.services.screen->cardCount(), 1u);

  ASSERT_TRUE(w.services.screen->closeTop());
  w.engine.step(kHomeStep);
  EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial), "Loading...");
  EXPECT_EQ(w.loads(), 2);
}

struct FirstFailureCase {
  AdFormat kind;
  const char* status;
};

TEST(HomeScreen, AFailedLoadShowsTheErrorCodeAndRetryingInTwoSeconds) {
  // The interstitial unit is known but does not fill; the rewarded kinds keep their
  // placeholder units, which the network does not know.
  const FirstFailureCase cases[] = {
      {AdFormat::Interstitial, "Load failed: 204\nRetrying in 2s..."},
      {AdFormat::Rewarded, "Load failed: -5603\nRetrying in 2s..."},
      {AdFormat::RewardedInterstitial, "Load failed: -5603\nRetrying in 2s..."},
  };
  ConsoleWorld w;
  w.config.mediation.rule(AdFormat::Interstitial).fillRate = 0.0f;
  HomeScreen& console = w.start();
  w.engine.step(kHomeStep);
  for (const FirstFailureCase& c : cases) {
    SCOPED_TRACE(services::adFormatName(c.kind));
    EXPECT_EQ(ConsoleWorld::status(console, c.kind), c.status);
  }
}

TEST(HomeScreen, TheWaitShownDoublesWithEachFailureUpTo64SecondsAndASuccessBringsItBackTo2) {
  const int waits[] = {2, 4, 8, 16, 32, 64, 64};
  ConsoleWorld w;
  w.config.mediation.rule(AdFormat::Interstitial).fillRate = 0.0f;
  HomeScreen& console = w.start();
  for (int attempt = 0; attempt < 7; ++attempt) {
    SCOPED_TRACE("failure " + std::to_string(attempt + 1));
    w.engine.step(kHomeStep);  // the answer to the load
    EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial),
              "Load failed: 204\nRetrying in " + std::to_string(waits[attempt]) + "s...");
    // The network's answer is settled when a load is asked for: let the last retry fill.
    if (attempt == 6) w.services.mediation->setFill(AdFormat::Interstitial);
    w.run(static_cast<float>(waits[attempt]));  // the retry, on time
    EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial), "Loading...");
  }

  w.engine.step(kHomeStep);
  EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial), "Loaded");
  w.services.mediation->setLoadFailure(AdFormat::Interstitial, 204);
  w.interstitialButton->click();
  ASSERT_TRUE(w.services.screen->closeTop());
  w.run(2 * kHomeStep);  // the ad is reported closed, then the re-load fails
  EXPECT_EQ(ConsoleWorld::status(console, AdFormat::Interstitial), "Load failed: 204\nRetrying in 2s...");
}

}  // namespace
}  // namespace game::ads
