/*
 * Defines the two recording components, with nothing listed in their bodies.
 */
#include "combat_world.hpp"

#include "engine/core/type_builder.hpp"

namespace framework::testing {

TALON_DEFINE_COMPONENT(RecordingRules) {}
TALON_DEFINE_COMPONENT(RecordingTarget) {}

}  // namespace framework::testing
