/*
 * Gives each full-screen ad format the name that also serves as its key in the configuration's
 * mediation section.
 */
#include "services/mediation_client.hpp"

namespace services {

const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded-interstitial";
  }
  return "interstitial";
}

}  // namespace services
