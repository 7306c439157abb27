#pragma once
// ParticleEmitter: a small burst emitter for impacts, breaks and blasts. Emit(n) throws n
// particles out of the object's world position in random directions; each flies in world space
// under gravity, fading out, until its lifetime is over. The simulation runs in the component's
// update, so it is the same with or without a renderer; the renderer draws the live particles
// of every active, enabled emitter as camera-facing quads, `size` units across.
//
// The directions and speeds come from the engine's seeded generator (engine::random()), so a run
// started from the same seed throws the same particles.

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine::fx {

/// The player's effects setting, an engine service the app provides: with `particles` off no
/// emitter throws any (a low graphics preset). Without the service emitters always throw.
struct EffectsSettings {
  bool particles = true;
};

class ParticleEmitter : public Component {
  TALON_COMPONENT(ParticleEmitter, Component)
 public:
  struct Particle {
    Vec3 position{0.0f};  // world units
    Vec3 velocity{0.0f};  // world units per second
    float age = 0.0f;     // seconds since it was emitted
  };

  /// Launch speed range, world units per second (the order of the two does not matter).
  float minSpeed = 2.0f;
  float maxSpeed = 6.0f;
  /// Seconds a particle lives; 0 or less removes the particles at the next update.
  float lifetime = 1.0f;
  /// Downward (-Y) acceleration, world units per second squared.
  float gravity = 9.81f;
  /// Particles alive at once at most; a burst beyond it drops the oldest. 0 or less keeps none.
  int maxParticles = 500;
  /// Colour at birth; the alpha fades linearly to 0 over the lifetime.
  Color color{1.0f, 0.6f, 0.2f, 1.0f};
  /// Width and height of each particle's camera-facing quad, world units.
  float size = 0.08f;

  /// Emits `count` particles at once from the object's world position (0 or less emits none;
  /// none either while EffectsSettings turns particles off).
  /// The first burst reserves room for maxParticles, so later bursts and updates allocate
  /// nothing while maxParticles stays the same.
  void Emit(int count);
  /// The particles alive, oldest first.
  const std::vector<Particle>& particles() const { return particles_; }
  int aliveCount() const { return static_cast<int>(particles_.size()); }
  /// The colour `particle` is drawn in: `color` with its alpha scaled by the part of the
  /// lifetime left (1 at birth, 0 at the end).
  Color colorOf(const Particle& particle) const;

  /// Moves the particles by the frame's scaled time and removes those past their lifetime.
  void update() override;

 private:
  std::vector<Particle> particles_;
};

}  // namespace engine::fx
