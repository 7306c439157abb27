#include "framework/npc/npc_brain.hpp"

#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(NpcBrain) {}

}  // namespace framework
