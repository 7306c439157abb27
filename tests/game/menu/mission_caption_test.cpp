// The mission select's caption in the menu scene as the game ships it: the name and the objective
// of the mission pointed at, else of the next one to play.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/settings_store.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"
#include "game/menu/menu_scene_fixture.hpp"

namespace game::menu {
namespace {

using testing::kContent;
using testing::kFrame;

/// A mission's name as its level description gives it (content/levels/level_NN.json).
std::string descriptionName(int mission) {
  char file[32];
  std::snprintf(file, sizeof file, "level_%02d.json", mission);
  std::ifstream in(kContent / "levels" / file);
  return nlohmann::json::parse(in, nullptr, false).value("name", "(no name in " + std::string(file) + ")");
}

class MissionSelect : public testing::MenuSceneFixture {
 protected:
  MissionSelect() : MenuSceneFixture(/*mainpanel=*/true) {}

  std::string shown(const std::string& line) {
    const auto* text = object(line).getComponent<engine::ui::Text>();
    return text ? text->text : "(no text)";
  }
  /// The pointer rests on the middle of `name` as the screen shows it; then a frame.
  void pointAt(const std::string& name) {
    engine::ui::eventSystem(engine).pointerMove(engine::ui::screenRectOf(object(name)).center());
    engine.step(kFrame);
  }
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
