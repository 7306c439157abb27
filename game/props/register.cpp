/*
 * Adds the five ambient prop types to the registry it is given; game::registerComponents calls it
 * along with the other folders' functions.
 */
#include "game/props/register.hpp"

#include "game/props/animation_speed.hpp"
#include "game/props/rotate_objects.hpp"
#include "game/props/rotation.hpp"
#include "game/props/standing_fan_rotation.hpp"
#include "game/props/turret_rotate.hpp"

namespace game::props {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<Rotation>();
  registry.add<StandingFanRotation>();
  registry.add<TurretRotate>();
  registry.add<RotateObjects>();
  registry.add<Animation_Speed>();
}

}  // namespace game::props
