// A button's click is heard: the click sound of the canvas it sits on plays as an interface
// sound, so that a button that leaves the scene is still heard. Clicks that do nothing are
// silent, and so is a canvas without a click sound.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "tone_wav.hpp"

namespace engine::ui {
namespace {

TEST(ButtonClickSound, AClickThatActsPlaysItsCanvassClickSound) {
  struct Case {
    const char* what;
    const char* canvasSound;
    bool interactable;
    bool nested;  // the button sits under an inner canvas without a sound of its own
    bool acts;
    bool heard;
  };
  const Case cases[] = {
      {"a plain click", "sounds/click.wav", true, false, true, true},
      {"under an inner canvas", "sounds/click.wav", true, true, true, true},
      {"a button that is not interactable", "sounds/click.wav", false, false, false, false},
      {"a canvas without a click sound", "", true, false, true, false},
  };
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("talon-click-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "sounds");
  talon_test::writeToneWav(folder / "sounds/click.wav", 0.1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    auto& audio = audio::startAudio(engine, audio::AudioMode::Silent);
    audio.setContentRoot(folder);
    Scene& scene = engine.createScene("ui");
    GameObject& root = scene.createObject("Canvas");
    root.addComponent<Canvas>().clickSound = c.canvasSound;
    Transform* parent = &root.transform();
    if (c.nested) {
      GameObject& inner = scene.createObject("Inner", parent);
      inner.addComponent<Canvas>();
      parent = &inner.transform();
    }
    Button& button = scene.createObject("Play", parent).addComponent<Button>();
    button.interactable = c.interactable;
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    button.click();
    EXPECT_EQ(clicks, c.acts ? 1 : 0);
    EXPECT_EQ(audio.isPlayingClip("sounds/click.wav"), c.heard);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace engine::ui
