#pragma once
// Whether the device can reach the internet, and how. Game code asks before it talks to an
// outside service; the answer can change at any time.

namespace services {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

/// Short lower-case name for logs and configuration: "none", "carrier", "local-network".
const char* reachabilityName(NetworkReachability reachability);

class Reachability {
 public:
  virtual ~Reachability() = default;
  /// The device's internet connection right now.
  virtual NetworkReachability internetReachability() const = 0;
  /// True when some internet connection exists (carrier or local network).
  bool online() const { return internetReachability() != NetworkReachability::NotReachable; }
};

/// A device whose connection is whatever it was last set to (configuration, scenarios, tests).
class SimulatedReachability final : public Reachability {
 public:
  explicit SimulatedReachability(NetworkReachability initial = NetworkReachability::ReachableViaLocalAreaNetwork)
      : reachability_(initial) {}
  NetworkReachability internetReachability() const override { return reachability_; }
  /// The connection from now on.
  void set(NetworkReachability reachability) { reachability_ = reachability; }

 private:
  NetworkReachability reachability_;
};

}  // namespace services
