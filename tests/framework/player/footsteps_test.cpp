// The player's footsteps: one step sound per stride of ground actually covered, drawn from the
// motor's clips without the same clip twice in a row, and none standing still, pressed against a
// wall or in the air.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "player_world.hpp"
#include "tone_wav.hpp"

namespace framework::testing {
namespace {

namespace fs = std::filesystem;

struct StepWorld : PlayerWorld {
  // The process id in the folder name keeps test processes running at the same time from sharing,
  // and deleting, each other's clips.
  StepWorld() : folder(fs::temp_directory_path() / ("talon-steps-" + std::to_string(::getpid()))) {
    fs::create_directories(folder / "sounds");
    for (int i = 1; i <= 3; ++i) {
      const std::string clip = "sounds/step_" + std::to_string(i) + ".wav";
      talon_test::writeToneWav(folder / clip, 0.2);
      motor->footstepSounds.push_back(clip);
    }
    auto& audio = engine::audio::startAudio(engine, engine::audio::AudioMode::Silent);
    audio.setContentRoot(folder);
    source = &player->addComponent<engine::audio::AudioSource>();
    source->playOnAwake = false;
  }
  ~StepWorld() {
    // The error_code form reports a failed delete without throwing, which matters because an
    // exception leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  engine::audio::AudioSource* source = nullptr;
};

TEST(Footsteps, OneStepIsHeardForEachStrideOfGroundCovered) {
  struct Case {
    const char* what;
    float vertical;
    bool wallAhead;
    bool jumpInPlace;
    bool heard;
  };
  const Case cases[] = {
      {"running", 1.0f, false, false, true},
      {"backing off", -1.0f, false, false, true},
      {"standing still", 0.0f, false, false, false},
      {"pressed against a wall", 1.0f, true, false, false},
      {"jumping on the spot", 0.0f, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepWorld w;
    // The box is 1 deep around z 0.9, so its near face stands at 0.4, just ahead of the player.
    if (c.wallAhead) w.box("Wall", engine::Vec3(0, 1, 0.9f), engine::Vec3(4, 2, 1));
    w.frames(2);
    w.input->setAxis("Vertical", c.vertical);
    const engine::Vec3 from = w.at();
    std::set<std::string> clips;
    std::string last;
    // Advancing one frame at a time lets a rise in the step count be matched to the clip playing
    // at that moment.
    for (int i = 0; i < 180; ++i) {
      // Jump goes down on frames 0, 40, 80, 120 and 160 and up on the frame after, so each is a
      // fresh press.
      if (c.jumpInPlace && i % 40 == 0) w.input->setButton("Jump", true);
      if (c.jumpInPlace && i % 40 == 1) w.input->setButton("Jump", false);
      const int before = w.motor->footsteps;
      w.frames(1);
      if (w.motor->footsteps == before) continue;
      // The previous step's clip may still be sounding, so the last one noted is passed over.
      for (const std::string& clip : w.motor->footstepSounds)
        if (w.source->isPlayingClip(clip) && clip != last) {
          clips.insert(clip);
          last = clip;
        }
    }
    // Start to end in a straight line is the whole path here, as the input never changes
    // direction. Height is left out, so a jump on the spot covers no ground.
    const engine::Vec3 travelled = w.at() - from;
    const float ground = std::hypot(travelled.x, travelled.z);
    if (!c.heard) {
      EXPECT_EQ(w.motor->footsteps, 0);
      continue;
    }
    // A stride after the first half one, so within one step of the distance over the stride.
    EXPECT_NEAR(w.motor->footsteps, ground / w.motor->footstepDistance + 0.5f, 1.0f);
    EXPECT_GE(clips.size(), 2u) << "the steps are drawn from the clips";
  }
}

// The motor's footsteps counter must count steps sounded, not strides taken: two seconds of
// running leave it at 0 when either the clips or the source is missing.
TEST(Footsteps, WithoutClipsOrASourceNoStepIsHeard) {
  for (bool withClips : {false, true}) {
    SCOPED_TRACE(withClips ? "no source" : "no clips");
    StepWorld w;
    // Each pass takes away one half only: here the clip list stays filled, in the other pass the
    // source stays in place.
    if (withClips)
      w.engine.destroy(*w.source);
    else
      w.motor->footstepSounds.clear();
    w.frames(2);
    w.input->setAxis("Vertical", 1.0f);
    w.run(2.0f);
    EXPECT_EQ(w.motor->footsteps, 0);
  }
}

}  // namespace
}  // namespace framework::testing
