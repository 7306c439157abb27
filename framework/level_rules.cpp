#include "framework/level_rules.hpp"

#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(LevelRules) {}

}  // namespace framework
