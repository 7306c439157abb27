#pragma once
// GamePlayCanvas: hides the game scene's transition overlay (shown while the scene loads) once
// the scene starts.

#include "engine/core/component.hpp"

namespace game::level {

class GamePlayCanvas : public engine::Component {
  TALON_COMPONENT(GamePlayCanvas, engine::Component)
 public:
  /// The full-screen overlay shown while a scene loads.
  engine::Ref<engine::GameObject> TransitionImage;

  /// Deactivates TransitionImage.
  void start() override;
};

}  // namespace game::level
