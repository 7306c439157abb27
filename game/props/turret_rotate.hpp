#pragma once
// TurretRotate: spins its object about its own forward (Z) axis at a fixed rate.

#include "engine/core/component.hpp"

namespace game::props {

/// Degrees per second of a turret's spin.
inline constexpr float kTurretDegreesPerSecond = 50.0f;

class TurretRotate : public engine::Component {
  TALON_COMPONENT(TurretRotate, engine::Component)
 public:
  void start() override {}
  void update() override;
};

}  // namespace game::props
