/*
 * Adds a turn about Y on each update, scaled by the frame time so the rate is independent of frame
 * rate.
 */
#include "game/props/rotation.hpp"

#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"

namespace game::props {

TALON_DEFINE_COMPONENT(Rotation) { b.field("speed", &Rotation::speed); }

void Rotation::update() { transform().rotate({0.0f, speed * time().deltaTime(), 0.0f}); }

}  // namespace game::props
