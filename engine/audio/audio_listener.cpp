#include "engine/audio/audio_listener.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/register.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::audio {

TALON_DEFINE_COMPONENT(AudioListener) {}

void AudioListener::onEnable() { audioSystem(engine()).listenerEnabled(*this); }

void AudioListener::onDisable() {
  // Never creates the system: a listener going away has nothing to tell a system not yet made.
  if (AudioSystem* s = engine().service<AudioSystem>()) s->listenerDisabled(*this);
}

void registerComponents(ComponentRegistry& registry) {
  registry.add<AudioSource>();
  registry.add<AudioListener>();
}

}  // namespace engine::audio
