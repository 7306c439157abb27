// The camera rig's own frame: first person, and third person with its clearance cast among 300
// crates, measured on the rig's update alone (the player stands still; the rest of the frame is
// the physics and motor benchmarks' business). Reports heap allocations per frame as well.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/game/camera/camera_world.hpp"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {
namespace {

using game::camera::testing::CameraWorld;

void crates(CameraWorld& w) {
  for (int i = 0; i < 300; ++i) {
    engine::GameObject& crate = w.scene.createObject("Crate");
    crate.transform().setPosition(engine::Vec3((i % 20) * 4.0f - 40.0f, 0.5f, (i / 20) * 4.0f - 30.0f));
    crate.addComponent<engine::physics::BoxCollider>();
  }
}

void runRig(benchmark::State& state, bool thirdPerson) {
  CameraWorld w;
  crates(w);
  w.rig->clipMask = 1;
  w.frames(2);
  if (thirdPerson) w.settleInThirdPerson();
  const long before = gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    w.rig->update();
    ++frames;
  }
  state.counters["allocations/frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames));
}

void BM_CameraRigFirstPerson(benchmark::State& state) { runRig(state, false); }
void BM_CameraRigThirdPerson(benchmark::State& state) { runRig(state, true); }
BENCHMARK(BM_CameraRigFirstPerson);
BENCHMARK(BM_CameraRigThirdPerson);

}  // namespace
}  // namespace bench
