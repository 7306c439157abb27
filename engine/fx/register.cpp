/*
 * Makes particle emitters known to the registry the caller passes in.
 */
#include "engine/fx/register.hpp"

#include "engine/fx/particle_emitter.hpp"

namespace engine::fx {

void registerComponents(ComponentRegistry& registry) { registry.add<ParticleEmitter>(); }

}  // namespace engine::fx
