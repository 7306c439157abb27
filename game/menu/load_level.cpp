/*
 * Sends play straight to the game scene and passes the level through the settings store, not as an
 * argument, so "Level" has to hold a playable value before the load is asked for.
 */
#include "game/menu/load_level.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "game/progress/levels.hpp"
#include "game/progress/scenes.hpp"
#include "game/progress/stored_keys.hpp"

namespace game::menu {

namespace keys = progress::keys;

TALON_DEFINE_COMPONENT(LoadLevel) {}

void LoadLevel::start() {
  engine::SettingsStore& settings = engine().settings();
  const int level = settings.getInt(keys::kLevel, 0);
  // The game scene indexes its level tables by "Level" - 1; a fresh install holds no level.
  const int next = progress::playableLevel(level, progress::nextMission(settings.getInt(keys::kUnlock, 0)));
  // Stores only a level that had to be replaced; a playable one is left untouched.
  if (next != level) {
    engine::log::info("LoadLevel: the stored \"Level\" is " + std::to_string(level) + "; starting level " +
                      std::to_string(next));
    settings.setInt(keys::kLevel, next);
  }
  engine().loadScene(progress::kGameScene);
}

}  // namespace game::menu
