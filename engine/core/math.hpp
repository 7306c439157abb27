#pragma once

// Vector, rotation and interpolation helpers shared by the whole engine and the game.
//
// World axes: +X right, +Y up, +Z forward. Angles are in degrees unless a name says radians.
// Rotations use GLM's ordinary right-handed rotation matrices, so with these axes a positive
// rotation about X pitches the view down and a positive rotation about Y turns it toward +X.

#include <cmath>
#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
/// Multiply degrees by this to get radians.
inline constexpr float kDeg2Rad = kPi / 180.0f;
/// Multiply radians by this to get degrees.
inline constexpr float kRad2Deg = 180.0f / kPi;
/// The engine's tolerance for "small enough to be zero": lengths, float comparisons.
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kZero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kOne{1.0f, 1.0f, 1.0f};

// ---------------------------------------------------------------------------------------------
// Rotations

/// Rotation from Euler angles in degrees: rolls by `z` about forward, then pitches by `x` about
/// right, then yaws by `y` about up (angleAxis(y, Y) * angleAxis(x, X) * angleAxis(z, Z)).
/// Positive `x` looks down, positive `y` turns toward +X. Any angle is accepted (wraps).
Quat euler(float x, float y, float z);
/// Same as euler(degrees.x, degrees.y, degrees.z).
Quat euler(Vec3 degrees);
/// Euler angles in degrees of a rotation, each in [0, 360), such that euler(result) is `q`
/// (up to float precision). At gimbal lock (pitch x = 90 or 270) the roll z is reported as 0
/// and the whole turn is put in the yaw y. `q` need not be normalized but must not be zero.
Vec3 eulerAngles(Quat q);

/// Rotation by `degrees` about `axis` (any length; a zero axis gives the identity).
/// Positive angles turn counter-clockwise when looking down the axis toward the origin.
Quat angleAxis(float degrees, Vec3 axis);
/// Rotation that turns +Z to `forward` and +Y as close to `up` as possible, with +X staying
/// perpendicular to `up` (no roll). Neither needs to be normalized. A zero `forward` gives the
/// identity; a `forward` parallel to `up` (or a zero `up`) gives the shortest turn from +Z.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
/// Shortest rotation turning direction `from` to direction `to` (any lengths). Opposite
/// directions give a half turn about some axis perpendicular to `from`; a zero vector gives
/// the identity.
Quat fromToRotation(Vec3 from, Vec3 to);
/// Inverse rotation: rotate(inverse(q), rotate(q, v)) == v.
Quat inverse(Quat q);
/// Angle in degrees, in [0, 180], of the smallest turn from rotation `a` to rotation `b`.
float angle(Quat a, Quat b);
/// Angle in degrees, in [0, 180], between two directions (any lengths; 0 if either is zero).
float angle(Vec3 from, Vec3 to);
/// Angle in degrees, in [-180, 180], between two directions, positive when turning from `from`
/// to `to` is counter-clockwise about `axis` (right-hand rule), negative otherwise.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);

/// Spherical interpolation from `a` (t = 0) to `b` (t = 1) along the shorter arc; `t` is
/// clamped to [0, 1]. The result is normalized.
Quat slerp(Quat a, Quat b, float t);
/// As slerp, but `t` outside [0, 1] keeps turning past `a` or `b` along the same arc.
Quat slerpUnclamped(Quat a, Quat b, float t);

/// `v` turned by the unit rotation `q`.
Vec3 rotate(Quat q, Vec3 v);
/// Local-to-parent matrix that scales, then rotates, then translates: T * R * S.
Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);

// ---------------------------------------------------------------------------------------------
// Scalars and interpolation

/// `v` clamped between the bounds `a` and `b`, whichever of them is the larger (std::clamp is
/// undefined when the lower bound lies above the upper one, as a scene's limits may be written).
inline float clampBetween(float v, float a, float b) {
  const float low = a < b ? a : b;
  const float high = a < b ? b : a;
  return v < low ? low : (v > high ? high : v);
}
/// `v` clamped to [0, 1].
inline float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
/// a + (b - a) * t, with no clamping of `t`.
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// `a` at t = 0 to `b` at t = 1; `t` is clamped to [0, 1].
inline float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
/// a + (b - a) * t per component, with no clamping of `t`.
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
/// `a` at t = 0 to `b` at t = 1; `t` is clamped to [0, 1].
Vec3 lerp(Vec3 a, Vec3 b, float t);
/// Where `v` lies between `a` (0) and `b` (1), clamped to [0, 1]; 0 when a == b.
inline float inverseLerp(float a, float b, float v) {
  return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}

/// `current` moved toward `target` by at most `maxDelta`; `target` itself when it is that close.
/// A negative `maxDelta` moves away from `target`.
inline float moveTowards(float current, float target, float maxDelta) {
  const float d = target - current;
  if (std::fabs(d) <= maxDelta) return target;
  return current + (d > 0.0f ? maxDelta : -maxDelta);
}
/// `current` moved in a straight line toward `target` by at most `maxDistance`; `target`
/// itself when it is that close.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);

/// `t` wrapped into [0, length); `length` must be positive (0 is returned otherwise).
inline float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on `length` (tiny negative t) or a hair outside.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}
/// Shortest signed turn in degrees from angle `a` to angle `b`, in (-180, 180].
inline float deltaAngle(float a, float b) {
  float d = repeat(b - a, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
/// Angle in degrees from `a` (t = 0) to `b` (t = 1) the short way round; `t` clamped to [0, 1].
/// The result is not wrapped (lerpAngle(350, 10, 1) is 370).
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
/// Angle `current` turned the short way toward `target` by at most `maxDelta` degrees;
/// `target` itself when it is that close.
inline float moveTowardsAngle(float current, float target, float maxDelta) {
  const float d = deltaAngle(current, target);
  if (std::fabs(d) <= maxDelta) return target;
  return moveTowards(current, current + d, maxDelta);
}

/// One step of a critically damped spring pulling `current` toward `target`: it gets most of
/// the way in about `smoothTime` seconds. `velocity` (units per second) carries the motion
/// from step to step; keep it with the value and start it at 0. `step` is the elapsed time in
/// seconds; a step <= 0 returns `current` and leaves `velocity` alone. The speed toward the
/// target is limited to about `maxSpeed`. The result never passes `target`: if the spring
/// would cross it, it lands on it with velocity 0 (starting on the target also lands there).
/// A `smoothTime` <= 0 means no smoothing: it lands on `target` at once (still no faster than
/// `maxSpeed`); positive smooth times below 1e-4 are raised to 1e-4.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float step,
                 float maxSpeed = kInfinity);
/// smoothDamp on a point: the spring acts along the straight line to `target` (not per
/// component) and `maxSpeed` limits the length of the motion. The result never goes past the
/// plane through `target` facing `current`.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float step,
                float maxSpeed = kInfinity);
/// smoothDamp for an angle in degrees, turning the short way round; `velocity` is in degrees
/// per second. The result is not wrapped.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float step,
                      float maxSpeed = kInfinity);

/// Whether two floats are equal up to kEpsilon, relative to their size once above 1.
inline bool approximately(float a, float b) {
  if (a == b) return true;  // also equal infinities
  const float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= kEpsilon * scale;
}

}  // namespace math
}  // namespace engine
