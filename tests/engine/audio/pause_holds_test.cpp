// Who silences the game and for how long: the player's pause lasts until the player lifts it,
// a hold lasts as long as its holder keeps it, and interface sounds belong to no scene.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/type_builder.hpp"

namespace engine::audio {
namespace {

// Thirty of these steps are half a second of sound.
constexpr float kPauseStep = 1.0f / 60;

ClipRef pauseTone(const char* name, double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(16000 * std::sin(6.283185307179586 * 441.0 * i / 22050)));
  return AudioClip::fromSamples(name, std::move(samples), 1, 22050);
}

// A component that stands for whatever holds the pause (a result panel, say).
class Holder : public Component {
  TALON_COMPONENT(Holder, Component)
};
TALON_DEFINE_COMPONENT(Holder) {}

// Every build index is an empty scene: loading one replaces what was loaded.
class EmptyScenes : public SceneSource {
 public:
  // Two, because the world's own scene takes index 1 and the tests load index 0 in its place.
  int sceneCount() const override { return 2; }
  std::unique_ptr<PreparedScene> prepare(Engine& engine, int index) override {
    // A load that is finished from the start: progress is 1 at the first call and it cannot fail,
    // so `loadSceneNow` needs no files.
    class Prepared : public PreparedScene {
     public:
      Prepared(Engine& engine, int index) : engine_(engine), index_(index) {}
      float advance() override { return 1.0f; }
      bool failed() const override { return false; }
      const std::string& error() const override { return error_; }
      // Builds the scene on request and hands ownership to the caller, under the index it was
      // prepared for.
      std::unique_ptr<Scene> takeScene() override { return std::make_unique<Scene>(engine_, index_, "empty"); }

     private:
      Engine& engine_;
      int index_;
      // `error()` returns a reference, so there has to be a string that lives as long as this
      // object.
      std::string error_;
    };
    return std::make_unique<Prepared>(engine, index);
  }
};

// A plain struct and not a fixture, so that each table row can build a fresh engine of its own.
struct World {
  World() : audio(startAudio(engine, AudioMode::Silent)), scene(engine.createScene("Game", 1)) {
    engine.setSceneSource(std::make_unique<EmptyScenes>());
    scene.createObject("Camera").addComponent<AudioListener>();
    holder = &scene.createObject("Panel").addComponent<Holder>();
  }
  // Comes first because `audio` and `scene` are made from it during construction.
  Engine engine;
  AudioSystem& audio;
  Scene& scene;
  // Points into the scene, like `scene` itself: neither may be used once the object is destroyed
  // or `loadSceneNow` has replaced the scene.
  Holder* holder;
};

TEST(AudioPause, AHoldLastsUntilItsHolderLetsGoOrIsGoneWhileThePlayersPauseStays) {
  struct Case {
    const char* what;
    bool playerPaused;
    std::function<void(World&)> end;  // how the hold ends
    bool pausedAfter;
  };
  const Case cases[] = {
      {"released", false, [](World& w) { w.audio.releasePause(*w.holder); }, false},
      {"holder destroyed", false, [](World& w) { w.engine.destroy(w.holder->gameObject()); }, false},
      {"scene unloaded", false, [](World& w) { w.engine.loadSceneNow(0); }, false},
      {"released under the player's pause", true, [](World& w) { w.audio.releasePause(*w.holder); }, true},
      {"scene unloaded under the player's pause", true, [](World& w) { w.engine.loadSceneNow(0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    // The player's pause comes before the hold, so the last two rows show that ending a hold does
    // not take the older pause with it.
    if (c.playerPaused) w.audio.setPaused(true);
    w.audio.holdPause(*w.holder);
    // Holds are kept by holder and not counted, so one release has to undo both calls.
    w.audio.holdPause(*w.holder);  // twice is once
    EXPECT_TRUE(w.audio.paused());
    c.end(w);
    // The result is checked after a step, so the hold of a destroyed holder has until then to
    // lapse.
    w.engine.step(kPauseStep);
    EXPECT_EQ(w.audio.paused(), c.pausedAfter);
    // The two causes stay apart: a hold must not show up as the player's choice, nor clear it.
    EXPECT_EQ(w.audio.pausedByPlayer(), c.playerPaused);
  }
}

TEST(AudioPause, ASourceWaitsWhileHeldAndGoesOnOnceTheHoldEnds) {
  World w;
  AudioSource& music = w.scene.createObject("Music").addComponent<AudioSource>();
  music.setClip(pauseTone("music", 2.0));
  music.play();
  // Placed before the first step, so the position has to stay at exactly 0.
  w.audio.holdPause(*w.holder);
  for (int i = 0; i < 30; ++i) w.engine.step(kPauseStep);
  EXPECT_FLOAT_EQ(music.playbackTime(), 0.0f) << "a held source must not advance";
  w.audio.releasePause(*w.holder);
  for (int i = 0; i < 30; ++i) w.engine.step(kPauseStep);
  EXPECT_NEAR(music.playbackTime(), 0.5f, 1e-3f);
}

TEST(AudioPause, ThePlayerAskingForSoundLiftsEveryHold) {
  World w;
  w.audio.holdPause(*w.holder);
  // The player never paused here, yet asking for sound must also drop a hold that someone else
  // placed.
  w.audio.setPaused(false);
  EXPECT_FALSE(w.audio.paused());
  // The holder letting go later changes nothing, and holding again silences again.
  w.audio.releasePause(*w.holder);
  EXPECT_FALSE(w.audio.paused());
  // Lifting removed the old hold without barring its holder, so a new one counts.
  w.audio.holdPause(*w.holder);
  EXPECT_TRUE(w.audio.paused());
}

TEST(InterfaceSounds, PlayThroughASceneChangeWaitForThePauseAndEndWithTheirClip) {
  World w;
  w.audio.playInterfaceSound(pauseTone("click", 0.1));
  EXPECT_EQ(w.audio.interfaceSoundCount(), 1);
  // Replaces the scene that was loaded when the click began. Were the sound tied to an object in
  // it, the count would drop to 0.
  w.engine.loadSceneNow(0);
  w.engine.step(kPauseStep);
  EXPECT_EQ(w.audio.interfaceSoundCount(), 1) << "the click outlives the scene that made it";

  w.audio.setPaused(true);
  // Half a second, five times the length of the click, so it would be long over if the pause did
  // not hold it.
  for (int i = 0; i < 30; ++i) w.engine.step(kPauseStep);
  EXPECT_EQ(w.audio.interfaceSoundCount(), 1) << "the pause holds it";
  w.audio.setPaused(false);
  // One step ran before the pause; six more make 7/60 s, about 0.117, which is past the 0.1 s
  // clip.
  for (int i = 0; i < 6; ++i) w.engine.step(kPauseStep);
  EXPECT_EQ(w.audio.interfaceSoundCount(), 0);

  // A null clip is accepted and adds no entry.
  w.audio.playInterfaceSound(nullptr);
  EXPECT_EQ(w.audio.interfaceSoundCount(), 0);
}

}  // namespace
}  // namespace engine::audio
