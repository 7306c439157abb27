/*
 * Pushes the stored options into the live objects and services that use them. applyStoredOptions
 * reads the values from the settings store as it goes and looks up services, camera and components
 * afresh, so it keeps no state and can be called after any change. A target that isn't found is
 * passed over and the rest still get their values. The graphics preset is looked up once and feeds
 * three places: the camera's far clip, the particle effects and the render scale.
 */
#include "game/options/apply_options.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/settings_store.hpp"
#include "engine/fx/particle_emitter.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/render/components.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/player/shooter_player.hpp"
#include "framework/subtitles.hpp"
#include "game/camera/color_crosshair_by_target.hpp"
#include "game/level/detection_cue.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/voice_captions.hpp"
#include "game/options/frame_rate_counter.hpp"
#include "game/progress/options.hpp"
#include "services/platform_screen.hpp"

namespace game::options {

namespace {

namespace k = progress::option_keys;

// Shortens the option reads below: calling it gives the number, and on() treats anything but 0 as
// switched on. It holds a reference, so the store must outlive it.
struct Read {
  const engine::SettingsStore& store;
  float operator()(const char* key) const { return progress::readOption(store, key); }
  bool on(const char* key) const { return progress::readOption(store, key) != 0.0f; }
};

// Needs a player with a crosshair image; without either, the colour, the aid and the size are all
// left alone.
void applyCrosshair(engine::Engine& engine, const Read& read) {
  auto* player = engine.findObjectOfType<framework::ShooterPlayer>();
  engine::ui::Image* crosshair = player ? player->crosshair.get() : nullptr;
  if (!crosshair) return;
  const auto colours = progress::crosshairColours();
  const size_t index = static_cast<size_t>(read(k::kCrosshairColour));
  // An index past the end of the palette falls back to its first colour.
  const auto& c = colours[index < colours.size() ? index : 0];
  const engine::Color colour{c.r, c.g, c.b, 1.0f};
  crosshair->color = colour;
  // With the aid on, its colour for "nothing in the sights" is the player's crosshair colour.
  if (auto* aid = player->gameObject().getComponent<camera::ColorCrosshairByTarget>(); aid && !aid->factionColor.empty())
    aid->factionColor[0] = colour;
  // The size is worked out from the constant, not from the current size, so applying twice doesn't
  // grow it: a stored 1.5 gives 10 * 1.5 = 15 units both times.
  if (auto* rect = crosshair->gameObject().getComponent<engine::ui::RectTransform>())
    rect->sizeDelta = engine::Vec2(kCrosshairDot * read(k::kCrosshairSize));
}

}  // namespace

void applyStoredOptions(engine::Engine& engine) {
  const Read read{engine.settings()};

  // Looking.
  if (auto* devices = engine.service<engine::input::InputDevices>())
    devices->setLookSpeeds({read(k::kLookMouse), read(k::kLookPad), read(k::kLookTouch), read.on(k::kInvertLook)});

  // Sound.
  if (auto* audio = engine.service<engine::audio::AudioSystem>()) {
    audio->setVolume(read(k::kVolumeMaster));
    audio->setGroupVolume(engine::audio::MixGroup::Music, read(k::kVolumeMusic));
    audio->setGroupVolume(engine::audio::MixGroup::Effects, read(k::kVolumeEffects));
    audio->setGroupVolume(engine::audio::MixGroup::Voices, read(k::kVolumeVoices));
  }

  // The on-screen controls.
  for (engine::Component* c : engine.findObjectsOfType(engine::input::TouchControls::staticType(), true))
    static_cast<engine::input::TouchControls*>(c)->setLayout(read(k::kTouchSize), read(k::kTouchOpacity),
                                                             read.on(k::kTouchLeftHanded));

  // The view: field of view, and the draw distance of the graphics preset.
  const progress::GraphicsPreset preset = progress::graphicsPreset(static_cast<int>(read(k::kGraphics)));
  if (engine::render::Camera* camera = engine::render::Camera::main(engine)) {
    camera->fieldOfView = read(k::kFov);
    camera->farClip = preset.drawDistance;
  }
  // Outside the camera's block, so the preset's effects setting is applied even when there is no
  // main camera.
  if (auto* effects = engine.service<engine::fx::EffectsSettings>()) effects->particles = preset.effects;

  // The HUD: the crosshair, the detection cue, the aid, the frame-rate counters.
  applyCrosshair(engine, read);
  for (engine::Component* c : engine.findObjectsOfType(level::DetectionCue::staticType(), true))
    static_cast<level::DetectionCue*>(c)->setShown(read.on(k::kDetectCue));
  if (level::GameManager* manager = level::GameManager::instance.get()) manager->ApplyAutoFire();
  // Subtitles: the soldiers' calls, and the replies and jokes of the orders' line.
  for (engine::Component* c : engine.findObjectsOfType(level::VoiceCaptions::staticType(), true))
    static_cast<level::VoiceCaptions*>(c)->setShown(read.on(k::kSubtitles));
  // These are switched through the base component's setEnabled, so no cast is needed, whereas the
  // captions above have their own setShown.
  for (engine::Component* c : engine.findObjectsOfType(framework::Subtitles::staticType(), true))
    c->setEnabled(read.on(k::kSubtitles));
  for (engine::Component* c : engine.findObjectsOfType(FrameRateCounter::staticType(), true))
    static_cast<FrameRateCounter*>(c)->setShown(read.on(k::kFpsCounter));

  // The screen.
  if (auto* screen = engine.service<services::PlatformScreen>())
    screen->setDisplayOptions(
        {read.on(k::kFullScreen), read.on(k::kVsync), static_cast<int>(read(k::kFrameCap)), preset.renderScale});
}

}  // namespace game::options
