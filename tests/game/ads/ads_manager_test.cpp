// The ad orchestrator against the local ad services: the interstitial back-off, re-loads after
// an ad ends, the single instance across scene loads, start-up offline, and the rewarded
// video's one-shot outcomes.

#include "game/ads/ads_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "services/simulated_services.hpp"

namespace game::ads {
namespace {

using services::AdFormat;

// A step that divides every back-off delay, so waits land exactly on frames.
constexpr float kStep = 0.25f;
constexpr float kTolerance = 1e-3f;

// Scenes built in code: scene i holds one root object with an AdsManager, named names[i].
class OrchestratorScenes : public engine::SceneSource {
 public:
  explicit OrchestratorScenes(std::vector<std::string> names) : names_(std::move(names)) {}
  int sceneCount() const override { return static_cast<int>(names_.size()); }
  std::unique_ptr<engine::PreparedScene> prepare(engine::Engine& engine, int index) override {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return std::make_unique<Built>(engine, index, names_[static_cast<size_t>(index)]);
  }

 private:
  class Built : public engine::PreparedScene {
   public:
    Built(engine::Engine& engine, int index, const std::string& object)
        : scene_(std::make_unique<engine::Scene>(engine, index, "Scene " + std::to_string(index))) {
      scene_->createObject(object).addComponent<AdsManager>();
    }
    float advance() override { return 1.0f; }
    bool failed() const override { return false; }
    const std::string& error() const override { return error_; }
    std::unique_ptr<engine::Scene> takeScene() override { return std::move(scene_); }

   private:
    std::unique_ptr<engine::Scene> scene_;
    std::string error_;
  };
  std::vector<std::string> names_;
};

// An engine with the local ad services and, once started, the orchestrator in a menu scene.
struct AdsWorld {
  AdsWorld() {
    config.identifiers.sdkKey = std::string(86, 'k');
    config.identifiers.interstitialAdUnitId = "0a1b2c3d4e5f6071";
    config.identifiers.bannerAdUnitId = "8192a3b4c5d6e7f8";
    config.identifiers.videoGameId = "1234567";
    // Loads are answered in the frame after they are asked for.
    config.mediation.loadSeconds = 0.0f;
  }

  /// Starts the services from `config`, then a scene holding the orchestrator, and runs its
  /// first frame (start-up).
  AdsManager& start() {
    provideServices();
    // Every interstitial load failure, as the orchestrator hears it: the callbacks go to every
    // listener of the kind.
    services::FullScreenAdCallbacks listener;
    listener.loadFailed = [this](const std::string&, int) { failures.push_back(engine.time().unscaledTime()); };
    services.mediation->addCallbacks(AdFormat::Interstitial, listenerOwner, std::move(listener));
    auto& scene = engine.createScene("Menu", 0);
    AdsManager& ads = scene.createObject("AdsManager").addComponent<AdsManager>();
    engine.step(kStep);
    return ads;
  }

  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) engine.step(kStep);
  }

  /// Unscaled times of the interstitial loads asked for so far.
  std::vector<float> loadTimes() const {
    std::vector<float> times;
    for (const auto& call : services.mediation->record().named("interstitial-load")) times.push_back(call.unscaledTime);
    return times;
  }

  bool interstitialReady() const {
    return services.mediation->isReady(AdFormat::Interstitial, config.identifiers.interstitialAdUnitId);
  }

  void provideServices() {
    services = services::provideSimulatedServices(engine, config, ::testing::TempDir() + "ads_manager_analytics.jsonl");
  }

  services::ServicesConfig config;
  engine::Engine engine;
  services::SimulatedServices services;
  engine::Trackable listenerOwner;
  std::vector<float> failures;  // unscaled seconds
};

// --- Back-off ------------------------------------------------------------------------------

TEST(AdsManager, SevenLoadFailuresInARowWait2To64SecondsBeforeEachNextLoad) {
  AdsWorld w;
  w.config.mediation.rule(AdFormat::Interstitial).fillRate = 0.0f;
  w.start();
  const float expected[] = {2, 4, 8, 16, 32, 64, 64};
  w.run(2 + 4 + 8 + 16 + 32 + 64 + 64 + 5);  // and a frame per answer
  const std::vector<float> loads = w.loadTimes();
  ASSERT_GE(w.failures.size(), 7u);
  ASSERT_GE(loads.size(), 8u);
  for (size_t i = 0; i < 7; ++i)
    EXPECT_NEAR(loads[i + 1] - w.failures[i], expected[i], kTolerance) << "after failure " << i + 1;
}

TEST(AdsManager, ALoadAfterASuccessWaitsTwoSecondsAgainWhenItFails) {
  AdsWorld w;
  w.config.mediation.rule(AdFormat::Interstitial).fillRate = 0.0f;
  AdsManager& ads = w.start();
  w.run(2 + 4 + 1);  // three failures: the next load would wait 8 s
  ASSERT_EQ(w.failures.size(), 3u);
  w.services.mediation->setFill(AdFormat::Interstitial);
  w.run(8);
  ASSERT_TRUE(w.interstitialReady());

  // The player watches it; the re-load after it fails.
  w.services.mediation->setLoadFailure(AdFormat::Interstitial, 204);
  ads.Showapplovininterstitial();
  ASSERT_TRUE(w.services.screen->closeTop());
  w.run(3);
  ASSERT_GE(w.failures.size(), 4u);
  EXPECT_NEAR(w.loadTimes().back() - w.failures[3], 2.0f, kTolerance);
}

// --- An ad that ends -----------------------------------------------------------------------

struct EndCase {
  const char* what;
  bool displayFails;
};

TEST(AdsManager, ADismissalOrADisplayFailureReloadsAtOnceWithoutTouchingTheFailureCount) {
  const EndCase cases[] = {{"the player closes the ad", false}, {"the ad fails to display", true}};
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    AdsWorld fresh;
    AdsManager& ads = fresh.start();
    fresh.run(1);
    ASSERT_TRUE(fresh.interstitialReady());

    // Another requester of the shared unit fails to load: the orchestrator hears it too, so
    // one failure is counted (and its retry pending) while an ad is still ready.
    auto& mediation = *fresh.services.mediation;
    mediation.setLoadFailure(AdFormat::Interstitial, 204);
    mediation.load(AdFormat::Interstitial, fresh.config.identifiers.interstitialAdUnitId);
    fresh.run(kStep);
    ASSERT_EQ(fresh.failures.size(), 1u);
    const size_t loadsBefore = fresh.loadTimes().size();

    if (c.displayFails) mediation.setDisplayFailure(AdFormat::Interstitial, 7);
    ads.Showapplovininterstitial();
    if (!c.displayFails) {
      ASSERT_TRUE(fresh.services.screen->closeTop());
    }
    fresh.engine.step(kStep);  // the ad's end is reported in this frame ...
    ASSERT_EQ(fresh.loadTimes().size(), loadsBefore + 1);
    EXPECT_NEAR(fresh.loadTimes().back(), fresh.engine.time().unscaledTime(), kTolerance);  // ... and re-loaded in it

    fresh.run(5);
    ASSERT_GE(fresh.failures.size(), 2u);
    const std::vector<float> loads = fresh.loadTimes();
    ASSERT_GE(loads.size(), loadsBefore + 3);
    // The pending retry of the first failure, then that of the re-load's failure: the second
    // failure in a row waits 4 s. Had the ad's end reset the count it would wait 2 s; had it
    // counted as a failure, 8 s.
    EXPECT_NEAR(loads[loadsBefore + 1] - fresh.failures[0], 2.0f, kTolerance);
    EXPECT_NEAR(loads[loadsBefore + 2] - fresh.failures[1], 4.0f, kTolerance);
  }
}

// --- One orchestrator ----------------------------------------------------------------------

TEST(AdsManager, ASecondOrchestratorFromALaterSceneIsDestroyedAndTheFirstStays) {
  AdsWorld w;
  w.provideServices();
  engine::Engine& engine = w.engine;
  engine.setSceneSource(std::make_unique<OrchestratorScenes>(std::vector<std::string>{"Ads", "Ads copy"}));
  ASSERT_TRUE(engine.loadSceneNow(0));
  engine.step(kStep);
  AdsManager* first = AdsManager::Instance(engine);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&first->gameObject(), engine.findAny("Ads"));

  ASSERT_TRUE(engine.loadSceneNow(1));
  EXPECT_EQ(AdsManager::Instance(engine), first);
  engine.step(kStep);
  EXPECT_EQ(engine.findAny("Ads copy"), nullptr);
  EXPECT_EQ(engine.findAny("Ads"), &first->gameObject());
  EXPECT_EQ(AdsManager::Instance(engine), first);
  // Only the first one ever started the service.
  EXPECT_EQ(w.services.mediation->record().count("initialize"), 1);
}

// --- Offline at start-up -------------------------------------------------------------------

TEST(AdsManager, OfflineAtStartUpTheFirstShowOvaroAdsOnlineStartsTheVideoServiceAndShowsNothing) {
  AdsWorld w;
  w.config.network = services::NetworkReachability::NotReachable;
  AdsManager& ads = w.start();
  w.run(2);
  const auto& video = w.services.video->record();
  EXPECT_EQ(video.count("video-init"), 0);
  EXPECT_EQ(w.services.mediation->record().count("initialize"), 0);

  w.services.reachability->set(services::NetworkReachability::ReachableViaCarrierDataNetwork);
  ads.ShowOvaroAds();
  EXPECT_EQ(video.count("video-init"), 1);
  EXPECT_EQ(video.count("video-show"), 0);

  w.run(w.config.video.readySeconds);
  ads.ShowOvaroAds();
  EXPECT_EQ(video.count("video-show"), 1);
  EXPECT_EQ(w.services.screen->cardCount(), 1u);
  // The mediation service stays unstarted for the rest of the run.
  w.run(5);
  EXPECT_FALSE(w.services.mediation->initialized());
}

// --- Rewarded video ------------------------------------------------------------------------

struct OutcomeCase {
  services::ShowResult outcome;
  bool watched, skipped, failed;
};

TEST(AdsManager, ARewardedVideoOutcomeIsReportedOnceAndSetsOnlyItsOwnFlag) {
  const OutcomeCase cases[] = {
      {services::ShowResult::Finished, true, false, false},
      {services::ShowResult::Skipped, false, true, false},
      {services::ShowResult::Failed, false, false, true},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(services::showResultName(c.outcome));
    AdsWorld fresh;
    fresh.config.video.outcome = c.outcome;
    AdsManager& ads = fresh.start();
    fresh.run(fresh.config.video.readySeconds);
    ASSERT_TRUE(ads.IsOvaroAdsRewardedVideoReady());
    ads.ShowOvaroRewardedVideoAds();
    if (c.outcome != services::ShowResult::Failed) {
      ASSERT_TRUE(fresh.services.screen->closeTop());
    }
    fresh.run(kStep);

    EXPECT_EQ(ads.IsOvaroRewardedVideoWatched(), c.watched);
    EXPECT_EQ(ads.IsOvaroRewardedVideoSkipped(), c.skipped);
    EXPECT_EQ(ads.IsOvaroRewardedVideoFailed(), c.failed);
    // Asked again, every flag is spent.
    EXPECT_FALSE(ads.IsOvaroRewardedVideoWatched());
    EXPECT_FALSE(ads.IsOvaroRewardedVideoSkipped());
    EXPECT_FALSE(ads.IsOvaroRewardedVideoFailed());
  }
}

}  // namespace
}  // namespace game::ads
