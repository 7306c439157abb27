/*
 * Adds the menu's component types to the caller's registry, one call per type; of the shops it
 * adds the two concrete ones, not their shared base.
 */
#include "game/menu/register.hpp"

#include "game/menu/active_switch.hpp"
#include "game/menu/canvas_main_menu.hpp"
#include "game/menu/load_level.hpp"
#include "game/menu/reward_system.hpp"
#include "game/menu/weapon_shop.hpp"
#include "game/menu/weapon_showcase.hpp"

namespace game::menu {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<CanvasMainMenu>();
  registry.add<RewardSystem>();
  registry.add<LoadLevel>();
  registry.add<WeaponMenuScript>();
  registry.add<WeaponMenuSurvivalScript>();
  registry.add<ActiveSwitch>();
  registry.add<WeaponShowcase>();
}

}  // namespace game::menu
