#pragma once
// AudioClip: a decoded sound, shared by every source that plays it. Clips come from WAV files
// (PCM, 8 or 16 bits, mono or stereo) and Ogg Vorbis files under the content folder, and are
// normally reached through AudioSystem::clip(path), which caches them by path. Samples are kept
// as interleaved signed 16-bit PCM.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

class AudioClip;
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  /// A clip over `samples` (interleaved 16-bit PCM, `channels` 1 or 2, `sampleRate` in Hz above 0).
  /// `name` is what sources report as their clip path. A trailing partial frame is dropped.
  /// Returns nullptr for channels or a rate out of range.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                int sampleRate);

  /// Path the clip was loaded from, as asked for (relative to the content folder when it came
  /// through AudioSystem::clip), or the name given to fromSamples.
  const std::string& path() const { return path_; }
  /// Length in seconds at pitch 1.
  float length() const { return frames_ > 0 ? static_cast<float>(static_cast<double>(frames_) / sampleRate_) : 0.0f; }
  /// Length in seconds, in double precision (for playback positions).
  double lengthSeconds() const { return static_cast<double>(frames_) / sampleRate_; }
  /// Sample frames (one sample per channel each).
  int64_t frames() const { return frames_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  /// True when the samples are in memory. A clip loaded while audio is silent holds only its
  /// length; the audio system decodes it when real output starts.
  bool decoded() const { return decoded_; }
  /// Interleaved samples; empty until decoded.
  const std::vector<int16_t>& samples() const { return samples_; }
  /// Unique for the life of the process (output layers key their buffers by it).
  uint64_t id() const { return id_; }

 private:
  friend struct ClipLoader;
  AudioClip();
  std::string path_;
  std::vector<int16_t> samples_;
  int64_t frames_ = 0;
  int channels_ = 1;
  int sampleRate_ = 22050;
  bool decoded_ = false;
  uint64_t id_;
};

/// The outcome of loading a clip: the clip, or an error message saying what is wrong.
struct ClipLoadResult {
  std::shared_ptr<AudioClip> clip;
  std::string error;
};

/// Reads a WAV or Ogg Vorbis file (recognised by its first bytes, not by its name). With
/// `decode` false only the header is read: the clip knows its format and length but holds no
/// samples. `name` becomes the clip's path(). Never throws; a missing, unreadable, truncated or
/// unsupported file gives an empty clip and an error such as
/// "not a WAV or Ogg Vorbis file (starts with \"ID3\")".
ClipLoadResult loadClipFile(const std::filesystem::path& file, std::string name, bool decode = true);

/// Decodes the samples of `clip` in place from `file` if it is not decoded yet. Returns false
/// with `error` set when the file cannot be read again or no longer matches the clip.
bool decodeClipFile(AudioClip& clip, const std::filesystem::path& file, std::string& error);

}  // namespace engine::audio
