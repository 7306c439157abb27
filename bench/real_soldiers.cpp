// The real soldiers in the peer benchmark's yard: N enemy soldiers copied from the game's
// template (body parts with their colliders and ragdoll bodies, navigation agent, animator,
// rifle, voice and footsteps, and their brain, AI), each patrolling a two-waypoint route between
// his start point and his first destination of the peer's streams, while the player walks the
// peer's circle and cannot die (nothing on him takes damage). The soldiers see him, turn, chase
// and fire as in the game; their routines pass every 0.3 s.
//
//   talon_real_soldier_bench [N ...]   one line per N (default 10 100 1000):
//     talon-real agents=N median_ms=… p99_ms=… frames=… allocs_per_pass=… …
//
// A frame is the whole engine frame (Engine::step of 1/60 s, nothing drawn): routines, the
// crowd, collision queries and every other system the engine steps. The median and p99 are taken
// over BENCH_FRAMES (1,200) frames after BENCH_WARMUP (120) frames, the soldiers' first second of
// blindness and the level's first second without fights behind them.
//
// Heap allocations are every operator new of the measured frames. A pass is one turn of a
// soldier's idle or attack routine, one per soldier per 0.3 s: passes = N × frames / 18. Each
// routine start allocates its frame; those are counted apart (the engine's count of starts), and
// allocs_per_pass leaves them out. BENCH_ALLOC_TRACE=K prints the call stacks of the first K
// allocations of the measured frames to standard error (resolve them with addr2line).
// Behaviour is deterministic for a seed: the closing counts of soldiers by state and the sums of
// their positions (pos_checksum) must not move when only speed changes.

#include <execinfo.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glm/trigonometric.hpp>
#include <new>
#include <string>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/nav/nav_world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "framework/npc/npc_roster.hpp"
#include "framework/npc/waypoint_route.hpp"
#include "framework/player/player_motor.hpp"
#include "game/npc/ai.hpp"
#include "game/register.hpp"
#include "yard.hpp"

// --- Counting the heap --------------------------------------------------------------------------

namespace {
std::atomic<long> gAllocations{0};
// BENCH_ALLOC_TRACE=K prints the call stacks of the first K allocations of the measured frames.
std::atomic<int> gTracesLeft{0};
thread_local bool gTracing = false;

void traceAllocation() {
  if (gTracesLeft.load(std::memory_order_relaxed) <= 0 || gTracing) return;
  gTracing = true;
  gTracesLeft.fetch_sub(1, std::memory_order_relaxed);
  void* frames[24];
  const int depth = backtrace(frames, 24);
  std::fputs("--- allocation\n", stderr);
  backtrace_symbols_fd(frames, depth, 2);
  gTracing = false;
}
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  traceAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  traceAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::GameObject;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kPassFrames = 18;  // 0.3 s at 60 Hz
/// The player's capsule: 1.8 m, its centre (his object's origin) 0.9 m above the floor.
constexpr float kPlayerHeight = 1.8f;
constexpr float kPlayerRadius = 0.4f;
constexpr int kPlayerLayer = 8;

/// Walks the player round the peer's circle; runs before everyone else in each frame.
class CircleWalk : public engine::Component {
  TALON_COMPONENT(CircleWalk, engine::Component)
 public:
  void update() override {
    ++frame;
    transform().setPosition(bench::circlePoint(frame, 0.5f * kPlayerHeight));
  }
  int frame = -1;
};
TALON_DEFINE_COMPONENT(CircleWalk) { b.executionOrder(-1000); }

/// Every component type of the game's content registered, the audio silent and the collision and
/// navigation services made before any scene, as the app does at start-up.
void prepareEngine(engine::Engine& engine, const std::filesystem::path& content) {
  engine::audio::startAudio(engine, engine::audio::AudioMode::Silent).setContentRoot(content);
  game::registerContentComponents(engine.registry());
  engine.registry().add<CircleWalk>();
  engine::physics::physicsWorld(engine);
  engine::nav::navWorld(engine);
}

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

GameObject& copyOf(engine::Engine& engine, engine::scene_io::TemplateLibrary& templates, const char* name) {
  std::string error;
  GameObject* original = templates.get(name, error);
  if (!original) {
    std::fprintf(stderr, "talon_real_soldier_bench: %s\n", error.c_str());
    std::exit(1);
  }
  // Copied inactive, so that its fields are set before its creation steps run.
  const bool wasActive = original->activeSelf();
  original->setActive(false);
  GameObject& copy = engine.instantiate(*original);
  original->setActive(wasActive);
  return copy;
}

struct Result {
  double medianMs = 0, p99Ms = 0, setupMs = 0;
  long allocations = 0;
  uint64_t routineStarts = 0;
  double passes = 0;
  int calm = 0, heard = 0, searching = 0, seeing = 0, shooting = 0, alive = 0;
  double sumX = 0, sumZ = 0;
};

Result run(const std::filesystem::path& content, uint32_t seed, int soldiers, int warmup, int frames) {
  const Clock::time_point setupStart = Clock::now();
  engine::seedRandom(seed);
  engine::Engine engine;
  prepareEngine(engine, content);
  engine::scene_io::TemplateLibrary templates(engine, content / "templates");
  engine::Scene& scene = engine.createScene("yard");
  engine::nav::NavWorld& nav = engine::nav::navWorld(engine);
  bench::Yard yard(seed);
  bench::buildYard(scene, nav, yard);

  scene.createObject(framework::kNpcManagerName).addComponent<framework::NpcRoster>();

  GameObject& player = scene.createObject("Player");
  player.setTag("Player");
  player.setLayer(kPlayerLayer);
  player.transform().setPosition(bench::circlePoint(0, 0.5f * kPlayerHeight));
  auto& capsule = player.addComponent<engine::physics::CapsuleCollider>();
  capsule.radius = kPlayerRadius;
  capsule.height = kPlayerHeight;
  auto& motor = player.addComponent<framework::PlayerMotor>();
  motor.capsule = &capsule;
  motor.dropTime = -100.0f;
  motor.setEnabled(false);  // the walk places him
  CircleWalk& walk = player.addComponent<CircleWalk>();

  std::vector<GameObject*> bodies;
  for (int i = 0; i < soldiers; ++i) {
    const Vec3 start = nav.mesh().nearestPoint(yard.freePoint(yard.stream), nav.settings().snapExtents).value_or(Vec3(0.0f));
    bench::Lcg destinations = bench::Yard::destinationsOf(seed, i);
    const Vec3 far = yard.freePoint(destinations);

    GameObject& route = copyOf(engine, templates, "route");
    route.setName("Route" + std::to_string(i));
    auto* waypoints = route.getComponent<framework::WaypointRoute>();
    for (const Vec3& at : {start, far}) {
      GameObject& waypoint = copyOf(engine, templates, "waypoint");
      waypoint.transform().setParent(&route.transform());
      waypoint.transform().setPosition(at);
      waypoint.setActive(true);
      waypoints->waypoints.emplace_back(&waypoint);
    }
    route.setActive(true);

    GameObject& soldier = copyOf(engine, templates, "soldier_enemy");
    soldier.setName("Soldier" + std::to_string(i));
    const Vec3 toFar = far - start;
    soldier.transform().setPosition(start);
    soldier.transform().setRotation(engine::math::euler(0.0f, glm::degrees(std::atan2(toFar.x, toFar.z)), 0.0f));
    auto* brain = soldier.getComponent<game::npc::AI>();
    brain->waypointRoute = waypoints;
    brain->firstWaypoint = 1;
    soldier.setActive(true);
    bodies.push_back(&soldier);
  }

  Result result;
  result.setupMs = std::chrono::duration<double, std::milli>(Clock::now() - setupStart).count();
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(frames));
  long allocationsBefore = 0;
  uint64_t startsBefore = 0;
  for (int f = 0; f < warmup + frames; ++f) {
    if (f == warmup) {
      allocationsBefore = gAllocations.load(std::memory_order_relaxed);
      gTracesLeft.store(envInt("BENCH_ALLOC_TRACE", 0), std::memory_order_relaxed);
      startsBefore = engine.scheduler().startCount();
    }
    const Clock::time_point start = Clock::now();
    engine.step(kFrameSeconds);
    const Clock::time_point end = Clock::now();
    if (f >= warmup) frameMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  result.allocations = gAllocations.load(std::memory_order_relaxed) - allocationsBefore;
  gTracesLeft.store(0, std::memory_order_relaxed);
  result.routineStarts = engine.scheduler().startCount() - startsBefore;
  result.passes = static_cast<double>(soldiers) * frames / kPassFrames;
  const bench::FrameStats stats = bench::frameStats(frameMs);
  result.medianMs = stats.median;
  result.p99Ms = stats.p99;
  (void)walk;

  for (GameObject* o : bodies) {
    auto* brain = o->getComponent<game::npc::AI>();
    if (!brain) continue;
    ++result.alive;
    switch (brain->awareness()) {
      case game::npc::AI::Awareness::Calm: ++result.calm; break;
      case game::npc::AI::Awareness::Heard: ++result.heard; break;
      case game::npc::AI::Awareness::Searching: ++result.searching; break;
      case game::npc::AI::Awareness::Seeing: ++result.seeing; break;
      case game::npc::AI::Awareness::Shooting: ++result.shooting; break;
    }
    result.sumX += o->transform().position().x;
    result.sumZ += o->transform().position().z;
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const auto seed = static_cast<uint32_t>(envInt("BENCH_SEED", 12345));
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {10, 100, 1000};
  const int warmup = envInt("BENCH_WARMUP", 120);
  const int frames = envInt("BENCH_FRAMES", 1200);
  const std::filesystem::path content = TALON_CONTENT_DIR;
  for (int n : counts) {
    const Result r = run(content, seed, n, warmup, frames);
    const double passes = std::max(r.passes, 1.0);
    std::printf(
        "talon-real agents=%d median_ms=%.4f p99_ms=%.4f frames=%d passes=%.0f allocs=%ld routine_starts=%llu "
        "allocs_per_pass=%.3f starts_per_pass=%.3f alive=%d calm=%d heard=%d searching=%d seeing=%d shooting=%d "
        "setup_ms=%.1f pos_checksum=%.3f,%.3f\n",
        n, r.medianMs, r.p99Ms, frames, r.passes, r.allocations, static_cast<unsigned long long>(r.routineStarts),
        (static_cast<double>(r.allocations) - static_cast<double>(r.routineStarts)) / passes,
        static_cast<double>(r.routineStarts) / passes, r.alive, r.calm, r.heard, r.searching, r.seeing, r.shooting,
        r.setupMs, r.sumX, r.sumZ);
    std::fflush(stdout);
  }
  return 0;
}
