/*
 * Turns an object about the world up axis from two sources that add up: a steady spin in update
 * and an extra turn in onDrag. Both pivot on the object's own position, so it turns in place.
 */
#include "game/props/rotate_objects.hpp"

#include <glm/trigonometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"

namespace game::props {

// A nested struct may name the private members, so it can pass pointers to them to the field
// bindings below.
struct RotateObjects::Fields {
  static constexpr float RotateObjects::*rotSpeed = &RotateObjects::rotSpeed_;
  static constexpr float RotateObjects::*slowCircle = &RotateObjects::slowCircle_;
  static constexpr float RotateObjects::*rotX = &RotateObjects::rotX_;
};

TALON_DEFINE_COMPONENT(RotateObjects) {
  b.field("rotSpeed", RotateObjects::Fields::rotSpeed);
  b.field("slowCircle", RotateObjects::Fields::slowCircle);
  b.field("rotX", RotateObjects::Fields::rotX);
}

void RotateObjects::update() {
  // slowCircle_ is in radians, hence the conversion: 0.2 over half a second is 0.1 radians, about
  // 5.7 degrees.
  transform().rotateAround(transform().position(), engine::math::kUp,
                           glm::degrees(slowCircle_ * time().deltaTime()));
}

void RotateObjects::onDrag(const engine::DragEvent& /*drag*/) {
  const engine::input::Input* input = engine().service<engine::input::Input>();
  const float mouseX = input ? input->axis("Mouse X") : 0.0f;
  // An axis value of 2 at speed 2.5 is 5 degrees, kept as about 0.087 radians and applied below as
  // -5 degrees.
  rotX_ = mouseX * rotSpeed_ * kDegreesToRadians;
  transform().rotateAround(transform().position(), engine::math::kUp, glm::degrees(-rotX_));
}

}  // namespace game::props
