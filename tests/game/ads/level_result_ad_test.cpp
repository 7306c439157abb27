// The result panels' audio hooks: a panel that carries LevelCompleteAd or LevelFailAd silences
// all audio while it is shown; the player's own pause is not theirs to lift.

#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "game/ads/level_complete_ad.hpp"
#include "game/ads/level_fail_ad.hpp"

namespace game::ads {
namespace {

struct PanelCase {
  const char* what;
  std::function<void(engine::GameObject&)> addHook;
};

TEST(LevelResultAds, TheirPanelSilencesAllAudioWhileItIsShownAndTheSoundComesBackWhenItHides) {
  const PanelCase cases[] = {
      {"LevelCompleteAd", [](engine::GameObject& o) { o.addComponent<LevelCompleteAd>(); }},
      {"LevelFailAd", [](engine::GameObject& o) { o.addComponent<LevelFailAd>(); }},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine engine;
    auto& audio = engine::audio::startAudio(engine, engine::audio::AudioMode::Silent);
    auto& panel = engine.createScene("Game", 1).createObject("Win_Panel");
    panel.setActive(false);
    c.addHook(panel);
    EXPECT_FALSE(audio.paused());

    panel.setActive(true);
    EXPECT_TRUE(audio.paused());
    panel.setActive(false);  // a continue closes the panel
    engine.step(1.0f / 60);
    EXPECT_FALSE(audio.paused()) << "the panel's silence outlived the panel";

    // Every showing silences the game again; a sound button lifts it at once.
    panel.setActive(true);
    EXPECT_TRUE(audio.paused());
    audio.setPaused(false);
    EXPECT_FALSE(audio.paused());
  }
}

TEST(LevelResultAds, ThePlayersOwnSilenceOutlivesThePanel) {
  engine::Engine engine;
  auto& audio = engine::audio::startAudio(engine, engine::audio::AudioMode::Silent);
  auto& panel = engine.createScene("Game", 1).createObject("Fail_Panel");
  panel.setActive(false);
  panel.addComponent<LevelFailAd>();
  audio.setPaused(true);  // the player's sound button
  panel.setActive(true);
  panel.setActive(false);
  engine.destroy(panel);
  engine.step(1.0f / 60);
  EXPECT_TRUE(audio.paused());
}

}  // namespace
}  // namespace game::ads
