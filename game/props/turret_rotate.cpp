/*
 * Adds a fixed-rate turn about Z on each update; it binds no fields, so content cannot tune it.
 */
#include "game/props/turret_rotate.hpp"

#include "engine/core/time.hpp"
#include "engine/core/type_builder.hpp"

namespace game::props {

TALON_DEFINE_COMPONENT(TurretRotate) {}

void TurretRotate::update() { transform().rotate({0.0f, 0.0f, kTurretDegreesPerSecond * time().deltaTime()}); }

}  // namespace game::props
