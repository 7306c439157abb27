#pragma once
// The OpenAL Soft side of the audio system: a device (the default one, or the loopback device
// that renders on request) with its context, a pool of OpenAL sources and one buffer per clip.
// It only mixes: gains, pitches and listener-relative positions arrive computed by the audio
// system, so OpenAL's own distance model and Doppler stay off. Used by AudioSystem only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/math.hpp"

namespace engine::audio {

/// Identifies a playing voice in an output; 0 means none. Never reused within a process.
using VoiceId = uint64_t;

/// What a voice sounds like this frame.
struct VoiceMix {
  /// Final gain in [0, 1] before the master gain.
  float gain = 1.0f;
  /// Playback rate factor, above 0.
  float pitch = 1.0f;
  /// Position relative to the listener in OpenAL's axes (+X right, +Y up, -Z ahead).
  Vec3 position{0.0f, 0.0f, -1.0f};
  bool loop = false;
};

class OpenAlOutput {
 public:
  enum class Kind { Device, Loopback };

  /// Opens the default device or a loopback device rendering stereo float samples at
  /// `loopbackRate` Hz. Returns nullptr with `error` set when OpenAL cannot provide it.
  static std::unique_ptr<OpenAlOutput> open(Kind kind, int loopbackRate, std::string& error);
  ~OpenAlOutput();
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  Kind kind() const { return kind_; }
  /// Output sample rate in Hz.
  int sampleRate() const { return sampleRate_; }
  /// The device's name as OpenAL reports it.
  const std::string& deviceName() const { return deviceName_; }

  /// Starts `clip` at `offsetSeconds` (paused when `held`). Returns 0 when the clip has no
  /// samples, its buffer cannot be made, or every OpenAL source is in use.
  VoiceId start(const ClipRef& clip, double offsetSeconds, const VoiceMix& mix, bool held);
  /// Applies this frame's gain, pitch, position and loop flag.
  void mix(VoiceId voice, const VoiceMix& mix);
  /// Pauses (`held`) or resumes a voice where it is.
  void hold(VoiceId voice, bool held);
  /// Moves a voice to `seconds` into its clip.
  void seek(VoiceId voice, double seconds, bool held);
  /// Ends a voice. With `letFinish` a voice still sounding plays out its last moments (the
  /// game's clock may run a little ahead of the sound card's) for at most kDrainNanos.
  void release(VoiceId voice, bool letFinish, int64_t nowNanos);
  /// Silences every voice still playing out after release (the global pause).
  void stopDraining();
  /// Gain applied after every voice: the global volume, or 0 while no listener hears.
  void setMasterGain(float gain);
  /// Once a frame: frees the sources of voices that have played out.
  void update(int64_t nowNanos);
  /// Holds back the changes made while it lives, so that the mixer applies a frame's changes
  /// together (where OpenAL offers deferred updates; otherwise changes apply as made).
  class Batch {
   public:
    explicit Batch(OpenAlOutput& output);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    OpenAlOutput& output_;
  };

  /// Loopback only: mixes `frames` stereo frames into `out` (2 × frames floats, interleaved).
  bool render(float* out, int frames);

  /// Longest play-out after a release, in nanoseconds.
  static constexpr int64_t kDrainNanos = 250'000'000;

 private:
  OpenAlOutput() = default;
  void makeCurrent() const;
  unsigned bufferFor(const ClipRef& clip);
  unsigned takeSource();
  void freeSource(unsigned source);
  void sweepBuffers();

  struct Voice {
    unsigned source = 0;
    ClipRef clip;  // keeps the buffer alive while the source holds it
  };
  struct Draining {
    unsigned source = 0;
    ClipRef clip;
    int64_t deadline = 0;
  };
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    unsigned buffer = 0;
  };

  Kind kind_ = Kind::Device;
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
  void* deferUpdates_ = nullptr;   // alDeferUpdatesSOFT
  void* processUpdates_ = nullptr; // alProcessUpdatesSOFT
  int sampleRate_ = 0;
  std::string deviceName_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<Draining> draining_;
  std::unordered_map<uint64_t, Buffer> buffers_;
  std::vector<unsigned> freeSources_;
  int sourceCount_ = 0;
  int maxSources_ = 0;
};

}  // namespace engine::audio
