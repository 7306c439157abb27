/*
 * Pulls seven component classes together so that one call adds them to the caller's registry.
 */
#include "game/ads/register.hpp"

#include "game/ads/ads_manager.hpp"
#include "game/ads/analytics_manager.hpp"
#include "game/ads/face_book_ads.hpp"
#include "game/ads/home_screen.hpp"
#include "game/ads/level_complete_ad.hpp"
#include "game/ads/level_fail_ad.hpp"
#include "game/ads/testingads.hpp"

namespace game::ads {

void registerComponents(engine::ComponentRegistry& registry) {
  // A further component type needs its header included above and its own line here.
  registry.add<AdsManager>();
  registry.add<HomeScreen>();
  registry.add<AnalyticsManager>();
  registry.add<LevelCompleteAd>();
  registry.add<LevelFailAd>();
  registry.add<testingads>();
  registry.add<FaceBookAds>();
}

}  // namespace game::ads
