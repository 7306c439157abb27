#pragma once
// What the game asks of the device's screen and of the app around it: the screen mode, the
// sleep time-out, the cursor lock and quitting. The app provides one as an engine service
// (engine.provide(std::make_shared<SomeScreen>())) once it has a window; headless runs and
// tests without one skip these requests (the menu and the HUD log them at debug level, quitting
// at info).

namespace services {

/// The player's display options.
struct DisplayOptions {
  bool fullScreen = false;
  bool verticalSync = true;
  /// Frames a second at most; 0: no cap.
  int frameCap = 0;
  /// The fraction of the screen's pixels the scene is drawn at (the UI always at full size).
  float renderScale = 1.0f;
};

/// How the pointer is held by the window.
enum class CursorLockMode { None, Locked, Confined };

class PlatformScreen {
 public:
  /// The screen's value for a display that never dims or sleeps.
  static constexpr int kNeverSleep = -1;

  virtual ~PlatformScreen() = default;
  /// Asks for a screen mode of `width` × `height` pixels, full screen or not, at
  /// `refreshRate` Hz (0: the device's preferred rate). The device may refuse.
  virtual void requestResolution(int width, int height, bool fullScreen, int refreshRate) = 0;
  /// Seconds of no input before the screen dims; kNeverSleep keeps it on.
  virtual void setSleepTimeout(int seconds) = 0;
  virtual void setCursorLock(CursorLockMode mode) = 0;
  /// Ends the app after the current frame.
  virtual void quit() = 0;
  /// Applies the player's display options from the next frame; a screen that has no such
  /// choices (a phone) ignores them.
  virtual void setDisplayOptions(const DisplayOptions& options) { (void)options; }
};

}  // namespace services
