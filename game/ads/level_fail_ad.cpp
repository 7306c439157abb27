#include "game/ads/level_fail_ad.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/type_builder.hpp"

namespace game::ads {

TALON_DEFINE_COMPONENT(LevelFailAd) {}

void LevelFailAd::onEnable() { engine::audio::audioSystem(engine()).setPaused(true); }

}  // namespace game::ads
