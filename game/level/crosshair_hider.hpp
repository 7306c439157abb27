#pragma once
// CrosshairHider: on a cut-scene object; each time it is switched on, the HUD's crosshair is
// hidden and the player's audio listener switched off.

#include "engine/audio/audio_listener.hpp"
#include "engine/core/component.hpp"

namespace game::level {

class CrosshairHider : public engine::Component {
  TALON_COMPONENT(CrosshairHider, engine::Component)
 public:
  engine::Ref<engine::GameObject> Crosshair;
  engine::Ref<engine::audio::AudioListener> AListener;

  void onEnable() override;
};

}  // namespace game::level
