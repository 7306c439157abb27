// Rendering costs: one offscreen 1280 × 800 frame of a level of a few hundred objects (four
// shapes in eight colours, a few see-through, sky, light and fog) with a HUD of buttons and
// labels on top. The counters say what a frame drew; the time is the CPU side plus waiting for
// the GPU (llvmpipe on machines without one) to finish.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/render/components.hpp"
#include "engine/render/render_loop.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace bench {
namespace {

using namespace engine;
using namespace engine::render;

void buildLevel(Scene& scene, int objects) {
  GameObject& camera = scene.createObject("Camera");
  camera.setTag("MainCamera");
  camera.transform().setPosition({0, 8, -30});
  camera.transform().setEulerAngles({15, 0, 0});
  camera.addComponent<Camera>();
  GameObject& sun = scene.createObject("Sun");
  sun.transform().setEulerAngles({50, 30, 0});
  sun.addComponent<Light>();
  RenderSettings& look = scene.createObject("Look").addComponent<RenderSettings>();
  look.fogMode = "Linear";
  look.fogStart = 20;
  look.fogEnd = 120;
  GameObject& ground = scene.createObject("Ground");
  ground.transform().setLocalScale({12, 1, 12});
  ground.addComponent<MeshRenderer>().shape = "Plane";
  const char* shapes[] = {"Box", "Sphere", "Capsule", "Cylinder"};
  for (int i = 0; i < objects; ++i) {
    GameObject& o = scene.createObject("Prop");
    o.transform().setPosition({-40.0f + (i % 20) * 4.0f, 1.0f, (i / 20) * 4.0f});
    o.transform().setEulerAngles({0, i * 23.0f, 0});
    MeshRenderer& mesh = o.addComponent<MeshRenderer>();
    mesh.shape = shapes[i % 4];
    mesh.color = {0.3f + 0.1f * (i % 8), 0.8f - 0.05f * (i % 8), 0.5f, i % 25 == 7 ? 0.5f : 1.0f};
  }
  GameObject& canvas = scene.createObject("Hud");
  canvas.addComponent<ui::Canvas>();
  for (int i = 0; i < 12; ++i) {
    GameObject& button = scene.createObject("Button", &canvas.transform());
    ui::RectTransform& rect = button.addComponent<ui::RectTransform>();
    rect.anchoredPosition = {-500.0f + (i % 6) * 200.0f, -300.0f + (i / 6) * 80.0f};
    rect.sizeDelta = {180, 60};
    button.addComponent<ui::Image>().color = {0.2f, 0.3f, 0.6f, 0.9f};
    button.addComponent<ui::Button>().interactable = i % 4 != 0;
    GameObject& label = scene.createObject("Label", &button.transform());
    label.addComponent<ui::Text>().text = "Level " + std::to_string(i + 1);
  }
}

// An offscreen view to draw into, or nothing (the benchmark skipped with why) where there is no
// OpenGL context.
auto openOffscreen(benchmark::State& state) {
  WindowOptions window;
  window.surface = Surface::Offscreen;
  WindowError error;
  auto view = RenderContext::open(window, {}, &error);
  if (!view) state.SkipWithError(("no OpenGL context: " + error.message).c_str());
  return view;
}

void BM_RenderLevelFrame(benchmark::State& state) {
  auto view = openOffscreen(state);
  if (!view) return;
  Engine engine;
  buildLevel(engine.createScene("level"), static_cast<int>(state.range(0)));
  engine.step(1.0f / 60.0f);
  Renderer& renderer = view->renderer();
  for (int warm = 0; warm < 3; ++warm) view->renderFrame(engine);  // bakes the font, fills caches
  renderer.finish();
  for (auto _ : state) {
    renderer.render(engine);
    renderer.finish();
    view->window().swap();
  }
  const FrameStats& stats = renderer.stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["scene_draw_calls"] = stats.sceneDrawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["meshes"] = stats.meshesDrawn;
  state.counters["render_cpu_ms"] = stats.renderMs;
}
BENCHMARK(BM_RenderLevelFrame)->Arg(100)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// Frames one after another as the game shows them, with no wait of the benchmark's own: the
// renderer's frames in flight are what paces the CPU against the GPU.
void BM_RenderLevelFramesInFlight(benchmark::State& state) {
  auto view = openOffscreen(state);
  if (!view) return;
  Engine engine;
  buildLevel(engine.createScene("level"), static_cast<int>(state.range(0)));
  engine.step(1.0f / 60.0f);
  Renderer& renderer = view->renderer();
  for (int warm = 0; warm < 3; ++warm) view->renderFrame(engine);
  double gpuWaitMs = 0.0;
  int maxInFlight = 0;
  for (auto _ : state) {
    view->renderFrame(engine);
    gpuWaitMs += renderer.stats().gpuWaitMs;
    maxInFlight = std::max(maxInFlight, renderer.framesInFlight());
  }
  renderer.finish();
  state.counters["gpu_wait_ms"] = benchmark::Counter(gpuWaitMs, benchmark::Counter::kAvgIterations);
  state.counters["max_frames_in_flight"] = maxInFlight;
}
BENCHMARK(BM_RenderLevelFramesInFlight)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
