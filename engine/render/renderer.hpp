#pragma once
// The renderer: one frame of the engine's scenes through the main camera, with sky, light and
// fog; the debug overlay (F3) and the debug panel (F1); the UI on top; frame capture. Before the
// main camera, each camera with a targetTexture that a shown UI view (ui::RawImage) names draws
// the meshes it sees into that view's picture (no particles, no overlay), at the largest size a
// view shows it; a camera no shown view names costs nothing.
//
// Per frame, mesh renderers are grouped by shape and texture (and see-through or not) and each
// group is one instanced draw, so a level of a few hundred objects takes a few draw calls. The
// live particles of every emitter follow in one more instanced draw, blended over the meshes.

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug_draw.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/font.hpp"
#include "engine/render/pixels.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/draw_list.hpp"

namespace engine::render {

/// What the last frame cost.
struct FrameStats {
  /// Every draw call of the frame, and the triangles they drew (lines count none).
  int drawCalls = 0;
  int triangles = 0;
  /// Scene meshes: instanced draws (one per shape + texture + see-through group) and the mesh
  /// renderers they drew.
  int sceneDrawCalls = 0;
  int meshesDrawn = 0;
  /// Scene meshes left out because a large solid box hides them (Camera::useOcclusionCulling).
  int meshesCulled = 0;
  /// Pictures drawn for UI views (one per camera with a shown targetTexture); their meshes and
  /// draws count in the scene's figures above.
  int viewsDrawn = 0;
  /// Particles: draw calls (one for all of them, none when none is alive) and particles drawn.
  int particleDrawCalls = 0;
  int particlesDrawn = 0;
  /// UI: draw calls (one per run of items sharing a texture) and the images and texts drawn.
  int uiDrawCalls = 0;
  int uiItems = 0;
  /// Debug overlay: draw calls and line segments (spheres are drawn as segments).
  int overlayDrawCalls = 0;
  int overlaySegments = 0;
  /// Milliseconds spent in Renderer::render, the wait for the GPU included, and between the
  /// starts of the last two frames (0 for the first frame): both count the GPU's time once it
  /// is the slower of the two.
  double renderMs = 0.0;
  double frameMs = 0.0;
  /// Milliseconds of renderMs spent waiting for the GPU to finish an earlier frame (0 while it
  /// keeps up).
  double gpuWaitMs = 0.0;
};

struct RendererOptions {
  /// Where mesh textures and UI sprites are read from.
  std::filesystem::path contentRoot = "content";
  /// The UI's TrueType font.
  std::filesystem::path fontFile = kDefaultFontFile;
};

class Renderer {
 public:
  /// The most frames the GPU may be behind the game.
  static constexpr int kFramesInFlight = 2;

  /// Sets up shaders, meshes and the debug panel on `window`'s context, which must stay alive
  /// and current while the renderer lives. One renderer at a time (the panel's ImGui state is
  /// global). Throws std::runtime_error when a shader does not build. A missing font is
  /// logged, and text is then not drawn.
  explicit Renderer(Window& window, RendererOptions options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws one frame of `engine` at the window's size into the back buffer: the UI's event
  /// system gets that size first, so the UI lays out for the picture it is drawn in. Call it
  /// between frames (after Engine::step), then capture and/or swap. First waits, if need be,
  /// until the GPU has finished all but the last kFramesInFlight - 1 frames, so it is never
  /// more than kFramesInFlight frames behind (offscreen nothing else holds the game back, and
  /// the driver would queue frames, and their memory, without bound).
  void render(Engine& engine);

  /// The frame just drawn (call between render and Window::swap), rows from the top.
  Pixels captureFrame() const;
  /// Waits until the GPU has finished every frame drawn so far (benchmarks; a game never needs it).
  void finish();

  /// Frames handed to the GPU that the renderer has not yet seen it finish: at most
  /// kFramesInFlight, 0 after finish().
  int framesInFlight() const { return static_cast<int>(frameFences_.size()); }

  const FrameStats& stats() const { return stats_; }

  /// Lines and spheres from the components' onDrawGizmos, drawn over the scene.
  bool debugOverlay() const { return overlay_; }
  void setDebugOverlay(bool on) { overlay_ = on; }
  /// The ImGui panel: frame time, draw calls, the scenes' objects and components.
  bool debugPanel() const { return panel_; }
  void setDebugPanel(bool on) { panel_ = on; }

  /// Lets the renderer see a window event first: F1 toggles the debug panel and F3 the overlay,
  /// and the panel takes the events it uses. Returns true when the event was the panel's (the
  /// pointer is over it, it has the keyboard) or a toggle: the game should not see it then.
  bool handleEvent(const SDL_Event& event);

  /// What the overlay drew last frame (empty while the overlay is off).
  const DebugDrawList& gizmos() const { return gizmos_; }

  /// The fraction of the window's pixels the scene (not the UI) is drawn at, 0.25–1 (clamped);
  /// below 1 the scene is drawn into a smaller picture and stretched over the window. A driver
  /// that cannot make that picture draws at full size, logged once.
  void setRenderScale(float scale);
  float renderScale() const { return renderScale_; }

 private:
  struct Passes;
  Window* window_;
  RendererOptions options_;
  std::unique_ptr<Passes> passes_;
  DebugDrawList gizmos_;
  FrameStats stats_;
  bool overlay_ = false;
  bool panel_ = false;
  int64_t lastFrameStartNs_ = 0;
  /// The fence (a GLsync) after each frame the GPU may still be drawing, oldest first.
  std::deque<void*> frameFences_;
  bool fenceFailureLogged_ = false;
  float renderScale_ = 1.0f;
  // The smaller picture the scene is drawn into below a render scale of 1.
  unsigned sceneFramebuffer_ = 0;
  unsigned sceneColour_ = 0;
  unsigned sceneDepth_ = 0;
  Vec2 sceneTargetSize_{0.0f};
  bool sceneTargetFailed_ = false;

  /// Readies the scene's picture at `size` pixels; false when the driver cannot.
  bool sceneTarget(Vec2 size);
  void releaseSceneTarget();

  /// Waits until at most `frames` frames are left in flight.
  void waitForFramesInFlight(int frames);
  /// Draws the pictures of the views among `items` through their cameras.
  void drawViews(Engine& engine, const std::vector<ui::DrawItem>& items, FrameStats& stats);
  // The views' pictures wanted this frame and their sizes (kept to spare allocations).
  std::vector<std::pair<std::string, Vec2>> viewsWanted_;
  std::vector<std::string> viewsUnseen_;
};

}  // namespace engine::render
