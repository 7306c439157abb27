// The menu scene as the game ships it (content/scenes/menu.json): every control sits on a
// 1280 x 800 screen without covering another of its panel, and pointer presses where the player
// sees the buttons reach them, through the level grid, the career path and a survival purchase.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/settings_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/slider.hpp"
#include "game/menu/canvas_main_menu.hpp"
#include "game/menu/menu_scene_fixture.hpp"

namespace game::menu {
namespace {

using testing::kFrame;

class MenuScene : public testing::MenuSceneFixture {
 protected:
  /// A pointer press and release at the centre of `name` as the screen shows it, then a frame.
  bool press(const std::string& name) {
    const engine::Vec2 at = engine::ui::screenRectOf(object(name)).center();
    const bool clicked = engine::ui::eventSystem(engine).pointerClick(at);
    engine.step(kFrame);
    return clicked;
  }
};

// The top-level panel (a child of the canvas) that `object` belongs to, or nullptr.
const engine::GameObject* panelOf(const engine::GameObject& object) {
  const engine::Transform* t = &object.transform();
  while (t->parent() && t->parent()->parent()) t = t->parent();
  return t->parent() ? &t->gameObject() : nullptr;
}

bool underCarousel(const engine::GameObject& object) {
  for (const engine::Transform* t = &object.transform(); t; t = t->parent())
    if (t->gameObject().name() == "Carousel") return true;
  return false;
}

bool overlap(const engine::ui::ScreenRect& a, const engine::ui::ScreenRect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

TEST_F(MenuScene, EveryControlLiesOnA1280By800ScreenWithoutCoveringAnotherOfItsPanel) {
  load();
  struct Control {
    const engine::GameObject* object;
    engine::ui::ScreenRect rect;
  };
  std::vector<Control> controls;
  engine.forEachObject([&](engine::GameObject& o) {
    if (!o.getComponent<engine::ui::Selectable>()) return;
    controls.push_back({&o, engine::ui::screenRectOf(o, {1280, 800})});
  });
  ASSERT_GT(controls.size(), 60u);
  for (const Control& c : controls) {
    SCOPED_TRACE(c.object->path());
    EXPECT_GE(c.rect.min.x, 0.0f);
    EXPECT_GE(c.rect.min.y, 0.0f);
    EXPECT_LE(c.rect.max().x, 1280.0f);
    EXPECT_LE(c.rect.max().y, 800.0f);
    EXPECT_GE(c.rect.size.x, 48.0f) << "too small to touch";
    EXPECT_GE(c.rect.size.y, 24.0f) << "too small to touch";
  }
  // The carousel stacks its weapons and their lock-and-buy buttons on purpose: one shows at a time.
  for (size_t a = 0; a < controls.size(); ++a) {
    for (size_t b = a + 1; b < controls.size(); ++b) {
      const Control& p = controls[a];
      const Control& q = controls[b];
      if (panelOf(*p.object) != panelOf(*q.object) || (underCarousel(*p.object) && underCarousel(*q.object))) continue;
      EXPECT_FALSE(overlap(p.rect, q.rect)) << p.object->path() << " covers " << q.object->path();
    }
  }
}

TEST_F(MenuScene, APressOnEachOpenLevelButtonChoosesItsLevel) {
  engine.settings().setInt("Unlock", 49);
  CanvasMainMenu::Mainpanel = true;
  load();
  for (int n = 1; n <= 50; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    object("WeaponSelection").setActive(false);
    object("LevelSelection").setActive(true);
    EXPECT_TRUE(press("Level" + std::to_string(n)));
    EXPECT_EQ(engine.settings().getInt("Level", 0), n);
    EXPECT_TRUE(object("WeaponSelection").activeInHierarchy());
  }
}

TEST_F(MenuScene, OnAFreshStoreOnlyTheFirstLevelTakesAPress) {
  load();
  press("Play");
  press("Career");
  EXPECT_FALSE(press("Level2"));
  EXPECT_FALSE(engine.settings().hasKey("Level"));
  EXPECT_TRUE(press("Level1"));
  EXPECT_EQ(engine.settings().getInt("Level", 0), 1);
}

TEST_F(MenuScene, PressesThroughTheCareerPathStartTheLoadWithTheChosenLevelAndWeapon) {
  load();
  for (const char* name : {"Play", "Career", "Level1", "CareerNextWeapon", "CareerShotgun"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(press(name));
  }
  EXPECT_TRUE(object("GO_Career").activeInHierarchy());
  EXPECT_TRUE(press("CareerNextWeapon"));
  EXPECT_FALSE(object("GO_Career").activeInHierarchy()) << "moving the carousel hides GO";
  EXPECT_TRUE(press("CareerPreviousWeapon"));
  EXPECT_TRUE(press("CareerShotgun"));
  EXPECT_TRUE(press("GO_Career"));
  EXPECT_TRUE(object("LoadingPanel").activeInHierarchy());
  EXPECT_EQ(engine.settings().getInt("Level", 0), 1);
  EXPECT_EQ(engine.settings().getInt("Weapon", -1), 1);
}

TEST_F(MenuScene, PressesInTheSurvivalShopBuyTheAK47AndChooseIt) {
  engine.settings().setInt("HighScore", 1499);
  load();
  for (const char* name : {"Play", "Survival", "SurvivalNextWeapon", "SurvivalNextWeapon"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(press(name));
  }
  // The lock lies over the weapon: a press there is a purchase, one point short.
  press("SurvivalAK47");
  EXPECT_FALSE(engine.settings().hasKey("Weapon"));
  EXPECT_FALSE(engine.settings().hasKey("BuyAK47"));
  engine.settings().setInt("HighScore", 1500);
  EXPECT_TRUE(press("SurvivalLockandBuyBtnAK47"));
  EXPECT_EQ(engine.settings().getString("BuyAK47"), "Bought");
  EXPECT_EQ(engine.settings().getInt("HighScore", -1), 0);
  EXPECT_TRUE(press("SurvivalAK47"));
  EXPECT_EQ(engine.settings().getInt("Weapon", -1), 3);
  EXPECT_TRUE(press("GO_Survival"));
  EXPECT_EQ(engine.settings().getInt("Level", 0), 51);
  EXPECT_TRUE(object("LoadingPanel").activeInHierarchy());
}

// The display stand above each shop's card: whichever way the carousel moves, the stand shows the
// model of the weapon on the card and no other, in both shops' orders (the survival shop has no
// Uzi), and a shop opening on the stored weapon shows that weapon's model from its first frame.
TEST_F(MenuScene, TheStandShowsTheModelOfTheWeaponOnTheShopsCard) {
  engine.settings().setString("BuyAK47", "Bought");
  engine.settings().setInt("Weapon", 3);
  load();
  engine::Transform& stand = *object("Turntable").transform().find("Models");
  auto shownModels = [&] {
    std::vector<std::string> shown;
    for (engine::Transform* model : stand.children())
      if (model->gameObject().activeSelf()) shown.push_back(model->gameObject().name());
    return shown;
  };
  // The weapon of the card the carousel shows, by the card's name ("CareerAK47").
  auto cardWeapon = [&](const std::string& prefix) {
    const std::string panel = prefix == "Career" ? "WeaponSelection" : "WeaponSelectionSurvival";
    for (engine::Transform* card : object(panel).transform().find("Carousel")->children()) {
      const std::string& name = card->gameObject().name();
      if (card->gameObject().activeSelf() && name.starts_with(prefix) && name.find("LockandBuy") == std::string::npos)
        return name.substr(prefix.size());
    }
    return std::string("none");
  };
  EXPECT_TRUE(shownModels().empty()) << "no shop open yet";

  struct Shop {
    const char* prefix;
    std::vector<const char*> path;  // presses that open it
    int slots;
  };
  for (const Shop& shop : {Shop{"Career", {"Play", "Career", "Level1"}, 7}, Shop{"Survival", {"Survival"}, 6}}) {
    SCOPED_TRACE(shop.prefix);
    for (const char* name : shop.path) ASSERT_TRUE(press(name)) << name;
    EXPECT_EQ(cardWeapon(shop.prefix), "AK47") << "the shop opens on the stored weapon";
    EXPECT_EQ(shownModels(), std::vector<std::string>{"AK47"});
    const std::string previous = std::string(shop.prefix) + "PreviousWeapon";
    const std::string next = std::string(shop.prefix) + "NextWeapon";
    for (int k = 0; k < shop.slots; ++k) press(previous);
    for (int slot = 0; slot < shop.slots; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_EQ(shownModels(), std::vector<std::string>{cardWeapon(shop.prefix)});
      press(next);
    }
    // Left on slot 2: the career shop's Uzi, which the survival shop does not sell.
    for (int k = 2; k < shop.slots - 1; ++k) press(previous);
    EXPECT_EQ(shownModels(), std::vector<std::string>{cardWeapon(shop.prefix)});
    ASSERT_TRUE(press(std::string(shop.prefix) + "WeaponsBack"));
    if (std::string(shop.prefix) == "Career") {
      ASSERT_TRUE(press("LevelsBack"));  // to the mode choice
    }
  }
}

}  // namespace
}  // namespace game::menu
