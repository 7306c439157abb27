/*
 * Adds the on-screen controls' root, stick, button and look area to the registry, without their
 * shared base.
 */
#include "engine/input/register.hpp"

#include "engine/input/touch_controls.hpp"

namespace engine::input {
void registerComponents(ComponentRegistry& registry) {
  registry.add<TouchControls>();
  registry.add<TouchStick>();
  registry.add<TouchButton>();
  registry.add<TouchLookArea>();
}
}  // namespace engine::input
