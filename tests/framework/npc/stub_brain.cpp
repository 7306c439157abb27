/*
 * Registers StubBrain as a component and binds SpawnNPC by its name.
 */
#include "framework/npc/stub_brain.hpp"

#include "engine/core/type_builder.hpp"

namespace framework::testing {

TALON_DEFINE_COMPONENT(StubBrain) { b.op("SpawnNPC", &StubBrain::SpawnNPC); }

}  // namespace framework::testing
