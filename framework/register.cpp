#include "framework/register.hpp"

#include "framework/breakable_prop.hpp"
#include "framework/character_health.hpp"
#include "framework/explosive_prop.hpp"
#include "framework/firearm.hpp"
#include "framework/hit_zone.hpp"
#include "framework/input_state.hpp"
#include "framework/level_rules.hpp"
#include "framework/look_controller.hpp"
#include "framework/medkit_pickup.hpp"
#include "framework/origin_shifter.hpp"
#include "framework/particle_burst.hpp"
#include "framework/player_avatar.hpp"
#include "framework/player_motor.hpp"
#include "framework/shooter_player.hpp"
#include "framework/shot_effects.hpp"
#include "framework/sights_controller.hpp"
#include "framework/view_anim_holder.hpp"
#include "framework/weapon_inventory.hpp"
#include "framework/weapon_sway.hpp"

namespace framework {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<LevelRules>();
  registry.add<Firearm>();
  registry.add<LookController>();
  registry.add<ShooterPlayer>();
  registry.add<WeaponInventory>();
  registry.add<CharacterHealth>();
  registry.add<HitZone>();
  registry.add<BreakableProp>();
  registry.add<MedkitPickup>();
  registry.add<ExplosiveProp>();
  registry.add<ParticleBurst>();
  registry.add<ShotEffects>();
  // The player's movement and view.
  registry.add<InputState>();
  registry.add<PlayerMotor>();
  registry.add<SightsController>();
  registry.add<WeaponSway>();
  registry.add<ViewAnimHolder>();
  registry.add<OriginShifter>();
  registry.add<PlayerAvatar>();
}

}  // namespace framework
