/*
 * Writes a caption for the nearest soldier whose voice is playing within earshot of the player.
 * start() reads the subtitles option and finds the roster; update() then searches that roster each
 * frame and turns the playing clip's file name into words with voiceCaption(). Without a roster or
 * a player the line is simply emptied.
 */
#include "game/level/voice_captions.hpp"

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_builder.hpp"
#include "framework/combat/damage.hpp"
#include "framework/npc/npc_brain.hpp"
#include "framework/player/shooter_player.hpp"
#include "game/progress/options.hpp"

namespace game::level {

// The prefixes go before underscores become spaces, because they contain underscores themselves.
// "sounds/voice_on_my_way.ogg" becomes "on_my_way.ogg", then "on_my_way", "on my way" and "On my
// way".
std::string voiceCaption(const std::string& clip) {
  const size_t slash = clip.find_last_of('/');
  std::string name = clip.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.rfind("voice_", 0) != 0) return {};
  name.erase(0, 6);
  if (name.rfind("joke_", 0) == 0) name.erase(0, 5);
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  for (char& c : name)
    if (c == '_') c = ' ';
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

TALON_DEFINE_COMPONENT(VoiceCaptions) {
  b.field("Line", &VoiceCaptions::Line);
  b.field("earshot", &VoiceCaptions::earshot, {.min = 0.0f});
}

void VoiceCaptions::start() {
  shown_ = progress::readOption(engine().settings(), progress::option_keys::kSubtitles) != 0.0f;
  if (engine::GameObject* manager = engine().find(framework::kNpcManagerName))
    roster_ = manager->getComponent<framework::NpcRoster>();
}

void VoiceCaptions::setShown(bool shown) {
  shown_ = shown;
  // update() returns early while captions are off, so the last line has to be cleared here.
  if (!shown)
    if (engine::ui::Text* line = Line.get()) line->text.clear();
}

void VoiceCaptions::update() {
  engine::ui::Text* line = Line.get();
  if (!line || !shown_) return;
  const framework::NpcRoster* roster = roster_.get();
  const auto* player = engine().findObjectOfType<framework::ShooterPlayer>();
  std::string said;
  float nearest = earshot;
  if (roster && player) {
    const engine::Vec3 ears = player->transform().position();
    for (const engine::Ref<framework::NpcBrain>& ref : roster->agents()) {
      framework::NpcBrain* soldier = ref.get();
      if (!soldier) continue;
      const float distance = glm::length(soldier->transform().position() - ears);
      // The limit starts at earshot and shrinks to each speaker found: with voices at 12, 8 and 10
      // units, the second replaces the first and the third is skipped. At equal distance the later
      // one wins.
      if (distance > nearest) continue;
      for (auto* voice : soldier->gameObject().getComponents<engine::audio::AudioSource>()) {
        if (voice->mixGroup != "Voices" || !voice->isPlaying()) continue;
        const std::string words = voiceCaption(voice->clip);
        if (words.empty()) continue;
        said = std::string(soldier->npcFaction() == framework::kPlayerFaction ? "Ally: " : "Enemy: ") + words;
        nearest = distance;
      }
    }
  }
  if (line->text != said) line->text = said;
}

}  // namespace game::level
