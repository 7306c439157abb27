/*
 * Hands the framework's component types to the registry that the caller passes in, one add call
 * per type.
 */
#include "framework/register.hpp"

#include "framework/combat/breakable_prop.hpp"
#include "framework/combat/character_health.hpp"
#include "framework/combat/damage.hpp"
#include "framework/combat/explosive_prop.hpp"
#include "framework/combat/hit_zone.hpp"
#include "framework/combat/particle_burst.hpp"
#include "framework/level_rules.hpp"
#include "framework/medkit_pickup.hpp"
#include "framework/npc/npc_brain.hpp"
#include "framework/npc/move_trigger.hpp"
#include "framework/npc/npc_gun.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/npc_spawn_point.hpp"
#include "framework/npc/waypoint_route.hpp"
#include "framework/origin_shifter.hpp"
#include "framework/player/input_state.hpp"
#include "framework/player/look_controller.hpp"
#include "framework/player/player_avatar.hpp"
#include "framework/player/player_motor.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/player/sights_controller.hpp"
#include "framework/player/view_anim_holder.hpp"
#include "framework/subtitles.hpp"
#include "framework/weapons/firearm.hpp"
#include "framework/weapons/shot_effects.hpp"
#include "framework/weapons/weapon_inventory.hpp"
#include "framework/weapons/weapon_sway.hpp"

namespace framework {

// A new component needs both its include above and an add call here. Its fields, operations and
// any explicit start order belong in the type's own TALON_DEFINE_COMPONENT block, as
// WeaponInventory does with b.executionOrder, not in this list.
void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<LevelRules>();
  // No include above carries this type's name; it comes in through one of the other headers.
  registry.add<DamageReceiver>();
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
  // SightsController looks up this type and InputState on its own object when its references are
  // empty, so the three are meant to sit together on the player.
  registry.add<PlayerMotor>();
  registry.add<SightsController>();
  registry.add<WeaponSway>();
  registry.add<ViewAnimHolder>();
  registry.add<OriginShifter>();
  registry.add<PlayerAvatar>();
  // The soldiers' pieces.
  registry.add<NpcBrain>();
  registry.add<NpcGun>();
  registry.add<NpcRoster>();
  registry.add<NpcSpawnPoint>();
  registry.add<WaypointRoute>();
  registry.add<MoveTrigger>();
  // The HUD's line of spoken words.
  registry.add<Subtitles>();
}

}  // namespace framework
