#pragma once
// The requests the game made of a simulated service, in order, so that tests and scenarios can
// count them ("interstitial-load", "banner-show", "video-init", ...).

#include <string>
#include <string_view>
#include <vector>

namespace services {

struct ServiceCall {
  std::string what;     // the request, e.g. "interstitial-load"
  std::string subject;  // the ad unit, placement or game identifier; empty when there is none
  float unscaledTime;   // seconds of unscaled time when it was made
};

class CallRecord {
 public:
  void add(std::string what, std::string subject, float unscaledTime) {
    calls_.push_back({std::move(what), std::move(subject), unscaledTime});
  }
  /// How many requests named `what` were made.
  int count(std::string_view what) const {
    int n = 0;
    for (const ServiceCall& c : calls_) n += c.what == what ? 1 : 0;
    return n;
  }
  /// The requests named `what`, in order.
  std::vector<ServiceCall> named(std::string_view what) const {
    std::vector<ServiceCall> out;
    for (const ServiceCall& c : calls_)
      if (c.what == what) out.push_back(c);
    return out;
  }
  const std::vector<ServiceCall>& calls() const { return calls_; }

 private:
  std::vector<ServiceCall> calls_;
};

}  // namespace services
