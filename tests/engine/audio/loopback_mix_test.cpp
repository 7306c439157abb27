// What the listener hears, measured on OpenAL's loopback device: distance roll-off, 2D sound,
// panning, the global pause, one-shots and the listener's own switch.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"

namespace engine::audio {
namespace {

// At this rate 441 Hz takes exactly 50 samples a cycle, so a tone of 2 s has 882 whole cycles and
// loops without a click.
constexpr int kClipRate = 22050;
constexpr float kStep = 1.0f / 60;
// One step's worth of output. It has to match `kStep`, or the sound rendered drifts away from the
// engine's clock: 60 steps of 735 frames are one second at 44100 Hz.
constexpr int kFramesPerStep = AudioSystem::kLoopbackSampleRate / 60;  // 735

// A sine at `hz` lasting `seconds`; whole cycles over the clip make a seamless loop.
ClipRef tone(const char* name, double seconds, double hz = 441.0, double amplitude = 0.5) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * kClipRate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(6.283185307179586 * hz * i / kClipRate)));
  return AudioClip::fromSamples(name, std::move(samples), 1, kClipRate);
}

// Root mean square levels of a stretch of stereo output; all zero when the stretch is empty.
struct Levels {
  float both = 0.0f;
  float left = 0.0f;
  float right = 0.0f;
};

// The range counts frames, not floats: frame i is the pair at 2i (left) and 2i + 1 (right). The
// default end is cut back to the recording's length.
Levels rms(const std::vector<float>& stereo, size_t fromFrame = 0, size_t toFrame = SIZE_MAX) {
  double l = 0.0, r = 0.0;
  const size_t frames = stereo.size() / 2;
  toFrame = std::min(toFrame, frames);
  // Returns before the division by a frame count of zero. Since the result then equals silence, a
  // window must lie inside the recording for a silence check to mean anything.
  if (fromFrame >= toFrame) return {};
  for (size_t i = fromFrame; i < toFrame; ++i) {
    l += stereo[2 * i] * stereo[2 * i];
    r += stereo[2 * i + 1] * stereo[2 * i + 1];
  }
  const double n = static_cast<double>(toFrame - fromFrame);
  // `both` averages the power of the two channels, not their levels: 0.3 left and 0.4 right give
  // sqrt(0.125), about 0.354. With equal channels it equals either one.
  return {static_cast<float>(std::sqrt((l + r) / (2 * n))), static_cast<float>(std::sqrt(l / n)),
          static_cast<float>(std::sqrt(r / n))};
}

// Well below the 0.05 that the tests demand of an audible tone, with a little room for residue in
// the mix.
constexpr float kSilence = 1e-4f;

// A listener at the origin facing +Z, in an engine whose audio goes to the loopback device.
class LoopbackMix : public ::testing::Test {
 protected:
  LoopbackMix() : audio_(startAudio(engine_, AudioMode::Loopback)), scene_(engine_.createScene("t")) {
    ears_ = &scene_.createObject("Camera").addComponent<AudioListener>();
  }
  // Checked here and not in the constructor, because a fatal failure in `SetUp` keeps the test
  // body from running.
  void SetUp() override { ASSERT_EQ(audio_.mode(), AudioMode::Loopback) << "no loopback device"; }

  // Makes a new object each time and leaves it stopped; the caller plays it. Between 1 and 10 the
  // linear gain is (10 - d) / 9. A null clip is fine for a source that only plays one-shots.
  AudioSource& source(Vec3 position, float spatialBlend, ClipRef clip) {
    GameObject& o = scene_.createObject("Source");
    o.transform().setPosition(position);
    AudioSource& s = o.addComponent<AudioSource>();
    s.spatialBlend = spatialBlend;
    s.setRolloff(RolloffMode::Linear);
    s.minDistance = 1.0f;
    s.maxDistance = 10.0f;
    // Tests move objects in a single jump, which would otherwise count as speed and bend the
    // pitch.
    s.dopplerLevel = 0.0f;
    s.loop = true;
    s.setClip(std::move(clip));
    return s;
  }

  /// Runs the game for `seconds`, the loopback device rendering along with the clock as a
  /// sound card would; returns what was heard.
  std::vector<float> run(float seconds) {
    std::vector<float> heard;
    // Rounded, since the float quotient may fall just short of a whole number: 0.25 s must be 15
    // steps, not 14.
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
      // The engine steps before the device renders, so a change the test has just made is already
      // applied to the first chunk.
      engine_.step(kStep);
      std::vector<float> chunk = audio_.renderLoopback(kFramesPerStep);
      heard.insert(heard.end(), chunk.begin(), chunk.end());
    }
    return heard;
  }

  /// The level over `seconds`, leaving out the first 50 ms in which OpenAL eases gains in.
  Levels level(float seconds = 0.25f) { return rms(run(seconds), AudioSystem::kLoopbackSampleRate / 20); }

  // Declared first because `audio_` and `scene_` are initialised from it, and members are built in
  // this order whatever the initialiser list says.
  Engine engine_;
  AudioSystem& audio_;
  Scene& scene_;
  AudioListener* ears_;
};

TEST_F(LoopbackMix, PositionalSourcesRollOffLinearlyToSilenceAtTheirMaximumDistance) {
  AudioSource& reference = source({0, 0, 0}, 0.0f, tone("tone", 2.0));
  reference.play();
  const float full = level().both;
  ASSERT_GT(full, 0.05f);
  // Left running, the reference would add to each level measured below.
  reference.stop();

  // Straight ahead of the listener, so that panning is the same as for the 2D reference.
  struct Case {
    float distance;
    float expected;  // fraction of the full level
  };
  // From (10 - d) / 9: 3.25 gives 6.75 / 9 = 0.75 and 9.1 gives 0.1. Below the minimum of 1 the
  // level stays full, and from 10 on nothing is heard.
  const Case cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {3.25f, 0.75f}, {5.5f, 0.5f},
                        {9.1f, 0.1f}, {10.0f, 0.0f}, {25.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance));
    AudioSource& s = source({0, 0, c.distance}, 1.0f, tone("tone", 2.0));
    s.play();
    const float heard = level().both;
    if (c.expected == 0.0f)
      EXPECT_LT(heard, kSilence);
    else
      EXPECT_NEAR(heard / full, c.expected, 0.02f);
    // The next case needs to be heard alone, and this source loops.
    engine_.destroy(s.gameObject());
  }
}

TEST_F(LoopbackMix, ASourceFollowsItsObjectOutOfRange) {
  AudioSource& s = source({0, 0, 2}, 1.0f, tone("tone", 2.0));
  s.play();
  EXPECT_GT(level().both, 0.05f);
  // Past the maximum of 10. The source is neither stopped nor restarted, so its return below shows
  // that it kept playing unheard.
  s.transform().setPosition({0, 0, 12});
  EXPECT_LT(level().both, kSilence);
  s.transform().setPosition({0, 0, 2});
  EXPECT_GT(level().both, 0.05f);
}

TEST_F(LoopbackMix, A2DSourceSoundsTheSameAtAnyDistance) {
  AudioSource& s = source({0, 0, 0}, 0.0f, tone("tone", 2.0));
  s.play();
  const float near = level().both;
  ASSERT_GT(near, 0.05f);
  // Each place would silence or pan a positional source: 9 is almost at the maximum distance, and
  // the others are beyond it and off to one side.
  for (Vec3 place : {Vec3{0, 0, 9}, Vec3{30, 0, 0}, Vec3{-500, 20, -1000}}) {
    s.transform().setPosition(place);
    const Levels far = level();
    EXPECT_NEAR(far.both / near, 1.0f, 0.01f);
    EXPECT_NEAR(far.left, far.right, 0.01f * far.both) << "a 2D source is not panned";
  }
}

TEST_F(LoopbackMix, PositionalSoundsComeFromTheirSideOfTheListener) {
  struct Case {
    const char* name;
    Vec3 source;
    float listenerYaw;  // degrees about +Y
    bool louderOnTheRight;
  };
  // Facing +Z, the listener has +X on the right. Half a turn puts +X on the left; a quarter turn
  // to face +X puts +Z there.
  const Case cases[] = {
      {"right of a listener facing +Z", {3, 0, 0}, 0.0f, true},
      {"left of a listener facing +Z", {-3, 0, 0}, 0.0f, false},
      {"+X, listener turned to face -Z", {3, 0, 0}, 180.0f, false},
      {"+Z, listener turned to face +X", {0, 0, 3}, 90.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in each case, 0 included, because the listener is shared and keeps the angle of the case
    // before.
    ears_->transform().setEulerAngles({0, c.listenerYaw, 0});
    AudioSource& s = source(c.source, 1.0f, tone("tone", 2.0));
    s.play();
    const Levels heard = level();
    if (c.louderOnTheRight)
      EXPECT_GT(heard.right, heard.left * 1.5f);
    else
      EXPECT_GT(heard.left, heard.right * 1.5f);
    engine_.destroy(s.gameObject());
  }
}

TEST_F(LoopbackMix, TheGlobalPauseSilencesEverySourceAndResumesWhereTheyWere) {
  AudioSource& music = source({0, 0, 0}, 0.0f, tone("music", 4.0, 220.0));
  AudioSource& gun = source({0, 0, 2}, 1.0f, tone("gun", 4.0, 660.0));
  music.play();
  gun.play();
  // Moves both sources off the start, so that resuming can be told from starting over.
  run(0.5f);
  ASSERT_GT(level().both, 0.05f);
  const float musicAt = music.playbackTime();
  const float gunAt = gun.playbackTime();

  audio_.setPaused(true);
  // A full second on hold: long enough that a position still running would be plainly off in the
  // checks below.
  EXPECT_LT(level(1.0f).both, kSilence);
  EXPECT_TRUE(music.isPlaying()) << "the global pause holds sources, it does not stop them";
  EXPECT_FLOAT_EQ(music.playbackTime(), musicAt);
  EXPECT_FLOAT_EQ(gun.playbackTime(), gunAt);

  // A source started during the pause waits for it too.
  AudioSource& late = source({0, 0, 0}, 0.0f, tone("late", 4.0));
  late.play();
  EXPECT_LT(level().both, kSilence);

  audio_.setPaused(false);
  EXPECT_GT(level().both, 0.05f);
  // `level()` itself runs 0.25 s, which is the progress expected since the pause ended. The
  // tolerance is a little over one step of 1/60 s.
  EXPECT_NEAR(music.playbackTime(), musicAt + 0.25f, 0.02f);
  EXPECT_NEAR(gun.playbackTime(), gunAt + 0.25f, 0.02f);
}

TEST_F(LoopbackMix, ASourceThatIgnoresTheGlobalPausePlaysOnThroughIt) {
  AudioSource& menuClick = source({0, 0, 0}, 0.0f, tone("click", 2.0));
  menuClick.ignoreListenerPause = true;
  AudioSource& world = source({0, 0, 0}, 0.0f, tone("world", 2.0, 330.0));
  world.play();
  audio_.setPaused(true);
  // Started while the pause is already on, as a menu sound would be.
  menuClick.play();
  EXPECT_GT(level().both, 0.05f);
  // `world` was held anyway, so the level staying up proves that the click is what is heard.
  // Stopping the click then leaves silence.
  world.stop();
  EXPECT_GT(level().both, 0.05f);
  menuClick.stop();
  EXPECT_LT(level().both, kSilence);
}

TEST_F(LoopbackMix, OneShotsPlayOnceAtTheirVolumeScaleOnTopOfTheMainClip) {
  const ClipRef shot = tone("shot", 0.3, 882.0);
  struct Case {
    float volumeScale;
  };
  // Set by the first case, which therefore has to be the one at full scale; the later levels are
  // divided by it.
  float fullShot = 0.0f;
  for (Case c : {Case{1.0f}, Case{0.5f}, Case{0.25f}}) {
    SCOPED_TRACE(c.volumeScale);
    // Having no main clip, the source can report itself playing only through its one-shot.
    AudioSource& gun = source({0, 0, 0}, 0.0f, nullptr);
    gun.playOneShot(shot, c.volumeScale);
    EXPECT_TRUE(gun.isPlaying());
    const std::vector<float> heard = run(0.6f);
    // The shot covers 0.3 * 44100 = 13230 frames. This window ends before that and skips the first
    // 45 ms, where gains are still easing in; the next one starts after the end.
    const Levels during = rms(heard, 2000, 11000);  // inside the 0.3 s shot
    const Levels after = rms(heard, 15000);         // from 0.34 s on
    if (c.volumeScale == 1.0f) fullShot = during.both;
    ASSERT_GT(fullShot, 0.05f);
    EXPECT_NEAR(during.both / fullShot, c.volumeScale, 0.02f);
    EXPECT_LT(after.both, kSilence);
    EXPECT_FALSE(gun.isPlaying());
    EXPECT_EQ(gun.oneShotCount(), 0);
    engine_.destroy(gun.gameObject());
  }

  // Several one-shots overlap, and none of them stops the main clip.
  AudioSource& rifle = source({0, 0, 0}, 0.0f, tone("hum", 2.0, 110.0));
  rifle.play();
  const float hum = level().both;
  rifle.playOneShot(shot, 1.0f);
  rifle.playOneShot(shot, 1.0f);
  EXPECT_EQ(rifle.oneShotCount(), 2);
  // A single shot as loud as the hum would raise the level by about the square root of 2, or 1.41.
  // Asking for 1.5 therefore takes both shots sounding together.
  EXPECT_GT(level(0.2f).both, hum * 1.5f);
  // With the 0.2 s just heard this makes 0.4 s, past the end of the 0.3 s shots.
  run(0.2f);
  EXPECT_EQ(rifle.oneShotCount(), 0);
  EXPECT_TRUE(rifle.isPlaying());
  EXPECT_NEAR(level().both / hum, 1.0f, 0.02f);
}

TEST_F(LoopbackMix, NothingIsHeardWithoutAnEnabledListener) {
  AudioSource& s = source({0, 0, 0}, 0.0f, tone("tone", 3.0));
  s.play();
  ASSERT_GT(level().both, 0.05f);

  // Only the component is switched off here; the end of the test switches off its whole object,
  // which must silence the output as well.
  ears_->setEnabled(false);
  EXPECT_LT(level().both, kSilence);
  EXPECT_TRUE(s.isPlaying());
  const float before = s.playbackTime();
  run(0.5f);
  EXPECT_NEAR(s.playbackTime(), before + 0.5f, 0.02f) << "sources play on unheard";

  // Brought back first, so that the silence after `setActive(false)` is due to the object alone.
  ears_->setEnabled(true);
  EXPECT_GT(level().both, 0.05f);

  ears_->gameObject().setActive(false);
  EXPECT_LT(level().both, kSilence);
}

TEST_F(LoopbackMix, MutePauseAndTheGlobalVolumeScaleWhatIsHeard) {
  AudioSource& s = source({0, 0, 0}, 0.0f, tone("tone", 3.0));
  s.play();
  const float full = level().both;
  ASSERT_GT(full, 0.05f);

  audio_.setVolume(0.5f);
  EXPECT_NEAR(level().both / full, 0.5f, 0.02f);
  // Back to full, or the comparison with `full` after unpausing would come out at half.
  audio_.setVolume(1.0f);

  s.mute = true;
  EXPECT_LT(level().both, kSilence);
  EXPECT_TRUE(s.isPlaying());
  s.mute = false;

  // Unlike the global pause, a source's own pause makes `isPlaying()` false. Both keep the
  // position.
  s.pause();
  const float pausedAt = s.playbackTime();
  EXPECT_LT(level().both, kSilence);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FLOAT_EQ(s.playbackTime(), pausedAt);
  s.unPause();
  EXPECT_GT(level().both / full, 0.98f);
  EXPECT_NEAR(s.playbackTime(), pausedAt + 0.25f, 0.02f);
}

}  // namespace
}  // namespace engine::audio

namespace engine::audio {
namespace {

TEST_F(LoopbackMix, EachVolumeGroupScalesOnlyItsOwnSources) {
  // Each source is measured on its own: `shot` does not play until the music has been stopped, so
  // a level always belongs to one group.
  AudioSource& music = source({0, 0, 0}, 0.0f, tone("music", 2.0));
  music.mixGroup = "Music";
  AudioSource& shot = source({0, 0, 0}, 0.0f, tone("shot", 2.0, 882.0));
  shot.mixGroup = "Effects";
  music.play();
  const float musicFull = level().both;
  ASSERT_GT(musicFull, 0.05f);

  // The effects' volume leaves the music alone; the music's own halves it, heard at once.
  audio_.setGroupVolume(MixGroup::Effects, 0.0f);
  EXPECT_NEAR(level().both / musicFull, 1.0f, 0.02f);
  audio_.setGroupVolume(MixGroup::Music, 0.5f);
  EXPECT_NEAR(level().both / musicFull, 0.5f, 0.02f);
  music.stop();
  shot.play();
  EXPECT_LT(level().both, kSilence) << "the effects are at 0";
  // Raises the group while its source is playing, so the sound must come up without another
  // `play()`.
  audio_.setGroupVolume(MixGroup::Effects, 1.0f);
  EXPECT_GT(level().both, 0.05f);
  // A source of no group the game knows is an effect.
  shot.mixGroup = "Footsteps";
  audio_.setGroupVolume(MixGroup::Effects, 0.0f);
  EXPECT_LT(level().both, kSilence);
}

}  // namespace
}  // namespace engine::audio
