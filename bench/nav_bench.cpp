// Navigation costs: building the mesh of a 100 x 100 m level with 40 crates, one frame of the
// crowd (path following, dodging, placing the objects) for 10 to 1,000 walking agents, and the
// game scene's load against the build of its level's mesh, which is most of it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/anim/register.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/register.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/fx/register.hpp"
#include "engine/input/register.hpp"
#include "engine/nav/register.hpp"
#include "engine/physics/register.hpp"
#include "engine/render/register.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "engine/ui/register.hpp"
#include "game/register.hpp"
#include "engine/nav/nav_mesh.hpp"
#include "engine/nav/nav_mesh_agent.hpp"
#include "engine/nav/nav_world.hpp"

namespace bench {
namespace {

constexpr float kNavFrame = 1.0f / 60.0f;
constexpr float kHalfLevel = 50.0f;

struct Level {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::vector<engine::nav::NavSolid> solids;

  void box(engine::Vec3 c, engine::Vec3 size) {
    solids.push_back({static_cast<int>(indices.size() / 3), 12});
    const engine::Vec3 h = size * 0.5f;
    const engine::Vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    auto face = [&](engine::Vec3 f, engine::Vec3 a, engine::Vec3 b) {
      const int base = static_cast<int>(vertices.size() / 3);
      for (engine::Vec3 p : {f - a - b, f + a - b, f + a + b, f - a + b}) vertices.insert(vertices.end(), {p.x, p.y, p.z});
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    face(c + y, z, x);
    face(c - y, x, z);
    face(c + x, y, z);
    face(c - x, z, y);
    face(c + z, x, y);
    face(c - z, y, x);
  }
};

// A 100 x 100 m floor with 40 crates of 1 to 4 m sides, 2 m high, always the same.
Level level() {
  Level l;
  l.box({0, -0.1f, 0}, {2 * kHalfLevel, 0.2f, 2 * kHalfLevel});
  std::mt19937 random(7);
  std::uniform_real_distribution<float> where(-kHalfLevel + 5, kHalfLevel - 5);
  std::uniform_real_distribution<float> side(1.0f, 4.0f);
  for (int i = 0; i < 40; ++i) l.box({where(random), 1.0f, where(random)}, {side(random), 2.0f, side(random)});
  return l;
}

void BM_NavMeshBuild_100x100_40Crates(benchmark::State& state) {
  const Level l = level();
  engine::nav::NavSettings settings;
  settings.tileSize = static_cast<int>(state.range(0));
  engine::nav::NavMesh mesh;
  for (auto _ : state) {
    // Each pass builds: the tiles of the last one are not taken.
    state.PauseTiming();
    engine::nav::NavMesh::forgetKeptBuilds();
    state.ResumeTiming();
    if (!mesh.build(l.vertices, l.indices, settings, l.solids)) state.SkipWithError("build failed");
    benchmark::DoNotOptimize(mesh.polygonCount());
  }
  state.counters["polygons"] = mesh.polygonCount();
  state.counters["tiles"] = mesh.lastBuild().tiles;
}

// The same level built again: its tiles copied from the first build.
void BM_NavMeshBuildAgain_100x100_40Crates(benchmark::State& state) {
  const Level l = level();
  engine::nav::NavSettings settings;
  engine::nav::NavMesh mesh;
  mesh.build(l.vertices, l.indices, settings, l.solids);
  for (auto _ : state) {
    if (!mesh.build(l.vertices, l.indices, settings, l.solids) || !mesh.lastBuild().kept)
      state.SkipWithError("not kept");
    benchmark::DoNotOptimize(mesh.polygonCount());
  }
}
BENCHMARK(BM_NavMeshBuildAgain_100x100_40Crates)->Unit(benchmark::kMillisecond);
// 64-voxel tiles (the default) and the whole level as one tile.
BENCHMARK(BM_NavMeshBuild_100x100_40Crates)->ArgName("tileSize")->Arg(64)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_CrowdFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::Engine e;
  engine::Scene& scene = e.createScene("Bench");
  engine::nav::NavWorld& world = engine::nav::navWorld(e);
  const Level l = level();
  if (!world.buildFromTriangles(l.vertices, l.indices, l.solids)) state.SkipWithError("build failed");

  std::mt19937 random(11);
  std::uniform_real_distribution<float> where(-kHalfLevel + 1, kHalfLevel - 1);
  auto somewhere = [&] {
    for (;;)
      if (auto p = world.samplePosition({where(random), 0, where(random)}, 0.5f)) return *p;
  };
  std::vector<engine::nav::NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    engine::GameObject& o = scene.createObject("Agent");
    o.transform().setPosition(somewhere());
    agents.push_back(&o.addComponent<engine::nav::NavMeshAgent>());
    if (!agents.back()->setDestination(somewhere())) state.SkipWithError("an agent is off the mesh");
  }
  for (int i = 0; i < 30; ++i) e.step(kNavFrame);  // paths found, everyone under way

  int frame = 0;
  for (auto _ : state) {
    e.step(kNavFrame);
    // Like the game's routines, give arrived agents a new order twice a second.
    if (++frame % 30 == 0)
      for (engine::nav::NavMeshAgent* agent : agents)
        if (!agent->hasPath()) agent->setDestination(somewhere());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["agents"] = world.agentCount();
  state.counters["per_agent"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrame)->ArgName("agents")->Arg(10)->Arg(50)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The game scene from its load request to the end of its first frame, where the level manager
// builds the level's mesh (or, `baked`, takes it from the content's bake, as the game does) and
// switches the level on; `level` is the stored level (50, the last mission, has the most props).
// Counters: the mesh build (or load) alone, and the load over the build.
void BM_GameSceneLoad(benchmark::State& state) {
  const std::filesystem::path content = std::filesystem::path(__FILE__).parent_path() / ".." / "content";
  engine::Engine e;
  engine::audio::startAudio(e, engine::audio::AudioMode::Silent);
  engine::ui::registerComponents(e.registry());
  engine::anim::registerComponents(e.registry());
  engine::fx::registerComponents(e.registry());
  engine::audio::registerComponents(e.registry());
  engine::physics::registerComponents(e.registry());
  engine::nav::registerComponents(e.registry());
  engine::input::registerComponents(e.registry());
  engine::render::registerComponents(e.registry());
  game::registerComponents(e.registry());
  engine::nav::NavWorld& world = engine::nav::navWorld(e);  // made at start-up, as the app does
  if (state.range(1)) world.setBakedMeshes(content / "navmesh");
  auto& templates = e.provide(std::make_shared<engine::scene_io::TemplateLibrary>(e, content / "templates"));
  auto source = std::make_unique<engine::scene_io::SceneFileSource>(content, &templates);
  if (!source->ok()) {
    state.SkipWithError("no game content");
    return;
  }
  e.setSceneSource(std::move(source));
  e.settings().setInt("Level", static_cast<int>(state.range(0)));

  double loadMs = 0.0, buildMs = 0.0;
  for (auto _ : state) {
    // A first load of the level, as a player's: not the mesh kept from the pass before.
    engine::nav::NavMesh::forgetKeptBuilds();
    const auto requested = std::chrono::steady_clock::now();
    e.loadScene(1);
    e.applyPendingLoad();
    e.step(kNavFrame);
    loadMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requested).count();
    buildMs += world.lastBuild().milliseconds;
  }
  state.counters["navmesh_ms"] = buildMs / static_cast<double>(state.iterations());
  state.counters["load_per_build"] = buildMs > 0.0 ? loadMs / buildMs : 0.0;
  state.counters["polygons"] = world.lastBuild().polygons;
  if (state.range(1) && !world.lastBuild().baked) state.SkipWithError("the level's baked mesh was not taken");
}
BENCHMARK(BM_GameSceneLoad)->ArgNames({"level", "baked"})->Args({50, 0})->Args({50, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bench
