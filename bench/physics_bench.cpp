// The collision world under a level's load: a few hundred colliders (scenery boxes and the
// soldiers' capsules) and the queries the game casts at them.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;
using namespace engine::physics;

constexpr int kSceneryBoxes = 250;
constexpr int kSoldiers = 50;
constexpr int kRays = 1024;
constexpr float kSightRange = 30.0f;
constexpr uint32_t kSightMask = 1059841u;  // layers 0, 10, 11, 13, 20

/// A 100 × 100 level: a floor, scattered crates and walls, and soldiers standing about.
struct Level {
  Level() {
    // A fixed linear congruential sequence, so every run builds the same level.
    uint32_t seed = 12345u;
    auto next = [&seed](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    GameObject& floor = scene.createObject("floor");
    floor.transform().setPosition(Vec3(0, -0.5f, 0));
    floor.addComponent<BoxCollider>().size = Vec3(100, 1, 100);
    for (int i = 0; i < kSceneryBoxes; ++i) {
      GameObject& o = scene.createObject("box" + std::to_string(i));
      const Vec3 size(next(0.5f, 4.0f), next(0.5f, 6.0f), next(0.5f, 4.0f));
      o.transform().setPosition(Vec3(next(-50, 50), 0.5f * size.y, next(-50, 50)));
      o.transform().setEulerAngles(Vec3(0, next(0, 360), 0));
      o.addComponent<BoxCollider>().size = size;
    }
    for (int i = 0; i < kSoldiers; ++i) {
      GameObject& o = scene.createObject("soldier" + std::to_string(i));
      o.setLayer(i % 2 ? 10 : 11);
      o.transform().setPosition(Vec3(next(-50, 50), 0.0f, next(-50, 50)));
      auto& body = o.addComponent<CapsuleCollider>();
      body.radius = 0.35f;
      body.height = 1.8f;
      body.center = Vec3(0, 0.9f, 0);
      soldiers.push_back(&o);
    }
    for (int i = 0; i < kRays; ++i) {
      origins.push_back(Vec3(next(-50, 50), 1.6f, next(-50, 50)));
      directions.push_back(glm::normalize(Vec3(next(-1, 1), next(-0.1f, 0.1f), next(-1, 1))));
    }
    world.syncTransforms();
  }

  engine::Engine engine;
  engine::Scene& scene = engine.createScene("level");
  PhysicsWorld& world = physicsWorld(engine);
  std::vector<GameObject*> soldiers;
  std::vector<Vec3> origins;
  std::vector<Vec3> directions;
};

Level& level() {
  static Level l;
  return l;
}

// The soldiers' sight check: every hit of a 30-unit ray, as delivered.
void BM_RaycastAll30(benchmark::State& state) {
  Level& l = level();
  std::vector<RaycastHit> hits;
  size_t i = 0, total = 0;
  for (auto _ : state) {
    l.world.raycastAll(l.origins[i], l.directions[i], kSightRange, kSightMask, hits);
    total += hits.size();
    i = (i + 1) % kRays;
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["hits/ray"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll30);

// The same, in frames where every soldier moved since the last query (the world catches up first).
void BM_RaycastAll30AfterSoldiersMoved(benchmark::State& state) {
  Level& l = level();
  std::vector<RaycastHit> hits;
  size_t i = 0;
  float wobble = 0.01f;
  for (auto _ : state) {
    state.PauseTiming();
    for (GameObject* s : l.soldiers) s->transform().setPosition(s->transform().position() + Vec3(wobble, 0, 0));
    wobble = -wobble;
    state.ResumeTiming();
    l.world.raycastAll(l.origins[i], l.directions[i], kSightRange, kSightMask, hits);
    i = (i + 1) % kRays;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RaycastAll30AfterSoldiersMoved);

// What every query pays first: checking every collider against its object (nothing moved).
void BM_SyncUnmoved(benchmark::State& state) {
  Level& l = level();
  for (auto _ : state) l.world.syncTransforms();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * l.world.colliderCount());
}
BENCHMARK(BM_SyncUnmoved);

// The crosshair's aim: the nearest hit only.
void BM_Raycast30(benchmark::State& state) {
  Level& l = level();
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += l.world.raycast(l.origins[i], l.directions[i], kSightRange, 270337u).has_value();
    i = (i + 1) % kRays;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Raycast30);

// The third-person camera's clearance test.
void BM_SphereCast(benchmark::State& state) {
  Level& l = level();
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += l.world.sphereCast(l.origins[i], 0.3f, l.directions[i], 4.0f).has_value();
    i = (i + 1) % kRays;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SphereCast);

// One frame of the player's walk.
void BM_MoveCapsule(benchmark::State& state) {
  Level& l = level();
  size_t i = 0;
  for (auto _ : state) {
    const Capsule capsule{Vec3(l.origins[i].x, 0.91f, l.origins[i].z), 0.4f, 1.8f};
    benchmark::DoNotOptimize(l.world.moveCapsule(capsule, l.directions[i] * 0.1f + Vec3(0, -0.05f, 0), 0.3f, 45.0f));
    i = (i + 1) % kRays;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MoveCapsule);

// A physics step of the level with N bodies awake on its floor (a corpse is six), the soldiers
// moving about: the bodies' boxes, the search for their pairs among the level's colliders, the
// contacts and the solver.
void BM_StepWithBodiesAwake(benchmark::State& state) {
  Level l;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& o = l.scene.createObject("body" + std::to_string(i));
    o.transform().setPosition(Vec3(0.7f * static_cast<float>(i % 6) - 2.0f, 0.3f, 0.7f * static_cast<float>(i / 6)));
    o.addComponent<SphereCollider>().radius = 0.25f;
    auto& body = o.addComponent<Rigidbody>();
    body.sleepThreshold = 0.0f;  // never asleep
    body.sleepAngularThreshold = 0.0f;
  }
  constexpr float kStep = 0.02f;  // one physics step a frame
  for (int i = 0; i < 50; ++i) l.engine.step(kStep);
  float wobble = 0.01f;
  for (auto _ : state) {
    for (GameObject* s : l.soldiers) s->transform().setPosition(s->transform().position() + Vec3(wobble, 0, 0));
    wobble = -wobble;
    l.engine.step(kStep);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_StepWithBodiesAwake)->Arg(6)->Arg(36);

}  // namespace

// A sight ray in a world of `range(0)` static crates spread over the same 100 × 100 level: what
// a ray costs as the level fills up, when nothing moves between rays.
void BM_RayAmongStaticColliders(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine engine;
  engine::Scene& scene = engine.createScene("crates");
  PhysicsWorld& world = physicsWorld(engine);
  uint32_t seed = 777u;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    GameObject& o = scene.createObject("crate");
    o.transform().setPosition(Vec3(next(-50, 50), 0.5f, next(-50, 50)));
    o.addComponent<BoxCollider>().size = Vec3(next(0.3f, 1.5f));
  }
  std::vector<Vec3> origins, directions;
  for (int i = 0; i < kRays; ++i) {
    origins.push_back(Vec3(next(-50, 50), 0.8f, next(-50, 50)));
    directions.push_back(glm::normalize(Vec3(next(-1, 1), 0.0f, next(-1, 1))));
  }
  world.syncTransforms();
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += world.raycast(origins[i], directions[i], kSightRange, 1u).has_value();
    i = (i + 1) % kRays;
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["hits/ray"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RayAmongStaticColliders)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);
