// The HUD's subtitles: a spoken clip's words for as long as the clip lasts, a later line in its
// place, nothing for a clip without words or without a HUD.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/text.hpp"
#include "framework/subtitles.hpp"
#include "tone_wav.hpp"

namespace framework {
namespace {

namespace fs = std::filesystem;

// Builds a HUD with a subtitle line and a table of three clips, then checks which words show, and
// for how long. Each test calls showSubtitle with the engine and a clip path, moves time on with
// step, and reads the result from the line's text and from whether its object is active. Time
// passes only in frames of 0.05 s, so durations are counted in steps. The short and long clips are
// real WAV files of 0.5 s and 2 s in a temporary folder named by process id, and audio runs
// silent.
struct SubtitleWorld {
  SubtitleWorld() : folder(fs::temp_directory_path() / ("talon-subtitles-" + std::to_string(::getpid()))) {
    fs::create_directories(folder / "sounds");
    talon_test::writeToneWav(folder / "sounds/short.wav", 0.5);
    talon_test::writeToneWav(folder / "sounds/long.wav", 2.0);
    engine::audio::startAudio(engine, engine::audio::AudioMode::Silent).setContentRoot(folder);
    scene = &engine.createScene("HUD");
    engine::GameObject& hud = scene->createObject("Subtitles");
    subtitles = &hud.addComponent<Subtitles>();
    line = &scene->createObject("Line", &hud.transform()).addComponent<engine::ui::Text>();
    subtitles->line = line;
    // The two lists pair up by index: the long clip at 1 has the joke at 1.
    subtitles->clips = {"sounds/short.wav", "sounds/long.wav", "sounds/unsaid.wav"};
    subtitles->lines = {"Moving!", "I told the sergeant a joke.", ""};
    step();
  }
  ~SubtitleWorld() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.step(0.05f);
  }
  bool shown() const { return line->gameObject().activeSelf(); }

  fs::path folder;
  engine::Engine engine;
  engine::Scene* scene = nullptr;
  Subtitles* subtitles = nullptr;
  engine::ui::Text* line = nullptr;
};

TEST(Subtitles, AClipsWordsShowForAsLongAsTheClipLasts) {
  SubtitleWorld w;
  EXPECT_FALSE(w.shown());
  showSubtitle(w.engine, "sounds/long.wav");
  EXPECT_TRUE(w.shown());
  EXPECT_EQ(w.line->text, "I told the sergeant a joke.");
  w.step(38);  // 1.9 s
  EXPECT_TRUE(w.shown());
  // This makes 41 frames, or 2.05 s, just past the clip's 2 s.
  w.step(3);
  EXPECT_FALSE(w.shown());
  EXPECT_EQ(w.subtitles->shown(), "");
}

TEST(Subtitles, ALaterLineTakesThePlaceAndTheTimeOfTheOneBefore) {
  SubtitleWorld w;
  showSubtitle(w.engine, "sounds/long.wav");
  w.step(4);
  showSubtitle(w.engine, "sounds/short.wav");
  EXPECT_EQ(w.line->text, "Moving!");
  w.step(11);  // 0.55 s: the short clip is over, though the long one would still play
  EXPECT_FALSE(w.shown());
}

TEST(Subtitles, AClipWithoutWordsOrAHudWithoutItsObjectShowsNothing) {
  struct Case {
    const char* what;
    const char* clip;
    bool hudGone;
  };
  const Case cases[] = {
      {"a clip not in the table", "sounds/other.wav", false},
      {"a clip with empty words", "sounds/unsaid.wav", false},
      {"the HUD destroyed", "sounds/short.wav", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SubtitleWorld w;
    if (c.hudGone) {
      w.engine.destroy(w.subtitles->gameObject());
      w.step();
    } else {
      showSubtitle(w.engine, c.clip);
      EXPECT_FALSE(w.shown());
    }
    // The HUD's line went with its parent, so shown() must not be called in that case; getting
    // through the call is the check.
    showSubtitle(w.engine, c.clip);  // with no HUD: nothing to reach, and no fault
    w.step();
  }
}

}  // namespace
}  // namespace framework
