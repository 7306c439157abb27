#pragma once
// The yard both soldier benchmarks stand in, the peer benchmark's world: a 100 × 100 m floor and
// 40 crates, its free points and every soldier's stream of destinations, all drawn from the same
// 32-bit linear congruential streams as the peer's, and the peer's navigation settings.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/query.hpp"

namespace bench {

/// state' = (1664525 · state + 1013904223) mod 2^32, read as state' / 2^32 (a double in [0, 1)).
struct Lcg {
  uint32_t state = 0;
  double uniform() {
    state = 1664525u * state + 1013904223u;
    return state / 4294967296.0;
  }
};

inline constexpr int kCrates = 40;
inline constexpr double kCrateHalf = 1.0;        // crates are 2 m cubes standing on the floor
inline constexpr double kCrateSpacing = 4.0;     // a crate closer than this on both axes is drawn again
inline constexpr double kPointClearance = 2.0;   // free points keep 1 m from every crate face
inline constexpr int kCrateLayer = 0;            // the peer's collision layer 1
inline constexpr int kFloorLayer = 1;            // the peer's collision layer 2

struct Yard {
  explicit Yard(uint32_t seed) : stream{seed} {
    while (static_cast<int>(crateX.size()) < kCrates) {
      const double cx = 4.0 + 92.0 * stream.uniform();
      const double cz = 4.0 + 92.0 * stream.uniform();
      bool clear = true;
      for (size_t k = 0; k < crateX.size() && clear; ++k)
        clear = !(std::fabs(cx - crateX[k]) < kCrateSpacing && std::fabs(cz - crateZ[k]) < kCrateSpacing);
      if (clear) {
        crateX.push_back(cx);
        crateZ.push_back(cz);
      }
    }
  }
  bool isFree(double x, double z) const {
    for (size_t k = 0; k < crateX.size(); ++k)
      if (std::fabs(x - crateX[k]) < kPointClearance && std::fabs(z - crateZ[k]) < kPointClearance) return false;
    return true;
  }
  /// The next free point of `from` (x drawn first, then z, again until free), on the floor.
  engine::Vec3 freePoint(Lcg& from) const {
    for (;;) {
      const double x = 2.0 + 96.0 * from.uniform();
      const double z = 2.0 + 96.0 * from.uniform();
      if (isFree(x, z)) return engine::Vec3(static_cast<float>(x), 0.0f, static_cast<float>(z));
    }
  }
  static Lcg destinationsOf(uint32_t seed, int soldier) {
    return Lcg{seed ^ static_cast<uint32_t>((static_cast<uint64_t>(soldier) + 1u) * 2654435761ull)};
  }

  Lcg stream;  // the crates, then the soldiers' start points
  std::vector<double> crateX, crateZ;
};

/// The peer's navigation settings (Recast), the yard's floor and crates as the geometry.
inline engine::nav::NavSettings yardNavSettings() {
  engine::nav::NavSettings s;
  s.cellSize = 0.25f;
  s.cellHeight = 0.2f;
  s.agentRadius = 0.5f;
  s.agentHeight = 1.8f;
  s.agentMaxClimb = 0.4f;
  s.agentMaxSlope = 45.0f;
  s.minRegionSize = 8.0f;
  s.mergeRegionSize = 20.0f;
  s.maxEdgeLength = 12.0f;
  s.maxEdgeError = 1.3f;
  s.maxVertsPerPoly = 6;
  s.detailSampleDistance = 6.0f;
  s.detailSampleMaxError = 1.0f;
  s.tileSize = 0;  // one tile, as the peer bakes it
  s.layerMask = engine::physics::layerBit(kCrateLayer) | engine::physics::layerBit(kFloorLayer);
  return s;
}

/// The floor (top at y = 0, on the floor layer) and the crates (on the crate layer) of `yard` in
/// `scene`, and the navigation mesh built from them with the peer's settings.
inline void buildYard(engine::Scene& scene, engine::nav::NavWorld& nav, const Yard& yard) {
  engine::GameObject& floor = scene.createObject("Floor");
  floor.setLayer(kFloorLayer);
  floor.transform().setPosition(engine::Vec3(50.0f, -0.5f, 50.0f));
  floor.addComponent<engine::physics::BoxCollider>().size = engine::Vec3(100.0f, 1.0f, 100.0f);
  for (int k = 0; k < kCrates; ++k) {
    engine::GameObject& crate = scene.createObject("Crate" + std::to_string(k));
    crate.setLayer(kCrateLayer);
    const auto at = static_cast<size_t>(k);
    crate.transform().setPosition(engine::Vec3(static_cast<float>(yard.crateX[at]), static_cast<float>(kCrateHalf),
                                               static_cast<float>(yard.crateZ[at])));
    crate.addComponent<engine::physics::BoxCollider>().size = engine::Vec3(2.0f);
  }
  nav.setSettings(yardNavSettings());
  nav.rebuild();
}

/// The player's point on the peer's circle at `frame` (60 frames a second), at `height`.
inline engine::Vec3 circlePoint(int frame, float height) {
  const float t = static_cast<float>(frame) / 60.0f;
  return engine::Vec3(50.0f + 25.0f * std::cos(0.25f * t), height, 50.0f + 25.0f * std::sin(0.25f * t));
}

/// Median (mean of the two middle values for an even count) and nearest-rank p99 of `ms`, which
/// it sorts.
struct FrameStats {
  double median = 0, p99 = 0;
};
inline FrameStats frameStats(std::vector<double>& ms) {
  FrameStats stats;
  if (ms.empty()) return stats;
  std::sort(ms.begin(), ms.end());
  const size_t n = ms.size();
  stats.median = n % 2 ? ms[n / 2] : 0.5 * (ms[n / 2 - 1] + ms[n / 2]);
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
  stats.p99 = ms[std::max<size_t>(rank, 1) - 1];
  return stats;
}

}  // namespace bench
