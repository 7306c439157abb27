#pragma once
// The menu scene as the game ships it (content/scenes/menu.json), in an engine of the test's own:
// every component type of the content registered, the audio silent.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "game/menu/canvas_main_menu.hpp"
#include "game/menu/menu_fixture.hpp"
#include "game/register.hpp"

namespace game::menu::testing {

inline const std::filesystem::path kContent =
    std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "content";

class MenuSceneFixture : public ::testing::Test {
 protected:
  /// `mainpanel`: the cross-scene flag as the menu finds it (true: back from a mission).
  explicit MenuSceneFixture(bool mainpanel = false) : mainpanel_(mainpanel) {}

  void SetUp() override {
    CanvasMainMenu::Mainpanel = mainpanel_;
    engine::audio::startAudio(engine, engine::audio::AudioMode::Silent);
    game::registerContentComponents(engine.registry());
    templates = std::make_unique<engine::scene_io::TemplateLibrary>(engine, kContent / "templates");
    auto source = std::make_unique<engine::scene_io::SceneFileSource>(kContent, templates.get());
    ASSERT_TRUE(source->ok()) << source->error();
    engine.setSceneSource(std::move(source));
  }
  void TearDown() override { CanvasMainMenu::Mainpanel = false; }

  /// Loads the menu scene and runs its first frame.
  void load() {
    ASSERT_TRUE(engine.loadSceneNow(0));
    engine.step(kFrame);
  }
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* o = engine.findAny(name);
    if (!o) throw std::runtime_error("the menu scene has no object " + name);
    return *o;
  }

  engine::Engine engine;
  std::unique_ptr<engine::scene_io::TemplateLibrary> templates;

 private:
  bool mainpanel_;
};

}  // namespace game::menu::testing
