/*
 * Adds the concrete UI component types to the registry it is handed; Selectable, the base of
 * Slider and Toggle, is left out, being abstract through its pure virtual pointerClicked.
 */
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

namespace engine::ui {
void registerComponents(ComponentRegistry& registry) {
  registry.add<Canvas>();
  registry.add<RectTransform>();
  registry.add<Image>();
  registry.add<RawImage>();
  registry.add<Text>();
  registry.add<Button>();
  registry.add<Slider>();
  registry.add<Toggle>();
}
}  // namespace engine::ui
