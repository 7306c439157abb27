/*
 * Ties a window and its renderer together and runs frames through them. The window is opened first
 * because the renderer is built on it, and a failure at either step drops the half-made context.
 * Each frame is rendered and then swapped, with a capture read in between.
 */
#include "engine/render/render_loop.hpp"

#include <SDL2/SDL.h>

#include <stdexcept>

namespace engine::render {

std::unique_ptr<RenderContext> RenderContext::open(const WindowOptions& window, const RendererOptions& renderer,
                                                   WindowError* error) {
  std::unique_ptr<RenderContext> context(new RenderContext());
  context->window_ = Window::open(window, error);
  if (!context->window_) return nullptr;
  try {
    context->renderer_ = std::make_unique<Renderer>(*context->window_, renderer);
  } catch (const std::exception& e) {
    if (error) *error = {e.what(), false};
    return nullptr;
  }
  return context;
}

RenderContext::~RenderContext() = default;

bool RenderContext::pollEvents(const std::function<void(const SDL_Event&)>& handler) {
  window_->pollEvents([&](const SDL_Event& event) {
    if (renderer_->handleEvent(event)) return;
    if (handler) handler(event);
  });
  return !window_->closeRequested();
}

void RenderContext::renderFrame(Engine& engine) {
  renderer_->render(engine);
  window_->swap();
}

Pixels RenderContext::captureFrame(Engine& engine) {
  renderer_->render(engine);
  // Read before the swap: the back buffer's contents are undefined once it has been presented.
  Pixels pixels = renderer_->captureFrame();
  window_->swap();
  return pixels;
}

// The frame is presented before the file is written, so it is shown even when writing fails.
bool RenderContext::saveScreenshot(Engine& engine, const std::filesystem::path& file, std::string& error) {
  return writePng(file, captureFrame(engine), error);
}

}  // namespace engine::render
