/*
 * Hooks one shared listener onto the listed buttons; it learns which button was pressed from the
 * UI's selection, not from the button.
 */
#include "game/ads/analytics_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/ui/event_system.hpp"
#include "services/analytics_client.hpp"

namespace game::ads {

TALON_DEFINE_COMPONENT(AnalyticsManager) {
  b.field("Buttons", &AnalyticsManager::Buttons);
  b.op("AnalyticsEvent", &AnalyticsManager::AnalyticsEvent);
}

void AnalyticsManager::awake() {
  const engine::Ref<AnalyticsManager> self(this);
  for (size_t i = 0; i < Buttons.size(); ++i) {
    engine::ui::Button* button = Buttons[i].get();
    if (!button) {
      // One empty slot in the scene must not cost the reports of the buttons after it.
      engine::log::warning("AnalyticsManager on \"" + gameObject().name() + "\": Buttons[" + std::to_string(i) +
                           "] is empty");
      continue;
    }
    // The listener belongs to the button and may outlive this component, hence the checked
    // reference instead of a bare this.
    button->onClick.addListener([self] {
      if (AnalyticsManager* manager = self.get()) manager->AnalyticsEvent();
    });
  }
}

void AnalyticsManager::AnalyticsEvent() {
  // Read at the moment of the call, so the pressed button must already be selected when its
  // onClick runs. The object's name becomes the event name: renaming a button renames its event.
  engine::GameObject* selected = engine::ui::eventSystem(engine()).selected();
  if (!selected) {
    engine::log::warning("AnalyticsManager: no UI object is selected; no event sent");
    return;
  }
  if (auto* analytics = engine().service<services::AnalyticsClient>()) analytics->customEvent(selected->name());
}

}  // namespace game::ads
