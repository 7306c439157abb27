// The arithmetic behind positional sound: roll-off curves at their edges, and the direction of
// the Doppler shift.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/mixing.hpp"

namespace engine::audio {
namespace {

TEST(DistanceGain, FollowsEachRolloffCurveAndItsLimits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    RolloffMode mode;
    float distance, minDistance, maxDistance;
    float expected;
  };
  const Case cases[] = {
      // Linear: full inside min, a straight line to silence at max, silence beyond.
      {RolloffMode::Linear, 0.0f, 1.0f, 10.0f, 1.0f},
      {RolloffMode::Linear, 1.0f, 1.0f, 10.0f, 1.0f},
      {RolloffMode::Linear, 7.75f, 1.0f, 10.0f, 0.25f},
      {RolloffMode::Linear, 10.0f, 1.0f, 10.0f, 0.0f},
      {RolloffMode::Linear, 1e6f, 1.0f, 10.0f, 0.0f},
      {RolloffMode::Linear, 5.0f, 0.0f, 10.0f, 0.5f},
      {RolloffMode::Linear, 5.0f, -3.0f, 10.0f, 0.5f},   // a negative minimum counts as 0
      {RolloffMode::Linear, 5.0f, 8.0f, 8.0f, 1.0f},     // still inside min
      {RolloffMode::Linear, 9.0f, 8.0f, 2.0f, 0.0f},     // max below min: nothing past min
      {RolloffMode::Linear, nan, 1.0f, 10.0f, 1.0f},     // a broken position never mutes by NaN
      // Logarithmic: min / distance, held from max on.
      {RolloffMode::Logarithmic, 0.5f, 1.0f, 500.0f, 1.0f},
      {RolloffMode::Logarithmic, 4.0f, 1.0f, 500.0f, 0.25f},
      {RolloffMode::Logarithmic, 2000.0f, 1.0f, 500.0f, 1.0f / 500},
      {RolloffMode::Logarithmic, 6.0f, 2.0f, 1.0f, 1.0f},  // max below min: held at min's gain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mode == RolloffMode::Linear ? "linear" : "logarithmic") << " d=" << c.distance
                                    << " min=" << c.minDistance << " max=" << c.maxDistance);
    EXPECT_NEAR(distanceGain(c.mode, c.distance, c.minDistance, c.maxDistance), c.expected, 1e-6f);
  }
}

TEST(DopplerPitch, RisesWhileApproachingAndFallsWhileParting) {
  const Vec3 listener{0, 0, 0};
  const Vec3 source{0, 0, 50};
  struct Case {
    const char* name;
    Vec3 sourceVelocity, listenerVelocity;
    float level;
    float expected;
    int direction;  // +1 higher, -1 lower, 0 unchanged
  };
  const Case cases[] = {
      {"source coming closer", {0, 0, -34.3f}, {0, 0, 0}, 1.0f, 343.0f / (343.0f - 34.3f), +1},
      {"source going away", {0, 0, 34.3f}, {0, 0, 0}, 1.0f, 343.0f / (343.0f + 34.3f), -1},
      {"listener running toward it", {0, 0, 0}, {0, 0, 34.3f}, 1.0f, (343.0f + 34.3f) / 343.0f, +1},
      {"both moving together", {5, 0, 20}, {5, 0, 20}, 1.0f, 1.0f, 0},
      {"passing sideways", {30, 0, 0}, {0, 0, 0}, 1.0f, 1.0f, 0},
      {"Doppler turned off", {0, 0, -100}, {0, 0, 0}, 0.0f, 1.0f, 0},
      {"faster than sound stays bounded", {0, 0, -5000}, {0, 0, 0}, 1.0f, 2.0f, +1},
      // Speeds are held just below that of sound.
      {"a teleport away stays bounded", {0, 0, 1e6f}, {0, 0, 0}, 1.0f, 1.0f / 1.99f, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float pitch = dopplerPitch(source, c.sourceVelocity, listener, c.listenerVelocity, c.level);
    EXPECT_NEAR(pitch, c.expected, 1e-3f);
    if (c.direction > 0) {
      EXPECT_GT(pitch, 1.0f);
    } else if (c.direction < 0) {
      EXPECT_LT(pitch, 1.0f);
    }
  }
  EXPECT_FLOAT_EQ(dopplerPitch(listener, {0, 0, 10}, listener, {}, 1.0f), 1.0f) << "on top of the listener";
}

}  // namespace
}  // namespace engine::audio
