// Playback state as game logic sees it (isPlaying, playbackTime, the end of a clip), which must
// be the same whether sound is silent or really mixed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/register.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace engine::audio {
namespace {

namespace fs = std::filesystem;

// Rounds to the nearest sample, so 0.65 s is 14332.5 and becomes 14333. Only the length matters to
// these tests; the wave just has to be something other than silence.
ClipRef blip(const char* name, double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 22050 + 0.5));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(0.1 * i));
  return AudioClip::fromSamples(name, std::move(samples), 1, 22050);
}

// With no device behind it, the playback position can advance only through `engine_.step()`, so
// the tests set the time exactly.
class SilentPlayback : public ::testing::Test {
 protected:
  SilentPlayback() : audio_(startAudio(engine_, AudioMode::Silent)), scene_(engine_.createScene("t")) {
    scene_.createObject("Camera").addComponent<AudioListener>();
  }
  AudioSource& source() {
    // A new object for each call, stopped and holding a clip of half a second.
    AudioSource& s = scene_.createObject("Source").addComponent<AudioSource>();
    s.setClip(blip("half-second", 0.5));
    return s;
  }
  void steps(int count, float seconds) {
    for (int i = 0; i < count; ++i) engine_.step(seconds);
  }
  Engine engine_;
  AudioSystem& audio_;
  Scene& scene_;
};

TEST_F(SilentPlayback, ClipsPlayForTheirLengthScaledByPitchWithNoOutputAtAll) {
  struct Case {
    const char* name;
    float pitch;
    bool loop;
    int steps;  // of 0.1 s
    bool playing;
    float time;
  };
  // The position is steps * 0.1 * pitch, and looping takes off whole passes of 0.5 s: 53 steps are
  // 5.3 s, ten passes and 0.3. A clip that has ended reports 0, not its length.
  const Case cases[] = {
      {"just before the end", 1.0f, false, 4, true, 0.4f},
      {"at the end", 1.0f, false, 5, false, 0.0f},
      {"long after", 1.0f, false, 30, false, 0.0f},
      {"twice as fast", 2.0f, false, 2, true, 0.4f},
      {"twice as fast, ended", 2.0f, false, 3, false, 0.0f},
      {"half speed", 0.5f, false, 9, true, 0.45f},
      {"looping, second pass", 1.0f, true, 7, true, 0.2f},
      {"looping for long", 1.0f, true, 53, true, 0.3f},
  };
  EXPECT_EQ(audio_.mode(), AudioMode::Silent);
  // Silent mode mixes nothing, so there are no frames to return whatever number is asked for.
  EXPECT_TRUE(audio_.renderLoopback(100).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource& s = source();
    s.pitch = c.pitch;
    s.loop = c.loop;
    s.play();
    // Playing counts from the call itself, before any step.
    EXPECT_TRUE(s.isPlaying());
    steps(c.steps, 0.1f);
    EXPECT_EQ(s.isPlaying(), c.playing);
    EXPECT_NEAR(s.playbackTime(), c.time, 1e-4f);
    s.stop();
  }
}

TEST_F(SilentPlayback, TimeScaleLeavesSoundAloneButPausesHoldIt) {
  AudioSource& s = source();
  s.play();
  engine_.time().setTimeScale(0.0f);  // the game's own pause freezes game time, not sound
  // Steps still pass 0.1 s of real time each, and sound follows that rather than the scaled game
  // time.
  steps(2, 0.1f);
  EXPECT_NEAR(s.playbackTime(), 0.2f, 1e-4f);
  engine_.time().setTimeScale(1.0f);

  // Ten steps would be a whole second, twice the clip, so a source that was not held would have
  // ended.
  audio_.setPaused(true);
  steps(10, 0.1f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.playbackTime(), 0.2f, 1e-4f);
  audio_.setPaused(false);

  s.pause();
  steps(10, 0.1f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_NEAR(s.playbackTime(), 0.2f, 1e-4f);
  s.unPause();
  steps(2, 0.1f);
  EXPECT_NEAR(s.playbackTime(), 0.4f, 1e-4f);

  // Three steps reach 0.4 s and the fourth reaches 0.5, the end. Moving back must also move the
  // end, not just the number reported.
  s.setPlaybackTime(0.1f);
  steps(3, 0.1f);
  EXPECT_TRUE(s.isPlaying());
  steps(1, 0.1f);
  EXPECT_FALSE(s.isPlaying()) << "moved back to 0.1 s, a 0.5 s clip ends 0.4 s later";
}

TEST_F(SilentPlayback, OneShotsEndAfterTheirOwnLength) {
  AudioSource& s = source();
  // Neither length is a multiple of the 0.1 s step, so rounding cannot decide the result: the
  // first is over by 0.3 s and the second by 0.7 s.
  s.playOneShot(blip("short", 0.25), 0.5f);
  s.playOneShot(blip("long", 0.65), 1.0f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.oneShotCount(), 2);
  EXPECT_FLOAT_EQ(s.playbackTime(), 0.0f) << "one-shots have no place in the main clip";
  steps(3, 0.1f);
  EXPECT_EQ(s.oneShotCount(), 1);
  steps(4, 0.1f);
  EXPECT_EQ(s.oneShotCount(), 0);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SilentPlayback, DisablingASourceStopsItAndPlayOnAwakePlaysItAgain) {
  AudioSource& s = source();
  // Set after the source was created, so it has no part in the first start, which needs `play()`.
  // It takes effect when the object becomes active again.
  s.playOnAwake = true;
  s.loop = true;
  s.play();
  // Leaves the start behind, so that the 0 at the end shows a restart and not a resume.
  steps(2, 0.1f);
  s.gameObject().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  {
    // The braces limit the capture to this one refused `play()`.
    log::Capture capture;
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(capture.contains("cannot play while the source is not active and enabled"));
  }
  s.gameObject().setActive(true);
  // No call to `play()` came before this; activation alone started it.
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.playbackTime(), 0.0f);
}

// The same script of play, pause and steps gives the same state trace with silent output as with
// the loopback device mixing for real.
TEST(PlaybackState, IsTheSameWithAndWithoutRealOutput) {
  // Builds an engine of its own for each run, so the two traces share no state.
  auto trace = [](AudioMode mode) {
    Engine engine;
    AudioSystem& audio = startAudio(engine, mode);
    Scene& scene = engine.createScene("t");
    scene.createObject("Camera").addComponent<AudioListener>();
    AudioSource& s = scene.createObject("Source").addComponent<AudioSource>();
    s.setClip(blip("clip", 0.7));
    std::vector<std::string> lines;
    // The 0.7 s clip needs 42 frames. Started at frame 3 and held for ten, it ends around frame
    // 54, so the script covers a natural end before it starts the loop at 70. The one-shot at 40
    // overlaps the main clip.
    for (int frame = 0; frame < 120; ++frame) {
      if (frame == 3) s.play();
      if (frame == 20) audio.setPaused(true);
      if (frame == 30) audio.setPaused(false);
      if (frame == 40) s.playOneShot(blip("shot", 0.2), 1.0f);
      if (frame == 70) s.loop = true, s.play();
      if (frame == 100) s.pitch = 1.5f;
      engine.step(1.0f / 60);
      // 735 frames are 1/60 s at 44100 Hz, keeping the device level with the step above. In silent
      // mode the call returns nothing.
      audio.renderLoopback(735);
      // Positions are rounded to whole milliseconds, so tiny float differences between the two
      // modes do not count as a mismatch.
      lines.push_back(std::to_string(frame) + (s.isPlaying() ? " playing " : " stopped ") +
                      std::to_string(std::lround(s.playbackTime() * 1000)) + " ms " + std::to_string(s.oneShotCount()));
    }
    // The mode is returned too, because a loopback device that failed to open would leave two
    // silent runs being compared.
    return std::make_pair(audio.mode(), lines);
  };
  const auto [silentMode, silent] = trace(AudioMode::Silent);
  const auto [loopbackMode, mixed] = trace(AudioMode::Loopback);
  EXPECT_EQ(silentMode, AudioMode::Silent);
  EXPECT_EQ(loopbackMode, AudioMode::Loopback);
  EXPECT_EQ(silent, mixed);
}

TEST(PlaybackState, ADeviceThatCannotOpenFallsBackToSilentWithOneInfoLine) {
  // Machines without a sound card cannot open the default device; those with one can. Either
  // way the system works, and a failure is one info line, not an error.
  log::Capture capture;
  // Comes after the capture, which has to be listening when the device is opened.
  Engine engine;
  AudioSystem& audio = startAudio(engine, AudioMode::Device);
  if (audio.mode() == AudioMode::Device) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(audio.mode(), AudioMode::Silent);
  int lines = 0;
  // `rfind` from position 0 tests whether the line starts with "audio:"; the result adds 1 or 0.
  for (const std::string& line : capture.lines()) lines += line.rfind("audio:", 0) == 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(capture.contains("sound is off"));
}

// Sources and listeners set up in a scene file: the loader fills the fields before the source
// wakes, so playOnAwake plays the clip named in the file.
TEST(AudioInScenes, ASceneFileSourcePlaysItsClipOnAwake) {
  // Named after the process so that parallel runs do not meet, and cleared in case an earlier one
  // left files.
  const fs::path root = fs::temp_directory_path() / ("talon-audio-scene-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "sounds");
  auto write = [&](const char* relative, const std::string& text) { std::ofstream(root / relative, std::ios::binary) << text; };
  // The loader finds scenes through this list; "main.json" comes first and so has index 0.
  write("scenes/scenes.json", R"({"scenes": ["main.json"]})");
  // "Music" says nothing about `playOnAwake`, so the test also relies on it being on by default.
  // "Quiet" differs by turning it off.
  write("scenes/main.json", R"({ "name": "Main", "objects": [
    { "name": "Camera", "components": [ { "type": "AudioListener" } ] },
    { "name": "Music", "components": [ { "type": "AudioSource", "fields": {
        "clip": "sounds/loop.wav", "loop": true, "volume": 0.5, "rolloffMode": "Linear" } } ] },
    { "name": "Quiet", "components": [ { "type": "AudioSource", "fields": {
        "clip": "sounds/loop.wav", "playOnAwake": false } } ] } ] })");
  {
    // 0.1 s of 16-bit mono at 8 kHz.
    std::vector<char> wav;
    // Copies numbers as they lie in memory, which matches WAV's byte order on a little-endian
    // machine.
    auto put = [&](const void* p, size_t n) { wav.insert(wav.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n); };
    // 0.1 s * 8000 frames * 2 bytes is 1600. The 36 counts the header bytes after the RIFF size
    // field: 4 for "WAVE", 24 for the fmt chunk and 8 for the data header.
    const uint32_t dataBytes = 1600, riff = 36 + dataBytes, fmtSize = 16, rate = 8000, byteRate = 16000;
    const uint16_t pcm = 1, mono = 1, align = 2, bits = 16;
    put("RIFF", 4), put(&riff, 4), put("WAVEfmt ", 8), put(&fmtSize, 4), put(&pcm, 2), put(&mono, 2);
    put(&rate, 4), put(&byteRate, 4), put(&align, 2), put(&bits, 2), put("data", 4), put(&dataBytes, 4);
    wav.resize(wav.size() + dataBytes, 0);
    std::ofstream(root / "sounds/loop.wav", std::ios::binary).write(wav.data(), static_cast<std::streamsize>(wav.size()));
  }

  Engine engine;
  // Component types must be registered before the load, because the scene file refers to them by
  // name. The content root is also set first, so the clip can be found when the source wakes.
  registerComponents(engine.registry());
  startAudio(engine, AudioMode::Silent).setContentRoot(root);
  scene_io::TemplateLibrary templates(engine, root / "templates");
  engine.setSceneSource(std::make_unique<scene_io::SceneFileSource>(root, &templates));
  ASSERT_TRUE(engine.loadSceneNow(0));
  AudioSource* music = engine.findAny("Music")->getComponent<AudioSource>();
  AudioSource* quiet = engine.findAny("Quiet")->getComponent<AudioSource>();
  ASSERT_TRUE(music && quiet);
  // Neither `play()` nor a step has run yet, so loading by itself must have started the music.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());
  EXPECT_EQ(music->rolloff(), RolloffMode::Linear);
  ASSERT_TRUE(music->currentClip());
  // 1600 bytes are 800 frames, or 0.1 s at 8000 Hz.
  EXPECT_FLOAT_EQ(music->currentClip()->length(), 0.1f);
  EXPECT_NE(audioSystem(engine).listener(), nullptr);
  // 1.5 s, fifteen times the clip's length, so without the `loop` field from the file it would
  // have stopped.
  for (int i = 0; i < 15; ++i) engine.step(0.1f);
  EXPECT_TRUE(music->isPlaying()) << "it loops";
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace engine::audio
