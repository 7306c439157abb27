#include "game/ads/level_fail_ad.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/type_builder.hpp"

namespace game::ads {

TALON_DEFINE_COMPONENT(LevelFailAd) {}

void LevelFailAd::onEnable() { engine::audio::audioSystem(engine()).holdPause(*this); }

void LevelFailAd::onDisable() {
  // Never creates the system: there is nothing to lift in a system not yet made.
  if (auto* audio = engine().service<engine::audio::AudioSystem>()) audio->releasePause(*this);
}

}  // namespace game::ads
