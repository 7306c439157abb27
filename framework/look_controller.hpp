#pragma once
// LookController: the player's look direction. For now it holds the horizontal look angle and
// turns its object to it; the smoothed look rotation driven by input comes with the full shooter
// framework. Disabled (for instance after the player's death) it stops turning the object.

#include "engine/core/component.hpp"

namespace framework {

class LookController : public engine::Component {
  TALON_COMPONENT(LookController, engine::Component)
 public:
  /// The scene's look controller, stored at its set-up (start order kLookControllerOrder, the
  /// first of the scene). Reads empty once its object is gone.
  static engine::Ref<LookController> instance;

  /// Horizontal look angle in degrees about the up axis (0 faces +Z, 90 faces +X); any value.
  float horizontalAngle = 0.0f;

  void start() override;
  /// Faces the object along horizontalAngle (its own pitch and roll are cleared).
  void update() override;
};

}  // namespace framework
