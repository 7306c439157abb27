// The mission select's caption in the menu scene as the game ships it: the name and the objective
// of the mission pointed at, else of the next one to play.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/scene_io/scene_file.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"
#include "game/menu/canvas_main_menu.hpp"
#include "game/register.hpp"

namespace game::menu {
namespace {

constexpr float kFrame = 1.0f / 60;

const std::filesystem::path kContent = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "content";

/// A mission's name as its level description gives it (content/levels/level_NN.json).
std::string descriptionName(int mission) {
  char file[32];
  std::snprintf(file, sizeof file, "level_%02d.json", mission);
  std::ifstream in(kContent / "levels" / file);
  return nlohmann::json::parse(in, nullptr, false).value("name", "(no name in " + std::string(file) + ")");
}

class MissionSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    CanvasMainMenu::Mainpanel = true;
    engine::audio::startAudio(engine, engine::audio::AudioMode::Silent);
    game::registerContentComponents(engine.registry());
    templates = std::make_unique<engine::scene_io::TemplateLibrary>(engine, kContent / "templates");
    auto source = std::make_unique<engine::scene_io::SceneFileSource>(kContent, templates.get());
    ASSERT_TRUE(source->ok()) << source->error();
    engine.setSceneSource(std::move(source));
  }
  void TearDown() override { CanvasMainMenu::Mainpanel = false; }

  void load() {
    ASSERT_TRUE(engine.loadSceneNow(0));
    engine.step(kFrame);
  }
  engine::GameObject& object(const std::string& name) {
    engine::GameObject* o = engine.findAny(name);
    if (!o) throw std::runtime_error("the menu scene has no object " + name);
    return *o;
  }
  std::string shown(const std::string& line) {
    const auto* text = object(line).getComponent<engine::ui::Text>();
    return text ? text->text : "(no text)";
  }
  /// The pointer rests on the middle of `name` as the screen shows it; then a frame.
  void pointAt(const std::string& name) {
    engine::ui::eventSystem(engine).pointerMove(engine::ui::screenRectOf(object(name)).center());
    engine.step(kFrame);
  }

  engine::Engine engine;
  std::unique_ptr<engine::scene_io::TemplateLibrary> templates;
};

TEST_F(MissionSelect, WithNothingPointedAtItTellsOfTheNextMissionToPlay) {
  struct Case {
    int unlock;  // missions won in order
    int mission;
    const char* objective;
  };
  const Case cases[] = {
      {0, 1, "Eliminate 3 enemies"},
      {2, 3, "Reach the checkpoints"},
      {11, 12, "Stop the courier"},
      // Past the last button: the last mission.
      {80, 50, "Eliminate 14 enemies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Unlock " + std::to_string(c.unlock));
    engine.settings().setInt("Unlock", c.unlock);
    load();
    EXPECT_EQ(shown("Name"), descriptionName(c.mission));
    EXPECT_EQ(shown("Objective"), c.objective);
  }
}

TEST_F(MissionSelect, TheButtonUnderThePointerTellsOfItsMissionLockedOrNot) {
  engine.settings().setInt("Unlock", 0);
  load();
  pointAt("Level5");
  EXPECT_EQ(shown("Name"), descriptionName(5));
  EXPECT_EQ(shown("Objective"), "Plant the bomb");
  // Off the grid again: back to the next mission to play.
  pointAt("Title");
  EXPECT_EQ(shown("Name"), descriptionName(1));
}

}  // namespace
}  // namespace game::menu
