/*
 * Simulates short-lived particles on the CPU. Emit appends new ones at the object's position, and
 * the update moves, ages and removes them, so the vector stays ordered from oldest to newest.
 */
#include "framework/particle_burst.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"

namespace framework {

TALON_DEFINE_COMPONENT(ParticleBurst) {
  b.field("minSpeed", &ParticleBurst::minSpeed);
  b.field("maxSpeed", &ParticleBurst::maxSpeed);
  b.field("lifetime", &ParticleBurst::lifetime);
  b.field("gravity", &ParticleBurst::gravity);
  b.field("maxParticles", &ParticleBurst::maxParticles);
  b.field("color", &ParticleBurst::color);
  b.op("Emit", &ParticleBurst::Emit);
}

void ParticleBurst::Emit(int count) {
  const engine::Vec3 origin = transform().position();
  auto& rng = engine::random();
  for (int i = 0; i < count; ++i) {
    // A uniform direction on the sphere.
    const float z = rng.range(-1.0f, 1.0f);
    // A uniform height plus a uniform angle spreads directions evenly over the sphere; the radius
    // completes a unit vector, so z = 0.6 gives r = 0.8.
    const float angle = rng.range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const engine::Vec3 direction{r * std::cos(angle), z, r * std::sin(angle)};
    particles_.push_back({origin, direction * rng.range(minSpeed, maxSpeed), 0.0f});
  }
  const auto cap = static_cast<size_t>(std::max(0, maxParticles));
  // The oldest sit at the front: 480 alive plus a burst of 50 under a cap of 500 drops the first
  // 30.
  if (particles_.size() > cap) particles_.erase(particles_.begin(), particles_.end() - static_cast<std::ptrdiff_t>(cap));
}

void ParticleBurst::update() {
  const float dt = time().deltaTime();
  for (Particle& p : particles_) {
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

}  // namespace framework
