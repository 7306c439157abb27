/*
 * Turns a tagged object's entry into a loss through UIManager::instance. It keeps no record of
 * earlier entries, so a second tagged object entering calls Game_Loss again.
 */
#include "game/level/trigger_level_fail.hpp"

#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "game/level/ui_manager.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(TriggerLevelFail) { b.field("ColliderTag", &TriggerLevelFail::ColliderTag); }

void TriggerLevelFail::onTriggerEnter(engine::Component& other) {
  if (!other.gameObject().compareTag(ColliderTag)) return;
  if (UIManager* hud = UIManager::instance.get())
    hud->Game_Loss();
  else
    engine::log::warning("TriggerLevelFail on \"" + gameObject().name() + "\": \"" + ColliderTag +
                         "\" arrived, but there is no UIManager to end the level");
}

}  // namespace game::level
