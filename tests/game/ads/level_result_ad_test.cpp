// The result panels' audio hooks: every activation of a panel that carries LevelCompleteAd or
// LevelFailAd silences all audio, and nothing of theirs turns it back on.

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

TEST(LevelResultAds, EveryActivationOfTheirPanelSilencesAllAudioAndNothingOfTheirsLiftsIt) {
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
    panel.setActive(false);
    engine.step(1.0f / 60);
    EXPECT_TRUE(audio.paused()) << "hiding the panel lifted the pause";

    // A sound button lifts it; the panel's next showing silences the game again.
    audio.setPaused(false);
    panel.setActive(true);
    EXPECT_TRUE(audio.paused());
  }
}

}  // namespace
}  // namespace game::ads
