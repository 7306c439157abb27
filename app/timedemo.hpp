#pragma once
// The timedemo: a recording played back as fast as the game renders it, timed frame by frame.

#include <iosfwd>
#include <vector>

#include "app/options.hpp"

namespace app {

/// What a timedemo reports of its frames.
struct FrameTimes {
  int frames = 0;
  double totalSeconds = 0.0;
  double meanFps = 0.0;   ///< frames over the total time; 0 for no time
  double meanMs = 0.0;    ///< the total time over the frames
  double medianMs = 0.0;  ///< the middle frame time (the mean of the two middle ones for an even count)
  double p99Ms = 0.0;     ///< the frame time 99 % of frames stay at or under (nearest rank)
  double worstMs = 0.0;   ///< the longest frame
};

/// The figures of frames that took `frameMs` milliseconds each (any order). All 0 for none.
FrameTimes summarizeFrameTimes(std::vector<double> frameMs);

/// --timedemo: plays `options.timedemo` back, rendering every frame (in a window, or offscreen
/// with --headless or where there is no display), and prints "timedemo: N frames, T s, F fps;
/// frame mean A ms, median M ms, p99 P ms, worst W ms; D draw calls a frame" to `out`. Returns 0, or 2 when the file is refused or the game
/// cannot start.
int runTimedemo(Options options, std::ostream& out, std::ostream& err);

}  // namespace app
