#pragma once
// Rotation: spins its object about its own up axis (a ceiling or table fan).

#include "engine/core/component.hpp"

namespace game::props {

class Rotation : public engine::Component {
  TALON_COMPONENT(Rotation, engine::Component)
 public:
  /// Degrees per second; negative spins the other way.
  float speed = 0.0f;

  void update() override;
};

}  // namespace game::props
