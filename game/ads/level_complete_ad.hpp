#pragma once
// LevelCompleteAd: silences all audio while the object that carries it is shown (the level complete
// panel). The silence ends when the panel hides (a continue) or goes with its scene, so the menu
// and the next mission are heard; a pause the player chose with a sound button is not its to
// lift, and lasts.

#include "engine/core/component.hpp"

namespace game::ads {

class LevelCompleteAd : public engine::Component {
  TALON_COMPONENT(LevelCompleteAd, engine::Component)
 public:
  /// Holds the engine's global audio pause while the panel is shown.
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game::ads
