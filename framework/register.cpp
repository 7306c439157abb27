#include "framework/register.hpp"

#include "framework/firearm.hpp"
#include "framework/level_rules.hpp"
#include "framework/look_controller.hpp"
#include "framework/shooter_player.hpp"
#include "framework/weapon_inventory.hpp"

namespace framework {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<LevelRules>();
  registry.add<Firearm>();
  registry.add<LookController>();
  registry.add<ShooterPlayer>();
  registry.add<WeaponInventory>();
}

}  // namespace framework
