// The soldiers' poses: a thousand soldiers walking on the spot, each frame their Animators
// sampling the walk and setting seven parts, with and without the parts' colliders and kinematic
// bodies (with them, the frame also carries the collision world's catching up with the moved
// parts before a ray, as every game frame's first query does), and the same soldiers standing
// still without Animators, the frame the poses are added to.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/clip_library.hpp"
#include "engine/anim/register.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/register.hpp"
#include "engine/physics/rigidbody.hpp"

namespace bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Part {
  const char* name;
  engine::Vec3 centre;
  engine::Vec3 size;
};
// The soldier template's parts and where they stand above his feet.
const Part kParts[] = {
    {"Torso", {0, 1.17f, 0}, {0.5f, 0.6f, 0.3f}},         {"Head", {0, 1.6f, 0}, {0.3f, 0.3f, 0.3f}},
    {"ArmLeft", {-0.1f, 1.3f, 0.22f}, {0.12f, 0.12f, 0.45f}}, {"ArmRight", {0.24f, 1.3f, 0.12f}, {0.12f, 0.12f, 0.45f}},
    {"LegLeft", {-0.12f, 0.44f, 0}, {0.17f, 0.86f, 0.2f}}, {"LegRight", {0.12f, 0.44f, 0}, {0.17f, 0.86f, 0.2f}},
    {"Rifle", {0.12f, 1.36f, 0.4f}, {0.06f, 0.09f, 0.75f}},
};

void BM_SoldierPoses(benchmark::State& state) {
  const int soldiers = static_cast<int>(state.range(0));
  const bool bodies = state.range(1) != 0;
  const bool posed = state.range(2) != 0;
  engine::Engine e;
  engine::anim::registerComponents(e.registry());
  engine::physics::registerComponents(e.registry());
  engine::anim::startClips(e, std::filesystem::path(__FILE__).parent_path() / ".." / "content");
  if (!engine::anim::clipLibrary(e)->find("soldier_walk")) {
    state.SkipWithError("no soldier clips in content/anims");
    return;
  }
  engine::physics::PhysicsWorld& world = engine::physics::physicsWorld(e);
  engine::Scene& scene = e.createScene("Range");
  for (int i = 0; i < soldiers; ++i) {
    engine::GameObject& root = scene.createObject("Soldier " + std::to_string(i));
    root.transform().setPosition({(i % 40) * 2.0f, 0, (i / 40) * 2.0f});
    for (const Part& p : kParts) {
      engine::GameObject& part = scene.createObject(p.name);
      part.transform().setParent(&root.transform(), false);
      part.transform().setLocalPosition(p.centre);
      if (!bodies) continue;
      part.addComponent<engine::physics::BoxCollider>().size = p.size;
      part.addComponent<engine::physics::Rigidbody>().isKinematic = true;
    }
    if (!posed) continue;
    auto& animator = root.addComponent<engine::anim::Animator>();
    animator.parameters = {"int AnimState = 1"};
    animator.states = {"Idle length=2 loop clip=soldier_idle default", "Walk length=1.1 loop clip=soldier_walk"};
    animator.transitions = {"any -> Walk when AnimState == 1"};
    // Each soldier a little further into his stride than the one before.
    animator.speed = 1.0f + 0.001f * static_cast<float>(i % 100);
    animator.rebuild();
  }
  for (int i = 0; i < 30; ++i) e.step(kFrame);
  for (auto _ : state) {
    e.step(kFrame);
    if (bodies) benchmark::DoNotOptimize(world.raycast({-5, 1, -5}, {1, 0, 1}, 200.0f));
  }
  state.counters["ns/soldier"] = benchmark::Counter(static_cast<double>(soldiers) * 1e-9,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_SoldierPoses)
    ->ArgNames({"soldiers", "bodies", "posed"})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Args({1000, 1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
