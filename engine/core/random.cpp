#include "engine/core/random.hpp"

#include <algorithm>

namespace engine {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// The LCG's stream: PCG's sequence 54, so Random(42) reproduces the published pcg32 demo
// output and the generator can be checked against it.
constexpr uint64_t kIncrement = (54ULL << 1) | 1ULL;

constexpr uint32_t kValueSteps = (1u << 24) - 1;  // a float holds 24 bits exactly

}  // namespace

Random::Random(uint64_t seed) { this->seed(seed); }

void Random::seed(uint64_t seed) {
  // pcg32_srandom: advance once from zero, mix in the seed, advance again.
  state_ = 0;
  nextU32();
  state_ += seed;
  nextU32();
}

uint32_t Random::nextU32() {
  const uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

float Random::value() {
  // Dividing (not multiplying by a reciprocal) keeps the top step at exactly 1.
  return static_cast<float>(nextU32() >> 8) / static_cast<float>(kValueSteps);
}

float Random::range(float a, float b) {
  const float lo = std::min(a, b);
  const float hi = std::max(a, b);
  const double t = value();
  // Double keeps hi - lo finite for the widest ranges; the clamp stops rounding from
  // stepping outside [lo, hi].
  const double r = static_cast<double>(lo) + (static_cast<double>(hi) - lo) * t;
  return std::clamp(static_cast<float>(r), lo, hi);
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
  // Lemire's multiply-and-reject: unbiased, and rejects only on rare low products.
  uint64_t m = static_cast<uint64_t>(nextU32()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      m = static_cast<uint64_t>(nextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
}

Random& random() {
  static Random generator;
  return generator;
}

void seedRandom(uint64_t seed) { random().seed(seed); }

}  // namespace engine
