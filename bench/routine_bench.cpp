// What a frame's routine pass costs: 10,000 suspended routines, owned by components, all
// resumed in one Engine::step().

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace bench {

/// A component with no per-frame entries: it only owns routines.
class Walker : public engine::Component {
  TALON_COMPONENT(Walker, engine::Component)
};
TALON_DEFINE_COMPONENT(Walker) {}

namespace {

constexpr int kRoutines = 10'000;
constexpr int kRoutinesPerComponent = 10;
constexpr float kRoutineFrame = 1.0f / 60.0f;

engine::Routine everyFrame() {
  for (;;) co_await engine::NextFrame();
}

engine::Routine shortWaits() {
  // Shorter than a frame, so every wait is due at each routine pass.
  for (;;) co_await engine::Seconds(0.001f);
}

template <engine::Routine (*Body)()>
void resumeAll(benchmark::State& state) {
  engine::Engine e;
  engine::Scene& scene = e.createScene("Bench");
  for (int i = 0; i < kRoutines / kRoutinesPerComponent; ++i) {
    Walker& walker = scene.createObject("Walker").addComponent<Walker>();
    for (int k = 0; k < kRoutinesPerComponent; ++k) walker.startRoutine(Body());
  }
  e.step(kRoutineFrame);  // start steps and the first resumption, outside the timing
  if (e.scheduler().routineCount() != kRoutines) state.SkipWithError("routines did not all start");
  for (auto _ : state) e.step(kRoutineFrame);
  state.SetItemsProcessed(state.iterations() * kRoutines);
}

void BM_ResumeNextFrameRoutines(benchmark::State& state) { resumeAll<everyFrame>(state); }
void BM_ResumeDueSecondsRoutines(benchmark::State& state) { resumeAll<shortWaits>(state); }

BENCHMARK(BM_ResumeNextFrameRoutines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResumeDueSecondsRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bench
