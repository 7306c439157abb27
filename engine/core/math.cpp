#include "engine/core/math.hpp"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {
namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// Euler read-back calls a rotation gimbal locked when the pitch is this close to vertical
// (relative measure, roughly radians): well above the rounding noise of a float quaternion built
// at exactly 90 degrees, and small enough that folding the roll into the yaw is invisible.
constexpr double kGimbal = 5e-7;

// Positive smooth times are raised to this so the spring's frequency stays finite.
constexpr float kMinSmoothTime = 1e-4f;

// Degrees (double) wrapped into [0, 360) as a float; rounding to float must not produce 360.
float wrapDegrees(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  float f = static_cast<float>(d);
  if (f >= 360.0f) f = 0.0f;
  return f + 0.0f;  // turns -0 into +0
}

glm::dquat axisRotation(double degrees, glm::dvec3 unitAxis) {
  return glm::angleAxis(degrees * kDegToRadD, unitAxis);
}

}  // namespace

Quat euler(float x, float y, float z) {
  // Built in double so that large or awkward angles do not lose the small ones.
  const glm::dquat q = axisRotation(y, glm::dvec3(0, 1, 0)) * axisRotation(x, glm::dvec3(1, 0, 0)) *
                       axisRotation(z, glm::dvec3(0, 0, 1));
  return Quat(q);
}

Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }

Vec3 eulerAngles(Quat qf) {
  // Writing q = Ry(y) * Rx(x) * Rz(z) with half angles gives, for x in [-90, 90]:
  //   (qy - qz, qw + qx) = u * (sin((y - z) / 2), cos((y - z) / 2)),  u = cos(x/2) + sin(x/2)
  //   (qy + qz, qw - qx) = v * (sin((y + z) / 2), cos((y + z) / 2)),  v = cos(x/2) - sin(x/2)
  // Reading y - z and y + z from these, rather than yaw and roll from matrix entries that all
  // shrink with cos(x), keeps the round trip exact to float precision right up to gimbal lock.
  const double w = qf.w, x = qf.x, y = qf.y, z = qf.z;
  const double u = std::hypot(y - z, w + x);
  const double v = std::hypot(y + z, w - x);
  const double scale = std::sqrt(u * u + v * v);
  const double pitch = 2.0 * std::atan2(u - v, u + v);
  double yaw;
  double roll = 0.0;
  if (v <= kGimbal * scale) {  // looking straight down: only y - z is defined
    yaw = 2.0 * std::atan2(y - z, w + x);
  } else if (u <= kGimbal * scale) {  // looking straight up: only y + z is defined
    yaw = 2.0 * std::atan2(y + z, w - x);
  } else {
    const double difference = 2.0 * std::atan2(y - z, w + x);
    const double sum = 2.0 * std::atan2(y + z, w - x);
    yaw = 0.5 * (sum + difference);
    roll = 0.5 * (sum - difference);
  }
  return Vec3(wrapDegrees(pitch * kRadToDegD), wrapDegrees(yaw * kRadToDegD),
              wrapDegrees(roll * kRadToDegD));
}

Quat angleAxis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (!(len > 0.0f)) return Quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  const float fLen = glm::length(forward);
  if (!(fLen > kEpsilon)) return Quat(1, 0, 0, 0);
  const Vec3 f = forward / fLen;
  Vec3 r = glm::cross(up, f);
  const float rLen = glm::length(r);
  const float upLen = glm::length(up);
  // Looking along `up` leaves the roll undefined; take the plain turn up or down from +Z.
  if (!(rLen > kEpsilon * std::max(upLen, 1.0f))) return fromToRotation(kForward, f);
  r /= rLen;
  const Vec3 u = glm::cross(f, r);
  const glm::mat3 basis(r, u, f);  // columns: where +X, +Y and +Z end up
  return glm::normalize(glm::quat_cast(basis));
}

Quat fromToRotation(Vec3 from, Vec3 to) {
  const glm::dvec3 a(from);
  const glm::dvec3 b(to);
  const double la = glm::length(a);
  const double lb = glm::length(b);
  if (!(la > 0.0) || !(lb > 0.0)) return Quat(1, 0, 0, 0);
  const glm::dvec3 ua = a / la;
  const glm::dvec3 ub = b / lb;
  const double c = glm::dot(ua, ub);
  if (c < -1.0 + 1e-12) {
    // Opposite: any perpendicular axis works; pick the one furthest from `from` to stay exact.
    const glm::dvec3 pick = std::fabs(ua.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
    const glm::dvec3 axis = glm::normalize(glm::cross(ua, pick));
    return Quat(glm::dquat(0.0, axis.x, axis.y, axis.z));
  }
  // Half-way quaternion: (1 + cos, from x to), normalized, is the turn by the full angle.
  const glm::dvec3 v = glm::cross(ua, ub);
  return Quat(glm::normalize(glm::dquat(1.0 + c, v.x, v.y, v.z)));
}

Quat inverse(Quat q) { return glm::inverse(q); }

float angle(Quat a, Quat b) {
  const glm::dquat d = glm::inverse(glm::dquat(a)) * glm::dquat(b);
  const double s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // atan2 keeps small angles accurate where acos of a dot product would round them to zero.
  return static_cast<float>(2.0 * std::atan2(s, std::fabs(d.w)) * kRadToDegD);
}

float angle(Vec3 from, Vec3 to) {
  const glm::dvec3 a(from);
  const glm::dvec3 b(to);
  if (glm::length(a) == 0.0 || glm::length(b) == 0.0) return 0.0f;
  return static_cast<float>(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kRadToDegD);
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float unsignedAngle = angle(from, to);
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Quat slerpUnclamped(Quat a, Quat b, float t) {
  glm::dquat qa(a);
  glm::dquat qb(b);
  double c = glm::dot(qa, qb);
  if (c < 0.0) {  // q and -q are the same rotation; flip to take the shorter arc
    qb = -qb;
    c = -c;
  }
  glm::dquat r;
  if (c > 1.0 - 1e-9) {
    r = qa + (qb - qa) * static_cast<double>(t);
  } else {
    const double theta = std::acos(std::min(c, 1.0));
    const double s = std::sin(theta);
    r = qa * (std::sin((1.0 - t) * theta) / s) + qb * (std::sin(t * theta) / s);
  }
  return Quat(glm::normalize(r));
}

Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Vec3 rotate(Quat q, Vec3 v) { return q * v; }

Mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
  const Vec3 d = target - current;
  const float dist = glm::length(d);
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + d * (maxDistance / dist);
}

// The spring below is the usual critically damped approximation: omega = 2 / smoothTime and
// exp(-omega * step) replaced by 1 / (1 + x + 0.48x^2 + 0.235x^3). It runs in double because a
// huge step makes x^3 overflow float, and inf * 0 would turn the result into NaN.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float step,
                 float maxSpeed) {
  if (!(step > 0.0f)) return current;
  const double maxSpeedD = std::max(0.0, static_cast<double>(maxSpeed));
  if (!(smoothTime > 0.0f)) {
    const float result = moveTowards(current, target, static_cast<float>(maxSpeedD * step));
    velocity = result == target ? 0.0f : static_cast<float>((result - current) / step);
    return result;
  }
  const double st = std::max(smoothTime, kMinSmoothTime);
  const double dt = step;
  const double omega = 2.0 / st;
  const double x = omega * dt;
  const double decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
  const double maxChange = maxSpeedD * st;
  const double change = std::clamp(static_cast<double>(current) - target, -maxChange, maxChange);
  const double goal = static_cast<double>(current) - change;
  const double temp = (velocity + omega * change) * dt;
  const double newVelocity = (velocity - omega * temp) * decay;
  const double result = goal + (change + temp) * decay;

  const double before = static_cast<double>(current) - target;
  const double after = result - target;
  if (before == 0.0 || (before > 0.0 ? after <= 0.0 : after >= 0.0)) {
    velocity = 0.0f;
    return target;
  }
  const auto out = static_cast<float>(result);
  // Arriving at the target (even only after rounding) means coming to rest there.
  velocity = out == target ? 0.0f : static_cast<float>(newVelocity);
  return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float step,
                float maxSpeed) {
  if (!(step > 0.0f)) return current;
  const double maxSpeedD = std::max(0.0, static_cast<double>(maxSpeed));
  if (!(smoothTime > 0.0f)) {
    const Vec3 result = moveTowards(current, target, static_cast<float>(maxSpeedD * step));
    velocity = result == target ? Vec3(0.0f) : (result - current) / step;
    return result;
  }
  const double st = std::max(smoothTime, kMinSmoothTime);
  const double dt = step;
  const double omega = 2.0 / st;
  const double x = omega * dt;
  const double decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
  const glm::dvec3 cur(current);
  const glm::dvec3 tgt(target);
  glm::dvec3 change = cur - tgt;
  const double maxChange = maxSpeedD * st;
  const double changeLen = glm::length(change);
  if (changeLen > maxChange) change *= maxChange / changeLen;
  const glm::dvec3 goal = cur - change;
  const glm::dvec3 temp = (glm::dvec3(velocity) + omega * change) * dt;
  const glm::dvec3 newVelocity = (glm::dvec3(velocity) - omega * temp) * decay;
  const glm::dvec3 result = goal + (change + temp) * decay;

  const glm::dvec3 before = cur - tgt;
  if (changeLen == 0.0 || glm::dot(before, result - tgt) <= 0.0) {
    velocity = Vec3(0.0f);
    return target;
  }
  velocity = Vec3(newVelocity);
  const Vec3 out(result);
  // Rounding to float can still nudge a point sitting on the target plane across it, or onto
  // the target itself, where it should come to rest.
  if (out == target || glm::dot(current - target, out - target) < 0.0f) {
    velocity = Vec3(0.0f);
    return target;
  }
  return out;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float step,
                      float maxSpeed) {
  return smoothDamp(current, current + deltaAngle(current, target), velocity, smoothTime, step,
                    maxSpeed);
}

}  // namespace engine::math
