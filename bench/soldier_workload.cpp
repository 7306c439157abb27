// The soldiers' workload, frame by frame, as the peer benchmark of another engine runs it: N
// soldiers on a 100 × 100 m yard of 40 crates follow paths over the navigation mesh, each casts
// a sight ray at the circling player every 18 frames (0.3 s), and asks for a new path when it has
// arrived. No avoidance, no collisions between soldiers. The yard and every destination come from
// the same 32-bit linear congruential streams as the peer's, so both walk the same world.
//
//   talon_soldier_bench [N ...]            one line per N (default 10 100 1000):
//     talon agents=N median_ms=… p99_ms=… frames=1200 rays=… hits=… paths=… …
//   talon_soldier_bench --world SEED N     the yard, N start points and the first destinations of
//                                          soldiers 0, 1 and N-1, in the peer's reference format
//
// A frame is the whole engine frame (Engine::step of 1/60 s): the soldiers' updates and every
// system the engine steps with them. The median is the mean of the 600th and 601st of the 1,200
// measured frames, the p99 the 1,188th, after 60 frames of warm-up.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "yard.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;
using Clock = std::chrono::steady_clock;
using bench::Lcg;
using bench::Yard;

// --- The soldiers -----------------------------------------------------------------------------

constexpr int kThinkPeriod = 18;  // frames: 0.3 s at 60 Hz
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kSpeed = 6.0f;
constexpr float kEyeHeight = 0.4f;
constexpr float kSightRange = 30.0f;

struct Tally {
  long rays = 0, hits = 0, paths = 0, emptyPaths = 0, pathPoints = 0;
  int64_t rayNanos = 0, pathNanos = 0;
};

/// Counts the frames and moves the player round the yard; runs before every soldier.
class DrillClock : public engine::Component {
  TALON_COMPONENT(DrillClock, engine::Component)
 public:
  void update() override {
    ++frame;
    player = bench::circlePoint(frame, 1.5f);
  }
  int frame = -1;
  Vec3 player{0.0f};
  Tally tally;
};
TALON_DEFINE_COMPONENT(DrillClock) { b.executionOrder(-1000); }

class DrillSoldier : public engine::Component {
  TALON_COMPONENT(DrillSoldier, engine::Component)
 public:
  void update() override {
    if (clock->frame % kThinkPeriod == index % kThinkPeriod) think();
    walk();
  }

  const Yard* yard = nullptr;
  DrillClock* clock = nullptr;
  engine::physics::PhysicsWorld* physics = nullptr;
  engine::nav::NavWorld* nav = nullptr;
  int index = 0;
  Lcg destinations;

 private:
  void think() {
    Tally& tally = clock->tally;
    const Vec3 position = transform().position();
    const Vec3 eye = position + Vec3(0.0f, kEyeHeight, 0.0f);
    const Clock::time_point rayStart = Clock::now();
    const bool seen =
        physics->raycast(eye, glm::normalize(clock->player - eye), kSightRange, engine::physics::layerBit(bench::kCrateLayer))
            .has_value();
    const Clock::time_point rayEnd = Clock::now();
    tally.rayNanos += (rayEnd - rayStart).count();
    ++tally.rays;
    tally.hits += seen;
    if (!arrived_) return;
    const Vec3 destination = yard->freePoint(destinations);
    const Clock::time_point pathStart = Clock::now();
    path_ = nav->findPath(position, destination).corners;
    tally.pathNanos += (Clock::now() - pathStart).count();
    ++tally.paths;
    tally.pathPoints += static_cast<long>(path_.size());
    next_ = 0;
    arrived_ = path_.empty();
    tally.emptyPaths += arrived_;
  }

  /// 0.1 m along the path's points in order, as many of them as that reaches.
  void walk() {
    if (arrived_) return;
    float remaining = kSpeed * kFrameSeconds;
    Vec3 position = transform().position();
    while (remaining > 0.0f && next_ < path_.size()) {
      const Vec3 to = path_[next_] - position;
      const float d = glm::length(to);
      if (d <= remaining) {
        position = path_[next_];
        remaining -= d;
        ++next_;
      } else {
        position += to * (remaining / d);
        remaining = 0.0f;
      }
    }
    transform().setPosition(position);
    if (next_ >= path_.size()) arrived_ = true;
  }

  std::vector<Vec3> path_;
  size_t next_ = 0;
  bool arrived_ = true;  // no path yet: the first think asks for one
};
TALON_DEFINE_COMPONENT(DrillSoldier) {}

// --- One run ----------------------------------------------------------------------------------

struct Result {
  double medianMs = 0, p99Ms = 0, setupMs = 0;
  Tally tally;
  int polygons = 0;
  float meshHeight = 0;
  double sumX = 0, sumZ = 0;
};

Result run(uint32_t seed, int soldiers, int warmup, int frames) {
  const Clock::time_point setupStart = Clock::now();
  engine::Engine engine;
  engine::physics::PhysicsWorld& physics = engine::physics::physicsWorld(engine);
  engine::nav::NavWorld& nav = engine::nav::navWorld(engine);
  engine::Scene& scene = engine.createScene("yard");
  Yard yard(seed);

  bench::buildYard(scene, nav, yard);

  Result result;
  result.polygons = nav.mesh().polygonCount();
  DrillClock& clock = scene.createObject("Drill").addComponent<DrillClock>();
  std::vector<GameObject*> bodies;
  for (int i = 0; i < soldiers; ++i) {
    GameObject& o = scene.createObject("Soldier" + std::to_string(i));
    const Vec3 start = yard.freePoint(yard.stream);
    o.transform().setPosition(nav.mesh().nearestPoint(start, nav.settings().snapExtents).value_or(start));
    auto& s = o.addComponent<DrillSoldier>();
    s.yard = &yard;
    s.clock = &clock;
    s.physics = &physics;
    s.nav = &nav;
    s.index = i;
    s.destinations = Yard::destinationsOf(seed, i);
    bodies.push_back(&o);
  }
  if (!bodies.empty()) result.meshHeight = bodies.front()->transform().position().y;
  result.setupMs = std::chrono::duration<double, std::milli>(Clock::now() - setupStart).count();

  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(frames));
  for (int f = 0; f < warmup + frames; ++f) {
    if (f == warmup) clock.tally = Tally{};
    const Clock::time_point start = Clock::now();
    engine.step(kFrameSeconds);
    const Clock::time_point end = Clock::now();
    if (f >= warmup) frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  const bench::FrameStats stats = bench::frameStats(frameMs);
  result.medianMs = stats.median;
  result.p99Ms = stats.p99;
  result.tally = clock.tally;
  for (GameObject* o : bodies) {
    result.sumX += o->transform().position().x;
    result.sumZ += o->transform().position().z;
  }
  return result;
}

void printWorld(uint32_t seed, int soldiers) {
  Yard yard(seed);
  for (int k = 0; k < bench::kCrates; ++k)
    std::printf("box %d %.9f %.9f\n", k, yard.crateX[static_cast<size_t>(k)], yard.crateZ[static_cast<size_t>(k)]);
  for (int i = 0; i < soldiers; ++i) {
    const Vec3 p = yard.freePoint(yard.stream);
    std::printf("start %d %.4f %.4f\n", i, static_cast<double>(p.x), static_cast<double>(p.z));
  }
  std::vector<int> shown{0, 1, soldiers - 1};
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  for (int i : shown) {
    if (i < 0) continue;
    Lcg destinations = Yard::destinationsOf(seed, i);
    for (int j = 0; j < 3; ++j) {
      const Vec3 p = yard.freePoint(destinations);
      std::printf("dest %d %d %.4f %.4f\n", i, j, static_cast<double>(p.x), static_cast<double>(p.z));
    }
  }
}

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const auto seed = static_cast<uint32_t>(envInt("BENCH_SEED", 12345));
  if (argc == 4 && std::strcmp(argv[1], "--world") == 0) {
    printWorld(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)), std::atoi(argv[3]));
    return 0;
  }
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {10, 100, 1000};
  const int warmup = envInt("BENCH_WARMUP", 60);
  const int frames = envInt("BENCH_FRAMES", 1200);
  for (int n : counts) {
    const Result r = run(seed, n, warmup, frames);
    const double measured = std::max(1, frames);
    std::printf(
        "talon agents=%d median_ms=%.4f p99_ms=%.4f frames=%d rays=%ld hits=%ld paths=%ld empty_paths=%ld "
        "points_per_path=%.1f ray_us_per_frame=%.2f path_us_per_frame=%.2f navmesh_polys=%d mesh_y=%.2f "
        "setup_ms=%.1f pos_checksum=%.3f,%.3f\n",
        n, r.medianMs, r.p99Ms, frames, r.tally.rays, r.tally.hits, r.tally.paths, r.tally.emptyPaths,
        r.tally.paths ? static_cast<double>(r.tally.pathPoints) / static_cast<double>(r.tally.paths) : 0.0,
        static_cast<double>(r.tally.rayNanos) / 1000.0 / measured,
        static_cast<double>(r.tally.pathNanos) / 1000.0 / measured, r.polygons, static_cast<double>(r.meshHeight),
        r.setupMs, r.sumX, r.sumZ);
    std::fflush(stdout);
  }
  return 0;
}
