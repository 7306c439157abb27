#pragma once
// The game's window and its OpenGL 3.3 core context (SDL2, GL loaded through libepoxy).
//
// A window is either on a screen (X11, Wayland or a console) or offscreen: SDL's offscreen video
// driver renders through EGL into a surface no one sees, so screenshots and rendering tests work
// on machines with no display at all. The same drawing code runs on both.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.hpp"

union SDL_Event;
struct SDL_Window;

namespace engine::render {

/// Where a window may go.
enum class Surface {
  /// On the screen when there is a display, else offscreen.
  Auto,
  /// On the screen only: opening fails (with noDisplay set) where there is no display.
  Screen,
  /// Offscreen, even where a display exists (screenshots, tests).
  Offscreen,
};

struct WindowOptions {
  std::string title = "Talon";
  /// Requested size in pixels; values below 1 read as 1.
  int width = 1280;
  int height = 800;
  /// Full screen at the desktop's resolution (on a screen; ignored offscreen).
  bool fullscreen = false;
  bool resizable = true;
  Surface surface = Surface::Auto;
  /// Wait for the display's refresh at swap() (on a screen; offscreen never waits).
  bool vsync = true;
};

/// Why a window could not be opened.
struct WindowError {
  std::string message;
  /// True when the machine has no display to open a window on (as opposed to a GL failure):
  /// the app then runs headless.
  bool noDisplay = false;
};

class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Opens a window with a current OpenGL 3.3 core context. Returns nullptr and fills `error`
  /// (when given) if that is impossible.
  static std::unique_ptr<Window> open(const WindowOptions& options, WindowError* error = nullptr);

  /// True when a display (X11, Wayland or a console) can show a window. False on a machine with
  /// no display at all, and when SDL_VIDEODRIVER asks for the offscreen or dummy driver. Cheap
  /// enough to call once at start-up (it starts and stops SDL's video subsystem).
  static bool displayAvailable();

  /// Drains SDL's event queue, handing every event to `handler` (the input layer) after the
  /// window has seen it: size changes update size(); a quit request or the window's close button
  /// sets closeRequested(). `handler` may be empty.
  void pollEvents(const std::function<void(const SDL_Event&)>& handler);

  /// The drawable size in pixels: the GL viewport and the UI's screen size.
  Vec2 size() const;
  /// The window's size in window-system units (pointer events come in these; it differs from
  /// size() on high-density screens).
  Vec2 windowSize() const;
  /// A pointer position from an SDL mouse or touch event (window units from the top-left, +y
  /// down) as a UI screen point (drawable pixels from the bottom-left, +y up).
  Vec2 screenPointFromWindow(Vec2 windowPoint) const;

  /// Presents the frame drawn since the last swap. The back buffer's contents are undefined
  /// afterwards: capture a frame before swapping.
  void swap();

  /// Full screen at the desktop's resolution, or back to the windowed size. No-op offscreen.
  void setFullscreen(bool fullscreen);
  /// Waits for the display's refresh at each swap (on) or not; an offscreen surface never waits.
  void setVsync(bool on);
  bool fullscreen() const { return fullscreen_; }
  /// Hides the cursor and reports relative motion (mouse look), or gives the cursor back.
  void setCursorLocked(bool locked);
  /// Lets the screen blank and the machine sleep while the game is idle (true), or keeps it awake.
  void setScreenSaverEnabled(bool enabled);

  /// True when the window is offscreen (no one sees it).
  bool offscreen() const { return offscreen_; }
  /// True once the player closed the window or the system asked the program to quit.
  bool closeRequested() const { return closeRequested_; }
  void setCloseRequested(bool requested) { closeRequested_ = requested; }

  /// SDL's window and GL context (SDL_GLContext), for the debug panel's back ends.
  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }
  /// "4.5 (Core Profile) Mesa 22.3.6 — llvmpipe (...)": what GL the context got.
  const std::string& glDescription() const { return glDescription_; }

 private:
  Window() = default;
  /// The window and its context on the video driver already started (the window owns that
  /// start from here on). nullptr with `error` set on failure.
  static std::unique_ptr<Window> create(const WindowOptions& options, bool offscreen, std::string& error);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool offscreen_ = false;
  bool fullscreen_ = false;
  bool closeRequested_ = false;
  std::string glDescription_;
};

}  // namespace engine::render
