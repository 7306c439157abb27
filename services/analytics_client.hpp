#pragma once
// The analytics service as the game sees it: the standard level events, each with the level
// number, and custom events by name. Sends are fire-and-forget: the result says whether the
// event was accepted, and the game does not have to look at it.

#include <string_view>

namespace services {

enum class LevelEvent { Start, Complete, Fail, Quit, Skip };

/// "level_start", "level_complete", "level_fail", "level_quit", "level_skip".
const char* levelEventName(LevelEvent event);

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  /// Reports a standard level event for `level` (1–50 missions, 51 survival; not checked).
  /// True when the event was accepted.
  virtual bool levelEvent(LevelEvent event, int level) = 0;
  /// Reports a custom event named `name`, without parameters. True when it was accepted.
  virtual bool customEvent(std::string_view name) = 0;

  bool levelStart(int level) { return levelEvent(LevelEvent::Start, level); }
  bool levelComplete(int level) { return levelEvent(LevelEvent::Complete, level); }
  bool levelFail(int level) { return levelEvent(LevelEvent::Fail, level); }
  bool levelQuit(int level) { return levelEvent(LevelEvent::Quit, level); }
  bool levelSkip(int level) { return levelEvent(LevelEvent::Skip, level); }
};

}  // namespace services
