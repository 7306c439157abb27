// The particle emitter's simulation: flight under gravity, lifetime and fading, the cap, and
// runs repeating from a seed.

#include "engine/fx/particle_emitter.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"

namespace engine::fx {
namespace {

constexpr float kStep = 1.0f / 50.0f;

struct World {
  Engine engine;
  Scene& scene = engine.createScene("fx");
  ParticleEmitter& emitter = scene.createObject("Sparks").addComponent<ParticleEmitter>();

  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step(kStep);
  }
};

// Each particle must sit where a ball thrown from the emitter at its launch velocity would be:
// the launch velocity is read back from today's velocity, so a wrong sign or scale of gravity,
// a missed or doubled time step, or particles that do not start at the emitter all show.
TEST(ParticleEmitter, ABurstFliesUnderGravityFadesAndDiesAtItsLifetime) {
  struct Case {
    float minSpeed, maxSpeed, gravity;
  };
  const Case cases[] = {{0.0f, 0.0f, 9.81f}, {3.0f, 3.0f, 0.0f}, {2.0f, 6.0f, 9.81f}, {4.0f, 12.0f, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "speed " << c.minSpeed << "-" << c.maxSpeed << ", gravity " << c.gravity);
    World w;
    const Vec3 origin{1.0f, 2.0f, -3.0f};
    w.emitter.transform().setPosition(origin);
    w.emitter.minSpeed = c.minSpeed;
    w.emitter.maxSpeed = c.maxSpeed;
    w.emitter.gravity = c.gravity;
    w.emitter.lifetime = 0.5f;
    w.emitter.color = {1.0f, 0.5f, 0.25f, 0.8f};
    w.steps(1);
    w.emitter.Emit(40);
    ASSERT_EQ(w.emitter.aliveCount(), 40);

    w.steps(20);
    const float t = 20 * kStep;
    const Vec3 fall{0.0f, -c.gravity, 0.0f};
    Vec3 directionSum{0.0f};
    for (const auto& p : w.emitter.particles()) {
      EXPECT_NEAR(p.age, t, 1e-4f);
      const Vec3 launch = p.velocity - fall * t;
      EXPECT_GE(glm::length(launch), c.minSpeed - 1e-3f);
      EXPECT_LE(glm::length(launch), c.maxSpeed + 1e-3f);
      const Vec3 expected = origin + launch * t + fall * (0.5f * t * t);
      EXPECT_LT(glm::distance(p.position, expected), 1e-3f);
      if (glm::length(launch) > 0.0f) directionSum += glm::normalize(launch);
      // Fading: the alpha left is the part of the lifetime left.
      const Color shown = w.emitter.colorOf(p);
      EXPECT_NEAR(shown.w, 0.8f * (1.0f - t / 0.5f), 1e-3f);
      EXPECT_EQ(shown.x, 1.0f);
    }
    // Thrown every way, not along one line.
    if (c.maxSpeed > 0.0f) {
      EXPECT_LT(glm::length(directionSum) / 40.0f, 0.5f);
    }

    w.steps(4);  // 0.48 s old
    EXPECT_EQ(w.emitter.aliveCount(), 40);
    w.steps(2);  // 0.52 s old
    EXPECT_EQ(w.emitter.aliveCount(), 0);
  }
}

// Three bursts a frame apart, so that a particle's age tells which burst threw it. The oldest
// go first, and the room reserved at the first burst is never reallocated afterwards.
TEST(ParticleEmitter, ABurstBeyondTheCapDropsTheOldest) {
  struct Case {
    int cap;
    std::array<int, 3> bursts;
    std::array<int, 3> kept;  // of each burst, first to last
  };
  const Case cases[] = {
      {10, {3, 3, 3}, {3, 3, 3}}, {10, {4, 4, 4}, {2, 4, 4}}, {10, {6, 6, 2}, {2, 6, 2}},
      {10, {5, 5, 20}, {0, 0, 10}}, {0, {5, 5, 5}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cap " << c.cap << ", bursts " << c.bursts[0] << ", " << c.bursts[1]
                                      << ", " << c.bursts[2]);
    World w;
    w.emitter.maxParticles = c.cap;
    w.emitter.lifetime = 10.0f;
    w.steps(1);
    const ParticleEmitter::Particle* storage = nullptr;
    for (int burst = 0; burst < 3; ++burst) {
      if (burst > 0) w.steps(1);
      w.emitter.Emit(c.bursts[burst]);
      if (burst == 0) storage = w.emitter.particles().data();
    }
    std::array<int, 3> kept{};
    for (const auto& p : w.emitter.particles()) ++kept[p.age > 1.5f * kStep ? 0 : p.age > 0.5f * kStep ? 1 : 2];
    EXPECT_EQ(kept, c.kept);
    if (c.cap > 0) {
      EXPECT_EQ(w.emitter.particles().data(), storage) << "reallocated after the first burst";
    }
  }
}

TEST(ParticleEmitter, TheSameSeedGivesTheSameParticles) {
  const Random untouched = random();  // the other suites see the generator as it was
  auto run = [](uint64_t seed) {
    seedRandom(seed);
    World w;
    w.emitter.lifetime = 5.0f;
    w.emitter.Emit(30);
    w.steps(10);
    w.emitter.Emit(30);
    w.steps(10);
    std::vector<Vec3> positions;
    for (const auto& p : w.emitter.particles()) positions.push_back(p.position);
    return positions;
  };
  const std::vector<Vec3> first = run(7);
  ASSERT_EQ(first.size(), 60u);
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
  random() = untouched;
}

}  // namespace
}  // namespace engine::fx
