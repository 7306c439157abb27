#include "game/camera/register.hpp"

#include "game/camera/camera_control.hpp"

namespace game::camera {

void registerComponents(engine::ComponentRegistry& registry) {
  registry.add<CameraControl>();
}

}  // namespace game::camera
