#include "engine/fx/particle_emitter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::fx {

TALON_DEFINE_COMPONENT(ParticleEmitter) {
  b.field("minSpeed", &ParticleEmitter::minSpeed, {.min = 0});
  b.field("maxSpeed", &ParticleEmitter::maxSpeed, {.min = 0});
  b.field("lifetime", &ParticleEmitter::lifetime, {.above = 0});
  b.field("gravity", &ParticleEmitter::gravity);
  b.field("maxParticles", &ParticleEmitter::maxParticles, {.min = 0});
  b.field("color", &ParticleEmitter::color);
  b.field("size", &ParticleEmitter::size, {.min = 0});
  b.op("Emit", &ParticleEmitter::Emit);
}

void ParticleEmitter::Emit(int count) {
  const auto cap = static_cast<size_t>(std::max(0, maxParticles));
  // Reserved at the first burst rather than at load: a level holds many emitters that never fire.
  if (particles_.capacity() < cap) particles_.reserve(cap);
  if (count <= 0 || cap == 0) return;
  if (const auto* effects = engine().service<EffectsSettings>(); effects && !effects->particles) return;

  // Of a burst larger than the cap only its last `cap` particles would survive, so the others
  // are never made; then the oldest particles give up their places to the new ones.
  const size_t kept = std::min(static_cast<size_t>(count), cap);
  const size_t stay = cap - kept;
  if (particles_.size() > stay)
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(particles_.size() - stay));

  const Vec3 origin = transform().position();
  Random& rng = engine::random();
  for (size_t i = 0; i < kept; ++i) {
    // A uniform direction on the sphere: uniform height, uniform angle around it.
    const float z = rng.range(-1.0f, 1.0f);
    const float angle = rng.range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vec3 direction{r * std::cos(angle), z, r * std::sin(angle)};
    particles_.push_back({origin, direction * rng.range(minSpeed, maxSpeed), 0.0f});
  }
}

Color ParticleEmitter::colorOf(const Particle& particle) const {
  const float left = lifetime > 0.0f ? std::clamp(1.0f - particle.age / lifetime, 0.0f, 1.0f) : 0.0f;
  return {color.x, color.y, color.z, color.w * left};
}

void ParticleEmitter::update() {
  if (particles_.empty()) return;
  const float dt = time().deltaTime();
  // The exact path under constant gravity, so a particle lands in the same place whatever the
  // frame rate (a windowed run and a headless one agree).
  const Vec3 fall{0.0f, -gravity, 0.0f};
  for (Particle& p : particles_) {
    p.position += p.velocity * dt + fall * (0.5f * dt * dt);
    p.velocity += fall * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

}  // namespace engine::fx
