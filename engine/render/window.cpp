/*
 * Opens an SDL2 window with an OpenGL 3.3 core context and wraps its events, sizes and
 * presentation. open() picks a video driver and starts SDL's video subsystem, then create() builds
 * the window and context on it. From there the Window object owns that start, and its destructor
 * gives it back. When the surface choice is Auto, a failed attempt on a screen falls through to
 * the offscreen driver. The offscreen flag fixed in create() turns later vsync, full screen and
 * cursor requests into no-ops.
 */
#include "engine/render/window.hpp"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/log.hpp"

namespace engine::render {

namespace {

// Compares the whole text, so a list such as "offscreen,x11" does not match. That is why open()
// and displayAvailable() also check which driver SDL settled on.
bool isOffscreenDriver(std::string_view name) { return name == "offscreen" || name == "dummy" || name == "evdev"; }

/// The video drivers to try for a window on a screen: the player's SDL_VIDEODRIVER when it names
/// screen drivers, else X11, Wayland (only where a compositor says it is there: probing for one
/// that is not prints a line on stderr) and the console.
std::string screenDrivers() {
  // A variable that is set but empty counts as unset. With WAYLAND_DISPLAY set, the default list
  // becomes "x11,wayland,KMSDRM", and SDL tries the names in that order.
  if (const char* env = std::getenv("SDL_VIDEODRIVER"); env && *env) return env;
  std::string list = "x11";
  if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) list += ",wayland";
  list += ",KMSDRM";
  return list;
}

bool envAsksOffscreen() {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  return env && *env && isOffscreenDriver(env);
}

/// Starts SDL's video subsystem on one of `drivers` (a comma-separated list). Returns false when
/// none of them works.
bool startVideo(const std::string& drivers) {
  // Override priority is needed because SDL otherwise lets the SDL_VIDEODRIVER environment
  // variable win over the hint, and the "offscreen" fallback could then start another driver.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  // SDL counts subsystem starts, so each success here must be matched by one SDL_QuitSubSystem. A
  // failed start needs none.
  const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return ok;
}

// Callback for dl_iterate_phdr, run once per loaded object; returning 0 keeps the walk going. The
// main program is usually listed with an empty name, which is skipped.
int keepLoaded(dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  if (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")) {
    // RTLD_NOLOAD finds the library only if it is already mapped, and RTLD_NODELETE marks that
    // mapping as permanent. The dlclose then gives back just the extra reference taken here; the
    // mark stays.
    if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
  }
  return 0;
}

/// Keeps Mesa's driver mapped once it is loaded. Closing the last GL display unloads it, and
/// the next window (a test, a screenshot run) would load llvmpipe again; LeakSanitizer would
/// also meet the driver's own allocations with no library left to name (and suppress) them by.
void keepGlDriverLoaded() { dl_iterate_phdr(keepLoaded, nullptr); }

}  // namespace

bool Window::displayAvailable() {
  if (envAsksOffscreen()) return false;
  if (!startVideo(screenDrivers())) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // Judged before the quit below, since SDL has no current driver once video has stopped.
  const bool screen = driver && !isOffscreenDriver(driver);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return screen;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, WindowError* error) {
  // Returns nullptr, which converts to the empty unique_ptr, so each failure path can report and
  // leave in one statement. The caller may pass no error object.
  auto fail = [&](std::string message, bool noDisplay) {
    if (error) *error = {std::move(message), noDisplay};
    return nullptr;
  };

  // The environment can push only Auto offscreen. A Screen request with the same setting is
  // refused just below instead of being quietly redirected.
  bool offscreen = options.surface == Surface::Offscreen || (options.surface == Surface::Auto && envAsksOffscreen());
  if (!offscreen) {
    if (options.surface == Surface::Screen && envAsksOffscreen())
      return fail("SDL_VIDEODRIVER asks for the offscreen driver: no display to open a window on", true);
    if (!startVideo(screenDrivers())) {
      if (options.surface == Surface::Screen)
        return fail(std::string("no display to open a window on (") + SDL_GetError() + ")", true);
      offscreen = true;
    } else if (const char* driver = SDL_GetCurrentVideoDriver(); driver && isOffscreenDriver(driver)) {
      // SDL_VIDEODRIVER named an offscreen driver among others and SDL settled on it.
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      // Video is already stopped at this point. Had it kept running, the offscreen start further
      // down would only raise SDL's count and keep the current driver.
      if (options.surface == Surface::Screen) return fail("no display to open a window on", true);
      offscreen = true;
    } else {
      std::string message;
      // If create() fails, its half-built Window is destroyed and stops the video, so the
      // offscreen start below begins afresh without an explicit quit here.
      if (auto window = create(options, false, message)) return window;
      if (options.surface == Surface::Screen) return fail(std::move(message), false);
      // A display without usable OpenGL (a remote X server, say): draw offscreen instead.
      log::warning("cannot open a window on the screen (" + message + "); rendering offscreen");
      offscreen = true;
    }
  }
  if (!startVideo("offscreen"))
    return fail(std::string("cannot start SDL's offscreen video driver: ") + SDL_GetError(), false);
  std::string message;
  auto window = create(options, true, message);
  if (!window) return fail(std::move(message), false);
  return window;
}

std::unique_ptr<Window> Window::create(const WindowOptions& options, bool offscreen, std::string& error) {
  std::unique_ptr<Window> window(new Window());  // from here on, its destructor stops the video
  window->offscreen_ = offscreen;

  // GL attributes are global to SDL and must be set before the window is created, so values left
  // by an earlier window are cleared first.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (offscreen) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen && !offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int width = options.width < 1 ? 1 : options.width;
  const int height = options.height < 1 ? 1 : options.height;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
  if (!window->window_) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return nullptr;
  }
  // Records the state actually asked of SDL, because setFullscreen() compares against it to skip
  // requests that change nothing.
  window->fullscreen_ = options.fullscreen && !offscreen;
  window->context_ = SDL_GL_CreateContext(window->window_);
  // Returning here destroys the local Window, which releases the SDL window and stops the video.
  if (!window->context_) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window->window_, window->context_);
  // epoxy reports the version as major times 10 plus minor: 3.3 gives 33 and 4.5 gives 45. It
  // needs a current context, hence the call above.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL context is older than 3.3 (" +
            std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ")";
    return nullptr;
  }
  // Done once a context exists, because the driver library is mapped by then and RTLD_NOLOAD can
  // find it.
  keepGlDriverLoaded();
  SDL_GL_SetSwapInterval(options.vsync && !offscreen ? 1 : 0);
  window->glDescription_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " — " +
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  log::info(std::string("window: ") + (offscreen ? "offscreen" : SDL_GetCurrentVideoDriver()) + ", " +
            std::to_string(width) + " x " + std::to_string(height) + ", OpenGL " + window->glDescription_);
  return window;
}

// Tears down in reverse order of creation: context, window, then video. Either pointer may be null
// when create() failed midway, but the video start was already handed over, so the quit is
// unconditional.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::pollEvents(const std::function<void(const SDL_Event&)>& handler) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) closeRequested_ = true;
    // SDL's queue is shared by all its windows, so the id check keeps another window's close
    // button from ending this one.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
        event.window.windowID == SDL_GetWindowID(window_))
      closeRequested_ = true;
    if (handler) handler(event);
  }
}

// Clamping to 1 keeps callers from dividing by zero, as screenPointFromWindow() would with
// windowSize(), which clamps likewise.
Vec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w < 1 ? 1 : w), static_cast<float>(h < 1 ? 1 : h)};
}

Vec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w < 1 ? 1 : w), static_cast<float>(h < 1 ? 1 : h)};
}

// Scales window units to pixels, then flips y. With an 800 x 600 window and a 1600 x 1200 drawable
// the scale is 2, so (100, 50) becomes (200, 1200 - 100) = (200, 1100).
Vec2 Window::screenPointFromWindow(Vec2 windowPoint) const {
  const Vec2 pixels = size();
  const Vec2 scale = pixels / windowSize();
  return {windowPoint.x * scale.x, pixels.y - windowPoint.y * scale.y};
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

void Window::setVsync(bool on) {
  if (offscreen_) return;
  // A driver may refuse the swap interval; that is only logged, and drawing goes on with the old
  // setting.
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) log::debug(std::string("window: vertical sync not changed: ") + SDL_GetError());
}

void Window::setFullscreen(bool fullscreen) {
  if (offscreen_ || fullscreen == fullscreen_) return;
  // The flag changes only when SDL succeeds, so after a failure the same request is tried again
  // rather than skipped as already done.
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = fullscreen;
  else
    log::warning(std::string("cannot change full screen: ") + SDL_GetError());
}

void Window::setCursorLocked(bool locked) {
  if (offscreen_) return;
  SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void Window::setScreenSaverEnabled(bool enabled) {
  if (enabled)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

}  // namespace engine::render
