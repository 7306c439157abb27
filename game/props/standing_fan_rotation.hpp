#pragma once
// StandingFanRotation: spins its object about its own right (X) axis (a standing fan's blades).

#include "engine/core/component.hpp"

namespace game::props {

class StandingFanRotation : public engine::Component {
  TALON_COMPONENT(StandingFanRotation, engine::Component)
 public:
  /// Degrees per second; negative spins the other way.
  float Speed = 0.0f;

  void update() override;
};

}  // namespace game::props
