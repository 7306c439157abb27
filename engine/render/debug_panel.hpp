#pragma once
// The ImGui debug panel (F1): frame time, draw counts, the sections the game adds
// (DebugSections: the soldiers' list), and the loaded scenes' objects and components.

#include "engine/core/engine.hpp"
#include "engine/render/window.hpp"

namespace engine::render {

struct FrameStats;

class DebugPanel {
 public:
  /// Starts ImGui with its SDL2 and OpenGL 3 back ends on `window` (one panel at a time).
  explicit DebugPanel(Window& window);
  ~DebugPanel();
  DebugPanel(const DebugPanel&) = delete;
  DebugPanel& operator=(const DebugPanel&) = delete;

  /// Hands `event` to ImGui; true when ImGui wants it (the pointer is over the panel, or a
  /// field of it has the keyboard).
  bool handleEvent(const SDL_Event& event);
  /// Draws the panel over everything on a `size`-pixel picture. `overlay` is the overlay
  /// toggle, which the panel can flip.
  void draw(Engine& engine, const FrameStats& stats, Vec2 size, bool& overlay);

 private:
  Window* window_;
};

}  // namespace engine::render
