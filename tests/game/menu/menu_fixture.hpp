/*
 * Lets a test drive CanvasMainMenu frame by frame without a scene file. The MenuWorld constructor
 * hands its engine silent audio, the recording screen and the scene source, then builds the scene
 * and points the menu's fields at the panels and widgets. A test stores its settings, steps
 * frames, and reads the outcome back from panels, level buttons, the active scene and the screen's
 * call list. CanvasMainMenu::Mainpanel is static and outlives a world, so construction and
 * destruction both clear it; a test that needs it true must set it after building the world.
 */
#pragma once
// A menu scene built in code for the menu's tests: the canvas with CanvasMainMenu, its seven
// panels, a row of locked level buttons (not pressable, numbers hidden), the loading bar and the
// balance text, plus a platform screen that records what the menu asks of it. Scene 1, the game
// scene, is prepared over a few frames of work like a real scene file.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/menu/canvas_main_menu.hpp"
#include "services/platform_screen.hpp"

namespace game::menu::testing {

using services::CursorLockMode;
using services::PlatformScreen;

inline constexpr float kFrame = 1.0f / 60;

class RecordingScreen : public PlatformScreen {
 public:
  // Tests compare whole lines, so this wording is a contract: a request for 1280, 720, true, 60 is
  // recorded as "resolution 1280x720 full 60Hz".
  void requestResolution(int width, int height, bool fullScreen, int refreshRate) override {
    calls.push_back("resolution " + std::to_string(width) + "x" + std::to_string(height) +
                    (fullScreen ? " full" : " window") + " " + std::to_string(refreshRate) + "Hz");
  }
  void setSleepTimeout(int seconds) override { calls.push_back("sleep " + std::to_string(seconds)); }
  void setCursorLock(CursorLockMode mode) override {
    // Modes other than None are all recorded alike, so a test cannot tell them apart here.
    calls.push_back(mode == CursorLockMode::None ? "cursor free" : "cursor held");
  }
  void quit() override { calls.push_back("quit"); }

  // Counts exact matches only: "resolution" alone does not match a line that goes on with a size.
  int count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  // Requests of every kind in one list, in the order they came. Nothing here clears it, so counts
  // run from the world's construction.
  std::vector<std::string> calls;
};

/// Build indices 0 and 1: scene 0 is an empty "Menu again" scene (a reload of the menu), scene 1
/// an empty game scene whose preparation takes `gameSlices` frames. `failGame` makes scene 1's
/// preparation fail half way.
class MenuScenes : public engine::SceneSource {
 public:
  // Both settings are read when prepare() is called, so set them before the load starts; a
  // preparation under way keeps the values it was given.
  int gameSlices = 5;
  bool failGame = false;
  // Preparations started per build index, counted whether or not they go on to fail.
  int prepared[2] = {0, 0};

  int sceneCount() const override { return 2; }
  std::unique_ptr<engine::PreparedScene> prepare(engine::Engine& engine, int index) override {
    // The range check comes before the count because prepared has room for just these two indices.
    if (index < 0 || index > 1) return nullptr;
    ++prepared[index];
    return std::make_unique<Slices>(engine, index, index == 1 ? gameSlices : 1, index == 1 && failGame);
  }

 private:
  // One call of advance() is one slice of work. The scene itself exists from the start and is only
  // handed over by takeScene().
  class Slices : public engine::PreparedScene {
   public:
    Slices(engine::Engine& engine, int index, int slices, bool fail)
        : scene_(std::make_unique<engine::Scene>(engine, index, index == 0 ? "Menu again" : "Game")),
          slices_(slices),
          fail_(fail) {}
    float advance() override {
      ++done_;
      // Doubling avoids a fraction: with 5 slices the third call fails, as 3 * 2 >= 5, while
      // progress reads 0.6. With a single slice the failure comes together with progress 1, so
      // failed() has to be checked even then.
      if (fail_ && done_ * 2 >= slices_) error_ = "game.json: broken on purpose";
      // The casts keep this from being an integer division, which would give 0 until the end. Five
      // slices report 0.2, 0.4, 0.6, 0.8 and 1; further calls stay at 1.
      return done_ >= slices_ ? 1.0f : static_cast<float>(done_) / static_cast<float>(slices_);
    }
    bool failed() const override { return !error_.empty(); }
    const std::string& error() const override { return error_; }
    // Gives up ownership, so a second call returns null.
    std::unique_ptr<engine::Scene> takeScene() override { return std::move(scene_); }

   private:
    std::unique_ptr<engine::Scene> scene_;
    int slices_;
    bool fail_;
    int done_ = 0;
    std::string error_;
  };
};

struct MenuWorld {
  static constexpr const char* kNextSprite = "ui/next_level.png";
  static constexpr const char* kPlainSprite = "ui/level.png";

  explicit MenuWorld(int levelButtons = 5) {
    CanvasMainMenu::Mainpanel = false;
    engine::audio::startAudio(engine, engine::audio::AudioMode::Silent);
    engine.provide<PlatformScreen>(screen);
    auto scenes = std::make_unique<MenuScenes>();
    // Keep the raw pointer before the move below gives the source away; tests use it to set
    // gameSlices or failGame and to read prepared.
    source = scenes.get();
    engine.setSceneSource(std::move(scenes));
    scene = &engine.createScene("Menu", 0);
    canvas = &scene->createObject("Canvas");
    // These names are the keys panel() looks up, and their order is the order shownPanels()
    // reports.
    for (const char* name : {"MainMenu", "ModeSelection", "WeaponSelectionSurvival", "LevelSelection", "LoadingPanel",
                             "WeaponSelection", "QuitPanel"})
      panels.push_back(&scene->createObject(name, &canvas->transform()));
    for (int n = 1; n <= levelButtons; ++n) {
      auto& object = scene->createObject("Level" + std::to_string(n), &panel("LevelSelection").transform());
      object.addComponent<engine::ui::Image>().sprite = kPlainSprite;
      auto& button = object.addComponent<engine::ui::Button>();
      button.interactable = false;
      // Must stay the button's first child, because labelled() reads children()[0].
      auto& number = scene->createObject("Number", &object.transform());
      number.addComponent<engine::ui::Text>().text = std::to_string(n);
      number.setActive(false);
      levels.push_back(&button);
    }
    auto& bar = scene->createObject("LoadingBar", &panel("LoadingPanel").transform());
    slider = &bar.addComponent<engine::ui::Slider>();
    balance = &scene->createObject("HighScore", &panel("MainMenu").transform()).addComponent<engine::ui::Text>();

    // No frame is stepped in this constructor, so a test can still store settings before the
    // menu's first frame.
    menu = &canvas->addComponent<CanvasMainMenu>();
    menu->MainMenu = &panel("MainMenu");
    menu->ModeSelection = &panel("ModeSelection");
    menu->WeaponSelectionSurvival = &panel("WeaponSelectionSurvival");
    menu->LevelSelection = &panel("LevelSelection");
    menu->LoadingPanel = &panel("LoadingPanel");
    menu->WeaponSelection = &panel("WeaponSelection");
    menu->QuitPanel = &panel("QuitPanel");
    menu->LoadingSlider = slider;
    menu->BtnImage = kNextSprite;
    // Same order as levels, so index j is the button named "Level" plus j + 1 in both lists.
    for (engine::ui::Button* b : levels) menu->LevelButtons.emplace_back(b);
    menu->HighScoreText = balance;
  }
  ~MenuWorld() { CanvasMainMenu::Mainpanel = false; }

  // Throws on an unknown name, so a misspelt panel fails the test with a message instead of
  // handing out a null reference.
  engine::GameObject& panel(const std::string& name) const {
    for (engine::GameObject* p : panels)
      if (p->name() == name) return *p;
    throw std::runtime_error("no panel " + name);
  }
  bool shown(const std::string& name) const { return panel(name).activeSelf(); }
  /// The panels shown, in declared order, e.g. "MainMenu".
  std::string shownPanels() const {
    // Names are joined by single spaces, such as "MainMenu QuitPanel"; with no panel active the
    // result is empty.
    std::string out;
    for (engine::GameObject* p : panels)
      if (p->activeSelf()) out += (out.empty() ? "" : " ") + p->name();
    return out;
  }
  /// Whether level button j shows its number (whichever panel is up).
  bool labelled(int j) const {
    const engine::GameObject& number = levels[static_cast<size_t>(j)]->transform().children()[0]->gameObject();
    // The number can be hidden by its object or by its text component, so both must be on.
    return number.activeSelf() && number.getComponent<engine::ui::Text>()->enabled();
  }
  float turn(int j) const { return levels[static_cast<size_t>(j)]->transform().localEulerAngles().z; }
  const std::string& sprite(int j) const {
    return levels[static_cast<size_t>(j)]->gameObject().getComponent<engine::ui::Image>()->sprite;
  }
  // Gives -1 when no scene is active.
  int activeScene() const { return engine.activeScene() ? engine.activeScene()->buildIndex() : -1; }

  void frame(float seconds = kFrame) { engine.step(seconds); }
  // At the default length, frames(30) covers half a second.
  void frames(int n, float seconds = kFrame) {
    for (int k = 0; k < n; ++k) engine.step(seconds);
  }

  engine::Engine engine;
  std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
  // The raw pointers from here on own nothing; they refer to objects handed to or created through
  // the engine.
  MenuScenes* source = nullptr;
  engine::Scene* scene = nullptr;
  engine::GameObject* canvas = nullptr;
  std::vector<engine::GameObject*> panels;
  std::vector<engine::ui::Button*> levels;
  engine::ui::Slider* slider = nullptr;
  engine::ui::Text* balance = nullptr;
  CanvasMainMenu* menu = nullptr;
};

}  // namespace game::menu::testing
