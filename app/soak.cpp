/*
 * Has the bot play the levels round after round until the asked game time is used up, then prints
 * a summary and returns a pass or fail code. After each level the loop files one sample in the
 * ledger, which just stores it; the comparison with round 2 is worked out once, after the last
 * round. Outcome tallies and stuck soldiers' names are gathered in the loop beside the ledger. One
 * watch serves all levels and is emptied after each, so its names belong to the level just played.
 */
#include "app/soak.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "app/autoplay.hpp"
#include "app/game_app.hpp"

namespace app {

// --- The ledger ---------------------------------------------------------------------------------

bool SoakGrowth::grew() const { return measured && (leastObjects > 0 || memoryKiB > kMemorySlackKiB); }

void SoakLedger::add(const SoakSample& sample) { samples_.push_back(sample); }

SoakGrowth SoakLedger::growth() const {
  // Levels differ far more from one another than a level does from itself a few hours later:
  // the last round, finished or not, is held against the same levels of round 2.
  SoakGrowth growth;
  // The last sample carries the highest round because samples arrive in playing order. With only
  // two rounds, round 2 would be compared with itself, so the result stays unmeasured.
  if (samples_.empty() || samples_.back().round < 3) return growth;
  const int lastRound = samples_.back().round;
  // The pointers stay valid because nothing is added to samples_ while this method runs.
  std::map<int, const SoakSample*> baseline;  // level -> its sample in round 2
  for (const SoakSample& sample : samples_)
    if (sample.round == 2) baseline[sample.level] = &sample;
  double wallThen = 0.0, wallNow = 0.0;
  long framesThen = 0, framesNow = 0;
  for (const SoakSample& sample : samples_) {
    if (sample.round != lastRound) continue;
    const auto then = baseline.find(sample.level);
    if (then == baseline.end()) continue;
    const int objects = sample.liveObjects - then->second->liveObjects;
    // The first level compared sets both ends; starting from the default 0 would hide growth
    // everywhere. Differences of 3, 5 and 2 give least 2 and most 5, and a least above 0 is what
    // grew() looks for.
    growth.leastObjects = growth.levels == 0 ? objects : std::min(growth.leastObjects, objects);
    growth.mostObjects = growth.levels == 0 ? objects : std::max(growth.mostObjects, objects);
    // Overwritten, not summed: resident memory is a standing amount, so the value left is that of
    // the last level compared.
    growth.memoryKiB = sample.memoryKiB - then->second->memoryKiB;
    wallThen += then->second->wallSeconds;
    framesThen += then->second->frames;
    wallNow += sample.wallSeconds;
    framesNow += sample.frames;
    ++growth.levels;
  }
  if (growth.levels == 0) return growth;
  growth.measured = true;
  growth.fromRound = 2;
  growth.toRound = lastRound;
  // Total time over total frames, so a level with many frames weighs more than a short one: 30 s
  // over 3600 frames is 8.33 ms. No frames gives 0 instead of a division by zero.
  const auto msAFrame = [](double wall, long frames) { return frames > 0 ? 1000.0 * wall / frames : 0.0; };
  growth.frameMs = msAFrame(wallNow, framesNow) - msAFrame(wallThen, framesThen);
  return growth;
}

// --- The soak -----------------------------------------------------------------------------------

namespace {

// Kilobytes of a "VmRSS:"-style line of /proc/self/status; 0 where there is none.
long statusKilobytes(const char* key) {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  // Without this file both memory figures read 0, so memory growth comes out as 0 and cannot fail
  // the soak.
  if (!file) return 0;
  char line[256];
  long value = 0;
  const size_t keyLength = std::strlen(key);
  while (std::fgets(line, sizeof line, file))
    if (std::strncmp(line, key, keyLength) == 0) {
      // The key includes its colon, so parsing starts right after it; strtol skips the blanks
      // before the number and stops at the unit.
      value = std::strtol(line + keyLength, nullptr, 10);
      break;
    }
  std::fclose(file);
  return value;
}

int liveObjects(engine::Engine& engine) {
  int n = 0;
  engine.forEachObject([&](engine::GameObject&) { ++n; });
  return n;
}

// One line of the printout, printf-style; lines longer than the buffer are cut.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, args...);
  return buffer;
}

// Call it only once a win has been ruled out: any outcome other than TimedOut reads as lost.
std::string outcomeText(const AutoplayReport& report) {
  if (report.outcome == AutoplayReport::Outcome::TimedOut) return "timed out";
  return report.reason.empty() ? "lost" : "lost (" + report.reason + ")";
}

}  // namespace

int runSoak(GameApp& game, double hours, std::ostream& out) {
  const double goal = hours * 3600.0;
  double played = 0.0;
  int round = 0;
  int won = 0, lost = 0, timedOut = 0, notPlayed = 0;
  // How often each level ended without a win, and how: (12, "timed out") -> rounds.
  std::map<std::pair<int, std::string>, int> notWon;
  std::vector<std::string> stuck;
  SoakLedger ledger;
  StuckSoldierWatch watch;
  while (played < goal) {
    ++round;
    double wall = 0.0;
    int frames = 0;
    std::string roundNotWon;
    const double playedBefore = played;
    // The goal is checked between levels, so a level under way is played out and the total can
    // pass the goal. The last round may therefore stop before level 51.
    for (int level = 1; level <= 51 && played < goal; ++level) {
      // framesRun() is a running count, so the level's own frames are the difference across
      // playLevel.
      const int framesBefore = game.framesRun();
      const AutoplayReport report = playLevel(game, level, &watch);
      played += report.timeUsed;
      SoakSample sample;
      sample.round = round;
      sample.level = level;
      sample.memoryKiB = statusKilobytes("VmRSS:");
      sample.liveObjects = liveObjects(game.engine());
      sample.frames = game.framesRun() - framesBefore;
      sample.wallSeconds = report.wallSeconds;
      ledger.add(sample);
      wall += sample.wallSeconds;
      frames += sample.frames;
      if (report.timeUsed <= 0.0f) {
        // Ended before its first frame: the level did not load (or holds no level manager), and
        // whatever the panels showed was left from the level before.
        ++notPlayed;
        const std::string how = "not played" + (report.reason.empty() ? "" : " (" + report.reason + ")");
        // The text is part of the key, so a level that was lost in one round and timed out in
        // another gets two rows in the summary.
        ++notWon[{level, how}];
        roundNotWon += (roundNotWon.empty() ? "; not won: level " : ", level ") + std::to_string(level) + " " + how;
      } else if (report.won()) {
        ++won;
      } else {
        (report.outcome == AutoplayReport::Outcome::Lost ? lost : timedOut) += 1;
        const std::string how = outcomeText(report);
        ++notWon[{level, how}];
        // The first entry opens the list and later ones extend it, as in "; not won: level 3 timed
        // out, level 7 lost".
        roundNotWon += (roundNotWon.empty() ? "; not won: level " : ", level ") + std::to_string(level) + " " + how;
      }
      for (const std::string& name : watch.stuck()) stuck.push_back("level " + std::to_string(level) + " " + name);
      // Without this, names from this level would be reported again under the next one.
      watch.clear();
    }
    out << format("soak round %d: %.2f h played, memory %ld KiB, %d live objects, %.3f ms a frame", round,
                  played / 3600.0, statusKilobytes("VmRSS:"), liveObjects(game.engine()),
                  frames > 0 ? 1000.0 * wall / frames : 0.0)
        << roundNotWon << "\n"
        << std::flush;
    // A round that adds no game time would leave played below the goal for good, and the outer
    // loop would never end.
    if (played <= playedBefore) {
      out << "soak: round " << round << " played no game time; stopping\n";
      break;
    }
  }

  const SoakGrowth growth = ledger.growth();
  out << format("soak: %.2f h of game time in %d rounds; levels won %d, lost %d, timed out %d, not played %d\n",
                played / 3600.0, round, won, lost, timedOut, notPlayed)
      << format("soak: peak memory %ld KiB\n", statusKilobytes("VmHWM:"));
  if (growth.measured) {
    out << format("soak: growth from round %d to round %d over the %d levels both played: memory %+ld KiB, frame cost "
                  "%+.3f ms, live objects %+d to %+d\n",
                  growth.fromRound, growth.toRound, growth.levels, growth.memoryKiB, growth.frameMs,
                  growth.leastObjects, growth.mostObjects);
  } else {
    out << "soak: growth not measured: it needs a third round\n";
  }
  // Counts reports, not distinct soldiers: the same name stuck on the same level in two rounds
  // counts twice.
  out << format("soak: %zu soldiers stuck for more than %.0f s with a target\n", stuck.size(),
                StuckSoldierWatch::kStuckSeconds);
  for (const auto& [what, rounds] : notWon)
    out << "soak: not won: level " << what.first << " " << what.second << " in " << rounds << " of " << round << " rounds\n";
  for (const std::string& name : stuck) out << "soak: stuck: " << name << "\n";
  // Lost and timed-out levels do not fail the run, and neither does a higher frame cost; those are
  // only printed. Growth that was not measured counts as no growth, so a run of one or two rounds
  // can still return 0.
  return stuck.empty() && notPlayed == 0 && !growth.grew() ? 0 : 1;
}

}  // namespace app
