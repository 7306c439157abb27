/*
 * Empties the settings store first and reloads the menu second, so that the new scene starts from
 * default values.
 */
#include "game/menu/reward_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "game/progress/scenes.hpp"

namespace game::menu {

TALON_DEFINE_COMPONENT(RewardSystem) { b.op("ResetGame", &RewardSystem::ResetGame); }

void RewardSystem::ResetGame() {
  engine().settings().deleteAll();
  engine().loadScene(progress::kMenuScene);
}

}  // namespace game::menu
