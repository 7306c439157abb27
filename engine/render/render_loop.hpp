#pragma once
// The window and the renderer together, for the app's frame loop:
//
//   engine::render::WindowError error;
//   auto view = engine::render::RenderContext::open({}, {.contentRoot = content}, &error);
//   if (!view) { /* error.noDisplay: say so in one line and run headless */ }
//   while (!view->window().closeRequested()) {
//     view->pollEvents([&](const SDL_Event& e) { /* hand to the input layer */ });
//     engine.step(seconds);
//     view->renderFrame(engine);
//   }

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"

namespace engine::render {

class RenderContext {
 public:
  /// Opens a window and a renderer on it. Returns nullptr with `error` filled (when given) if
  /// either fails; error->noDisplay tells "no display here" from a broken GL.
  static std::unique_ptr<RenderContext> open(const WindowOptions& window, const RendererOptions& renderer,
                                             WindowError* error = nullptr);
  ~RenderContext();

  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }

  /// Drains the window's events. The renderer sees each first (F1 panel, F3 overlay, the
  /// panel's own clicks and keys) and keeps those; every other event goes to `handler` (the
  /// input layer). Returns false once the window should close.
  bool pollEvents(const std::function<void(const SDL_Event&)>& handler);

  /// Renders the engine's current frame and presents it.
  void renderFrame(Engine& engine);
  /// Renders the engine's current frame, presents it and returns its pixels (rows from the top).
  Pixels captureFrame(Engine& engine);
  /// Renders and presents a frame and writes it to `file` as PNG. False with `error` set when
  /// the file cannot be written.
  bool saveScreenshot(Engine& engine, const std::filesystem::path& file, std::string& error);

 private:
  RenderContext() = default;
  std::unique_ptr<Window> window_;      // destroyed last: the renderer needs its GL context
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine::render
