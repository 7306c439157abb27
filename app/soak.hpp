#pragma once
// The soak: the bot plays levels 1 to 51 in turn, over and over, for hours of game time, while
// the soak watches for what a long session brings out: memory or live objects that grow from
// round to round, frames that get dearer, soldiers stuck with a target, and levels that are
// never won.

#include <iosfwd>
#include <vector>

namespace app {

class GameApp;

/// What the soak measured after one level.
struct SoakSample {
  int round = 0;
  int level = 0;
  /// Resident memory when the level ended (KiB).
  long memoryKiB = 0;
  /// Objects alive when the level ended, the persistent ones included.
  int liveObjects = 0;
  /// Frames the level ran and the wall seconds they took.
  int frames = 0;
  double wallSeconds = 0.0;
};

/// Growth from round 2 (round 1 warms up: first loads, caches) to the last round.
struct SoakGrowth {
  /// False until a third round has begun.
  bool measured = false;
  int fromRound = 0;
  int toRound = 0;
  /// Levels compared.
  int levels = 0;
  /// Memory after the last level compared, against the same level in round 2 (KiB).
  long memoryKiB = 0;
  /// The least and the most the live objects grew by, level for level.
  int leastObjects = 0;
  int mostObjects = 0;
  /// Frame cost over the levels compared, against the same levels in round 2 (ms).
  double frameMs = 0.0;

  /// Memory past kMemorySlackKiB, or objects up at every level compared.
  bool grew() const;
  /// Memory may settle by a few pages; the log's history also takes a little until it is full.
  static constexpr long kMemorySlackKiB = 8 * 1024;
};

/// The soak's samples, level by level, and their growth.
class SoakLedger {
 public:
  /// Samples come in the order played: rounds rising, levels rising within a round.
  void add(const SoakSample& sample);
  SoakGrowth growth() const;

 private:
  std::vector<SoakSample> samples_;
};

/// Plays levels 1 to 51 in turn until `hours` of game time have gone, printing a line per round
/// (memory, live objects, frame cost, the levels not won) and a summary: peak memory, growth of
/// memory, frame cost and live objects, the levels not won and how often, and soldiers stuck for
/// more than 10 s with a target (a crash ends the process, which the caller sees). A level that
/// ends before its first frame did not load and counts as not played; a round without any game
/// time stops the soak. 0 when every level was played, no soldier got stuck and nothing grew.
int runSoak(GameApp& game, double hours, std::ostream& out);

}  // namespace app
