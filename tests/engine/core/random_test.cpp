/*
 * Exercises the engine's seeded number generator through its raw 32-bit draws, its unit float and
 * its integer and float ranges. The generators start from fixed seeds, so a failure repeats on the
 * next run. Loops check the bounds over many draws, while two special seeds force the extreme
 * floats that sampling would rarely hit.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace {

using engine::Random;

// Seeds whose first draw is the top or bottom 24-bit step, found once by searching seeds.
constexpr uint64_t kSeedFirstValueOne = 72881006;
constexpr uint64_t kSeedFirstValueZero = 7926344;

// Takes the generator by reference, so it moves on by n draws and a second call continues where
// the first stopped.
std::vector<uint32_t> draws(Random& r, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(r.nextU32());
  return out;
}

TEST(Random, MatchesThePublishedPcg32OutputSoEveryPlatformAgrees) {
  Random r(42);
  const std::vector<uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                          0x83d2f293, 0xbfa4784b, 0xcbed606e};
  EXPECT_EQ(draws(r, 6), expected);
}

TEST(Random, SameSeedGivesTheSameSequenceAndOtherSeedsDiffer) {
  Random a(1234);
  Random b(1234);
  Random c(1235);
  // Adding 2^40 leaves the low 32 bits at 1234, so a seed cut to 32 bits would repeat the first
  // sequence.
  Random d(1234 + (uint64_t{1} << 40));  // all 64 bits of the seed count
  const auto first = draws(a, 64);
  EXPECT_EQ(first, draws(b, 64));
  EXPECT_NE(first, draws(c, 64));
  EXPECT_NE(first, draws(d, 64));

  a.seed(1234);  // reseeding restarts the sequence rather than continuing it
  EXPECT_EQ(first, draws(a, 64));

  engine::seedRandom(1234);
  EXPECT_EQ(first, draws(engine::random(), 64));
}

TEST(Random, ValueStaysInTheClosedUnitRangeAndReachesBothEnds) {
  Random r(7);
  for (int i = 0; i < 100000; ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(Random(kSeedFirstValueOne).value(), 1.0f);
  EXPECT_EQ(Random(kSeedFirstValueZero).value(), 0.0f);
}

TEST(Random, IntegerRangeIsHalfOpenAndCoversEveryValue) {
  struct Case {
    int a, b;
  };
  const std::array<Case, 4> cases = {{{-3, 4}, {0, 1}, {10, 12}, {INT_MAX - 2, INT_MAX}}};
  Random r(99);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = r.range(c.a, c.b);
      ASSERT_GE(v, c.a) << c.a << ".." << c.b;
      ASSERT_LT(v, c.b) << c.a << ".." << c.b;
      seen.insert(v);
    }
    // The sizes match only if no value was missed: -3 to 4 must yield 7 distinct values.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a)) << c.a << ".." << c.b;
  }

  // The widest span must not overflow on the way.
  bool sawNegative = false;
  bool sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    // INT_MAX - INT_MIN is 4294967295, which fits an unsigned 32-bit integer but not an int.
    const int v = r.range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    sawNegative |= v < 0;
    sawPositive |= v > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, IntegerRangeWithAnEmptySpanReturnsTheStart) {
  Random r(5);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(7, 2), 7);
  // Here b - a does not fit an int, so a plain int subtraction could not detect the empty span.
  EXPECT_EQ(r.range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, FloatRangeStaysWithinItsClosedBoundsInEitherOrder) {
  struct Case {
    float a, b, lo, hi;
  };
  // The width of the last case is infinite in float, so computing b - a directly would break it.
  const std::array<Case, 5> cases = {{{2.0f, 5.0f, 2.0f, 5.0f},
                                      {5.0f, 2.0f, 2.0f, 5.0f},
                                      {-1e-3f, 1e-3f, -1e-3f, 1e-3f},
                                      {3.0f, 3.0f, 3.0f, 3.0f},
                                      {-FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX}}};
  Random r(11);
  for (const Case& c : cases) {
    for (int i = 0; i < 10000; ++i) {
      const float v = r.range(c.a, c.b);
      ASSERT_TRUE(std::isfinite(v)) << c.a << ", " << c.b;
      ASSERT_GE(v, c.lo) << c.a << ", " << c.b;
      ASSERT_LE(v, c.hi) << c.a << ", " << c.b;
    }
    // Both ends are reachable, whichever way round the range is given.
    EXPECT_EQ(Random(kSeedFirstValueZero).range(c.a, c.b), c.lo);
    // For 5 and 2 the lowest draw must give 2 and the highest 5: the result follows the size of
    // the bounds, not their order.
    EXPECT_EQ(Random(kSeedFirstValueOne).range(c.a, c.b), c.hi);
  }
}

}  // namespace
