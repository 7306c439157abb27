// What the player hears of a gun: each shot's own sound (the silenced one when the gun is
// silenced, a burst sound that is not restarted on every round), the dry click of an empty gun
// once per pull, and the reload. The last test listens on the loopback device.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "framework/combat/combat_world.hpp"
#include "tone_wav.hpp"

namespace framework::testing {
namespace {

namespace fs = std::filesystem;
using engine::audio::AudioMode;

// A folder of short tone WAVs, named as the game's sounds are; gone with the test.
class SoundFolder {
 public:
  SoundFolder() : root_(fs::temp_directory_path() / ("talon-gun-sounds-" + std::to_string(::getpid()))) {
    fs::create_directories(root_ / "sounds");
    // Lengths in seconds; the burst is a little longer than a second of fire.
    const std::pair<const char*, double> clips[] = {
        {"shot", 0.5}, {"quiet", 0.5}, {"burst", 1.05}, {"click", 1.0}, {"reload", 0.3}};
    for (const auto& [name, seconds] : clips) write(name, seconds);
  }
  ~SoundFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  void write(const std::string& name, double seconds) {
    talon_test::writeToneWav(root_ / "sounds" / (name + ".wav"), seconds);
  }
  fs::path root_;
};

struct GunSounds {
  explicit GunSounds(AudioMode mode = AudioMode::Silent) : audio(engine::audio::startAudio(w.engine, mode)) {
    audio.setContentRoot(folder.root());
    w.playerObject->addComponent<engine::audio::AudioListener>();
    gun = &w.addGun(10.0f, true);
    source = &w.gunObject->addComponent<engine::audio::AudioSource>();
    source->playOnAwake = false;
    gun->shotSound = "sounds/shot.wav";
    gun->silencedShotSound = "sounds/quiet.wav";
    gun->emptySound = "sounds/click.wav";
    gun->reloadSound = "sounds/reload.wav";
  }
  SoundFolder folder;
  CombatWorld w;
  engine::audio::AudioSystem& audio;
  Firearm* gun;
  engine::audio::AudioSource* source;
};

TEST(FirearmSounds, EachShotPlaysTheGunsOwnSoundAndASilencedGunItsQuietOne) {
  struct Case {
    const char* what;
    bool silenced;
    bool clearSilencedSound;
    const char* heard;
    const char* notHeard;
  };
  const Case cases[] = {
      {"plain", false, false, "sounds/shot.wav", "sounds/quiet.wav"},
      {"silenced", true, false, "sounds/quiet.wav", "sounds/shot.wav"},
      {"silenced without a quiet sound", true, true, "sounds/shot.wav", "sounds/quiet.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GunSounds g;
    g.gun->silenced = c.silenced;
    if (c.clearSilencedSound) g.gun->silencedShotSound.clear();
    g.w.step();
    EXPECT_FALSE(g.source->isPlaying());
    ASSERT_EQ(g.w.hold(1), 1);
    EXPECT_TRUE(g.source->isPlayingClip(c.heard));
    EXPECT_FALSE(g.source->isPlayingClip(c.notHeard));
    g.w.step();
    EXPECT_EQ(g.w.hold(1), 1);
    EXPECT_EQ(g.source->oneShotCount(), 2) << "the second shot sounds over the first";
  }
}

TEST(FirearmSounds, ABurstSoundIsNotStartedAgainUntilItsRepeatTimeHasPassed) {
  GunSounds g;
  g.gun->semiAutomatic = false;
  g.gun->fireRate = 10.0f;
  g.gun->shotSound = "sounds/burst.wav";
  g.gun->shotSoundRepeat = 1.0f;
  g.w.step();
  EXPECT_EQ(g.w.hold(10), 10);  // one second of fire at 10 a second
  EXPECT_EQ(g.source->oneShotCount(), 1);
  EXPECT_EQ(g.w.hold(2), 2);
  EXPECT_EQ(g.source->oneShotCount(), 1) << "the first burst ended as the second began";
  EXPECT_TRUE(g.source->isPlayingClip("sounds/burst.wav"));
}

TEST(FirearmSounds, AnEmptyGunClicksOncePerPullAndAReloadIsHeard) {
  GunSounds g;
  g.w.rules->rounds = 1;
  g.gun->semiAutomatic = false;
  g.w.step();
  EXPECT_EQ(g.w.hold(1), 1);
  g.w.step(10);  // the shot's sound is over
  ASSERT_FALSE(g.source->isPlaying());

  EXPECT_EQ(g.w.hold(1), 0);  // the trigger pulled on an empty gun clicks
  EXPECT_TRUE(g.source->isPlayingClip("sounds/click.wav"));
  g.w.hold(4);  // and holding it clicks no more
  EXPECT_EQ(g.source->oneShotCount(), 1);
  g.w.step(10);
  ASSERT_FALSE(g.source->isPlaying());
  g.gun->Fire();  // a new pull clicks again
  EXPECT_TRUE(g.source->isPlayingClip("sounds/click.wav"));
  g.w.step(11);

  g.gun->reserveAmmo = 10;
  g.gun->Reload();
  EXPECT_TRUE(g.source->isPlayingClip("sounds/reload.wav"));
  EXPECT_FALSE(g.source->isPlayingClip("sounds/click.wav"));
}

TEST(FirearmSounds, AShotIsHeardOnTheLoopbackDevice) {
  GunSounds g(AudioMode::Loopback);
  ASSERT_EQ(g.audio.mode(), AudioMode::Loopback) << "no loopback device";
  g.w.step();
  g.audio.renderLoopback(4410);
  ASSERT_EQ(g.w.hold(1), 1);
  const std::vector<float> heard = g.audio.renderLoopback(4410);  // the next 0.1 s
  double sum = 0.0;
  for (float v : heard) sum += static_cast<double>(v) * v;
  EXPECT_GT(std::sqrt(sum / static_cast<double>(heard.size())), 0.05);
}

}  // namespace
}  // namespace framework::testing
