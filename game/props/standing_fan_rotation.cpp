/*
 * Adds a turn about X on each update, Speed degrees per second scaled by the frame time.
 */
#include "game/props/standing_fan_rotation.hpp"

#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"

namespace game::props {

TALON_DEFINE_COMPONENT(StandingFanRotation) { b.field("Speed", &StandingFanRotation::Speed); }

void StandingFanRotation::update() { transform().rotate({Speed * time().deltaTime(), 0.0f, 0.0f}); }

}  // namespace game::props
