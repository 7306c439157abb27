/*
 * Checks the engine's rotation, angle, stepping and damping functions against hand-worked values,
 * rotations built directly with glm, and properties that must hold over wide input ranges. Most
 * tests loop over a table of cases and print the inputs when one fails. Rotations are compared
 * through sameRotation, which ignores quaternion sign, and vectors through near, while exact
 * equality is used where a function must land precisely on its target. Angles are in degrees
 * throughout. The damping functions update a velocity passed by reference, so the sweeps carry it
 * from one step to the next.
 */
#include "engine/core/math.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

namespace {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

// Same rotation whatever the quaternion's sign. Measured by the chord between the unit
// quaternions, since acos of their dot product cannot resolve less than about 0.04 degrees.
::testing::AssertionResult sameRotation(Quat a, Quat b, float toleranceDegrees = 1e-3f) {
  // Converting to double before normalizing keeps the comparison's own rounding far below the
  // tolerance of a thousandth of a degree.
  const glm::dquat qa = glm::normalize(glm::dquat(a));
  const glm::dquat qb = glm::normalize(glm::dquat(b));
  // q and -q are the same rotation, so the nearer of the two signs counts.
  const double chord = std::fmin(glm::length(qa - qb), glm::length(qa + qb));
  // Two rotations that differ by an angle A lie A/2 apart as unit quaternions, giving a chord of 2
  // sin(A/4); this line inverts that. For 90 degrees the chord is about 0.765, asin(0.383) is 22.5
  // degrees, and four times that is 90. A NaN chord becomes 1 in fmin and so 360 degrees, which
  // fails the check.
  const double degrees = 4.0 * std::asin(std::fmin(chord / 2.0, 1.0)) * 180.0 / std::numbers::pi;
  if (degrees <= toleranceDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << degrees << " degrees";
}

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-5f) {
  // Written as a test for success, so a NaN distance is reported as a failure.
  if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

// Distance between two angles on the circle, so 359.9999 and 0 count as equal.
float circleDistance(float a, float b) {
  // The remainder lies in 0 to 360, and the shorter way round is taken next: 359.9999 against 0
  // gives 0.0001.
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::fmin(d, 360.0f - d);
}

// Reference built without the engine's own functions. The rightmost factor acts first, so the
// order is roll about Z, pitch about X, then yaw about Y.
Quat glmYawPitchRoll(float x, float y, float z) {
  return glm::angleAxis(glm::radians(y), Vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(x), Vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(z), Vec3(0, 0, 1));
}

// ---------------------------------------------------------------------------------------------

TEST(Euler, ReadBackRebuildsTheSameRotationWithEveryAngleInZeroTo360) {
  struct Case {
    Vec3 in;
    bool checkReadBack;  // whether the read-back angles themselves are unambiguous
    Vec3 readBack;
  };
  // Angles outside one turn must come back wrapped: 370 becomes 10, -10 becomes 350, and 725
  // becomes 5 after two full turns are removed.
  const std::array<Case, 16> cases = {{
      {{0, 0, 0}, true, {0, 0, 0}},
      {{-30, 0, 0}, true, {330, 0, 0}},
      {{0, -90, 0}, true, {0, 270, 0}},
      {{10, 20, 30}, true, {10, 20, 30}},
      {{370, -10, 725}, true, {10, 350, 5}},
      {{-45, 135, -170}, true, {315, 135, 190}},
      {{89.5f, 200, 10}, true, {89.5f, 200, 10}},
      // Gimbal lock: the roll folds into the yaw (y - z looking down, y + z looking up).
      {{90, 30, 20}, true, {90, 10, 0}},
      {{-90, 30, 20}, true, {270, 50, 0}},
      {{270, 0, 45}, true, {270, 45, 0}},
      // Pitch past vertical reads back as the equivalent upright pitch, turned round.
      {{120, 0, 0}, true, {60, 180, 180}},
      {{180, 0, 0}, true, {0, 180, 180}},
      {{0, 180, 0}, true, {0, 180, 0}},
      {{89.99f, 45, 60}, false, {}},
      {{-89.99f, -45, 60}, false, {}},
      {{1e-3f, 359.999f, -1e-3f}, false, {}},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
    const Quat q = math::euler(c.in);
    const Vec3 e = math::eulerAngles(q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    // This holds for each case, including those close to straight up or down, where small rounding
    // can shift yaw and roll a lot while the rotation hardly changes.
    EXPECT_TRUE(sameRotation(math::euler(e), q));
    if (c.checkReadBack) {
      for (int i = 0; i < 3; ++i) EXPECT_LT(circleDistance(e[i], c.readBack[i]), 1e-3f) << i;
    }
  }
}

TEST(Euler, FollowsTheGameAxesAndRollsThenPitchesThenYaws) {
  // Sine and cosine of 30 degrees, the components of a unit vector tilted by that pitch.
  const float s30 = 0.5f;
  const float c30 = std::sqrt(3.0f) / 2.0f;
  struct Case {
    Vec3 angles;
    Vec3 in;
    Vec3 out;
  };
  // The combined cases are chosen so that a wrong order gives a different vector. With pitch 30
  // and yaw 90, forward first tips to (0, -0.5, 0.866) and then swings to (0.866, -0.5, 0). Yawing
  // first would put it on the X axis, where the pitch would leave it at (1, 0, 0).
  const std::array<Case, 7> cases = {{
      {{30, 0, 0}, math::kForward, {0, -s30, c30}},  // positive pitch looks down
      {{0, 90, 0}, math::kForward, {1, 0, 0}},       // positive yaw turns toward +X
      {{0, 90, 0}, math::kRight, {0, 0, -1}},
      {{0, 0, 90}, math::kRight, {0, 1, 0}},          // positive roll lifts the right side
      {{30, 90, 0}, math::kForward, {c30, -s30, 0}},  // pitch happens before yaw
      {{90, 0, 90}, math::kRight, {0, 0, 1}},         // roll happens before pitch
      {{0, 90, 90}, math::kRight, {0, 1, 0}},         // roll happens before yaw
  }};
  for (const Case& c : cases) {
    const Quat q = math::euler(c.angles);
    EXPECT_TRUE(near(math::rotate(q, c.in), c.out))
        << "euler(" << c.angles.x << ", " << c.angles.y << ", " << c.angles.z << ")";
  }

  const std::array<Vec3, 4> compositions = {
      {{30, 50, 70}, {-80, 10, 200}, {400, -30, 5}, {0, 0, 0}}};
  for (const Vec3& a : compositions) {
    // The three-float overload is checked against glm, and the vector overload against a product
    // of the engine's own angleAxis, so both must agree on order and sign.
    EXPECT_TRUE(sameRotation(math::euler(a.x, a.y, a.z), glmYawPitchRoll(a.x, a.y, a.z), 1e-3f));
    EXPECT_TRUE(sameRotation(math::euler(a),
                             math::angleAxis(a.y, math::kUp) * math::angleAxis(a.x, math::kRight) *
                                 math::angleAxis(a.z, math::kForward),
                             1e-3f));
  }
}

TEST(LookRotation, LooksAlongForwardWithoutRollAndMatchesYawAndPitch) {
  // Looking where an upright yaw/pitch looks gives back that rotation.
  const std::array<Vec3, 5> uprights = {
      {{0, 0, 0}, {30, 0, 0}, {-60, 135, 0}, {10, 270, 0}, {85, -20, 0}}};
  // Roll is zero in each of these, because a forward direction alone cannot carry roll. The
  // pitches also stay short of 90 degrees, where yaw could no longer be read from the direction.
  for (const Vec3& a : uprights) {
    const Quat q = math::euler(a);
    const Vec3 forward = math::rotate(q, math::kForward) * 3.0f;  // length must not matter
    EXPECT_TRUE(sameRotation(math::lookRotation(forward), q, 1e-3f))
        << "euler(" << a.x << ", " << a.y << ", 0)";
  }

  struct Case {
    Vec3 forward;
    Vec3 up;
  };
  const std::array<Case, 5> cases = {{{{1, 2, 3}, math::kUp},
                                      {{0, 1, 0}, math::kUp},  // along up: roll undefined
                                      {{0, -4, 0}, math::kUp},
                                      {{0, 0, 1}, {0, 0, 1}},
                                      {{1, 0, 1}, math::kRight}}};  // a sideways up
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y << ", "
                                      << c.forward.z << ")");
    const Quat q = math::lookRotation(c.forward, c.up);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    EXPECT_TRUE(near(math::rotate(q, math::kForward), glm::normalize(c.forward)));
    // When forward is parallel to up the cross product is zero and no sideways direction is
    // defined, so just unit length and the forward axis are checked. Otherwise right must be
    // perpendicular to up, and the rotated up must lean toward it rather than away.
    if (glm::length(glm::cross(c.forward, c.up)) > 0.0f) {
      EXPECT_NEAR(glm::dot(math::rotate(q, math::kRight), c.up), 0.0f, 1e-5f);
      EXPECT_GT(glm::dot(math::rotate(q, math::kUp), c.up), 0.0f);
    }
  }

  // A zero direction has nothing to look along and gives the identity, written with w first.
  EXPECT_TRUE(sameRotation(math::lookRotation(math::kZero), Quat(1, 0, 0, 0)));
}

TEST(FromToRotation, TurnsFromOntoToIncludingOppositeDirections) {
  struct Case {
    Vec3 from, to;
  };
  // Inputs need not be unit length, so only their directions matter. The last three pairs are
  // exact opposites, where the cross product vanishes and cannot supply an axis.
  const std::array<Case, 6> cases = {{{{1, 0, 0}, {0, 1, 0}},
                                      {{2, 0, 0}, {0, 0, 5}},
                                      {{1, 2, 3}, {1, 2, 3}},
                                      {{1, 0, 0}, {-1, 0, 0}},
                                      {{0, 0, 1}, {0, 0, -1}},
                                      {{1, 2, 3}, {-2, -4, -6}}}};
  for (const Case& c : cases) {
    const Quat q = math::fromToRotation(c.from, c.to);
    EXPECT_TRUE(near(math::rotate(q, glm::normalize(c.from)), glm::normalize(c.to)))
        << "from (" << c.from.x << ", " << c.from.y << ", " << c.from.z << ")";
    // The turn must be no larger than the angle between the vectors, which rules out an extra
    // twist around the target direction. Opposite vectors therefore give 180 and equal ones 0.
    EXPECT_NEAR(math::angle(Quat(1, 0, 0, 0), q), math::angle(c.from, c.to), 1e-3f);
  }
}

TEST(Slerp, TakesTheShorterArcAndClampsT) {
  const Quat a = math::euler(0, 10, 0);
  const Quat b = -math::euler(0, 50, 0);  // same rotation as +; must not go the long way
  EXPECT_TRUE(sameRotation(math::slerp(a, b, 0.5f), math::euler(0, 30, 0)));
  // Clamping turns t = 2 into 1 and t = -1 into 0, giving the end rotations.
  EXPECT_TRUE(sameRotation(math::slerp(a, b, 2.0f), math::euler(0, 50, 0)));
  EXPECT_TRUE(sameRotation(math::slerp(a, b, -1.0f), a));
  // Without the clamp the 40 degree arc is carried on: 10 + 2 x 40 = 90.
  EXPECT_TRUE(sameRotation(math::slerpUnclamped(a, b, 2.0f), math::euler(0, 90, 0)));
  EXPECT_NEAR(math::angle(a, b), 40.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------

TEST(MoveTowards, StepsByAtMostMaxDeltaAndLandsExactly) {
  struct Case {
    float from, to, maxDelta, expected;
  };
  const std::array<Case, 7> cases = {{{0, 10, 3, 3},
                                      {10, 0, 3, 7},
                                      {0, 10, 10, 10},
                                      {0, 10, 20, 10},
                                      {0.1f, 0.3f, 0.2f, 0.3f},  // exactly the target, no drift
                                      {5, 5, 0, 5},
                                      {-2, -8, 1, -3}}};
  for (const Case& c : cases) {
    // Exact comparison is intended: a step that reaches the target must return the target itself,
    // since adding the step to the start can leave a rounding error.
    EXPECT_EQ(math::moveTowards(c.from, c.to, c.maxDelta), c.expected)
        << c.from << " -> " << c.to << " by " << c.maxDelta;
    // A unit direction turns the scalar table into points on one line, so the vector overload must
    // give the same distances. The 5 to 5 case has zero separation, which must not lead to a
    // division by zero.
    const Vec3 dir = glm::normalize(Vec3(1, -2, 2));
    EXPECT_TRUE(near(math::moveTowards(dir * c.from, dir * c.to, c.maxDelta), dir * c.expected));
  }
  // A vector step is measured along the line, not per component.
  EXPECT_TRUE(near(math::moveTowards(math::kZero, Vec3(3, 4, 0), 1.0f), Vec3(0.6f, 0.8f, 0)));
  // The separation is about 3.46, well under the step of 100, so the result must be the target bit
  // for bit.
  EXPECT_EQ(math::moveTowards(Vec3(1, 2, 3), Vec3(3, 4, 5), 100.0f), Vec3(3, 4, 5));
}

TEST(DeltaAngle, GivesTheShortestTurnInMinus180To180) {
  struct Case {
    float a, b, expected;
  };
  // A half turn is reported as +180 whichever way it is written: 180 to 0 differs by -180, and
  // -540 to 0 by 540, yet both give 180.
  const std::array<Case, 11> cases = {{{0, 90, 90},
                                       {90, 0, -90},
                                       {350, 10, 20},
                                       {10, 350, -20},
                                       {0, 270, -90},
                                       {0, 180, 180},
                                       {180, 0, 180},
                                       {0, -180, 180},
                                       {-540, 0, 180},
                                       {720, 0, 0},
                                       {1e-6f, 0, -1e-6f}}};
  for (const Case& c : cases) {
    const float d = math::deltaAngle(c.a, c.b);
    EXPECT_NEAR(d, c.expected, 1e-4f) << c.a << " -> " << c.b;
    EXPECT_GT(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }
  // The results continue from the first angle and are not wrapped: the turn from 350 to 10 is +20,
  // so halfway is 360 rather than 0.
  EXPECT_FLOAT_EQ(math::lerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(math::moveTowardsAngle(350, 10, 5), 355.0f);
}

// ---------------------------------------------------------------------------------------------

// Runs a spring toward a target and checks each step stays on the start's side of it.
class SmoothDampSweep : public ::testing::Test {
 protected:
  static constexpr std::array<float, 6> kSmoothTimes = {0.0f, 1e-5f, 0.05f, 0.3f, 1.0f, 20.0f};
  // Steps run from a fraction of a millisecond up to the largest float, so that squares and
  // products inside the damping would overflow if left unguarded.
  static constexpr std::array<float, 8> kSteps = {1e-4f, 1.0f / 60.0f, 0.1f,  1.0f,
                                                  10.0f, 1e4f,         1e30f, FLT_MAX};
  static constexpr std::array<float, 3> kMaxSpeeds = {math::kInfinity, 50.0f, 0.5f};
  // Initial velocities, as multiples of the distance to the target, signed toward it.
  static constexpr std::array<float, 4> kKicks = {0.0f, 1.0f, 1e6f, -3.0f};
  static constexpr int kIterations = 30;
};

TEST_F(SmoothDampSweep, FloatNeverOvershootsTheTarget) {
  // The last journey covers just 32 representable floats, since neighbours near one million are
  // 0.0625 apart, so rounding alone could carry a step past the target.
  const std::array<std::array<float, 2>, 3> journeys = {
      {{-5.0f, 3.0f}, {3.0f, -5.0f}, {1e6f, 1e6f + 2}}};
  for (const auto& [start, target] : journeys)
    for (float smoothTime : kSmoothTimes)
      for (float step : kSteps)
        for (float maxSpeed : kMaxSpeeds)
          for (float kick : kKicks) {
            SCOPED_TRACE(::testing::Message()
                         << start << " -> " << target << " smoothTime " << smoothTime << " step "
                         << step << " maxSpeed " << maxSpeed << " kick " << kick);
            // The sign makes the distance left positive on the start's side. Going from -5 to 3 it
            // is -1, so at the start (-5 - 3) x -1 = 8, and a negative value means the target was
            // passed.
            const float side = target > start ? -1.0f : 1.0f;
            float current = start;
            float velocity = kick * (target - start);
            for (int i = 0; i < kIterations; ++i) {
              current = math::smoothDamp(current, target, velocity, smoothTime, step, maxSpeed);
              ASSERT_TRUE(std::isfinite(current));
              ASSERT_TRUE(std::isfinite(velocity));
              ASSERT_GE((current - target) * side, 0.0f) << "step " << i << " at " << current;
              // On arrival the velocity must be cleared, or what is left of it would push the next
              // step beyond the target.
              if (current == target) {
                ASSERT_EQ(velocity, 0.0f) << "step " << i;
              }
            }
          }
}

TEST_F(SmoothDampSweep, VectorNeverOvershootsTheTarget) {
  const std::array<std::array<Vec3, 2>, 3> journeys = {{{Vec3(-5, 1, 2), Vec3(3, 0, -1)},
                                                        {Vec3(3, 0, -1), Vec3(-5, 1, 2)},
                                                        {Vec3(0), Vec3(1e-3f, 0, 0)}}};
  for (const auto& [start, target] : journeys)
    for (float smoothTime : kSmoothTimes)
      for (float step : kSteps)
        for (float maxSpeed : kMaxSpeeds)
          for (float kick : kKicks) {
            SCOPED_TRACE(::testing::Message() << "smoothTime " << smoothTime << " step " << step
                                              << " maxSpeed " << maxSpeed << " kick " << kick);
            Vec3 current = start;
            Vec3 velocity = kick * (target - start);
            for (int i = 0; i < kIterations; ++i) {
              const Vec3 before = current;
              current = math::smoothDamp(current, target, velocity, smoothTime, step, maxSpeed);
              ASSERT_TRUE(std::isfinite(current.x) && std::isfinite(current.y) &&
                          std::isfinite(current.z));
              // glm::length squares the components, so this also rejects velocities that are
              // finite but too large to measure.
              ASSERT_TRUE(std::isfinite(glm::length(velocity)));
              // Starting and kicked along the line to the target, it must stay on that line's
              // near half; in particular no component may pass the target's.
              ASSERT_GE(glm::dot(before - target, current - target), 0.0f) << "step " << i;
              // The product is negative if a component has crossed the target's. A component that
              // starts at its target value gives zero and passes.
              for (int k = 0; k < 3; ++k)
                ASSERT_GE((current[k] - target[k]) * (start[k] - target[k]), 0.0f) << k;
              if (current == target) {
                ASSERT_EQ(velocity, Vec3(0)) << "step " << i;
              }
            }
          }
}

TEST(SmoothDamp, ActsAlongTheLineRatherThanPerComponent) {
  Vec3 velocity(0);
  const Vec3 target(10, 1, 0);
  const Vec3 next = math::smoothDamp(math::kZero, target, velocity, 0.5f, 0.1f);
  // The cross product is zero when the step is parallel to the line to the target.
  EXPECT_NEAR(glm::length(glm::cross(next, target)), 0.0f, 1e-5f);
  // The speed limit bounds the whole motion, so the short axis is not left behind.
  velocity = Vec3(0);
  // A limit applied to each axis separately would hold back the long X distance far more than the
  // short Y one and bend the path.
  const Vec3 limited = math::smoothDamp(math::kZero, target, velocity, 0.5f, 0.1f, 2.0f);
  EXPECT_NEAR(glm::length(glm::cross(limited, target)), 0.0f, 1e-5f);
  EXPECT_LT(glm::length(limited), glm::length(next));
}

TEST(SmoothDamp, ZeroSmoothTimeLandsAtOnce) {
  // Negative values and negative zero must behave like zero.
  const std::array<float, 3> smoothTimes = {0.0f, -1.0f, -0.0f};
  for (float smoothTime : smoothTimes) {
    float velocity = 4.0f;
    EXPECT_EQ(math::smoothDamp(1e6f, 0.25f, velocity, smoothTime, 1.0f / 60.0f), 0.25f);
    EXPECT_EQ(velocity, 0.0f);
    Vec3 v(1, 2, 3);
    EXPECT_EQ(math::smoothDamp(Vec3(5, -7, 1e6f), Vec3(0.25f), v, smoothTime, 1e-3f), Vec3(0.25f));
    EXPECT_EQ(v, Vec3(0));
    velocity = 0.0f;
    // The target is taken as the nearest equivalent of 10, which is 350 + 20 = 370, and the result
    // is not wrapped back.
    EXPECT_EQ(math::smoothDampAngle(350.0f, 10.0f, velocity, smoothTime, 0.01f), 370.0f);
  }
}

TEST(SmoothDamp, ZeroStepChangesNothing) {
  // With a smooth time of zero as well, the zero step takes precedence: the value stays put
  // instead of jumping to the target. The velocity must survive too, although distance divided by
  // time would be 0/0 here.
  const std::array<float, 3> smoothTimes = {0.0f, 1e-5f, 0.3f};
  for (float smoothTime : smoothTimes) {
    float velocity = 2.5f;
    EXPECT_EQ(math::smoothDamp(0.1f, 1e6f, velocity, smoothTime, 0.0f), 0.1f);
    EXPECT_EQ(velocity, 2.5f);
    Vec3 v(1, 2, 3);
    EXPECT_EQ(math::smoothDamp(Vec3(0.1f, 0.2f, 0.3f), Vec3(1e6f), v, smoothTime, 0.0f),
              Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(v, Vec3(1, 2, 3));
    velocity = -1.0f;
    EXPECT_EQ(math::smoothDampAngle(10.0f, 350.0f, velocity, smoothTime, 0.0f), 10.0f);
    EXPECT_EQ(velocity, -1.0f);
  }
}

TEST(SmoothDamp, ReachesMostOfTheWayInAboutTheSmoothTime) {
  float current = 0.0f;
  float velocity = 0.0f;
  // Sixty steps of a sixtieth make up one second, which equals the smooth time.
  for (int i = 0; i < 60; ++i)
    current = math::smoothDamp(current, 1.0f, velocity, 1.0f, 1.0f / 60.0f);
  // A critically damped spring at omega = 2 covers 1 - 3e^-2 (about 0.59) in one second.
  EXPECT_NEAR(current, 1.0f - 3.0f * std::exp(-2.0f), 0.01f);
  float angle = 350.0f;
  // The velocity left from the first spring would otherwise give the angle a push at the start.
  velocity = 0.0f;
  // Ten smooth times leave well under a millionth of the 20 degree gap, so the tolerance mainly
  // absorbs float rounding.
  for (int i = 0; i < 600; ++i)
    angle = math::smoothDampAngle(angle, 10.0f, velocity, 1.0f, 1.0f / 60.0f);
  EXPECT_NEAR(angle, 370.0f, 1e-3f);  // went the short way, up through 360
}

}  // namespace

TEST(ClampBetween, KeepsAValueBetweenBoundsWrittenInEitherOrder) {
  struct Case {
    float value, a, b, expected;
  };
  // Reversed bounds are ordinary input, although std::clamp does not allow them: -90 between 85
  // and -85 gives -85. Equal bounds leave one possible result, so 3 between 2 and 2 gives 2.
  const Case cases[] = {
      {5.0f, 0.0f, 10.0f, 5.0f},   {-1.0f, 0.0f, 10.0f, 0.0f}, {11.0f, 0.0f, 10.0f, 10.0f},
      {5.0f, 10.0f, 0.0f, 5.0f},   {-1.0f, 10.0f, 0.0f, 0.0f}, {11.0f, 10.0f, 0.0f, 10.0f},
      {3.0f, 2.0f, 2.0f, 2.0f},    {-90.0f, 85.0f, -85.0f, -85.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " between " << c.a << " and " << c.b);
    EXPECT_FLOAT_EQ(engine::math::clampBetween(c.value, c.a, c.b), c.expected);
  }
}
