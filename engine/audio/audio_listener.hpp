#pragma once
// AudioListener: the ears of the game, normally on the main camera. Sources are heard from its
// world position and orientation. Disabling it (or deactivating its object) silences the game
// while sources keep playing; with several enabled, the most recently enabled one hears.

#include "engine/core/component.hpp"

namespace engine::audio {

class AudioListener : public Component {
  TALON_COMPONENT(AudioListener, Component)
 public:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine::audio
