#pragma once
// ParticleBurst: a small particle emitter for impacts, breaks and blasts. Emit(n) throws n
// particles out of the object's position in random directions; each flies under gravity until
// its lifetime is over. Only positions are simulated here; drawing them is the renderer's.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace framework {

class ParticleBurst : public engine::Component {
  TALON_COMPONENT(ParticleBurst, engine::Component)
 public:
  struct Particle {
    engine::Vec3 position{0.0f};
    engine::Vec3 velocity{0.0f};
    float age = 0.0f;  // seconds
  };

  /// Launch speed range, units per second.
  float minSpeed = 2.0f;
  float maxSpeed = 6.0f;
  /// Seconds a particle lives.
  float lifetime = 1.0f;
  /// Downward acceleration, units per second squared.
  float gravity = 9.81f;
  /// Particles alive at once at most; a burst beyond it drops the oldest.
  int maxParticles = 500;
  engine::Color color{1.0f, 0.6f, 0.2f, 1.0f};

  /// Emits `count` particles at once (0 or more).
  void Emit(int count);
  /// The particles alive.
  const std::vector<Particle>& particles() const { return particles_; }
  int aliveCount() const { return static_cast<int>(particles_.size()); }

  void update() override;

 private:
  std::vector<Particle> particles_;
};

}  // namespace framework
