/*
 * Draws a whole frame in a fixed order: wait for the GPU, lay out the UI, draw the pictures its
 * views show, then the main scene with its particles, the debug overlay, the UI and the panel. The
 * UI's item list is built early because it decides which view pictures are needed, and drawn late
 * so that it can use them. A fence closes each frame, and the next calls to render wait on those
 * fences to limit how far the GPU falls behind. Figures gather in a local FrameStats that replaces
 * the stored one at the end.
 */
#include "engine/render/renderer.hpp"

#include <SDL2/SDL.h>
#include <glm/common.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/debug_panel.hpp"
#include "engine/render/overlay_pass.hpp"
#include "engine/render/particle_pass.hpp"
#include "engine/render/render_targets.hpp"
#include "engine/render/scene_pass.hpp"
#include "engine/render/textures.hpp"
#include "engine/render/ui_pass.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/raw_image.hpp"

namespace engine::render {

namespace {

// The steady clock does not jump when the system time is set, so differences between two readings
// are never negative.
int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Members are built in declaration order, so textures and targets must stay ahead of the passes
// that are constructed with them. They are also destroyed after those passes.
struct Renderer::Passes {
  Passes(Window& window, const RendererOptions& options)
      : textures(options.contentRoot), scene(textures), ui(textures, targets, options.fontFile), panel(window) {}
  TextureCache textures;
  RenderTargets targets;
  ScenePass scene;
  ParticlePass particles;
  OverlayPass overlay;
  UiPass ui;
  DebugPanel panel;
};

Renderer::Renderer(Window& window, RendererOptions options) : window_(&window), options_(std::move(options)) {
  passes_ = std::make_unique<Passes>(window, options_);
}

// This body runs before passes_ is destroyed, and both delete GL objects, so the context must
// outlive the whole renderer.
Renderer::~Renderer() {
  for (void* fence : frameFences_) glDeleteSync(static_cast<GLsync>(fence));
  releaseSceneTarget();
}

// NaN is tested apart because clamp would let it through. A scale of 0.1 becomes 0.25 and 2
// becomes 1; the next render picks the value up.
void Renderer::setRenderScale(float scale) { renderScale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.25f, 1.0f); }

void Renderer::releaseSceneTarget() {
  if (sceneFramebuffer_) glDeleteFramebuffers(1, &sceneFramebuffer_);
  if (sceneColour_) glDeleteRenderbuffers(1, &sceneColour_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  sceneFramebuffer_ = sceneColour_ = sceneDepth_ = 0;
  sceneTargetSize_ = Vec2(0.0f);
}

// Reuses the picture while the size stays the same and rebuilds it otherwise. One failure rules
// out smaller pictures for the renderer's lifetime, whatever size is asked for later. When it
// builds or fails, it leaves the window's framebuffer bound, so the caller must bind the picture
// itself.
bool Renderer::sceneTarget(Vec2 size) {
  if (sceneTargetFailed_) return false;
  if (sceneFramebuffer_ && sceneTargetSize_ == size) return true;
  releaseSceneTarget();
  const auto w = static_cast<GLsizei>(size.x);
  const auto h = static_cast<GLsizei>(size.y);
  glGenFramebuffers(1, &sceneFramebuffer_);
  glGenRenderbuffers(1, &sceneColour_);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    log::warning("render: cannot make a smaller picture for the scene; drawing it at full size");
    releaseSceneTarget();
    sceneTargetFailed_ = true;
    return false;
  }
  // Recorded only once the framebuffer is complete, so a matching size means a usable picture.
  sceneTargetSize_ = size;
  return true;
}

// Retires fences from the oldest on. Each is taken off the queue before the wait, so a timeout or
// an error still counts the frame as done and the loop always ends.
void Renderer::waitForFramesInFlight(int frames) {
  // A second per try, so a GPU that has hung is reported rather than waited on for ever.
  constexpr GLuint64 kTryNs = 1'000'000'000;
  constexpr int kTries = 10;
  while (static_cast<int>(frameFences_.size()) > frames) {
    const GLsync fence = static_cast<GLsync>(frameFences_.front());
    frameFences_.pop_front();
    GLenum result = GL_TIMEOUT_EXPIRED;
    for (int attempt = 0; attempt < kTries && result == GL_TIMEOUT_EXPIRED; ++attempt)
      result = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kTryNs);
    if (result == GL_TIMEOUT_EXPIRED)
      log::warning("render: the GPU has not finished a frame in " + std::to_string(kTries) + " s; drawing on");
    else if (result == GL_WAIT_FAILED)
      log::warning("render: waiting for the GPU to finish a frame failed; drawing on");
    glDeleteSync(fence);
  }
}

void Renderer::render(Engine& engine) {
  const int64_t start = nowNs();
  FrameStats stats;
  // Left at 0 for the first frame, which has no earlier start to measure from.
  if (lastFrameStartNs_) stats.frameMs = static_cast<double>(start - lastFrameStartNs_) / 1e6;
  lastFrameStartNs_ = start;

  // Room for this frame: the one kFramesInFlight back must be off the GPU.
  waitForFramesInFlight(kFramesInFlight - 1);
  stats.gpuWaitMs = static_cast<double>(nowNs() - start) / 1e6;

  const Vec2 size = window_->size();
  // The size must be set before the draw list is built, so that layout and drawing agree on it.
  ui::eventSystem(engine).setScreenSize(size);
  const std::vector<ui::DrawItem> uiItems = ui::drawList(engine, size);
  // View pictures come before the UI pass, which samples them in this same frame.
  drawViews(engine, uiItems, stats);

  // The scene at the render scale, stretched over the window; the UI always at full size.
  const Camera* camera = Camera::main(engine);
  // A 1281 x 721 window at scale 0.5 gives a 640 x 360 scene. The lower bound keeps a tiny window
  // from giving a side of zero.
  const Vec2 sceneSize = glm::max(glm::floor(size * renderScale_), Vec2(1.0f));
  // sceneTarget comes last so that no picture is made when the scale does not call for one. If it
  // fails, the window's framebuffer is still bound and the scene goes there at full size.
  const bool scaled = renderScale_ < 1.0f && sceneSize != size && sceneTarget(sceneSize);
  if (scaled) glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
  passes_->scene.draw(engine, camera, scaled ? sceneSize : size, stats);
  if (camera) passes_->particles.draw(engine, *camera, scaled ? sceneSize : size, stats);
  if (scaled) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied: GL refuses linear filtering for a blit that includes depth.
    glBlitFramebuffer(0, 0, static_cast<GLint>(sceneSize.x), static_cast<GLint>(sceneSize.y), 0, 0,
                      static_cast<GLint>(size.x), static_cast<GLint>(size.y), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    // The window's own depth was not drawn into: cleared for the overlay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (overlay_) {
    collectGizmos(engine, gizmos_);
    // The matrix is read after the main camera's draw, the last scene draw of the frame. Without a
    // camera the gizmos are still collected, just not drawn.
    if (camera) passes_->overlay.draw(gizmos_, passes_->scene.viewProjection(), size, stats);
  } else {
    gizmos_.clear();
  }
  passes_->ui.draw(uiItems, size, stats);
  if (panel_) {
    // The panel gets stats_, which still holds the previous frame's figures, since this frame's
    // are not complete yet.
    passes_->panel.draw(engine, stats_, size, overlay_);
    ++stats.drawCalls;  // ImGui's own draws are not counted one by one
  }
  // Placed after the last draw so that it covers the UI and panel too. With at most one fence left
  // by the wait above, this makes at most two.
  if (const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
    frameFences_.push_back(fence);
  } else {
    // No fence to wait on later: finish the frame now rather than let the GPU run ahead.
    if (!fenceFailureLogged_) log::warning("render: cannot place a fence after a frame; waiting for the GPU instead");
    fenceFailureLogged_ = true;
    glFinish();
  }
  stats.renderMs = static_cast<double>(nowNs() - start) / 1e6;
  stats_ = stats;
}

// Works in two passes: first it merges the items into one entry per texture, then it draws each
// entry once. Views sharing a texture therefore share one picture and one scene draw.
void Renderer::drawViews(Engine& engine, const std::vector<ui::DrawItem>& items, FrameStats& stats) {
  RenderTargets& targets = passes_->targets;
  targets.beginFrame();
  viewsWanted_.clear();
  for (const ui::DrawItem& item : items) {
    if (item.kind != ui::DrawItem::Kind::View || item.view->texture.empty()) continue;
    auto it = std::find_if(viewsWanted_.begin(), viewsWanted_.end(),
                           [&](const auto& wanted) { return wanted.first == item.view->texture; });
    if (it == viewsWanted_.end())
      viewsWanted_.emplace_back(item.view->texture, item.rect.size);
    else
      it->second = glm::max(it->second, item.rect.size);
  }
  for (const auto& [texture, shownSize] : viewsWanted_) {
    const Camera* camera = Camera::drawingInto(engine, texture);
    if (!camera) {
      // Remembered by name so that the warning comes once, not every frame.
      if (std::find(viewsUnseen_.begin(), viewsUnseen_.end(), texture) == viewsUnseen_.end()) {
        log::warning("render: a view shows \"" + texture + "\", which no camera draws into");
        viewsUnseen_.push_back(texture);
      }
      continue;
    }
    const Vec2 pictureSize = targets.bind(texture, shownSize);
    if (pictureSize.x <= 0.0f) continue;
    passes_->scene.draw(engine, camera, pictureSize, stats);
    ++stats.viewsDrawn;
  }
  // Later drawing in render expects the window's framebuffer, not the last view's picture.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Pixels Renderer::captureFrame() const {
  Pixels out;
  const Vec2 size = window_->size();
  out.width = static_cast<int>(size.x);
  out.height = static_cast<int>(size.y);
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  std::vector<uint8_t> bottomUp(out.rgba.size());
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL reads rows from the bottom; pictures keep them from the top.
  const size_t row = static_cast<size_t>(out.width) * 4;
  // With three rows, output row 0 comes from row 2 of the buffer and row 2 from row 0.
  for (int y = 0; y < out.height; ++y)
    std::copy_n(bottomUp.data() + (out.height - 1 - y) * row, row, out.rgba.data() + y * row);
  return out;
}

void Renderer::finish() {
  glFinish();
  // The fences have been reached by now, so this mainly empties the queue and brings
  // framesInFlight to 0.
  waitForFramesInFlight(0);
}

bool Renderer::handleEvent(const SDL_Event& event) {
  // Key repeats are left out, or holding F1 or F3 would flip the switch over and over.
  if (event.type == SDL_KEYDOWN && !event.key.repeat) {
    if (event.key.keysym.sym == SDLK_F1) {
      panel_ = !panel_;
      return true;
    }
    if (event.key.keysym.sym == SDLK_F3) {
      overlay_ = !overlay_;
      return true;
    }
  }
  if (!panel_) return false;
  return passes_->panel.handleEvent(event);
}

}  // namespace engine::render
