// The game scene's HUD (content/scenes/game.json) with the phone's on-screen controls over it:
// on the screens the game is played on, no control covers another or a piece of the HUD, each
// lies inside the screen and within reach of the thumb on its side. The HUD's pieces come from
// the scene's UIManager, so pieces added to the HUD later are held to the same layout.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/ui/event_system.hpp"
#include "framework/player/shooter_player.hpp"
#include "game/level/game_scene_fixture.hpp"
#include "game/progress/options.hpp"
#include "game/level/ui_manager.hpp"

namespace game::level {
namespace {

// The screens the layout is checked on, in pixels.
const engine::Vec2 kScreens[] = {{1280, 800}, {1920, 1080}, {1024, 768}};

// How far a thumb reaches from the bottom corner of its side of the screen, as a fraction of the
// screen's height.
constexpr float kThumbReach = 0.8f;

struct Piece {
  std::string name;
  engine::ui::ScreenRect rect;
  bool touchControl = false;
};

bool overlap(const engine::ui::ScreenRect& a, const engine::ui::ScreenRect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

std::string describe(const Piece& p) {
  const auto pixel = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  const auto& r = p.rect;
  return p.name + " [" + pixel(r.min.x) + ", " + pixel(r.min.y) + " to " + pixel(r.max().x) + ", " + pixel(r.max().y) +
         "]";
}

class HudTouchLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::loadGameScene(engine));
    controls = &engine::input::createTouchControls(engine);
  }

  /// The HUD's pieces and the on-screen controls as the UI lays them out on `screen`. Left out:
  /// the crosshair, and overlays that span the whole width or height of the screen (a look area,
  /// a tint over the view), which cover everything by design.
  std::vector<Piece> pieces(engine::Vec2 screen) {
    engine::ui::eventSystem(engine).setScreenSize(screen);
    std::vector<Piece> out;
    auto* hud = engine.findObjectOfType<UIManager>(true);
    auto* player = engine.findObjectOfType<framework::ShooterPlayer>(true);
    EXPECT_NE(hud, nullptr);
    EXPECT_NE(player, nullptr);
    if (!hud || !player) return out;
    const engine::GameObject* crosshair = player->crosshair ? &player->crosshair->gameObject() : nullptr;
    const auto spansTheScreen = [&](const engine::ui::ScreenRect& r) {
      return (r.min.x <= 0.5f && r.max().x >= screen.x - 0.5f) || (r.min.y <= 0.5f && r.max().y >= screen.y - 0.5f);
    };
    for (const auto& item : hud->HUD_item) {
      const engine::GameObject* o = item.get();
      if (!o || o == crosshair) continue;
      const engine::ui::ScreenRect r = engine::ui::screenRectOf(*o);
      if (!spansTheScreen(r)) out.push_back({"HUD " + o->name(), r, false});
    }
    for (engine::Transform* child : controls->transform().children()) {
      const engine::GameObject& o = child->gameObject();
      const engine::ui::ScreenRect r = engine::ui::screenRectOf(o);
      if (!spansTheScreen(r)) out.push_back({"touch " + o.name(), r, true});
    }
    return out;
  }

  engine::Engine engine;
  engine::input::TouchControls* controls = nullptr;
};

TEST_F(HudTouchLayout, NoControlCoversAnotherOrTheHudOnAnyScreen) {
  for (const engine::Vec2 screen : kScreens) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " + std::to_string(static_cast<int>(screen.y)));
    const std::vector<Piece> all = pieces(screen);
    ASSERT_GT(all.size(), 10u) << "the HUD's counters and the controls are all there";
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j)
        EXPECT_FALSE(overlap(all[i].rect, all[j].rect)) << describe(all[i]) << " overlaps " << describe(all[j]);
  }
}

TEST_F(HudTouchLayout, EveryControlLiesOnTheScreenWithinReachOfAThumb) {
  for (const engine::Vec2 screen : kScreens) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " + std::to_string(static_cast<int>(screen.y)));
    for (const Piece& p : pieces(screen)) {
      if (!p.touchControl) continue;
      EXPECT_TRUE(p.rect.min.x >= 0 && p.rect.min.y >= 0 && p.rect.max().x <= screen.x && p.rect.max().y <= screen.y)
          << describe(p) << " leaves the screen";
      const engine::Vec2 centre = p.rect.center();
      const engine::Vec2 corner{centre.x < screen.x / 2 ? 0.0f : screen.x, 0.0f};
      EXPECT_LE(glm::length(centre - corner), kThumbReach * screen.y) << describe(p) << " is out of a thumb's reach";
    }
  }
}

TEST_F(HudTouchLayout, ThePlayersLayoutsKeepClearOfTheHudAndOnTheScreen) {
  // The smallest and largest sizes the options allow, each also left-handed.
  const progress::OptionSpec& size = *progress::findOption(progress::option_keys::kTouchSize);
  struct Layout {
    float scale;
    bool leftHanded;
  };
  for (const Layout layout : {Layout{size.min, false}, Layout{size.max, false}, Layout{size.min, true},
                              Layout{size.max, true}, Layout{1.0f, true}}) {
    SCOPED_TRACE("size " + std::to_string(layout.scale) + (layout.leftHanded ? " left-handed" : ""));
    controls->setLayout(layout.scale, 1.0f, layout.leftHanded);
    for (const engine::Vec2 screen : kScreens) {
      SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " + std::to_string(static_cast<int>(screen.y)));
      const std::vector<Piece> all = pieces(screen);
      for (size_t i = 0; i < all.size(); ++i) {
        const auto& r = all[i].rect;
        EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max().x <= screen.x && r.max().y <= screen.y)
            << describe(all[i]) << " leaves the screen";
        for (size_t j = i + 1; j < all.size(); ++j)
          EXPECT_FALSE(overlap(all[i].rect, all[j].rect)) << describe(all[i]) << " overlaps " << describe(all[j]);
      }
    }
  }
}

}  // namespace
}  // namespace game::level
