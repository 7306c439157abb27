#pragma once
// ParticleBurst: the engine's particle emitter under the name the game's scenes and props use
// for their impact, break and blast effects. Everything it does is ParticleEmitter's.

#include "engine/fx/particle_emitter.hpp"

namespace framework {

class ParticleBurst : public engine::fx::ParticleEmitter {
  TALON_COMPONENT(ParticleBurst, engine::fx::ParticleEmitter)
};

}  // namespace framework
