/*
 * Turns the bytes of a sound file, or samples handed over directly, into clips of interleaved
 * signed 16-bit PCM. A file is read whole into memory, its first four bytes choose the WAV or the
 * Ogg Vorbis reader, and the reader fills a plain intermediate record or an error message. Only
 * after a reader succeeds are the results moved into a clip, so a failed load leaves no
 * half-filled one. The same path serves header-only loads, which give format and length, and the
 * later in-place decoding of such a clip. Format must be set on a clip before its samples, because
 * the frame count is worked out from the channel count.
 */
#include "engine/audio/audio_clip.hpp"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::audio {

namespace {

// Shared by every clip made in the process; the atomic increment keeps ids distinct even when
// clips are created on several threads.
std::atomic<uint64_t> nextClipId{1};

// Assembles little-endian values byte by byte, so neither host byte order nor alignment matters:
// 44 AC 00 00 gives 44100. The top byte is widened to unsigned first because shifting it as an int
// could reach the sign bit.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// What the first bytes of a file look like, for an error message about an unknown format.
std::string describeStart(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return "the file is empty";
  std::string shown;
  for (size_t i = 0; i < bytes.size() && i < 4; ++i) {
    const char c = static_cast<char>(bytes[i]);
    // Bytes from 128 up fail this test whether char is signed (negative) or unsigned (above 126),
    // so they are shown in hex like control bytes.
    if (c >= 32 && c < 127) {
      shown += c;
    } else {
      static const char* kHex = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[bytes[i] >> 4];
      shown += kHex[bytes[i] & 15];
    }
  }
  return "starts with \"" + shown + "\"";
}

}  // namespace

AudioClip::AudioClip() : id_(nextClipId.fetch_add(1)) {}

// Builds clips; a friend of AudioClip so that the decoders can fill it in.
struct ClipLoader {
  // Uses new directly because the constructor is private and std::make_shared could not reach it.
  static std::shared_ptr<AudioClip> make() { return std::shared_ptr<AudioClip>(new AudioClip()); }
  static void setFormat(AudioClip& clip, int channels, int rate, int64_t frames) {
    clip.channels_ = channels;
    clip.sampleRate_ = rate;
    clip.frames_ = frames;
  }
  static void setSamples(AudioClip& clip, std::vector<int16_t> samples) {
    // Relies on channels_ already being set. The integer division drops a trailing partial frame:
    // 7 stereo samples give 3 frames, and the resize below cuts the vector to 6 so both agree.
    clip.frames_ = static_cast<int64_t>(samples.size()) / clip.channels_;
    samples.resize(static_cast<size_t>(clip.frames_) * clip.channels_);
    clip.samples_ = std::move(samples);
    clip.decoded_ = true;
  }
  static void setPath(AudioClip& clip, std::string path) { clip.path_ = std::move(path); }
};

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                  int sampleRate) {
  if (channels < 1 || channels > 2 || sampleRate <= 0) return nullptr;
  auto clip = ClipLoader::make();
  ClipLoader::setPath(*clip, std::move(name));
  // The 0 is a placeholder; setSamples replaces it with the count derived from the samples.
  ClipLoader::setFormat(*clip, channels, sampleRate, 0);
  ClipLoader::setSamples(*clip, std::move(samples));
  return clip;
}

namespace {

// What a reader found. It may be partly filled when the reader returns false, so its contents
// count only after success.
struct Decoded {
  int channels = 0;
  int rate = 0;
  int64_t frames = 0;
  std::vector<int16_t> samples;  // filled only when decoding
};

// --- WAV ---------------------------------------------------------------------------------

bool readWav(const std::vector<uint8_t>& bytes, bool decode, Decoded& out, std::string& error) {
  // The caller has already matched "RIFF"; the size test comes first so the comparison at offset 8
  // stays inside the buffer.
  if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file (RIFF without a WAVE header)";
    return false;
  }
  size_t at = 12;
  bool haveFormat = false;
  int bits = 0;
  int blockAlign = 0;
  // Walks the chunks until the first data chunk, skipping unknown ones. The condition guarantees a
  // full 8-byte chunk header, which also keeps the subtraction for `available` from wrapping.
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    const uint32_t size = readU32(chunk + 4);
    const size_t body = at + 8;
    const size_t available = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || available < 16) {
        error = "truncated WAV format chunk";
        return false;
      }
      const uint8_t* f = bytes.data() + body;
      int tag = readU16(f);
      out.channels = readU16(f + 2);
      out.rate = static_cast<int>(readU32(f + 4));
      blockAlign = readU16(f + 12);
      bits = readU16(f + 14);
      // WAVE_FORMAT_EXTENSIBLE names the real encoding in the first two bytes of its sub-format.
      if (tag == 0xFFFE && size >= 40 && available >= 40) tag = readU16(f + 24);
      if (tag != 1) {
        error = "unsupported WAV encoding (format tag " + std::to_string(tag) + "; only PCM is supported)";
        return false;
      }
      if (bits != 8 && bits != 16) {
        error = "unsupported WAV sample size: " + std::to_string(bits) + " bits (8 and 16 are supported)";
        return false;
      }
      if (out.channels < 1 || out.channels > 2) {
        error = "unsupported WAV channel count: " + std::to_string(out.channels) + " (mono and stereo are supported)";
        return false;
      }
      // Requires tightly packed frames: 16-bit stereo must have 2 * 16 / 8 = 4 bytes. With the
      // checks above this also makes blockAlign non-zero, which the division in the data branch
      // depends on. A rate too large for int turns negative and is refused here.
      if (out.rate <= 0 || blockAlign != out.channels * bits / 8) {
        error = "inconsistent WAV format chunk (rate " + std::to_string(out.rate) + ", block size " +
                std::to_string(blockAlign) + ")";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = "WAV data before its format chunk";
        return false;
      }
      // A writer that could not seek back leaves the size too large: take what is there.
      const size_t length = std::min<size_t>(size, available);
      // Whole frames only: 10 bytes with 4-byte blocks give 2 frames.
      out.frames = static_cast<int64_t>(length / blockAlign);
      if (out.frames == 0) {
        error = "WAV file holds no samples";
        return false;
      }
      if (decode) {
        const uint8_t* d = bytes.data() + body;
        const size_t count = static_cast<size_t>(out.frames) * out.channels;
        out.samples.resize(count);
        if (bits == 8) {
          // 8-bit WAV samples are unsigned around 128, so they are centred and scaled: 0 becomes
          // -32768, 128 becomes 0 and 255 becomes 32512.
          for (size_t i = 0; i < count; ++i) out.samples[i] = static_cast<int16_t>((d[i] - 128) * 256);
        } else {
          for (size_t i = 0; i < count; ++i) out.samples[i] = static_cast<int16_t>(readU16(d + 2 * i));
        }
      }
      return true;
    }
    // A chunk of 5 bytes is followed by one pad byte that its size does not count, so the next
    // header lies 6 bytes after the body starts.
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  error = haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk";
  return false;
}

// --- Ogg Vorbis --------------------------------------------------------------------------

struct MemoryStream {
  // Borrowed, not owned; the vector must outlive the stream. `at` never passes its size, which
  // memRead's subtraction relies on.
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

// Follows fread: copies whole items only and returns how many. With 10 bytes left, a request for 5
// items of 4 copies 8 bytes and returns 2.
size_t memRead(void* dst, size_t size, size_t count, void* source) {
  auto* s = static_cast<MemoryStream*>(source);
  if (size == 0) return 0;
  const size_t left = s->bytes->size() - s->at;
  const size_t n = std::min(count, left / size);
  std::memcpy(dst, s->bytes->data() + s->at, n * size);
  s->at += n * size;
  return n;
}

// Follows fseek: SEEK_SET keeps base 0, and the position just past the last byte is allowed. A
// target outside the buffer returns -1 and leaves the position as it was.
int memSeek(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemoryStream*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->at);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(s->bytes->size());
  const ogg_int64_t target = base + offset;
  if (target < 0 || target > static_cast<ogg_int64_t>(s->bytes->size())) return -1;
  s->at = static_cast<size_t>(target);
  return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

std::string vorbisError(int code) {
  switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EFAULT: return "decoder fault";
    case OV_EBADLINK: return "corrupt Ogg stream";
    case OV_EINVAL: return "invalid Ogg stream";
    default: return "Vorbis error " + std::to_string(code);
  }
}

bool readOgg(const std::vector<uint8_t>& bytes, bool decode, Decoded& out, std::string& error) {
  MemoryStream stream{&bytes};
  OggVorbis_File vf;
  // No close callback, since the bytes belong to the caller.
  const ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
  if (int rc = ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks); rc < 0) {
    error = "cannot open the Ogg Vorbis stream: " + vorbisError(rc);
    return false;  // ov_open_callbacks leaves nothing to clear on failure
  }
  // Declared only once opening has succeeded, so every return below releases the decoder state.
  struct Closer {
    OggVorbis_File* vf;
    ~Closer() { ov_clear(vf); }
  } closer{&vf};

  const vorbis_info* info = ov_info(&vf, -1);
  if (!info) {
    error = "Ogg Vorbis stream without stream information";
    return false;
  }
  out.channels = info->channels;
  out.rate = static_cast<int>(info->rate);
  if (out.channels < 1 || out.channels > 2) {
    error = "unsupported Ogg Vorbis channel count: " + std::to_string(out.channels) + " (mono and stereo are supported)";
    return false;
  }
  if (out.rate <= 0) {
    error = "Ogg Vorbis stream with sample rate " + std::to_string(out.rate);
    return false;
  }
  // Covers all chained streams together; a negative result is an error code.
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (!decode) {
    if (total <= 0) {
      error = total == 0 ? "Ogg Vorbis stream holds no samples" : "cannot read the Ogg Vorbis length: " + vorbisError(static_cast<int>(total));
      return false;
    }
    out.frames = total;
    return true;
  }
  // Only a size hint when decoding: a missing total is not an error here, as the frame count comes
  // from the samples actually produced.
  if (total > 0) out.samples.reserve(static_cast<size_t>(total) * out.channels);
  char buffer[16384];
  for (;;) {
    int section = 0;
    // Asks for little-endian, 2-byte, signed samples. The result is a byte count that may be less
    // than the buffer, hence the loop and the n / 2 below; 0 means the end.
    const long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (n == 0) break;
    if (n == OV_HOLE) continue;  // a gap in the data: the decoder carries on after it
    if (n < 0) {
      error = "corrupt Ogg Vorbis data: " + vorbisError(static_cast<int>(n));
      return false;
    }
    // `section` is the chained stream this block came from. A clip has one channel count and one
    // rate, so a differing link cannot be appended.
    const vorbis_info* now = ov_info(&vf, section);
    if (!now || now->channels != out.channels || now->rate != out.rate) {
      error = "chained Ogg Vorbis streams change format part-way";
      return false;
    }
    const auto* s = reinterpret_cast<const int16_t*>(buffer);
    out.samples.insert(out.samples.end(), s, s + n / 2);
  }
  out.frames = static_cast<int64_t>(out.samples.size()) / out.channels;
  if (out.frames == 0) {
    error = "Ogg Vorbis stream holds no samples";
    return false;
  }
  return true;
}

bool readFile(const std::filesystem::path& file, std::vector<uint8_t>& bytes, std::string& error) {
  // The error_code overloads report failure without throwing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    error = "file not found: " + file.string();
    return false;
  }
  if (std::filesystem::is_directory(file, ec)) {
    error = "is a folder, not a sound file: " + file.string();
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + file.string();
    return false;
  }
  return true;
}

bool decodeBytes(const std::vector<uint8_t>& bytes, bool decode, Decoded& out, std::string& error) {
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return readWav(bytes, decode, out, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return readOgg(bytes, decode, out, error);
  error = "not a WAV or Ogg Vorbis file (" + describeStart(bytes) + ")";
  return false;
}

}  // namespace

ClipLoadResult loadClipFile(const std::filesystem::path& file, std::string name, bool decode) {
  ClipLoadResult result;
  std::vector<uint8_t> bytes;
  Decoded decoded;
  // The short circuit skips decoding when reading failed; either failure returns with a null clip
  // and the error filled in.
  if (!readFile(file, bytes, result.error) || !decodeBytes(bytes, decode, decoded, result.error)) return result;
  auto clip = ClipLoader::make();
  ClipLoader::setPath(*clip, std::move(name));
  ClipLoader::setFormat(*clip, decoded.channels, decoded.rate, decoded.frames);
  if (decode) ClipLoader::setSamples(*clip, std::move(decoded.samples));
  result.clip = std::move(clip);
  return result;
}

// Fills the existing object, so everyone sharing the clip gets the samples and its id stays the
// same. An already decoded clip returns at once without touching the file, and on failure the clip
// is left unchanged.
bool decodeClipFile(AudioClip& clip, const std::filesystem::path& file, std::string& error) {
  if (clip.decoded()) return true;
  std::vector<uint8_t> bytes;
  Decoded decoded;
  if (!readFile(file, bytes, error) || !decodeBytes(bytes, true, decoded, error)) return false;
  // Only channels and rate are compared; setSamples then takes the frame count from the newly
  // decoded data.
  if (decoded.channels != clip.channels() || decoded.rate != clip.sampleRate()) {
    error = "the file changed since it was first read: " + file.string();
    return false;
  }
  ClipLoader::setSamples(clip, std::move(decoded.samples));
  return true;
}

}  // namespace engine::audio
