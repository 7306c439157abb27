#include "game/menu/load_level.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "game/menu/canvas_main_menu.hpp"
#include "game/level/stored_keys.hpp"

namespace game::menu {

TALON_DEFINE_COMPONENT(LoadLevel) {}

void LoadLevel::start() {
  engine::SettingsStore& settings = engine().settings();
  const int level = settings.getInt(keys::kLevel, 0);
  if (level < 1 || level > CanvasMainMenu::kSurvivalLevel) {
    // The game scene indexes its level tables by "Level" - 1; a fresh install holds no level.
    const int next = std::clamp(settings.getInt(keys::kUnlock, 0) + 1, 1, CanvasMainMenu::kLastMission);
    engine::log::info("LoadLevel: the stored \"Level\" is " + std::to_string(level) + "; starting level " +
                      std::to_string(next));
    settings.setInt(keys::kLevel, next);
  }
  engine().loadScene(CanvasMainMenu::kGameScene);
}

}  // namespace game::menu
