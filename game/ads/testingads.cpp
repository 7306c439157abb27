/*
 * Forwards four named operations to the AdsManager, which is looked up again on each call, so no
 * pointer to it is kept between calls; without one, an operation only logs a warning.
 */
#include "game/ads/testingads.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "game/ads/ads_manager.hpp"

namespace game::ads {

namespace {

// The orchestrator, fetched afresh on every call; nullptr (with a warning) when no loaded scene
// holds one.
AdsManager* orchestrator(engine::Engine& engine) {
  AdsManager* ads = AdsManager::Instance(engine);
  if (!ads) engine::log::warning("testingads: there is no AdsManager in the loaded scenes");
  return ads;
}

}  // namespace

TALON_DEFINE_COMPONENT(testingads) {
  // The string stands apart from the method, so renaming the method alone leaves the registered
  // name unchanged.
  b.op("showovaroadd", &testingads::showovaroadd);
  b.op("showapplovinadd", &testingads::showapplovinadd);
  b.op("showapplovinbaner", &testingads::showapplovinbaner);
  b.op("hideapplovinbaner", &testingads::hideapplovinbaner);
}

void testingads::showovaroadd() {
  if (AdsManager* ads = orchestrator(engine())) ads->ShowOvaroAds();
}

void testingads::showapplovinadd() {
  if (AdsManager* ads = orchestrator(engine())) ads->Showapplovininterstitial();
}

void testingads::showapplovinbaner() {
  if (AdsManager* ads = orchestrator(engine())) ads->showApplovinbanner();
}

void testingads::hideapplovinbaner() {
  // This does its own lookup and needs no earlier show through this component.
  if (AdsManager* ads = orchestrator(engine())) ads->hideapplovinbanner();
}

}  // namespace game::ads
