// The two small scene movers of the menu: the progress reset and the straight load of the game
// scene.

#include <gtest/gtest.h>

#include "engine/core/settings_store.hpp"
#include "game/menu/load_level.hpp"
#include "game/menu/menu_fixture.hpp"
#include "game/menu/reward_system.hpp"

namespace game::menu {
namespace {

using testing::MenuWorld;

// Runs once for each value of the flag, in a fresh world each time, so neither pass sees the
// other's store or scenes.
TEST(RewardSystem, ResetGameErasesEveryKeyAndReloadsTheMenuKeepingMainpanel) {
  for (bool mainpanel : {false, true}) {
    SCOPED_TRACE(mainpanel ? "back from a level" : "fresh run");
    MenuWorld w;
    engine::SettingsStore& store = w.engine.settings();
    store.setInt("Unlock", 7);
    store.setInt("HighScore", 4200);
    store.setInt("Level", 8);
    store.setInt("Weapon", 3);
    store.setInt("auto", 1);
    store.setInt("AchievementKill", 90);
    store.setString("BuyAK47", "Bought");
    store.setString("BuyMiniGun", "Bought");
    auto& reset = w.canvas->addComponent<RewardSystem>();
    w.frame();
    // Set only now because the MenuWorld constructor clears the flag.
    CanvasMainMenu::Mainpanel = mainpanel;

    reset.ResetGame();
    for (const char* key : {"Unlock", "HighScore", "Level", "Weapon", "auto", "AchievementKill", "BuyAK47",
                            "BuyMiniGun"})
      EXPECT_FALSE(store.hasKey(key)) << key;
    // Getting the fallback back shows the key is gone, not merely rewritten as 0.
    EXPECT_EQ(store.getInt("Unlock", -1), -1);
    w.frame();
    ASSERT_NE(w.engine.activeScene(), nullptr);
    // The first scene also has build index 0, so only the name tells a reloaded menu from the one
    // that was there: "Menu" against "Menu again".
    EXPECT_EQ(w.engine.activeScene()->name(), "Menu again");
    EXPECT_EQ(w.source->prepared[0], 1);
    EXPECT_EQ(CanvasMainMenu::Mainpanel, mainpanel);
  }
}

TEST(LoadLevel, LoadsTheGameSceneAtItsFirstFrameWithALevelTheGameHas) {
  struct Case {
    const char* what;
    int level;   // stored "Level"; -100 leaves it absent
    int unlock;  // stored "Unlock"; -100 leaves it absent
    int played;  // "Level" when the game scene comes in
  };
  // A stored level from 1 to 51 is kept, even beyond the progress, as 7 with 2 won. Otherwise the
  // next mission is played, Unlock + 1 held within 1 to 50: 9 gives 10, 50 stays 50, and -8 gives
  // 1.
  const Case cases[] = {
      {"a chosen mission", 7, 2, 7},
      {"survival", 51, 0, 51},
      {"fresh store", -100, -100, 1},
      {"no level yet, three won", -100, 3, 4},
      {"level 0", 0, 9, 10},
      {"beyond survival", 52, 0, 1},
      {"every mission won", -100, 50, 50},
      {"broken progress", -5, -8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuWorld w;
    // The marker is skipped, not stored, so the key is truly absent; -5 and -8 are stored as real
    // broken values.
    if (c.level != -100) w.engine.settings().setInt("Level", c.level);
    if (c.unlock != -100) w.engine.settings().setInt("Unlock", c.unlock);
    w.scene->createObject("Splash").addComponent<LoadLevel>();
    // Adding the component must not load anything by itself; the change belongs to the frame
    // below.
    EXPECT_EQ(w.activeScene(), 0);
    w.frame();
    // Scene 1 takes five slices by default, yet it must be active after one frame, so the load may
    // not be spread over several.
    EXPECT_EQ(w.activeScene(), 1);
    EXPECT_EQ(w.engine.settings().getInt("Level", -1), c.played);
    if (c.unlock != -100) {
      EXPECT_EQ(w.engine.settings().getInt("Unlock", -100), c.unlock) << "progress untouched";
    }
  }
}

}  // namespace
}  // namespace game::menu
