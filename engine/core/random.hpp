#pragma once

// Deterministic random numbers for the game: the same seed gives the same numbers on every
// platform and standard library, so replays and seeded levels come out the same everywhere.

#include <cstdint>

namespace engine {

/// PCG32 generator (O'Neill's XSH-RR output on a 64-bit LCG). Cheap to copy; not thread-safe.
class Random {
 public:
  /// Generator started from `seed` (same as calling seed(seed)).
  explicit Random(uint64_t seed = 0x7a10'6a3e);

  /// Restarts the sequence: after seed(s) the numbers are exactly those of Random(s).
  void seed(uint64_t seed);

  /// Uniform float in [0, 1], both ends included, in steps of 1 / (2^24 - 1).
  float value();
  /// Uniform float in the closed range between `a` and `b`; a > b is the same as [b, a], and
  /// a == b returns a. Works across the whole float range without overflow.
  float range(float a, float b);
  /// Uniform integer in [a, b): `b` itself is never returned. Returns `a` when b <= a.
  /// Unbiased for any span, including the full int range.
  int range(int a, int b);
  /// Next raw 32-bit output; every value equally likely.
  uint32_t nextU32();

 private:
  uint64_t state_ = 0;
};

/// The process-wide generator shared by game code, seeded once per run (see seedRandom).
/// Not thread-safe: use it from the game thread, or give other threads their own Random.
Random& random();

/// Reseeds the process-wide generator; afterwards random() gives the numbers of Random(seed).
void seedRandom(uint64_t seed);

}  // namespace engine
