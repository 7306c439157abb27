/*
 * Names each connection state; the configuration reader compares its text with these names, so
 * changing one changes the accepted file format.
 */
#include "services/reachability.hpp"

namespace services {

const char* reachabilityName(NetworkReachability reachability) {
  switch (reachability) {
    case NetworkReachability::NotReachable: return "none";
    case NetworkReachability::ReachableViaCarrierDataNetwork: return "carrier";
    case NetworkReachability::ReachableViaLocalAreaNetwork: return "local-network";
  }
  return "none";
}

}  // namespace services
