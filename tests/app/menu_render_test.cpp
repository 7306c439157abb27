// The menu as the player sees it: the real menu scene rendered offscreen, its pixels sampled
// where the UI says its buttons are; the weapon shop's view of its display stand, drawn only
// while the shop shows, and a finger's drag across it turning the model.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_test_support.hpp"
#include "app/game_app.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/input/devices.hpp"
#include "engine/render/render_loop.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;

float distance(engine::Color a, engine::Color b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class MenuPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    Options options = testing::headlessOptions("menu-render");
    dataDir_ = options.dataDir;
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

TEST_F(MenuPicture, TheShopShowsItsTurningModelInItsViewAndAFingerDragTurnsIt) {
  game_->runFrames(2);
  view_->captureFrame(engine());
  EXPECT_EQ(view_->renderer().stats().viewsDrawn, 0) << "no shop open: the stand is not drawn";
  for (const char* name : {"Play", "Career", "Level1"}) {
    engine::GameObject* button = engine().findAny(name);
    ASSERT_NE(button, nullptr) << name;
    button->getComponent<engine::ui::Button>()->click();
    game_->runFrames(2);
  }
  const engine::render::Pixels picture = view_->captureFrame(engine());
  EXPECT_EQ(view_->renderer().stats().viewsDrawn, 1);
  engine::Transform* view = engine().findAny("WeaponSelection")->transform().find("Carousel/Stage/View");
  ASSERT_NE(view, nullptr);
  const engine::ui::ScreenRect rect = engine::ui::screenRectOf(view->gameObject());
  // The stand's camera clears see-through: the stage shows wherever the model and plinth do not.
  const engine::Color stage = picture.colorAtScreen(rect.min + Vec2(4.0f, rect.size.y - 4.0f));
  int drawn = 0, all = 0;
  for (float y = rect.min.y + 2; y < rect.max().y - 2; y += 4) {
    for (float x = rect.min.x + 2; x < rect.max().x - 2; x += 4, ++all)
      drawn += distance(picture.colorAtScreen({x, y}), stage) > 0.1f ? 1 : 0;
  }
  EXPECT_GT(drawn, all / 20) << "the pistol and its plinth fill part of the view";
  EXPECT_LT(drawn, all * 3 / 4) << "the stage shows around them";

  // A finger drags 100 pixels to the right over the view: one unit of "Mouse X" per 10 pixels,
  // -2.5 degrees a unit, on top of the frame's idle turn.
  engine::Transform& turntable = engine().findAny("Turntable")->transform();
  const engine::input::PointerId finger{7, 1};
  game_->devices().pointerDown(finger, rect.center());
  game_->runFrames(1);
  const float before = turntable.localEulerAngles().y;
  game_->devices().pointerMove(finger, rect.center() + Vec2(100.0f, 0.0f));
  game_->runFrames(1);
  const float turned = std::fmod(turntable.localEulerAngles().y - before + 540.0f, 360.0f) - 180.0f;
  game_->devices().pointerUp(finger, rect.center() + Vec2(100.0f, 0.0f));
  const float idle = 0.2f / 60.0f * 57.29578f;
  EXPECT_NEAR(turned, idle - 25.0f, 0.01f);
  EXPECT_FALSE(engine().settings().hasKey("Weapon")) << "a drag on the view chooses no weapon";
}

}  // namespace
}  // namespace app
