#include "framework/level_rules.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(LevelRules) {}

LevelRules* levelRules(engine::Engine& engine) { return engine.findObjectOfType<LevelRules>(); }

}  // namespace framework
