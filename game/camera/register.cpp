/*
 * Hands the caller's registry the two component types of this folder, one add call for each.
 */
#include "game/camera/register.hpp"

#include "game/camera/camera_control.hpp"
#include "game/camera/color_crosshair_by_target.hpp"

namespace game::camera {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<CameraControl>();
  registry.add<ColorCrosshairByTarget>();
}

}  // namespace game::camera
