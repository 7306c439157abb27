/*
 * Both kinds of event meet in send(), which builds the JSON line, adds the event to the list in
 * memory, then opens the file if needed and writes. count() searches that list, so it works
 * without a file.
 */
#include "services/local_analytics.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_io/field_io.hpp"

namespace services {

LocalAnalytics::LocalAnalytics(std::filesystem::path file, const engine::Time& clock)
    : path_(std::move(file)), clock_(clock) {}

LocalAnalytics::~LocalAnalytics() {
  if (file_) std::fclose(file_);
}

bool LocalAnalytics::levelEvent(LevelEvent event, int level) { return send(levelEventName(event), level); }

bool LocalAnalytics::customEvent(std::string_view name) { return send(std::string(name), std::nullopt); }

bool LocalAnalytics::send(std::string name, std::optional<int> level) {
  // Nanoseconds are rounded to whole milliseconds, then divided into seconds: 14016600000 ns gives
  // 14017 and then 14.017.
  const double time = std::round(static_cast<double>(clock_.unscaledNowNs()) / 1e6) / 1e3;
  using Json = engine::scene_io::Json;
  // Invalid UTF-8 in a button name must not stop the game: it is replaced in the line.
  const std::string text = "{\"name\":" + Json(name).dump(-1, ' ', false, Json::error_handler_t::replace) +
                           ",\"level\":" + (level ? std::to_string(*level) : "null") +
                           ",\"time\":" + Json(time).dump() + "}\n";
  events_.push_back({std::move(name), level, time});

  // A failed open is remembered, so the warning is logged once and later events skip the disk.
  if (!file_ && !openFailed_) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
      openFailed_ = true;
      engine::log::warning("analytics: cannot open " + path_.string() + "; events are not kept");
    }
  }
  if (!file_) return false;
  const bool written = std::fputs(text.c_str(), file_) >= 0;
  // The flush stands first so that it runs even after a failed write.
  return std::fflush(file_) == 0 && written;
}

int LocalAnalytics::count(std::string_view name, std::optional<int> level) const {
  int n = 0;
  for (const AnalyticsRecord& e : events_)
    if (e.name == name && (!level || e.level == level)) ++n;
  return n;
}

}  // namespace services
