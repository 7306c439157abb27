#include "combat_world.hpp"

#include "engine/core/type_builder.hpp"

namespace framework::testing {

TALON_DEFINE_COMPONENT(RecordingRules) {}

}  // namespace framework::testing
