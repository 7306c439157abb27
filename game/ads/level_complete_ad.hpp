#pragma once
// LevelCompleteAd: silences all audio each time the object that carries it becomes active (the level
// complete panel). It never turns the sound back on: the sound buttons do, and the silence lasts
// across scene loads until then.

#include "engine/core/component.hpp"

namespace game::ads {

class LevelCompleteAd : public engine::Component {
  TALON_COMPONENT(LevelCompleteAd, engine::Component)
 public:
  /// Sets the engine's global audio pause.
  void onEnable() override;
};

}  // namespace game::ads
