#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/text.hpp"

namespace engine::ui {

TALON_DEFINE_COMPONENT(Text) {
  b.field("text", &Text::text);
  b.field("color", &Text::color);
  b.field("fontSize", &Text::fontSize);
}

TALON_DEFINE_COMPONENT(Button) {
  b.field("interactable", &Button::interactable);
  b.field("onClick", &Button::onClick);
}

bool Button::click() {
  if (!isActiveAndEnabled() || !interactable) return false;
  eventSystem(engine()).setSelected(&gameObject());
  onClick.invoke();
  return true;
}

EventSystem& eventSystem(Engine& engine) {
  if (EventSystem* system = engine.service<EventSystem>()) return *system;
  return engine.provide(std::make_shared<EventSystem>());
}

}  // namespace engine::ui

#include "engine/ui/register.hpp"

namespace engine::ui {
void registerComponents(ComponentRegistry& registry) {
  registry.add<Text>();
  registry.add<Button>();
}
}  // namespace engine::ui
