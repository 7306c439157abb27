#pragma once
// AudioSource: plays clips from its object's place in the world. One main clip (play, stop,
// pause, loop, a playback position) and any number of one-shots on top of it, all sharing the
// source's volume, pitch and position. The source follows its object's world position every
// frame.
//
// In a scene file:
//   { "type": "AudioSource", "fields": { "clip": "sounds/music_level.ogg", "loop": true,
//     "volume": 0.6, "playOnAwake": true } }
//   { "type": "AudioSource", "fields": { "spatialBlend": 1, "rolloffMode": "Linear",
//     "minDistance": 1, "maxDistance": 10, "dopplerLevel": 0, "playOnAwake": false } }
//
// Loudness: volume × (mute ? 0 : 1) × the one-shot's scale × the distance roll-off blended by
// spatialBlend, then × the global volume; nothing is heard without an enabled AudioListener.
// A source with playOnAwake plays its clip each time it becomes enabled; disabling it stops it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/mixing.hpp"
#include "engine/audio/openal_output.hpp"
#include "engine/core/component.hpp"

namespace engine::audio {

class AudioSystem;

/// One sounding clip of a source: its main clip or a one-shot.
struct SourceVoice {
  ClipRef clip;
  /// Seconds into the clip.
  double position = 0.0;
  float volumeScale = 1.0f;
  bool oneShot = false;
  /// The output's voice, 0 while silent (or when the output had no voice to give).
  VoiceId output = 0;
};

class AudioSource : public Component {
  TALON_COMPONENT(AudioSource, Component)
 public:
  /// Path of the main clip under the content folder ("sounds/shot_pistol.ogg"); resolved
  /// through the audio system when played. Empty: no clip.
  std::string clip;
  /// Loudness factor in [0, 1] (clamped when used).
  float volume = 1.0f;
  /// Playback rate in [0, 3] (clamped): 2 plays an octave up and twice as fast.
  float pitch = 1.0f;
  /// 0: plain 2D sound, unaffected by distance and not panned; 1: fully positional.
  float spatialBlend = 0.0f;
  /// The main clip starts over when it ends instead of stopping (one-shots never loop).
  bool loop = false;
  /// Play the main clip each time the source becomes enabled.
  bool playOnAwake = true;
  /// Keeps playing but makes no sound.
  bool mute = false;
  /// Distances in world units: full volume within minDistance; the roll-off decides beyond it.
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  /// "Logarithmic" (min / distance, held from maxDistance on) or "Linear" (silent at and beyond
  /// maxDistance). See rolloff().
  std::string rolloffMode = "Logarithmic";
  /// Scales the Doppler shift of the 3D part of the sound; 0 turns it off.
  float dopplerLevel = 1.0f;
  // There are no effect chains or reverb zones yet, so these three are kept for the scenes and
  // the game's settings and change nothing.
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  /// Keeps playing through the global pause (menus' own sounds).
  bool ignoreListenerPause = false;
  /// The volume group the player sets apart: "Music", "Voices" or "Effects" (any other name,
  /// the default included, counts as Effects).
  std::string mixGroup = "Effects";

  void onEnable() override;
  void onDisable() override;

  /// Sets the main clip (and the `clip` field to its path). A different clip stops the main clip
  /// if it is playing. nullptr clears it.
  void setClip(ClipRef clip);
  /// Sets the main clip by path under the content folder, as the `clip` field.
  void setClip(const std::string& path);
  /// The main clip, resolved from the `clip` field (nullptr when empty or unloadable).
  ClipRef currentClip();

  /// Plays the main clip from its start (restarting it if it plays or is paused). Does nothing
  /// without a clip; logs a warning on a source that is not active and enabled.
  void play();
  /// Plays `clip` once on top of whatever the source plays, at volume × `volumeScale`
  /// (volumeScale in [0, 1]). A null clip or an inactive source logs a warning.
  void playOneShot(ClipRef clip, float volumeScale = 1.0f);
  /// playOneShot with a clip path under the content folder.
  void playOneShot(const std::string& path, float volumeScale = 1.0f);
  /// Stops the main clip and every one-shot; the position returns to 0.
  void stop();
  /// Holds everything the source plays where it is, until unPause() (or play()).
  void pause();
  void unPause();
  /// True while the main clip or a one-shot plays, including while only the global pause holds
  /// it; false once stopped, ended or paused by pause().
  bool isPlaying() const;
  /// True while pause() holds the source.
  bool isPaused() const { return paused_; }
  /// Seconds into the main clip (0 when it is not playing); advances with the unscaled clock ×
  /// pitch and wraps while looping.
  float playbackTime() const;
  /// Moves the main clip to `seconds`, clamped to [0, its length). Only while it plays or is
  /// paused; otherwise nothing happens.
  void setPlaybackTime(float seconds);

  /// The roll-off named by rolloffMode (a name it does not know warns once and counts as
  /// Logarithmic).
  RolloffMode rolloff() const;
  void setRolloff(RolloffMode mode);

  /// Number of one-shots still sounding.
  int oneShotCount() const { return static_cast<int>(shots_.size()); }
  /// True while the main clip or a one-shot whose clip path is `path` sounds (or waits for the
  /// global pause); false once it ended, stopped or is paused by pause().
  bool isPlayingClip(std::string_view path) const;

 private:
  friend class AudioSystem;
  AudioSystem* system() const;
  ClipRef resolveClip();
  void stopMain();

  std::optional<SourceVoice> main_;
  std::vector<SourceVoice> shots_;
  ClipRef clip_;
  std::string resolvedPath_;
  bool paused_ = false;
  // Kept by the audio system: place in its list, last position and velocity (Doppler).
  int registryIndex_ = -1;
  bool hasLastPosition_ = false;
  Vec3 lastPosition_{0.0f};
  Vec3 velocity_{0.0f};
  mutable bool warnedRolloff_ = false;
};

}  // namespace engine::audio
