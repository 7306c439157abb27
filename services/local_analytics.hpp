#pragma once
// The analytics service kept on the device: every event becomes one JSON line in a file
// (analytics.jsonl in the data folder), written and flushed as it is sent, so nothing is lost
// when the game stops:
//
//   {"name":"level_start","level":3,"time":12.5}
//   {"name":"PlayButton","level":null,"time":14.017}
//
// "time" is unscaled seconds since the game started, to the millisecond.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/analytics_client.hpp"

namespace engine {
class Time;
}

namespace services {

struct AnalyticsRecord {
  std::string name;
  std::optional<int> level;  // the standard level events only
  double time;               // unscaled seconds
};

class LocalAnalytics final : public AnalyticsClient {
 public:
  /// Appends to `file`, which is created (with its folder) by the first event. `clock` stamps
  /// the events and must outlive this.
  LocalAnalytics(std::filesystem::path file, const engine::Time& clock);
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  bool levelEvent(LevelEvent event, int level) override;
  bool customEvent(std::string_view name) override;

  /// Events sent so far named `name`, only those for `level` when it is given.
  int count(std::string_view name, std::optional<int> level = std::nullopt) const;
  /// Every event sent so far, in order (whether or not the file took it).
  const std::vector<AnalyticsRecord>& events() const { return events_; }
  const std::filesystem::path& file() const { return path_; }

 private:
  bool send(std::string name, std::optional<int> level);

  std::filesystem::path path_;
  const engine::Time& clock_;
  std::FILE* file_ = nullptr;
  bool openFailed_ = false;
  std::vector<AnalyticsRecord> events_;
};

}  // namespace services
