#include "app/desktop.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/render/components.hpp"
#include "services/platform_screen.hpp"

namespace app {

namespace {

namespace render = engine::render;

/// The menu's screen requests, carried out on the window.
class DesktopScreen final : public services::PlatformScreen {
 public:
  DesktopScreen(render::Window& window, render::Renderer& renderer, bool fullscreen)
      : window_(window), renderer_(renderer), fullscreen_(fullscreen) {}

  void requestResolution(int width, int height, bool fullScreen, int refreshRate) override {
    // A desktop window keeps the size the player gave it; full screen only when asked for on
    // the command line, so the menu's phone-style request does not take over the desktop.
    engine::log::debug("screen: " + std::to_string(width) + " x " + std::to_string(height) +
                       (fullScreen ? " full screen" : "") + " at " + std::to_string(refreshRate) + " Hz requested");
    if (fullscreen_) window_.setFullscreen(true);
  }
  void setSleepTimeout(int seconds) override { window_.setScreenSaverEnabled(seconds != kNeverSleep); }
  void setCursorLock(services::CursorLockMode mode) override {
    // The pointer is captured while a mission is played and free otherwise (followCapture
    // below, every frame): the menu only ever asks for it free, which it is there already.
    engine::log::debug(std::string("screen: cursor ") + (mode == services::CursorLockMode::None ? "free" : "lock") +
                       " requested");
  }
  void quit() override { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void setDisplayOptions(const services::DisplayOptions& options) override {
    // --fullscreen on the command line wins over a stored window.
    window_.setFullscreen(options.fullScreen || fullscreen_);
    window_.setVsync(options.verticalSync);
    renderer_.setRenderScale(options.renderScale);
    frameCap_ = std::max(0, options.frameCap);
  }
  /// The shortest a frame may be, for the frame cap; 0: no cap.
  int64_t shortestFrameNs() const { return frameCap_ > 0 ? engine::kNanosPerSecond / frameCap_ : 0; }

 private:
  render::Window& window_;
  render::Renderer& renderer_;
  bool fullscreen_;
  bool quitRequested_ = false;
  int frameCap_ = 0;
};

/// Captures the pointer (hidden cursor, relative motion) while the game wants it for looking and
/// nothing of the app's own needs it: the debug panel is pointed at, and while the on-screen
/// controls are shown the mouse stands in for a finger. Lets it go otherwise.
void followCapture(const engine::input::Input& input, engine::input::InputDevices& devices, render::RenderContext& view) {
  const bool capture = input.pointerCaptureWanted() && !view.renderer().debugPanel() && !devices.touchControlsShown();
  if (capture == devices.pointerLocked()) return;
  view.window().setCursorLocked(capture);
  devices.setPointerLocked(capture);
  engine::log::debug(capture ? "pointer captured for looking" : "pointer let go");
}

}  // namespace

std::unique_ptr<render::RenderContext> openView(Options& options, const std::filesystem::path& content) {
  // A screenshot, a timedemo and the level check's draw calls work anywhere: on the screen when there is one, offscreen
  // otherwise.
  const bool drawAnywhere = !options.screenshot.empty() || !options.timedemo.empty() || options.checkLevels;
  if (options.headless && !drawAnywhere) return nullptr;
  render::WindowOptions window;
  window.fullscreen = options.fullscreen && !options.headless;
  // A timedemo draws as fast as it can, not at the display's rate.
  window.vsync = options.timedemo.empty();
  window.surface = options.headless ? render::Surface::Offscreen
                   : drawAnywhere   ? render::Surface::Auto
                                    : render::Surface::Screen;
  render::RendererOptions renderer;
  renderer.contentRoot = content;
  render::WindowError error;
  auto view = render::RenderContext::open(window, renderer, &error);
  if (!view) {
    if (error.noDisplay)
      std::printf("talon: no display here; running headless\n");
    else
      std::printf("talon: cannot open a window (%s); running headless\n", error.message.c_str());
    options.headless = true;
    return view;
  }
  view->renderer().setDebugOverlay(options.debugOverlay);
  view->renderer().setDebugPanel(options.debugPanel);
  return view;
}

int runWithView(GameApp& game, render::RenderContext& view) {
  engine::Engine& engine = game.engine();
  const Options& options = game.options();
  auto& devices = game.devices();

  devices.setWindowSize(view.window().windowSize());
  devices.setPointerRay([&engine, &view](engine::Vec2 point) -> std::optional<engine::input::Ray> {
    const render::Camera* camera = render::Camera::main(engine);
    if (!camera) return std::nullopt;
    engine::input::Ray ray;
    camera->screenPointToRay(point, view.window().size(), ray.origin, ray.direction);
    return ray;
  });
  // In a window the mouse looks only while captured: a free pointer just points.
  devices.setLookNeedsCapture(true);
  auto screen = std::make_shared<DesktopScreen>(view.window(), view.renderer(), options.fullscreen);
  engine.provide<services::PlatformScreen>(screen);
  if (options.touch || engine::input::touchScreenPresent()) game.showTouchControls();

  // Headless screenshots step the fixed clock; a window follows the real one, with long frames
  // (a dragged window, a breakpoint) cut to a third of a second.
  using Clock = std::chrono::steady_clock;
  constexpr int64_t kLongestFrameNs = engine::kNanosPerSecond / 3;
  const bool realClock = !options.headless;
  const int64_t limitNs = options.seconds ? engine::secondsToNanos(*options.seconds) : -1;
  int64_t elapsedNs = 0;
  int frames = 0;
  auto last = Clock::now();
  while (true) {
    if (options.frames && frames >= *options.frames) break;
    if (limitNs >= 0 && elapsedNs >= limitNs) break;
    if (!options.frames && limitNs < 0 && options.headless) break;  // nothing to wait for
    if (!view.pollEvents([&devices](const SDL_Event& e) { devices.handle(e); })) break;
    if (screen->quitRequested()) break;
    int64_t stepNs = engine::secondsToNanos(options.step);
    if (realClock) {
      if (const int64_t shortest = screen->shortestFrameNs(); shortest > 0) {
        const auto due = last + std::chrono::nanoseconds(shortest);
        if (Clock::now() < due) std::this_thread::sleep_until(due);
      }
      const auto now = Clock::now();
      stepNs = std::min<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count(), kLongestFrameNs);
      last = now;
    }
    game.stepFrame(stepNs);
    elapsedNs += stepNs;
    ++frames;
    if (!options.headless) followCapture(game.input(), devices, view);
    view.renderFrame(engine);
  }

  if (!options.screenshot.empty()) {
    std::string error;
    if (!view.saveScreenshot(engine, options.screenshot, error)) {
      std::fprintf(stderr, "talon: %s\n", error.c_str());
      return 1;
    }
    std::printf("talon: screenshot written to %s\n", options.screenshot.c_str());
  }
  engine::log::info("talon: " + std::to_string(frames) + " frames shown");
  return 0;
}

}  // namespace app
