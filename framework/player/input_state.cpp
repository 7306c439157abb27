/*
 * Copies the engine's named axes and buttons into plain fields once per frame, for the player's
 * other parts to read. Blocked input clears the fields, while a missing input service leaves them
 * as they were.
 */
#include "framework/player/input_state.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/input/input.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(InputState) {
  // The early order makes the fields fresh before their readers run; a reader with a lower order
  // would see the previous frame's values.
  b.executionOrder(kInputStateOrder);
  b.field("acceptInput", &InputState::acceptInput);
  b.field("acceptLook", &InputState::acceptLook);
}

void InputState::clear() {
  moveX = moveY = lookX = lookY = scroll = 0.0f;
  fireHeld = firePressed = aimHeld = reloadPressed = jumpPressed = jumpHeld = false;
  crouchPressed = pronePressed = sprintHeld = leanLeftHeld = leanRightHeld = usePressed = false;
  cameraTogglePressed = cameraToggleHeld = nextWeaponPressed = grenadeHeld = meleePressed = false;
}

void InputState::update() {
  // Tested before the service is looked up, so blocking input also wipes values a script has
  // written.
  if (!acceptInput) {
    clear();
    return;
  }
  const auto* in = engine().service<engine::input::Input>();
  if (!in) return;
  moveX = std::clamp(in->axis("Horizontal"), -1.0f, 1.0f);
  moveY = std::clamp(in->axis("Vertical"), -1.0f, 1.0f);
  // Only the two look axes depend on this flag; scroll, movement and buttons are still read.
  lookX = acceptLook ? in->axis("Mouse X") : 0.0f;
  lookY = acceptLook ? in->axis("Mouse Y") : 0.0f;
  scroll = in->axis("Mouse Scroll Wheel");
  fireHeld = in->button("Fire");
  // The pressed fields come from buttonDown and the held ones from button, so an action meant to
  // happen once per press should read the former.
  firePressed = in->buttonDown("Fire");
  aimHeld = in->button("Aim");
  reloadPressed = in->buttonDown("Reload");
  jumpPressed = in->buttonDown("Jump");
  jumpHeld = in->button("Jump");
  crouchPressed = in->buttonDown("Crouch");
  pronePressed = in->buttonDown("Prone");
  sprintHeld = in->button("Sprint");
  leanLeftHeld = in->button("LeanLeft");
  leanRightHeld = in->button("LeanRight");
  usePressed = in->buttonDown("Use");
  cameraTogglePressed = in->buttonDown("CameraToggle");
  cameraToggleHeld = in->button("CameraToggle");
  nextWeaponPressed = in->buttonDown("NextWeapon");
  grenadeHeld = in->button("Grenade");
  meleePressed = in->buttonDown("Melee");
}

}  // namespace framework
