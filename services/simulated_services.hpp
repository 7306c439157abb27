#pragma once
// Every outside service in its local form, made from one configuration and handed to an engine:
// the engine then serves them by interface (engine.service<services::MediationClient>()) and by
// their own type (engine.service<services::SimulatedMediation>()), and runs their frame phases.

#include <filesystem>
#include <memory>

#include "engine/core/engine.hpp"
#include "services/ad_screen.hpp"
#include "services/local_analytics.hpp"
#include "services/reachability.hpp"
#include "services/services_config.hpp"
#include "services/simulated_mediation.hpp"
#include "services/simulated_video_ads.hpp"

namespace services {

struct SimulatedServices {
  std::shared_ptr<AdIdentifiers> identifiers;
  std::shared_ptr<SimulatedReachability> reachability;
  std::shared_ptr<AdScreen> screen;
  std::shared_ptr<SimulatedMediation> mediation;
  std::shared_ptr<SimulatedVideoAds> video;
  std::shared_ptr<LocalAnalytics> analytics;
};

/// Creates the services from `config` and provides them to `engine`: AdIdentifiers,
/// Reachability, MediationClient, VideoAdClient and AnalyticsClient, each also under its own
/// type, and adds the screen, the mediation and the video service as systems. Analytics go to
/// `analyticsFile`. The engine keeps them alive; the result shares them.
SimulatedServices provideSimulatedServices(engine::Engine& engine, const ServicesConfig& config,
                                           const std::filesystem::path& analyticsFile);

}  // namespace services
