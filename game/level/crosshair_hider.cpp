/*
 * Switches off two scene references whenever it is enabled, skipping an unset one; nothing here
 * switches them on again, so that is left to other code.
 */
#include "game/level/crosshair_hider.hpp"

#include "engine/core/type_builder.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(CrosshairHider) {
  b.field("Crosshair", &CrosshairHider::Crosshair);
  b.field("AListener", &CrosshairHider::AListener);
}

void CrosshairHider::onEnable() {
  if (engine::GameObject* crosshair = Crosshair.get()) crosshair->setActive(false);
  if (engine::audio::AudioListener* listener = AListener.get()) listener->setEnabled(false);
}

}  // namespace game::level
