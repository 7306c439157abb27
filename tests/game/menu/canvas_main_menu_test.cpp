// The main menu: which panel it opens on, the level buttons it opens up to the stored progress,
// the highlighted next level and its spin, the buttons' panel moves and stored choices, the
// loading of the game scene, the sound buttons and the screen set-up.

#include "game/menu/canvas_main_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/menu/menu_fixture.hpp"
#include "game/ads/ads_manager.hpp"
#include "services/simulated_services.hpp"

namespace game::menu {
namespace {

using testing::kFrame;
using testing::MenuWorld;

// --- Level buttons and the next level ----------------------------------------------------

struct UnlockCase {
  const char* what;
  int unlock;      // stored "Unlock"; -1 leaves the key absent
  int open;        // level buttons pressable and labelled
  int highlighted; // the button with the next-level sprite that spins; -1 for none
};

// Buttons 0 to Unlock are open, capped by the five that exist, and button Unlock is the next level
// if there is one. Unlock 3 opens 4 buttons and highlights button 3; Unlock 5 opens all 5 and
// highlights none, since the last index is 4.
TEST(CanvasMainMenu, OpensTheLevelButtonsUpToUnlockAndHighlightsAndSpinsTheNextLevel) {
  const UnlockCase cases[] = {
      {"fresh store", -1, 1, 0},
      {"Unlock 0", 0, 1, 0},
      {"Unlock 3", 3, 4, 3},
      {"last level next", 4, 5, 4},
      {"every level done", 5, 5, -1},
      {"beyond the buttons", 9, 5, -1},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuWorld w(5);
    // A fresh store must behave like a stored 0, so the key is left out here rather than written.
    if (c.unlock >= 0) w.engine.settings().setInt("Unlock", c.unlock);
    w.frame();  // start-up, then the first frame's spin
    // With the start-up frame this makes ten frames of spin, the factor 10 in the check of the
    // turn below.
    w.frames(9);
    for (int j = 0; j < 5; ++j) {
      SCOPED_TRACE("button " + std::to_string(j));
      const bool open = j < c.open;
      EXPECT_EQ(w.levels[static_cast<size_t>(j)]->interactable, open);
      EXPECT_EQ(w.labelled(j), open);
      const bool next = j == c.highlighted;
      EXPECT_EQ(w.sprite(j), next ? MenuWorld::kNextSprite : MenuWorld::kPlainSprite);
      EXPECT_NEAR(w.turn(j), next ? 10 * CanvasMainMenu::kSpinDegreesPerFrame : 0.0f, 1e-3f);
    }
  }
}

TEST(CanvasMainMenu, WithNoNextLevelButtonItSaysSoOnceAndHighlightsNothing) {
  MenuWorld w(5);
  w.engine.settings().setInt("Unlock", 5);
  engine::log::Capture log;
  // The missing button is met again in each of the 30 frames, so a message not held back would
  // appear up to 30 times.
  w.frames(30);
  int lines = 0;
  for (const std::string& line : log.lines()) lines += line.find("no level button is highlighted") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

// Unlike an absent key, which opens button 0, a stored negative value opens not even that one, and
// it must not be used as a button index for the spin.
TEST(CanvasMainMenu, ABrokenNegativeUnlockOpensNothingAndTurnsNothing) {
  MenuWorld w(3);
  w.engine.settings().setInt("Unlock", -2);
  w.frames(5);
  for (int j = 0; j < 3; ++j) {
    EXPECT_FALSE(w.levels[static_cast<size_t>(j)]->interactable);
    EXPECT_NEAR(w.turn(j), 0.0f, 1e-3f);
  }
}

TEST(CanvasMainMenu, AButtonTheSceneLeftOpenBeyondTheProgressStaysOpenAndShowsItsNumber) {
  MenuWorld w(5);
  // Set before the first frame, as a scene would. The menu opens buttons but does not close them,
  // and the label follows the button's final state rather than the stored progress.
  w.levels[3]->interactable = true;
  w.frame();
  EXPECT_TRUE(w.levels[3]->interactable);
  EXPECT_TRUE(w.labelled(3));
  EXPECT_FALSE(w.levels[2]->interactable);
  EXPECT_FALSE(w.labelled(2));
}

TEST(CanvasMainMenu, TheSpinIsHalfADegreeEveryFrameWhateverTheFrameLengthOrTimeScale) {
  MenuWorld w(3);
  w.engine.settings().setInt("Unlock", 1);
  w.frame();
  w.engine.time().setTimeScale(0.0f);
  // One frame at start-up, four long ones with the clock frozen and five very short ones make ten.
  // The turn is ten equal steps, so it depends on neither frame length nor time scale.
  w.frames(4, 0.5f);
  w.engine.time().setTimeScale(1.0f);
  w.frames(5, 0.001f);
  EXPECT_NEAR(w.turn(1), 10 * CanvasMainMenu::kSpinDegreesPerFrame, 1e-3f);
}

TEST(CanvasMainMenu, ProgressMadeWhileTheMenuIsUpMovesTheSpinToTheNewNextLevel) {
  MenuWorld w(3);
  w.frames(2);
  w.engine.settings().setInt("Unlock", 2);
  w.frames(3);
  // Button 0 keeps the two steps it made before the progress changed; it is not turned back. The
  // stored value is read again while the menu runs, so button 2 gets all three later frames.
  EXPECT_NEAR(w.turn(0), 2 * CanvasMainMenu::kSpinDegreesPerFrame, 1e-3f);
  EXPECT_NEAR(w.turn(2), 3 * CanvasMainMenu::kSpinDegreesPerFrame, 1e-3f);
}

TEST(CanvasMainMenu, TheSpinningButtonKeepsItsNumberUpright) {
  MenuWorld w(3);
  w.engine.settings().setInt("Unlock", 1);
  // 90 frames of half a degree turn the button to 45 degrees. Its number is a child and would turn
  // with it, so it needs an equal turn the other way to read 0 on the screen.
  w.frames(90);
  const engine::GameObject& number = w.levels[1]->transform().children()[0]->gameObject();
  EXPECT_NEAR(engine::ui::screenRectOf(w.levels[1]->gameObject()).rotation, 45.0f, 1e-2f);
  EXPECT_NEAR(engine::ui::screenRectOf(number).rotation, 0.0f, 1e-2f);
  // A button that stopped spinning (the progress moved on) keeps its number upright too.
  w.engine.settings().setInt("Unlock", 2);
  // Button 1 now rests at 45 degrees, so its number must keep its counter-turn, while button 2 and
  // its number turn through 30 new steps.
  w.frames(30);
  EXPECT_NEAR(engine::ui::screenRectOf(number).rotation, 0.0f, 1e-2f);
  const engine::GameObject& next = w.levels[2]->transform().children()[0]->gameObject();
  EXPECT_NEAR(engine::ui::screenRectOf(next).rotation, 0.0f, 1e-2f);
}

// --- Start-up ----------------------------------------------------------------------------

TEST(CanvasMainMenu, OnAFreshStoreTheBalanceReadsZeroAndAStoredOneIsShownAsItIs) {
  struct Case {
    int stored;  // -1: absent
    const char* shown;
  };
  for (const Case& c : {Case{-1, "0"}, Case{0, "0"}, Case{12345, "12345"}}) {
    MenuWorld w;
    if (c.stored >= 0) w.engine.settings().setInt("HighScore", c.stored);
    // A text the menu failed to write would still read "stale" and not pass for a correct zero.
    w.balance->text = "stale";
    w.frame();
    EXPECT_EQ(w.balance->text, c.shown);
  }
}

TEST(CanvasMainMenu, OpensOnTheMainMenuOrOnLevelSelectionWhenBackFromALevel) {
  struct Case {
    bool mainpanel;
    const char* shown;
  };
  for (const Case& c : {Case{false, "MainMenu"}, Case{true, "LevelSelection"}}) {
    SCOPED_TRACE(c.shown);
    MenuWorld w;
    // The flag is static and outlives any one menu, so each case sets it explicitly. It has to be
    // set before the first frame, in which the opening panel is chosen.
    CanvasMainMenu::Mainpanel = c.mainpanel;
    w.frame();
    EXPECT_EQ(w.shownPanels(), c.shown);
    EXPECT_EQ(CanvasMainMenu::Mainpanel, c.mainpanel) << "the menu only reads the flag";
  }
}

TEST(CanvasMainMenu, ReleasesTheGameTimeFrozenByAPausedLevel) {
  MenuWorld w;
  // Frozen before the start-up frame, as a scene left while paused would hand it over.
  w.engine.time().setTimeScale(0.0f);
  w.frame();
  EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
}

TEST(CanvasMainMenu, AsksForTheFullScreenModeKeepsTheScreenAwakeAndFreesTheCursorTwice) {
  MenuWorld w;
  EXPECT_EQ(w.screen->calls, (std::vector<std::string>{"resolution 1280x800 full 0Hz", "sleep -1"}))
      << "asked when the menu is created";
  w.frame();
  EXPECT_EQ(w.screen->count("cursor free"), 1);
  // 51 frames at 60 per second are 0.85 s, still too early for the second release of the cursor;
  // the 15 more below make 1.1 s.
  w.frames(50);
  EXPECT_EQ(w.screen->count("cursor free"), 1);
  w.frames(15);  // past one second
  EXPECT_EQ(w.screen->count("cursor free"), 2);
}

// --- Buttons ------------------------------------------------------------------------------

TEST(CanvasMainMenu, LevelButtonsStoreTheLevelAndOpenTheShopThatFits) {
  // 50 and 51 are the two sides of the boundary: up to 50 the weapon panel replaces level
  // selection, while 51 opens the survival one and leaves level selection up. 52 is still stored
  // but opens no shop.
  struct Case {
    int x;
    const char* shown;  // panels after the press, from level selection
  };
  const Case cases[] = {
      {1, "WeaponSelection"},
      {50, "WeaponSelection"},
      {51, "WeaponSelectionSurvival LevelSelection"},
      {52, "LevelSelection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    MenuWorld w;
    CanvasMainMenu::Mainpanel = true;
    w.frame();
    w.menu->LevelsButtons(c.x);
    EXPECT_EQ(w.engine.settings().getInt("Level", -1), c.x);
    EXPECT_EQ(w.shownPanels(), c.shown);
  }
}

TEST(CanvasMainMenu, MainMenuButtonsMoveBetweenPanelsByTheirExactName) {
  // The last three rows differ from "Play" in case, by a trailing space or by being empty; a name
  // that matches nothing leaves the panels as they are.
  struct Case {
    const char* name;
    const char* before;  // panels shown before the press
    const char* after;
  };
  const Case cases[] = {
      {"Play", "MainMenu", "ModeSelection"},
      {"Quit", "MainMenu", "QuitPanel"},
      {"No", "QuitPanel", "MainMenu"},
      {"Survival", "ModeSelection", "WeaponSelectionSurvival"},
      {"play", "MainMenu", "MainMenu"},
      {"Play ", "MainMenu", "MainMenu"},
      {"", "MainMenu", "MainMenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    MenuWorld w;
    w.frame();
    // Puts up the starting panel directly instead of pressing a way to it, so each row tests a
    // single press.
    for (engine::GameObject* p : w.panels) p->setActive(std::string(c.before) == p->name());
    w.menu->MainMenuButtons(c.name);
    EXPECT_EQ(w.shownPanels(), c.after);
    EXPECT_FALSE(w.engine.settings().hasKey("Level")) << "only a level button stores the level";
    EXPECT_EQ(w.screen->count("quit"), 0);
  }
}

TEST(CanvasMainMenu, YesOnTheQuitPanelEndsTheAppAndWritesNothing) {
  MenuWorld w;
  w.frame();
  w.menu->MainMenuButtons("Quit");
  w.menu->MainMenuButtons("Yes");
  EXPECT_EQ(w.screen->count("quit"), 1);
  EXPECT_FALSE(w.engine.settings().hasKey("Level"));
}

TEST(CanvasMainMenu, WeaponButtonsStoreTheWeaponAndChangeNoPanel) {
  MenuWorld w;
  CanvasMainMenu::Mainpanel = true;
  w.frame();
  w.menu->LevelsButtons(4);
  w.menu->WeaponSelect(3);
  // The weapon and the level are stored under separate keys, so choosing one must leave the other
  // as it was.
  EXPECT_EQ(w.engine.settings().getInt("Weapon", -1), 3);
  EXPECT_EQ(w.engine.settings().getInt("Level", -1), 4);
  EXPECT_EQ(w.shownPanels(), "WeaponSelection");
}

TEST(CanvasMainMenu, SoundOnSilencesEverythingAndSoundOffBringsItBackAcrossSceneLoads) {
  MenuWorld w;
  auto& audio = engine::audio::audioSystem(w.engine);
  w.frame();
  w.menu->SoundOn();
  EXPECT_TRUE(audio.paused());
  w.engine.loadScene(0);
  w.frame();
  // Makes sure the reload really took place; without it the next check could pass on the old
  // scene.
  ASSERT_EQ(w.engine.activeScene()->name(), "Menu again");
  EXPECT_TRUE(audio.paused()) << "the pause outlives the menu scene";

  // A second world with its own engine, whose pause was not made by this menu: SoundOff has to
  // lift it all the same.
  MenuWorld again;
  auto& audioAgain = engine::audio::audioSystem(again.engine);
  audioAgain.setPaused(true);  // as the game scene's sound button leaves it
  again.frame();
  again.menu->SoundOff();
  EXPECT_FALSE(audioAgain.paused());
}

// --- Starting the game --------------------------------------------------------------------

TEST(CanvasMainMenu, StartGameShowsTheLoadingScreenAtOnceAndBeginsTheLoadHalfASecondLater) {
  MenuWorld w;
  CanvasMainMenu::Mainpanel = true;
  w.frame();
  w.menu->LevelsButtons(2);
  w.engine.time().setTimeScale(0.0f);  // a frozen clock must not hold the load back
  w.menu->StartGame();
  EXPECT_EQ(w.shownPanels(), "LoadingPanel");
  EXPECT_EQ(w.engine.time().timeScale(), 1.0f);
  // The half second is counted from StartGame. 29 frames fall just short of it, and the two that
  // follow reach 31 / 60 = 0.517 s.
  w.frames(29);  // 0.483 s
  EXPECT_EQ(w.source->prepared[1], 0);
  w.frames(2);
  EXPECT_EQ(w.source->prepared[1], 1);
}

// The loading bar's value in each frame, read after every component ran and before the end of
// the frame, where a permitted scene comes in.
class BarWatch : public engine::EngineSystem {
 public:
  explicit BarWatch(engine::ui::Slider& slider) : slider_(&slider) {}
  void afterLateUpdate() override {
    // The slider belongs to the menu scene and can go away with it, so it is looked up through the
    // reference each time and skipped once it is gone.
    if (engine::ui::Slider* slider = slider_.get()) values.push_back(slider->value());
  }
  std::vector<float> values;

 private:
  engine::Ref<engine::ui::Slider> slider_;
};

TEST(CanvasMainMenu, TheLoadingBarFollowsTheLoadAndTheGameSceneComesInOnlyAfterItReached09) {
  MenuWorld w;
  // Spreads the load over several slices, so that the bar has values between empty and 0.9 to pass
  // through.
  w.source->gameSlices = 6;
  w.frame();
  w.menu->StartGame();
  w.frames(30);  // the load begins
  BarWatch watch(*w.slider);
  w.engine.addSystem(watch);
  // The limit of 120 frames turns a load that never finishes into a failed check below instead of
  // an endless loop.
  for (int k = 0; k < 120 && w.activeScene() == 0; ++k) w.frame();
  // The engine holds on to the watcher, which is declared after the world and so destroyed before
  // it; it must be taken out while it still exists.
  w.engine.removeSystem(watch);
  ASSERT_EQ(w.activeScene(), 1) << "the game scene never came in";
  const std::vector<float>& bar = watch.values;
  ASSERT_FALSE(bar.empty());
  EXPECT_FLOAT_EQ(bar.back(), 0.9f) << "the scene came in before the bar reached 0.9";
  bool moved = false;
  for (size_t k = 1; k < bar.size(); ++k) {
    // The bar may stand still from one frame to the next but must not go back.
    EXPECT_LE(bar[k - 1], bar[k]) << "frame " << k;
    moved = moved || (bar[k] > 0.0f && bar[k] < 0.9f);
  }
  EXPECT_TRUE(moved) << "the bar jumped straight to the end";
  EXPECT_EQ(w.source->prepared[1], 1);
}

TEST(CanvasMainMenu, AGameSceneThatFailsToLoadBringsTheMainMenuBack) {
  MenuWorld w;
  w.source->failGame = true;
  w.frame();
  w.menu->StartGame();
  engine::log::Capture log;
  // One second covers the half-second delay before the load and the failure after it, in which the
  // loading panel has to give way to the main menu.
  w.frames(60);
  EXPECT_EQ(w.activeScene(), 0);
  EXPECT_EQ(w.shownPanels(), "MainMenu");
  EXPECT_TRUE(log.contains("the game scene could not be loaded"));
}

// --- Ad moments ---------------------------------------------------------------------------

TEST(CanvasMainMenu, PlayQuitAndGoEachAskTheOrchestratorForTheirAdOnce) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*press)(CanvasMainMenu&);
    int interstitialShows;
    int videoShows;
  };
  const Case cases[] = {
      {"Play", [](CanvasMainMenu& m) { m.MainMenuButtons("Play"); }, 1, 0},
      {"Quit", [](CanvasMainMenu& m) { m.MainMenuButtons("Quit"); }, 0, 1},
      {"GO", [](CanvasMainMenu& m) { m.StartGame(); }, 1, 0},
      {"No", [](CanvasMainMenu& m) { m.MainMenuButtons("No"); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuWorld w;
    services::ServicesConfig config;
    config.identifiers.sdkKey = std::string(86, 'k');
    config.identifiers.interstitialAdUnitId = "0a1b2c3d4e5f6071";
    config.identifiers.bannerAdUnitId = "8192a3b4c5d6e7f8";
    config.identifiers.videoGameId = "1234567";
    // With no loading time the ads are ready within the ten start-up frames below.
    config.mediation.loadSeconds = 0.0f;
    config.video.readySeconds = 0.0f;
    auto services = services::provideSimulatedServices(w.engine, config, ::testing::TempDir() + "menu_ads.jsonl");
    // The services are provided first, so they are already there when the orchestrator starts.
    w.scene->createObject("AdsManager").addComponent<ads::AdsManager>();
    w.frames(10);  // start-up; an interstitial and the videos get ready
    // Without this check a count of 0 could mean that no ad was ready rather than that none was
    // asked for.
    ASSERT_TRUE(services.mediation->isReady(services::AdFormat::Interstitial, config.identifiers.interstitialAdUnitId));
    c.press(*w.menu);
    // Counted straight after the press, with no frame in between: the request belongs to the press
    // itself, and for GO it does not wait for the delayed load.
    EXPECT_EQ(services.mediation->record().count("interstitial-show"), c.interstitialShows);
    EXPECT_EQ(services.video->record().count("video-show"), c.videoShows);
  }
}

TEST(CanvasMainMenu, WithoutAnOrchestratorTheAdMomentsAreSkipped) {
  MenuWorld w;
  w.frame();
  w.menu->MainMenuButtons("Play");
  w.menu->StartGame();
  // StartGame puts the loading panel up without closing mode selection, so both are listed; from
  // weapon selection the loading panel ends up alone.
  EXPECT_EQ(w.shownPanels(), "ModeSelection LoadingPanel");
}

}  // namespace
}  // namespace game::menu
