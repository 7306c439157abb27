/*
 * Defines a component without fields; other code finds it by type.
 */
#include "framework/shooter_player.hpp"

#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(ShooterPlayer) {}

}  // namespace framework
