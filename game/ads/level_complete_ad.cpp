#include "game/ads/level_complete_ad.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/type_builder.hpp"

namespace game::ads {

TALON_DEFINE_COMPONENT(LevelCompleteAd) {}

void LevelCompleteAd::onEnable() { engine::audio::audioSystem(engine()).holdPause(*this); }

void LevelCompleteAd::onDisable() {
  // Never creates the system: there is nothing to lift in a system not yet made.
  if (auto* audio = engine().service<engine::audio::AudioSystem>()) audio->releasePause(*this);
}

}  // namespace game::ads
