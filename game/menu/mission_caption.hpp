#pragma once
// MissionCaption: the mission select's caption, two lines under the grid of level buttons: the
// mission's name and its objective, as its HUD states it. It tells of the mission whose button
// is under the pointer, else of the next mission to play (the button of the stored "Unlock"): on
// a touch screen, where nothing hovers, always of the next one.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace game::menu {

class MissionCaption : public engine::Component {
  TALON_COMPONENT(MissionCaption, engine::Component)
 public:
  /// The level buttons in level order: element 0 is mission 1.
  std::vector<engine::Ref<engine::ui::Button>> LevelButtons;
  /// Per mission, element 0 for mission 1: its name and its one-line objective.
  std::vector<std::string> MissionNames;
  std::vector<std::string> MissionObjectives;
  engine::Ref<engine::ui::Text> NameText;
  engine::Ref<engine::ui::Text> ObjectiveText;

  /// Shows the caption of the mission told of now (see above).
  void update() override;
  /// The mission told of now, 1 to the number of LevelButtons; 0 when there is none.
  int shownMission();

 private:
  /// The mission whose button is `object` (or holds it), 0 for none.
  int missionOf(const engine::GameObject* object) const;
};

}  // namespace game::menu
