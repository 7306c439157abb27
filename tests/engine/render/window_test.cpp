// Opening the window: on a screen, offscreen, or refused where there is no display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/window.hpp"

namespace engine::render {
namespace {

/// Sets SDL_VIDEODRIVER for the life of the object, then puts back what was there.
class VideoDriverOverride {
 public:
  explicit VideoDriverOverride(const char* value) {
    // getenv returns a pointer into the environment, which the setenv below may overwrite, so the
    // old value is copied into a string first.
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) old_ = old;
    ::setenv("SDL_VIDEODRIVER", value, 1);
  }
  ~VideoDriverOverride() {
    // A variable that was unset is removed again rather than set to an empty string, which code
    // run later in this process would find as a setting.
    if (old_)
      ::setenv("SDL_VIDEODRIVER", old_->c_str(), 1);
    else
      ::unsetenv("SDL_VIDEODRIVER");
  }

 private:
  std::optional<std::string> old_;
};

WindowOptions small(Surface surface) {
  WindowOptions options;
  options.width = 160;
  options.height = 100;
  options.surface = surface;
  return options;
}

TEST(WindowOpening, RefusesAScreenWindowWhereThereIsNoDisplay) {
  if (Window::displayAvailable()) GTEST_SKIP() << "this machine has a display";
  WindowError error;
  EXPECT_EQ(Window::open(small(Surface::Screen), &error), nullptr);
  EXPECT_TRUE(error.noDisplay) << error.message;
  EXPECT_FALSE(error.message.empty());
}

TEST(WindowOpening, TakesAnOffscreenVideoDriverSettingAsNoDisplay) {
  VideoDriverOverride offscreen("offscreen");
  EXPECT_FALSE(Window::displayAvailable());
  WindowError error;
  EXPECT_EQ(Window::open(small(Surface::Screen), &error), nullptr);
  EXPECT_TRUE(error.noDisplay);
}

TEST(WindowOpening, FallsBackToOffscreenWhereThereIsNoDisplay) {
  // Asked before the window is opened, so that one expectation covers both kinds of machine: with
  // a display Auto has to open on the screen, without one offscreen.
  const bool display = Window::displayAvailable();
  WindowError error;
  auto window = Window::open(small(Surface::Auto), &error);
  if (!window) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error.message;
  EXPECT_EQ(window->offscreen(), !display);
}

TEST(WindowOpening, GivesTheRequestedSizeAndMapsPointerPointsToTheBottomLeft) {
  WindowError error;
  auto window = Window::open(small(Surface::Offscreen), &error);
  if (!window) GTEST_SKIP() << "no OpenGL 3.3 context can be made here: " << error.message;
  EXPECT_TRUE(window->offscreen());
  EXPECT_EQ(window->size(), Vec2(160, 100));
  // Window points count y down from the top, screen points count it up from the bottom: 100 - 20 =
  // 80, and the window's top-left corner lands on y = 100.
  EXPECT_EQ(window->screenPointFromWindow({10, 20}), Vec2(10, 80));
  EXPECT_EQ(window->screenPointFromWindow({0, 0}), Vec2(0, 100));
}

}  // namespace
}  // namespace engine::render
