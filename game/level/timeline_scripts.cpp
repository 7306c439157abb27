/*
 * Turns the activation of its object into a win, with no condition of its own, through the HUD
 * found in UIManager::instance.
 */
#include "game/level/timeline_scripts.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "game/level/ui_manager.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(TimelineScripts) {}

void TimelineScripts::onEnable() {
  if (UIManager* hud = UIManager::instance.get())
    hud->Game_Complete();
  else
    engine::log::warning("TimelineScripts on \"" + gameObject().name() + "\": no UIManager to complete the level");
}

}  // namespace game::level
