/*
 * Turns the command line into an Options value in two passes. The loop takes the arguments one by
 * one, checks each value by itself and keeps a copy of what it accepted for recordings; the tests
 * after the loop then judge combinations, which can't be done earlier because options may come in
 * any order. The first problem found ends the parse with a message in the caller's error string.
 * The frame limit comes last, since it needs the final step.
 */
#include "app/options.hpp"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace app {

namespace {

// Accepts a text only when the whole of it is the number, so "12x" and "" are refused. For whole
// numbers "out" may already hold 12 when "12x" is turned down, so callers use it only after a true
// result.
template <class T>
bool parseNumber(std::string_view text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    // std::stod throws when it finds no number or one beyond a double's range; the catch turns
    // both into a plain false. It also reads "inf" and "nan", which the finite test below refuses,
    // so callers need only check their own ranges.
    try {
      size_t used = 0;
      const double d = std::stod(std::string(text), &used);
      // Beyond T's range the conversion itself is undefined.
      if (used != text.size() || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<T>::max()) return false;
      out = static_cast<T>(d);
      return true;
    } catch (...) {
      return false;
    }
  } else {
    // std::from_chars stops at the first character that doesn't fit, hence the test that it got to
    // the end. It takes no leading space or plus sign, reports overflow through ec, and for an
    // unsigned type refuses a minus sign.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
  }
}

}  // namespace

// 3 s at a step of 1/60 s gives 180 frames. 0.001 s would round to 0 and is raised to 1, so that a
// positive time always runs something, while zero, negative and NaN times give 0 frames.
std::optional<int> framesFor(double seconds, double step) {
  if (!(seconds > 0)) return 0;
  const double frames = std::max(1.0, std::round(seconds / step));
  // The limit is tested while the count is still a double, because converting a value too large
  // for an int is undefined. An infinite count, as from a step of 0, fails the comparison too and
  // gives nothing.
  if (!(frames <= kMaxRunFrames)) return std::nullopt;
  return static_cast<int>(frames);
}

// The match is exact, case included. The numbers must agree with the scene indexes that
// parseOptions sets directly: 1 for --level and 0 for the mesh bake and check.
int sceneIndexOf(const std::string& name) {
  if (name == "menu") return 0;
  if (name == "game") return 1;
  if (name == "ad-console") return 2;
  if (name == "npc-range") return 3;
  return -1;
}

// This text is kept by hand and nothing ties it to parseOptions: an option added or a limit
// changed there has to be changed here as well.
std::string usage() {
  return "usage: talon [options]\n"
         "  --headless         run without a window, sound or GPU, on a fixed frame step\n"
         "  --frames N         run N frames, then exit\n"
         "  --seconds S        run S seconds of game time, then exit\n"
         "  --seed N           seed of every random draw (default: from the clock)\n"
         "  --data-dir DIR     folder of the settings store and logs (default: $XDG_DATA_HOME/talon)\n"
         "  --fresh-data       start from an empty settings store and the standard bindings\n"
         "  --script FILE      play a scenario file and exit 0 when every expectation held\n"
         "  --content DIR      the game's content folder (default: found next to the program)\n"
         "  --step S           frame step of headless runs in seconds (default 1/60)\n"
         "  --services FILE    configuration of the ad and analytics services\n"
         "                     (default: config/services.json in the content folder)\n"
         "  --scene NAME       start in scene NAME: menu (default), game, ad-console,\n"
         "                     npc-range (the soldiers' proving ground)\n"
         "  --level N          start straight in the game scene at level N (1-50, 51 survival)\n"
         "  --autoplay         the bot plays --level N (or every level with --all) headless\n"
         "                     and prints one line per level; exit status 0 when all are won;\n"
         "                     with --seconds S, each level for at most S seconds of game time\n"
         "  --all              with --autoplay: levels 1 to 51, one after another\n"
         "  --soak HOURS       the bot plays every level in turn for HOURS of game time and\n"
         "                     prints memory, frame cost, live objects and stuck soldiers\n"
         "  --check-levels     check --level N (or every level): start and soldiers on the\n"
         "                     navigation mesh, waypoints and objectives reachable, nobody\n"
         "                     seeing the start, the phone's budget, time and rounds for the\n"
         "                     bot; one line per broken rule, exit status 1 on any\n"
         "  --bake-navmesh     build the navigation mesh of --level N (or every level) and write\n"
         "                     it to the content (navmesh/level_NN.nav), where a level's start\n"
         "                     takes it instead of building\n"
         "  --check-navmesh    build them and compare with the baked files; exit status 1 when\n"
         "                     one is missing or differs\n"
         "  --screenshot FILE  write a PNG of the last frame (after --frames N; works without a display)\n"
         "  --touch            show the on-screen touch controls\n"
         "  --fullscreen       open the window full screen\n"
         "  --overlay          show the debug overlay (F3) from the start: colliders, the soldiers'\n"
         "                     perception (also in a --screenshot)\n"
         "  --panel            show the debug panel (F1) from the start: frame figures, the soldiers'\n"
         "                     list, the scenes' objects (also in a --screenshot)\n"
         "  --verbose          print every log line (default: warnings and errors only; the log\n"
         "                     file in the data folder keeps every line)\n"
         "  --record FILE      write a recording of the run (seed, options, settings, every\n"
         "                     frame's step and input, state checks every 60 frames)\n"
         "  --replay FILE      play a recording back headless and check it matches\n"
         "  --timedemo FILE    play a recording back as fast as it renders and report the frame times\n"
         "  --help             show this text\n";
}

// Fills "out" as it goes, so after a false result it holds whatever came before the bad option and
// shouldn't be used. An option given twice keeps its last value: --level 3 --level 5 leaves 5.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  // The values as typed, for messages written after the loop. They are views into argv, which
  // outlives the call, and quoting them avoids showing a float's rounded form.
  std::string_view secondsText, stepText;
  for (int i = 1; i < argc; ++i) {
    // value() moves i on to the option's value, so the option's own place is kept here; the copy
    // at the loop's end runs from first to i and takes one or two arguments.
    const int first = i;
    const std::string_view arg = argv[i];
    // Takes the next argument whatever it looks like, dashes included. That is how "--frames -5"
    // gets as far as the range test and its clearer message, instead of -5 being reported as an
    // unknown option.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--fresh-data") {
      out.freshData = true;
    } else if (arg == "--frames") {
      int n = 0;
      if (!value(v)) return false;
      // The comma expression stores the message and then yields false as the return value; the
      // same form is used for the other value errors. 0 is allowed and stands for a run of no
      // frames, unlike leaving the option out.
      if (!parseNumber(v, n) || n < 0) return error = "--frames needs a whole number >= 0, got \"" + std::string(v) + "\"", false;
      out.frames = n;
    } else if (arg == "--seconds") {
      float s = 0;
      if (!value(v)) return false;
      if (!parseNumber(v, s) || s < 0) return error = "--seconds needs a number >= 0, got \"" + std::string(v) + "\"", false;
      out.seconds = s;
      secondsText = v;
    } else if (arg == "--step") {
      float s = 0;
      if (!value(v)) return false;
      // A step of 0 would never move time on and framesFor divides by it, so 0 is shut out while 1
      // is still allowed.
      if (!parseNumber(v, s) || s <= 0 || s > 1) return error = "--step needs a number in (0, 1], got \"" + std::string(v) + "\"", false;
      out.step = s;
      stepText = v;
    } else if (arg == "--seed") {
      uint64_t n = 0;
      if (!value(v)) return false;
      if (!parseNumber(v, n)) return error = "--seed needs a whole number >= 0, got \"" + std::string(v) + "\"", false;
      out.seed = n;
    } else if (arg == "--data-dir") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--data-dir needs a folder", false;
      out.dataDir = std::string(v);
    } else if (arg == "--script") {
      // An empty path would quietly run the plain game instead of the scenario, and pass.
      if (!value(v)) return false;
      if (v.empty()) return error = "--script needs a file", false;
      out.script = std::string(v);
    } else if (arg == "--services") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--services needs a file", false;
      out.services = std::string(v);
    } else if (arg == "--touch") {
      out.touch = true;
    } else if (arg == "--fullscreen") {
      out.fullscreen = true;
    } else if (arg == "--verbose") {
      out.verbose = true;
    } else if (arg == "--autoplay") {
      // Playing by bot implies a headless run, so --headless needn't be given; the level check,
      // the mesh modes and the soak do the same.
      out.autoplay = true;
      out.headless = true;
    } else if (arg == "--check-levels") {
      out.checkLevels = true;
      out.headless = true;
    } else if (arg == "--bake-navmesh" || arg == "--check-navmesh") {
      (arg == "--bake-navmesh" ? out.bakeNavmesh : out.checkNavmesh) = true;
      out.headless = true;
    } else if (arg == "--all") {
      out.allLevels = true;
    } else if (arg == "--soak") {
      double hours = 0.0;
      if (!value(v)) return false;
      // Written as !(hours > 0.0) so that anything not above zero is refused. The upper bound is
      // inclusive: 1000 passes and 1000.5 doesn't.
      if (!parseNumber(v, hours) || !(hours > 0.0) || hours > 1000.0)
        return error = "--soak needs hours of game time above 0 and at most 1000, got \"" + std::string(v) + "\"", false;
      out.soakHours = hours;
      out.headless = true;
    } else if (arg == "--overlay") {
      out.debugOverlay = true;
    } else if (arg == "--panel") {
      out.debugPanel = true;
    } else if (arg == "--level") {
      int n = 0;
      if (!value(v)) return false;
      if (!parseNumber(v, n) || n < 1 || n > 51)
        return error = "--level needs a level 1 to 51, got \"" + std::string(v) + "\"", false;
      out.level = n;
      // Shares startScene with --scene, so the later of the two wins: "--scene menu --level 5"
      // starts in the game scene, "--level 5 --scene menu" in the menu with level 5 still set. The
      // mesh bake and check put it back to 0 after the loop.
      out.startScene = 1;
    } else if (arg == "--screenshot") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--screenshot needs a file", false;
      out.screenshot = std::string(v);
    } else if (arg == "--scene") {
      if (!value(v)) return false;
      const int index = sceneIndexOf(std::string(v));
      if (index < 0) return error = "--scene needs menu, game, ad-console or npc-range, got \"" + std::string(v) + "\"", false;
      out.startScene = index;
    } else if (arg == "--record" || arg == "--replay" || arg == "--timedemo") {
      if (!value(v)) return false;
      if (v.empty()) return error = std::string(arg) + " needs a file", false;
      (arg == "--record" ? out.record : arg == "--replay" ? out.replay : out.timedemo) = std::string(v);
      if (arg == "--record") continue;  // not part of what a recording keeps
    } else if (arg == "--content") {
      // An empty path would quietly fall back to searching for the content folder.
      if (!value(v)) return false;
      if (v.empty()) return error = "--content needs a folder", false;
      out.content = std::string(v);
    } else {
      error = "unknown option \"" + std::string(arg) + "\"";
      return false;
    }
    // The option and its value, if it took one.
    for (int j = first; j <= i; ++j) out.arguments.emplace_back(argv[j]);
  }
  // The bot needs to know its levels: main reads options.level without a test when --all is
  // absent, so this check is what guarantees it a value there.
  if (out.autoplay && !out.level && !out.allLevels) return error = "--autoplay needs --level N or --all", false;
  if (out.allLevels && !out.autoplay) return error = "--all goes with --autoplay", false;
  if (out.checkLevels && (out.autoplay || out.soakHours || !out.script.empty()))
    return error = "--check-levels goes alone, with --level N at most", false;
  // The bools add up as 0 or 1 each, so one mesh mode alone makes 1 and passes, while bake with
  // check, or either with --autoplay, makes 2 and is refused.
  if ((out.bakeNavmesh || out.checkNavmesh) &&
      (out.bakeNavmesh + out.checkNavmesh + out.checkLevels + out.autoplay > 1 || out.soakHours || !out.script.empty()))
    return error = "--bake-navmesh and --check-navmesh go alone, with --level N at most", false;
  // They load each level themselves, from the menu.
  if (out.bakeNavmesh || out.checkNavmesh) out.startScene = 0;
  // Counts the paths that are set, each non-empty one adding 1, so any two together are refused.
  if (!out.replay.empty() + !out.timedemo.empty() + !out.record.empty() > 1)
    return error = "--record, --replay and --timedemo go one at a time", false;
  // Checked once the step is known, wherever on the line it stands.
  const std::string most = " is more frames than a run can take (at most " + std::to_string(kMaxRunFrames) + ")";
  // The test is on whether framesFor gave a value, not on the number, so --seconds 0 passes with
  // its 0 frames. --seconds 1000000000 with --step 0.001 would need a million million frames and
  // is refused.
  if (out.seconds && !framesFor(*out.seconds, out.step)) {
    error = "--seconds " + std::string(secondsText) + most;
    return false;
  }
  // Covers the run whose length comes from kDefaultSeconds. At the standard step that is 180
  // frames, so the limit can only be passed after a --step below about 1.4e-9, which is why
  // stepText has something to show here.
  if (!out.seconds && !out.frames && out.script.empty() && !framesFor(Options::kDefaultSeconds, out.step)) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", Options::kDefaultSeconds);
    error = "--step " + std::string(stepText) + ": the plain run's " + seconds + " s" + most;
    return false;
  }
  return true;
}

}  // namespace app
