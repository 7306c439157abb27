#include "framework/combat/particle_burst.hpp"

#include "engine/core/type_builder.hpp"

namespace framework {

// The fields and Emit are the emitter's, found through the base type.
TALON_DEFINE_COMPONENT(ParticleBurst) {}

}  // namespace framework
