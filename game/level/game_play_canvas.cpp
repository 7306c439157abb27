/*
 * Switches the overlay object off once, at start; TransitionImage must be set by then.
 */
#include "game/level/game_play_canvas.hpp"

#include "engine/core/type_builder.hpp"

namespace game::level {

TALON_DEFINE_COMPONENT(GamePlayCanvas) { b.field("TransitionImage", &GamePlayCanvas::TransitionImage); }

void GamePlayCanvas::start() { TransitionImage->setActive(false); }

}  // namespace game::level
