/*
 * Switches its own game object on or off when the registered SetActive operation is called.
 */
#include "game/menu/active_switch.hpp"

#include "engine/core/type_builder.hpp"

namespace game::menu {

TALON_DEFINE_COMPONENT(ActiveSwitch) { b.op("SetActive", &ActiveSwitch::SetActive); }

void ActiveSwitch::SetActive(bool active) { gameObject().setActive(active); }

}  // namespace game::menu
