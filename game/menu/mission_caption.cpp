/*
 * Picks one mission number each frame and copies that mission's strings into the two caption
 * lines. The number comes from the hovered control when it belongs to a level button, else from
 * the stored progress. Numbers count from 1 and list elements from 0, so that 0 can mean no
 * mission and blank both lines.
 */
#include "game/menu/mission_caption.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/ui/event_system.hpp"
#include "game/progress/stored_keys.hpp"

namespace game::menu {

TALON_DEFINE_COMPONENT(MissionCaption) {
  b.field("LevelButtons", &MissionCaption::LevelButtons);
  b.field("MissionNames", &MissionCaption::MissionNames);
  b.field("MissionObjectives", &MissionCaption::MissionObjectives);
  b.field("NameText", &MissionCaption::NameText);
  b.field("ObjectiveText", &MissionCaption::ObjectiveText);
}

int MissionCaption::missionOf(const engine::GameObject* object) const {
  if (!object) return 0;
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    const engine::ui::Button* button = LevelButtons[i].get();
    // An unbound element is passed over but keeps its index, so the later buttons keep their
    // mission numbers.
    if (!button) continue;
    const engine::GameObject& own = button->gameObject();
    if (object == &own || object->transform().isChildOf(own.transform())) return static_cast<int>(i) + 1;
  }
  return 0;
}

int MissionCaption::shownMission() {
  auto& events = engine::ui::eventSystem(engine());
  if (const engine::ui::Selectable* hovered = events.hovered())
    if (const int mission = missionOf(&hovered->gameObject())) return mission;
  if (LevelButtons.empty()) return 0;
  // "Unlock" counts the missions won in order: its button is the next one to play.
  const int unlocked = engine().settings().getInt(progress::keys::kUnlock, 0);
  // With 50 buttons, an "Unlock" of 50 clamps to 49 and gives mission 50.
  return std::clamp(unlocked, 0, static_cast<int>(LevelButtons.size()) - 1) + 1;
}

void MissionCaption::update() {
  const int mission = shownMission();
  const size_t i = static_cast<size_t>(std::max(mission - 1, 0));
  const bool known = mission > 0;
  // Each list is checked on its own, so a mission without an objective still shows its name.
  if (engine::ui::Text* name = NameText.get())
    name->text = known && i < MissionNames.size() ? MissionNames[i] : std::string();
  if (engine::ui::Text* objective = ObjectiveText.get())
    objective->text = known && i < MissionObjectives.size() ? MissionObjectives[i] : std::string();
}

}  // namespace game::menu
