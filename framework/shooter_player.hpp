#pragma once
// ShooterPlayer: marks the player of a scene (the object tagged "Player"). Health, the crosshair
// and the use command come with the full shooter framework; the level flow finds it by type.

#include "engine/core/component.hpp"

namespace framework {

class ShooterPlayer : public engine::Component {
  TALON_COMPONENT(ShooterPlayer, engine::Component)
};

}  // namespace framework
