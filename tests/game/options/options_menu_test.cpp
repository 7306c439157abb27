// The options screen in the real game scene: each option, changed on the screen, is stored and
// applied at once to what it sets, "Defaults" brings every one back, and a mission starts with
// the hit points of the stored difficulty.

#include "game/options/options_menu.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/audio_system.hpp"
#include "engine/fx/particle_emitter.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/render/components.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/player/shooter_player.hpp"
#include "game/camera/color_crosshair_by_target.hpp"
#include "game/level/detection_cue.hpp"
#include "game/level/voice_captions.hpp"
#include "game/options/frame_rate_counter.hpp"
#include "game/level/game_scene_fixture.hpp"
#include "services/platform_screen.hpp"

namespace game::options {
namespace {

// Stands in for the platform's screen and keeps the display options it was last given, so a test
// can read what the options screen asked for. The other requests are dropped, as no test here
// reads them.
class DisplayScreen : public services::PlatformScreen {
 public:
  void requestResolution(int, int, bool, int) override {}
  void setSleepTimeout(int) override {}
  void setCursorLock(services::CursorLockMode) override {}
  void quit() override {}
  void setDisplayOptions(const services::DisplayOptions& options) override { shown = options; }
  services::DisplayOptions shown;
};

// Loads the whole game scene for each test, with both options screens switched on. The services go
// into the engine first, then the level number is stored and the scene loaded, and the objects of
// the scene are looked up last. The raw pointers are borrowed from the engine, while the fixture
// shares ownership of the input, the screen and the effects.
struct GameWithOptions : ::testing::Test {
  void SetUp() override {
    engine.provide(input);
    engine.addSystem(*input);
    devices = &engine::input::startInputDevices(engine, *input, engine::input::Bindings::defaults());
    // Named by its interface: left to deduction, the type would be DisplayScreen rather than the
    // PlatformScreen that game code knows.
    engine.provide<services::PlatformScreen>(screen);
    engine.provide(effects);
    engine.settings().setInt("Level", 1);
    ASSERT_TRUE(level::testing::loadGameScene(engine));
    touch = &engine::input::createTouchControls(engine);
    engine.step(1.0f / 60);
    // Both screens use the same component type, so only the object's name tells them apart. The
    // search also takes in inactive objects, because the panels are not switched on until further
    // down.
    for (engine::Component* c : engine.findObjectsOfType(OptionsMenu::staticType(), true)) {
      auto* menu = static_cast<OptionsMenu*>(c);
      if (menu->gameObject().name() == "OptionsPanel") options = menu;
      if (menu->gameObject().name() == "ControlsPanel") controls = menu;
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests may use these
    // pointers without checking them again.
    ASSERT_NE(options, nullptr);
    ASSERT_NE(controls, nullptr);
    options->gameObject().setActive(true);
    controls->gameObject().setActive(true);
    player = engine.findObjectOfType<framework::ShooterPlayer>();
    ASSERT_NE(player, nullptr);
  }

  // Looks through the direct children of the touch controls only. A missing button throws with its
  // name, which fails the test at once instead of handing back a null reference.
  engine::GameObject& touchButton(const char* name) {
    for (engine::Transform* t : touch->transform().children())
      if (t->gameObject().name() == name) return t->gameObject();
    throw std::runtime_error(name);
  }

  engine::Engine engine;
  std::shared_ptr<engine::input::Input> input = std::make_shared<engine::input::Input>();
  engine::input::InputDevices* devices = nullptr;
  std::shared_ptr<DisplayScreen> screen = std::make_shared<DisplayScreen>();
  std::shared_ptr<engine::fx::EffectsSettings> effects = std::make_shared<engine::fx::EffectsSettings>();
  engine::input::TouchControls* touch = nullptr;
  OptionsMenu* options = nullptr;
  OptionsMenu* controls = nullptr;
  framework::ShooterPlayer* player = nullptr;
};

TEST_F(GameWithOptions, EachOptionIsAppliedAtOnceAndDefaultsBringsItBack) {
  // The fixture provides no audio system of its own, so one must be in the engine by the time the
  // scene has loaded.
  auto& audio = *engine.service<engine::audio::AudioSystem>();
  using engine::audio::MixGroup;
  // These lookups run again at each reading, so a check sees the object the game has at that
  // moment and not a pointer taken before the press.
  auto camera = [&] { return engine::render::Camera::main(engine); };
  auto crosshairRect = [&] { return player->crosshair->gameObject().getComponent<engine::ui::RectTransform>(); };
  auto cue = [&] { return engine.findObjectOfType<level::DetectionCue>(true); };
  auto aid = [&] { return player->gameObject().getComponent<camera::ColorCrosshairByTarget>(); };
  auto counter = [&] { return engine.findObjectOfType<FrameRateCounter>(true); };
  struct Case {
    const char* key;
    int direction;                      // the screen's "<" (-1) or ">" (+1)
    std::function<float()> applied;     // what the option sets, read back from the game
    float standard;                     // at the default
    float changed;                      // after one press
  };
  // Each row is one press away from the default. Toggles that start on, such as "vsync", therefore
  // go from 1 to 0, and scaled values move by their step: the fire button grows by a tenth from
  // 170 to 187, and the stick's opacity drops by a tenth from 0.25 to 0.225.
  const Case cases[] = {
      {"lookMouse", +1, [&] { return devices->lookSpeeds().mouse; }, 1.0f, 1.1f},
      {"lookPad", -1, [&] { return devices->lookSpeeds().gamepad; }, 1.0f, 0.9f},
      {"lookTouch", +1, [&] { return devices->lookSpeeds().touch; }, 1.0f, 1.1f},
      {"invertLook", +1, [&] { return devices->lookSpeeds().invertVertical ? 1.0f : 0.0f; }, 0.0f, 1.0f},
      {"fov", +1, [&] { return camera()->fieldOfView; }, 60.0f, 65.0f},
      {"volumeMaster", -1, [&] { return audio.volume(); }, 1.0f, 0.9f},
      {"volumeMusic", -1, [&] { return audio.groupVolume(MixGroup::Music); }, 1.0f, 0.9f},
      {"volumeEffects", -1, [&] { return audio.groupVolume(MixGroup::Effects); }, 1.0f, 0.9f},
      {"volumeVoices", -1, [&] { return audio.groupVolume(MixGroup::Voices); }, 1.0f, 0.9f},
      {"auto", +1, [&] { return aid()->enabled() ? 1.0f : 0.0f; }, 0.0f, 1.0f},
      {"detectCue", +1, [&] { return cue()->shown() ? 1.0f : 0.0f; }, 1.0f, 0.0f},
      {"crosshairSize", +1, [&] { return crosshairRect()->sizeDelta.x; }, 10.0f, 12.5f},
      {"crosshairColour", +1, [&] { return player->crosshair->color.z; }, 1.0f, 0.2f},  // white, then yellow
      {"graphics", -1, [&] { return camera()->farClip; }, 1000.0f, 400.0f},
      {"fullScreen", +1, [&] { return screen->shown.fullScreen ? 1.0f : 0.0f; }, 0.0f, 1.0f},
      {"vsync", +1, [&] { return screen->shown.verticalSync ? 1.0f : 0.0f; }, 1.0f, 0.0f},
      {"frameCap", +1, [&] { return static_cast<float>(screen->shown.frameCap); }, 0.0f, 30.0f},
      {"subtitles", +1, [&] { return engine.findObjectOfType<level::VoiceCaptions>(true)->shown() ? 1.0f : 0.0f; }, 1.0f,
       0.0f},
      {"fpsCounter", +1, [&] { return counter()->shown() ? 1.0f : 0.0f; }, 0.0f, 1.0f},
      {"touchSize", +1, [&] { return touchButton("FireButton").getComponent<engine::ui::RectTransform>()->sizeDelta.x; },
       170.0f, 187.0f},
      {"touchOpacity", -1, [&] { return touchButton("MoveStick").getComponent<engine::ui::Image>()->color.w; }, 0.25f,
       0.225f},
      {"touchLeftHanded", +1,
       [&] { return touchButton("FireButton").getComponent<engine::ui::RectTransform>()->anchorMin.x; }, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "touchSize" goes to the controls screen, while "lookTouch" stays on the options
    // screen.
    OptionsMenu* menu = std::string(c.key).rfind("touch", 0) == 0 ? controls : options;
    // Nothing is reset between the cases, so this also shows that no earlier option has disturbed
    // this one.
    EXPECT_NEAR(c.applied(), c.standard, 1e-4f) << "before";
    if (c.direction > 0) menu->Increase(c.key);
    else menu->Decrease(c.key);
    EXPECT_TRUE(engine.settings().hasKey(c.key)) << "stored";
    EXPECT_NEAR(c.applied(), c.changed, 1e-4f) << "applied";
  }
  // Each screen is told to restore its own rows. The second loop starts only after both calls,
  // when every option had been changed, and it expects the keys to be gone from the store, not
  // rewritten with default values.
  options->Defaults();
  controls->Defaults();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_FALSE(engine.settings().hasKey(c.key));
    EXPECT_NEAR(c.applied(), c.standard, 1e-4f) << "restored";
  }
}

// Two presses down from the default preset pass through medium to low, taking the far clip from
// 1000 to 400 and then to 150.
TEST_F(GameWithOptions, TheLowPresetDrawsNearerCoarserAndWithoutParticles) {
  engine::GameObject& spark = engine.activeScene()->createObject("Spark");
  auto& emitter = spark.addComponent<engine::fx::ParticleEmitter>();
  options->Decrease("graphics");
  emitter.Emit(10);
  EXPECT_EQ(emitter.aliveCount(), 10) << "medium keeps the effects";
  options->Decrease("graphics");
  EXPECT_EQ(engine::render::Camera::main(engine)->farClip, 150.0f);
  EXPECT_EQ(screen->shown.renderScale, 0.5f);
  EXPECT_FALSE(effects->particles);
  // The count stays at ten because low refuses new particles but leaves those already alive. No
  // frame is stepped between the two bursts, so none of the first ten can have aged away.
  emitter.Emit(10);
  EXPECT_EQ(emitter.aliveCount(), 10) << "low throws none";
  options->Defaults();
  EXPECT_TRUE(effects->particles);
}

// Goes from the option table to the screens: an option added to the table without a row on either
// screen fails here under its key.
TEST_F(GameWithOptions, EveryOptionOfTheTableHasARowOnOneScreen) {
  std::vector<std::string> listed = options->keys();
  for (const std::string& key : controls->keys()) listed.push_back(key);
  for (const progress::OptionSpec& spec : progress::options())
    EXPECT_NE(std::find(listed.begin(), listed.end(), spec.key), listed.end()) << spec.key;
}

// Builds its own engine instead of using the fixture, because the difficulty has to be stored
// before the scene loads and the fixture has already loaded it by the time a test body runs.
TEST(MissionDifficulty, ThePlayersHitPointsFollowTheStoredDifficulty) {
  struct Case {
    int difficulty;
    float hitPoints;
  };
  // A new engine for each case keeps one difficulty from carrying over into the next. Normal (1)
  // gives 100 hit points, easy (0) half as many again, and hard (2) three quarters.
  for (const Case& c : {Case{0, 150.0f}, Case{1, 100.0f}, Case{2, 75.0f}}) {
    SCOPED_TRACE(c.difficulty);
    engine::Engine engine;
    engine.settings().setInt("Level", 1);
    engine.settings().setInt("difficulty", c.difficulty);
    ASSERT_TRUE(level::testing::loadGameScene(engine));
    engine.step(1.0f / 60);
    auto* player = engine.findObjectOfType<framework::ShooterPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->hitPoints, c.hitPoints);
    // The maximum moves with the hit points, so the player starts at full health on each
    // difficulty.
    EXPECT_FLOAT_EQ(player->maxHitPoints, c.hitPoints);
  }
}

}  // namespace
}  // namespace game::options
