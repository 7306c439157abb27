/*
 * Maps each standard level event to the name it is recorded under; a value outside the enum falls
 * back to "level_start".
 */
#include "services/analytics_client.hpp"

namespace services {

const char* levelEventName(LevelEvent event) {
  switch (event) {
    case LevelEvent::Start: return "level_start";
    case LevelEvent::Complete: return "level_complete";
    case LevelEvent::Fail: return "level_fail";
    case LevelEvent::Quit: return "level_quit";
    case LevelEvent::Skip: return "level_skip";
  }
  return "level_start";
}

}  // namespace services
