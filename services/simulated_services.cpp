/*
 * Builds the local services from one configuration, registers them with the engine and returns
 * shared handles to the same objects. Services that others depend on are made first, and the ones
 * with frame work are then added as systems.
 */
#include "services/simulated_services.hpp"

namespace services {

SimulatedServices provideSimulatedServices(engine::Engine& engine, const ServicesConfig& config,
                                           const std::filesystem::path& analyticsFile) {
  SimulatedServices s;
  s.identifiers = std::make_shared<AdIdentifiers>(config.identifiers);
  s.reachability = std::make_shared<SimulatedReachability>(config.network);
  s.screen = std::make_shared<AdScreen>(engine);
  // Mediation keeps a plain reference to the screen and a raw pointer to the reachability, so both
  // must be created before it and outlive it. Changing the network state on the shared
  // reachability object therefore affects later loads.
  s.mediation = std::make_shared<SimulatedMediation>(engine, config.mediation, config.identifiers, *s.screen,
                                                     s.reachability.get());
  s.video = std::make_shared<SimulatedVideoAds>(engine, config.video, *s.screen, s.reachability.get());
  s.analytics = std::make_shared<LocalAnalytics>(analyticsFile, engine.time());

  engine.provide(s.identifiers);
  engine.provide(s.reachability);
  engine.provide<Reachability>(s.reachability);
  engine.provide(s.screen);
  engine.provide(s.mediation);
  engine.provide<MediationClient>(s.mediation);
  engine.provide(s.video);
  engine.provide<VideoAdClient>(s.video);
  engine.provide(s.analytics);
  engine.provide<AnalyticsClient>(s.analytics);

  // The ad cards' time-outs first, so that a card that times out reports in the same frame.
  engine.addSystem(*s.screen);
  engine.addSystem(*s.mediation);
  engine.addSystem(*s.video);
  return s;
}

}  // namespace services
