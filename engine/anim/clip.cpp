#include "engine/anim/clip.hpp"

#include <algorithm>
#include <cmath>

namespace engine::anim {

namespace {

BonePose between(const Key& a, const Key& b, float f) {
  return {turnBetween(a.rotation, b.rotation, f), a.offset + (b.offset - a.offset) * f};
}

// cos(10°): quaternions this close are turns within 20° of each other.
constexpr float kStraightBlendCosine = 0.98481f;

BonePose at(const Key& k) { return {k.rotation, k.offset}; }

}  // namespace

BonePose Track::sample(float time, float length, bool loop) const {
  if (keys.empty()) return {};
  const Key& first = keys.front();
  const Key& last = keys.back();
  if (keys.size() == 1) return at(first);
  if (loop) {
    time = math::repeat(time, length);
    // Past the last key or before the first: the stretch that wraps round the end of the pass.
    if (time >= last.time || time < first.time) {
      const float span = length - last.time + first.time;
      if (!(span > 0.0f)) return at(time >= last.time ? last : first);
      const float into = time >= last.time ? time - last.time : time + length - last.time;
      return between(last, first, into / span);
    }
  } else {
    if (!(time > first.time)) return at(first);
    if (time >= last.time) return at(last);
  }
  // The first key after `time`; one lies before it, as time is within [first.time, last.time).
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Key& k) { return t < k.time; });
  if (next == keys.begin() || next == keys.end()) return at(next == keys.end() ? last : first);
  const Key& b = *next;
  const Key& a = *(next - 1);
  const float span = b.time - a.time;
  return between(a, b, span > 0.0f ? (time - a.time) / span : 1.0f);
}

Quat turnBetween(Quat a, Quat b, float t) {
  float c = glm::dot(a, b);
  if (c < 0.0f) {  // q and -q are the same turn: take the shorter arc
    b = -b;
    c = -c;
  }
  if (c > kStraightBlendCosine) return glm::normalize(a + (b - a) * t);
  const float theta = std::acos(std::min(c, 1.0f));
  const float s = std::sin(theta);
  return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

int Clip::findTrack(const std::string& bone) const {
  for (size_t i = 0; i < tracks.size(); ++i)
    if (tracks[i].bone == bone) return static_cast<int>(i);
  return -1;
}

void placeBone(Vec3 restPosition, Quat restRotation, const BonePose& pose, Vec3 pivot, Vec3& position,
               Quat& rotation) {
  position = restPosition + pose.offset + restRotation * (pivot - pose.rotation * pivot);
  rotation = glm::normalize(restRotation * pose.rotation);
}

}  // namespace engine::anim
