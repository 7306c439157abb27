#pragma once
// Test sounds: a sine tone written as a 16-bit mono WAV file, for tests that play clips by path.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace talon_test {

/// Writes `seconds` of a 441 Hz tone at 22.05 kHz to `file` (its folder must exist).
inline void writeToneWav(const std::filesystem::path& file, double seconds) {
  const uint32_t rate = 22050;
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(12000 * std::sin(6.283185307179586 * 441.0 * i / rate)));
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2), riff = 36 + data, fmt = 16, byteRate = rate * 2;
  const uint16_t pcm = 1, mono = 1, align = 2, bits = 16;
  std::ofstream f(file, std::ios::binary);
  auto put = [&](const void* p, size_t n) { f.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); };
  put("RIFF", 4), put(&riff, 4), put("WAVEfmt ", 8), put(&fmt, 4), put(&pcm, 2), put(&mono, 2);
  put(&rate, 4), put(&byteRate, 4), put(&align, 2), put(&bits, 2), put("data", 4), put(&data, 4);
  put(samples.data(), data);
}

}  // namespace talon_test
