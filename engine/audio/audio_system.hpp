#pragma once
// The audio service: clips by path, the global pause and volume, the listener that hears, and
// the output. AudioSource and AudioListener components reach it through audioSystem(engine).
//
// Output modes:
//   Device   — OpenAL Soft on the default sound device. Without a sound card the device does
//              not open; the system then runs silent and says so in one info line.
//   Loopback — OpenAL Soft's loopback device: nothing reaches a sound card; renderLoopback()
//              mixes on request, deterministically and faster than real time (tests).
//   Silent   — no OpenAL at all (headless runs).
// Playback state is the system's own, not OpenAL's: a source's isPlaying(), playbackTime() and
// the end of a clip follow the engine's unscaled clock in every mode, so game logic runs the same
// with or without sound. Audio is not slowed by the time scale; pitch changes the playback rate.
//
// Each frame: at its start every playing voice advances by the unscaled frame step (clips that
// reach their end stop); after the late updates the sources' world positions, gains and pitches
// go to the output.

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/openal_output.hpp"
#include "engine/core/engine.hpp"

namespace engine::audio {

class AudioListener;
class AudioSource;
struct SourceVoice;

enum class AudioMode { Device, Loopback, Silent };

/// The volume groups a source belongs to (AudioSource::mixGroup); interface sounds are Effects.
enum class MixGroup { Music, Effects, Voices };
/// The group named `name` ("Music", "Voices"; anything else is Effects).
MixGroup mixGroupNamed(std::string_view name);
/// "device", "loopback" or "silent".
const char* audioModeName(AudioMode mode);

class AudioSystem : public EngineSystem {
 public:
  /// Loopback output renders at this rate unless told otherwise (Hz).
  static constexpr int kLoopbackSampleRate = 44100;
  /// Most one-shots a single source keeps sounding at once; the oldest gives way.
  static constexpr size_t kMaxOneShotsPerSource = 32;
  /// Pitch is clamped to [0, kMaxPitch]; 0 holds the sound still.
  static constexpr float kMaxPitch = 3.0f;

  /// A system over `engine` with output `mode` (see the header comment for the fall-backs).
  /// Use audioSystem() or startAudio() rather than making one: the engine keeps a single one.
  AudioSystem(Engine& engine, AudioMode mode, int loopbackSampleRate = kLoopbackSampleRate);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The mode in effect (Silent after a failed Device or Loopback).
  AudioMode mode() const { return mode_; }
  /// Switches the output. Playing sources carry on from where they are in the new output.
  void setMode(AudioMode mode);
  /// Output sample rate in Hz; 0 while silent.
  int sampleRate() const;

  // Clips.
  /// Folder that clip paths are relative to (the game's content folder). Forgets cached clips
  /// (sources keep the clips they hold).
  void setContentRoot(std::filesystem::path root);
  const std::filesystem::path& contentRoot() const { return contentRoot_; }
  /// The clip at `relativePath` under the content root (an absolute path is taken as is),
  /// loaded on first use and cached by that path. nullptr for an empty path, and for a file that
  /// is missing or cannot be decoded: that logs one error naming the path and what is wrong, once
  /// per path.
  ClipRef clip(const std::string& relativePath);

  // Global state.
  /// The player's global pause (the sound buttons, the sound key), kept across scene loads:
  /// every source stops where it is and goes on from there when the game is heard again, except
  /// sources with ignoreListenerPause. Sources started meanwhile wait. Lifting it also lifts
  /// every hold below: the player asked for sound.
  void setPaused(bool paused);
  /// True while the game is silenced: by the player's pause or by a hold.
  bool paused() const;
  /// True while the player's own pause is on, whatever the holds.
  bool pausedByPlayer() const { return paused_; }
  /// The sound key: the player's pause on while the game is heard; off (with every hold) while
  /// anything silences it.
  void togglePaused() { setPaused(!paused()); }
  /// Silences the game as the pause does, for as long as `holder` keeps it: until
  /// releasePause(holder) or the holder is destroyed. Holding twice is holding once.
  void holdPause(Component& holder);
  void releasePause(const Component& holder);

  /// Plays `clip` once, as a plain 2D sound at `volume` (clamped to [0, 1]) that belongs to no
  /// object: it goes on through scene loads (a button that leaves the scene still clicks). The
  /// global pause holds it like any source. A null clip does nothing.
  void playInterfaceSound(ClipRef clip, float volume = 1.0f);
  /// True while an enabled source or an interface sound plays the clip at `path` (see
  /// AudioSource::isPlayingClip).
  bool isPlayingClip(std::string_view path) const;
  /// Interface sounds still sounding.
  int interfaceSoundCount() const;
  /// Global volume in [0, 1] applied after every source (values outside are clamped).
  void setVolume(float volume);
  float volume() const { return volume_; }
  /// The volume in [0, 1] of one group (clamped), on top of each source's own; a change is
  /// heard from the next frame (interface sounds from the next one started).
  void setGroupVolume(MixGroup group, float volume);
  float groupVolume(MixGroup group) const { return groupVolumes_[static_cast<size_t>(group)]; }
  /// The listener that hears: the most recently enabled active one; nullptr when there is none
  /// (then nothing is heard, though sources keep playing).
  AudioListener* listener() const;

  /// Loopback mode only: mixes the next `frames` sample frames of output and returns them as
  /// interleaved stereo floats (2 × frames values, nominally in [-1, 1]), as a sound card would
  /// play them: positions and gains as of the last frame (or of play()). Rendering does not move
  /// the engine's clock. Returns an empty vector in the other modes.
  std::vector<float> renderLoopback(int frames);

  // Frame phases.
  void beginFrame() override;
  void afterLateUpdate() override;

  // Used by AudioSource and AudioListener.
  void sourceEnabled(AudioSource& source);
  void sourceDisabled(AudioSource& source);
  void listenerEnabled(AudioListener& listener);
  void listenerDisabled(AudioListener& listener);
  void startVoice(AudioSource& source, SourceVoice& voice);
  void endVoice(SourceVoice& voice, bool letFinish);
  void seekVoice(AudioSource& source, SourceVoice& voice);
  /// Applies the source's paused state (its own and the global one) to its voices.
  void applyHold(AudioSource& source);
  bool held(const AudioSource& source) const;

 private:
  struct ListenerPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 velocity{0.0f};
  };
  struct CachedClip {
    std::shared_ptr<AudioClip> clip;  // nullptr: the file failed (logged once)
    std::filesystem::path file;
  };

  void openOutput(AudioMode mode);
  void advance(AudioSource& source, int64_t stepNanos);
  ListenerPose listenerPose() const;
  VoiceMix mixFor(const AudioSource& source, const SourceVoice& voice, const ListenerPose& pose) const;
  void pushMix();
  void updateMasterGain();
  void decodeCachedClips();
  void refreshPause();
  VoiceMix interfaceMix(const SourceVoice& voice) const;

  Engine& engine_;
  AudioMode mode_ = AudioMode::Silent;
  int loopbackRate_;
  std::unique_ptr<OpenAlOutput> output_;
  std::filesystem::path contentRoot_;
  std::unordered_map<std::string, CachedClip> clips_;
  std::vector<Ref<AudioSource>> sources_;  // enabled sources; index kept in each source
  std::vector<Ref<AudioListener>> listeners_;  // enabled listeners, in enabling order
  Ref<AudioListener> velocityOf_;  // the listener the velocity below belongs to
  Vec3 listenerLastPosition_{0.0f};
  Vec3 listenerVelocity_{0.0f};
  int64_t lastClockNanos_ = 0;
  bool paused_ = false;
  std::vector<Ref<Component>> holds_;  // live holders of the pause
  bool silenced_ = false;              // paused_ or any hold
  std::vector<SourceVoice> interfaceVoices_;
  float volume_ = 1.0f;
  std::array<float, 3> groupVolumes_{1.0f, 1.0f, 1.0f};
  bool warnedNoVoice_ = false;
};

/// The engine's audio system, created (and added to the engine's frame) on first use in the
/// default mode (defaultAudioMode()).
AudioSystem& audioSystem(Engine& engine);
/// Creates the engine's audio system in `mode`, or switches the existing one to it.
AudioSystem& startAudio(Engine& engine, AudioMode mode);
/// The mode audioSystem() creates a system in: Device until the app chooses otherwise (the
/// headless app and tests choose Silent or Loopback).
AudioMode defaultAudioMode();
void setDefaultAudioMode(AudioMode mode);

}  // namespace engine::audio
