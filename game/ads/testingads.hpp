#pragma once
// testingads: four test operations, bound to buttons, that call the ad orchestrator directly.
// They behave exactly as the AdsManager operations they call.

#include "engine/core/component.hpp"

namespace game::ads {

class testingads : public engine::Component {
  TALON_COMPONENT(testingads, engine::Component)
 public:
  /// AdsManager::ShowOvaroAds.
  void showovaroadd();
  /// AdsManager::Showapplovininterstitial.
  void showapplovinadd();
  /// AdsManager::showApplovinbanner.
  void showapplovinbaner();
  /// AdsManager::hideapplovinbanner.
  void hideapplovinbaner();
};

}  // namespace game::ads
