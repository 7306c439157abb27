// The menu as the player sees it: the real menu scene rendered offscreen, its pixels sampled
// where the UI says its buttons are.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/render/render_loop.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;

fs::path repoRoot() { return fs::weakly_canonical(fs::absolute(__FILE__)).parent_path().parent_path().parent_path(); }

float distance(engine::Color a, engine::Color b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class MenuPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = fs::temp_directory_path() / ("talon-menu-render-" + std::to_string(::getpid()));
    fs::remove_all(dataDir_);
    Options options;
    options.headless = true;
    options.dataDir = dataDir_;
    options.content = repoRoot() / "content";
    options.freshData = true;
    options.seed = 3;

    engine::render::WindowOptions window;
    window.surface = engine::render::Surface::Offscreen;
    engine::render::RendererOptions renderer;
    renderer.contentRoot = options.content;
    engine::render::WindowError error;
    view_ = engine::render::RenderContext::open(window, renderer, &error);
    if (!view_) GTEST_SKIP() << "no OpenGL context can be made here, not even offscreen: " << error.message;

    game_ = std::make_unique<GameApp>(options);
    std::string startError;
    ASSERT_TRUE(game_->start(startError)) << startError;
  }
  void TearDown() override {
    game_.reset();
    view_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  engine::Engine& engine() { return game_->engine(); }

  /// The centre of the object's rect on screen, and the picture's colour there.
  engine::Color colourAt(const std::string& name, const engine::render::Pixels& picture) {
    engine::GameObject* object = engine().findAny(name);
    EXPECT_NE(object, nullptr) << name;
    if (!object) return {};
    const Vec2 centre = engine::ui::screenRectOf(*object).center();
    return picture.colorAtScreen(centre);
  }

  fs::path dataDir_;
  std::unique_ptr<engine::render::RenderContext> view_;
  std::unique_ptr<GameApp> game_;
};

TEST_F(MenuPicture, TheMainMenuIsDrawnWithItsButtonsWhereTheUiPutsThem) {
  game_->runFrames(2);
  const engine::render::Pixels picture = view_->captureFrame(engine());
  ASSERT_FALSE(picture.empty());
  const engine::Color background = picture.colorAtScreen({4.0f, 4.0f});
  // The Play and Quit buttons stand out from the backdrop where their rects are.
  EXPECT_GT(distance(colourAt("Play", picture), background), 0.1f);
  EXPECT_GT(distance(colourAt("Quit", picture), background), 0.1f);
}

TEST_F(MenuPicture, ALockedLevelButtonLooksDifferentFromAnOpenOne) {
  engine().settings().setInt("Unlock", 2);
  game_->runFrames(2);
  // Play, then Career, as the player would.
  for (const char* name : {"Play", "Career"}) {
    engine::GameObject* button = engine().findAny(name);
    ASSERT_NE(button, nullptr) << name;
    button->getComponent<engine::ui::Button>()->click();
    game_->runFrames(2);
  }
  const engine::render::Pixels picture = view_->captureFrame(engine());
  const engine::Color open = colourAt("Level2", picture);
  const engine::Color locked = colourAt("Level5", picture);
  const engine::Color alsoLocked = colourAt("Level6", picture);
  EXPECT_GT(distance(open, locked), 0.05f) << "open and locked level buttons are drawn alike";
  EXPECT_LT(distance(locked, alsoLocked), 0.02f) << "two locked buttons are drawn differently";
}

}  // namespace
}  // namespace app
