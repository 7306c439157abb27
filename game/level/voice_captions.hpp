#pragma once
// VoiceCaptions: while the "subtitles" option is on, the line a soldier within earshot is saying
// (his voice's clip) is written on the HUD, "Enemy: Enemy spotted" or "Ally: On my way", until
// he stops; the nearest speaker wins. Off, the line stays empty.

#include <string>

#include "engine/core/component.hpp"
#include "engine/ui/text.hpp"
#include "framework/npc/npc_roster.hpp"

namespace game::level {

/// The words of a voice clip, from its file name: "sounds/voice_enemy_spotted.ogg" reads
/// "Enemy spotted", "sounds/voice_joke_grenade.ogg" "Grenade"; empty for a clip that is no voice.
std::string voiceCaption(const std::string& clip);

class VoiceCaptions : public engine::Component {
  TALON_COMPONENT(VoiceCaptions, engine::Component)
 public:
  /// Where the line is written.
  engine::Ref<engine::ui::Text> Line;
  /// How far from the player a voice is heard, units.
  float earshot = 15.0f;

  void setShown(bool shown);
  bool shown() const { return shown_; }
  /// Reads the stored option and finds the roster on "NPC Manager".
  void start() override;
  void update() override;

 private:
  bool shown_ = true;
  engine::Ref<framework::NpcRoster> roster_;
};

}  // namespace game::level
