#include "engine/audio/mixing.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

namespace engine::audio {

float distanceGain(RolloffMode mode, float distance, float minDistance, float maxDistance) {
  const float lo = std::max(minDistance, 0.0f);
  if (!(distance > lo)) return 1.0f;  // also catches NaN distances
  if (mode == RolloffMode::Linear) {
    if (maxDistance <= lo || distance >= maxDistance) return 0.0f;
    return 1.0f - (distance - lo) / (maxDistance - lo);
  }
  if (lo <= 0.0f) return 0.0f;  // a point source at zero size is silent anywhere but on it
  return lo / std::min(distance, std::max(maxDistance, lo));
}

float dopplerPitch(Vec3 sourcePosition, Vec3 sourceVelocity, Vec3 listenerPosition, Vec3 listenerVelocity,
                   float level) {
  if (!(level > 0.0f)) return 1.0f;
  const Vec3 toListener = listenerPosition - sourcePosition;
  const float distance = glm::length(toListener);
  if (!(distance > 1e-4f)) return 1.0f;
  const Vec3 dir = toListener / distance;
  // Speeds along the line between them, held below the speed of sound (a source faster than
  // sound would divide by zero or flip the sign).
  const float limit = kSpeedOfSound / level * 0.99f;
  const float listenerSpeed = std::clamp(glm::dot(dir, listenerVelocity), -limit, limit);
  const float sourceSpeed = std::clamp(glm::dot(dir, sourceVelocity), -limit, limit);
  const float shift = (kSpeedOfSound - level * listenerSpeed) / (kSpeedOfSound - level * sourceSpeed);
  return std::clamp(shift, 0.5f, 2.0f);
}

}  // namespace engine::audio
