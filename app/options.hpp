#pragma once
// The talon command line.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  /// Game time a headless run without --frames, --seconds or --script plays.
  static constexpr float kDefaultSeconds = 3.0f;
  bool headless = false;
  std::optional<int> frames;        // --frames N
  std::optional<float> seconds;     // --seconds S
  std::optional<uint64_t> seed;     // --seed N
  std::filesystem::path dataDir;    // --data-dir DIR (default: the XDG data folder)
  std::filesystem::path script;     // --script FILE
  std::filesystem::path content;    // --content DIR (default: found next to the program)
  bool freshData = false;           // --fresh-data: start from an empty settings store
  float step = 1.0f / 60.0f;        // --step S: the fixed frame step of headless runs
  std::filesystem::path services;   // --services FILE (default: content/config/services.json)
  int startScene = 0;               // --scene NAME: the build index the game starts in
  std::optional<int> level;         // --level N: start in the game scene at level N (1-51)
  std::filesystem::path screenshot; // --screenshot FILE: a PNG of the last frame
  bool touch = false;               // --touch: the on-screen controls of a phone
  bool fullscreen = false;          // --fullscreen
  bool verbose = false;             // --verbose: every log line on standard error
  bool autoplay = false;            // --autoplay: the bot plays --level N, or every level with --all
  bool allLevels = false;           // --all
  std::optional<double> soakHours;  // --soak HOURS: the bot plays every level in turn that long
  bool checkLevels = false;         // --check-levels: the level check, of --level N or every level
  bool bakeNavmesh = false;         // --bake-navmesh: write the baked mesh of --level N or every level
  bool checkNavmesh = false;        // --check-navmesh: compare the baked meshes with fresh builds
  std::filesystem::path record;     // --record FILE: write a recording of the run
  std::filesystem::path replay;     // --replay FILE: play a recording back headless and check it
  std::filesystem::path timedemo;   // --timedemo FILE: play a recording back, rendered, and time it
  bool debugOverlay = false;        // --overlay: the debug overlay (F3) shown from the start
  bool debugPanel = false;          // --panel: the debug panel (F1) shown from the start
  bool help = false;
  /// The command line as given, without the program's name and without --record and its file:
  /// what a recording keeps of the options.
  std::vector<std::string> arguments;
};

/// The most frames one run (or one scenario command) takes: the frame counters are ints.
inline constexpr int kMaxRunFrames = std::numeric_limits<int>::max();

/// The frames `seconds` of game time take at a frame step of `step` seconds (rounded, at least
/// one for a positive time), or nothing when that is more than kMaxRunFrames.
std::optional<int> framesFor(double seconds, double step);

/// The build index of a start scene name ("menu" 0, "game" 1, "ad-console" 2, "npc-range" 3), or -1.
int sceneIndexOf(const std::string& name);

/// Parses argv; false with `error` set on a bad or unknown option.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string usage();

}  // namespace app
