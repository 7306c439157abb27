#include "game/camera/register.hpp"

#include "game/camera/camera_control.hpp"
#include "game/camera/color_crosshair_by_target.hpp"
#include "game/camera/pointer_capture.hpp"

namespace game::camera {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<CameraControl>();
  registry.add<ColorCrosshairByTarget>();
  registry.add<PointerCapture>();
}

}  // namespace game::camera
