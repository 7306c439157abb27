// VoiceCaptions on the HUD: the words of a voice clip, and the line of the nearest soldier within
// earshot who is speaking, while the option is on.

#include "game/level/voice_captions.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/ui/text.hpp"
#include "game/npc/ai.hpp"
#include "game/npc/npc_world.hpp"

namespace game::level {
namespace {

// The folder, the "voice_" prefix and the extension drop out, underscores become spaces and the
// first letter is raised. A "joke_" after the prefix drops out too. A name without the prefix, or
// an empty one, gives no caption.
TEST(VoiceCaptions, AVoiceClipsWordsComeFromItsName) {
  EXPECT_EQ(voiceCaption("sounds/voice_enemy_spotted.ogg"), "Enemy spotted");
  EXPECT_EQ(voiceCaption("sounds/voice_joke_grenade.ogg"), "Grenade");
  EXPECT_EQ(voiceCaption("voice_contact.ogg"), "Contact");
  EXPECT_EQ(voiceCaption("sounds/footstep_1.ogg"), "");
  EXPECT_EQ(voiceCaption(""), "");
}

// Places soldiers who are already speaking around the player, with the captions and their text on
// one object.
struct SpeakingSoldiers : ::testing::Test {
  npc::AI& speaker(engine::Vec3 at, int faction, const char* clip) {
    npc::AI& ai = world.soldier(at, [&](npc::AI& a) { a.factionNum = faction; });
    std::vector<int16_t> samples(22050, 1000);  // a second of sound
    // The clip is named after the path it is given, and the caption is read from that name. 22050
    // samples at 22050 per second keep it playing through the few frames a test runs.
    ai.vocalFx->setClip(engine::audio::AudioClip::fromSamples(clip, std::move(samples), 1, 22050));
    ai.vocalFx->play();
    return ai;
  }
  void SetUp() override {
    engine::GameObject& o = world.scene->createObject("VoiceCaptions");
    line = &o.addComponent<engine::ui::Text>();
    subtitles = &o.addComponent<VoiceCaptions>();
    subtitles->Line = line;
  }
  npc::testing::NpcWorld world;
  engine::ui::Text* line = nullptr;
  VoiceCaptions* subtitles = nullptr;
};

TEST_F(SpeakingSoldiers, TheNearestSpeakerWithinEarshotIsWrittenWhileTheOptionIsOn) {
  world.playerAt({0.0f, 0.9f, 0.0f});
  speaker({0.0f, 0.0f, 12.0f}, 2, "sounds/voice_enemy_spotted.ogg");
  speaker({0.0f, 0.0f, 5.0f}, 1, "sounds/voice_on_my_way.ogg");
  speaker({0.0f, 0.0f, 30.0f}, 2, "sounds/voice_contact.ogg");  // out of earshot
  world.step();
  // The speaker at 5 units wins over the one at 12, and his faction 1 gives the "Ally" prefix.
  EXPECT_EQ(line->text, "Ally: On my way");
  subtitles->setShown(false);
  world.step();
  // The clip is still playing after two frames, so the line is empty because of the option, not
  // because of silence.
  EXPECT_EQ(line->text, "");
}

TEST_F(SpeakingSoldiers, TheStoredOptionOffWritesNothing) {
  // SetUp has already added the captions, so this works only because the stored option is read no
  // earlier than the first step.
  world.engine.settings().setInt("subtitles", 0);
  world.playerAt({0.0f, 0.9f, 0.0f});
  speaker({0.0f, 0.0f, 5.0f}, 2, "sounds/voice_contact.ogg");
  world.step();
  EXPECT_FALSE(subtitles->shown());
  EXPECT_EQ(line->text, "");
}

}  // namespace
}  // namespace game::level
