/*
 * Registers the Exit operation by name; running it deactivates the object carrying the component.
 */
#include "game/level/panel_deactive.hpp"

#include "engine/core/type_builder.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(PanelDeactive) { b.op("Exit", &PanelDeactive::Exit); }

void PanelDeactive::Exit() { gameObject().setActive(false); }

}  // namespace game::level
