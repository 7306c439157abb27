#include "game/menu/canvas_main_menu.hpp"

#include "engine/core/type_builder.hpp"

namespace game::menu {

TALON_DEFINE_COMPONENT(CanvasMainMenu) {}

}  // namespace game::menu
