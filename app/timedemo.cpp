/*
 * Plays a recording through the game, drawing and timing each frame, and prints one line of
 * figures. The setup runs in order: read the recording, derive the playback options, settle the
 * data folder, open the view, then start the player; a failure on the way returns 2 before
 * anything is timed. The loop gathers one time per pass, and summarizeFrameTimes turns them into
 * the figures.
 */
#include "app/timedemo.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/desktop.hpp"
#include "app/replay.hpp"
#include "engine/core/log.hpp"

namespace app {

namespace fs = std::filesystem;

// Takes its own copy because it sorts; the caller's times keep their playing order.
FrameTimes summarizeFrameTimes(std::vector<double> frameMs) {
  FrameTimes times;
  if (frameMs.empty()) return times;
  std::sort(frameMs.begin(), frameMs.end());
  const size_t n = frameMs.size();
  times.frames = static_cast<int>(n);
  double totalMs = 0.0;
  for (const double ms : frameMs) totalMs += ms;
  times.totalSeconds = totalMs / 1000.0;
  times.meanFps = totalMs > 0.0 ? static_cast<double>(n) * 1000.0 / totalMs : 0.0;
  times.meanMs = totalMs / static_cast<double>(n);
  // For 4 frames this averages the sorted entries 1 and 2; for 5 it takes entry 2.
  times.medianMs = n % 2 ? frameMs[n / 2] : (frameMs[n / 2 - 1] + frameMs[n / 2]) / 2.0;
  times.worstMs = frameMs.back();
  // Nearest rank: the smallest time that at least 99 % of the frames do not exceed.
  const size_t rank = (99 * n + 99) / 100;  // 99 n / 100, rounded up
  // The rank counts from 1, hence the minus one. 200 frames give rank 198, entry 197; with fewer
  // than 100 frames the rank equals n, so p99 is the worst frame.
  times.p99Ms = frameMs[rank - 1];
  return times;
}

int runTimedemo(Options options, std::ostream& out, std::ostream& err) {
  Replay replay;
  std::string error;
  if (!readReplay(options.timedemo, replay, error)) {
    err << "talon: " << error << "\n";
    return 2;
  }
  Options playback;
  if (!replayOptions(replay, options, playback, error)) {
    err << "talon: " << options.timedemo.string() << ": " << error << "\n";
    return 2;
  }
  // Rendered as the command line says: in a window, or offscreen.
  playback.headless = options.headless;
  // Declared ahead of the view and the app, so it is destroyed after both of them.
  ScratchFolder scratch;
  if (playback.dataDir.empty()) playback.dataDir = scratch.path();
  if (playback.dataDir.empty()) {
    err << "talon: cannot make a data folder for the playback in " << fs::temp_directory_path().string() << "\n";
    return 2;
  }
  openDataFolder(playback);
  auto view = openView(playback, findContent(playback.content));
  if (!view) {
    err << "talon: the timedemo needs a window or an offscreen surface to draw on\n";
    return 2;
  }
  GameApp app(playback);
  ReplayPlayer player(app, replay);
  player.setChecking(false);
  if (!player.start(error)) {
    err << "talon: " << error << "\n";
    return 2;
  }

  using Clock = std::chrono::steady_clock;
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<size_t>(replay.frames));
  long long drawCalls = 0;
  bool more = true;
  while (more) {
    // The window's events are not the game's input here, but closing it ends the run.
    if (!view->pollEvents([](const SDL_Event&) {})) break;
    // The clock starts after the event poll, so a frame's time covers the game step and the
    // drawing but not the window's events.
    const auto started = Clock::now();
    more = player.stepFrame();
    view->renderFrame(app.engine());
    drawCalls += view->renderer().stats().drawCalls;
    frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
  }
  // The last pass plays only what followed the last frame.
  if (static_cast<int>(frameMs.size()) > player.framesPlayed()) frameMs.pop_back();

  const FrameTimes times = summarizeFrameTimes(frameMs);
  const double drawCallsPerFrame =
      frameMs.empty() ? 0.0 : static_cast<double>(drawCalls) / static_cast<double>(frameMs.size());
  char line[240];
  std::snprintf(line, sizeof line,
                "timedemo: %d frames, %.3f s, %.1f fps; frame mean %.2f ms, median %.2f ms, p99 %.2f ms, worst %.2f ms; "
                "%.1f draw calls a frame\n",
                times.frames, times.totalSeconds, times.meanFps, times.meanMs, times.medianMs, times.p99Ms,
                times.worstMs, drawCallsPerFrame);
  out << line;
  // Resets the log's file while the scratch folder object still exists, as locals are destroyed
  // only on return.
  engine::log::setFile({});
  return 0;
}

}  // namespace app
