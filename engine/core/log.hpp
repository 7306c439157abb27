#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The engine's log. Every line goes to standard error (from a chosen level up: warnings and
// errors unless told otherwise), to the log file
// when one is set, to the bounded history the scenario driver searches, and to every live
// Capture. A line reads "[info] message" on stderr and in the file; history and captures keep
// the message text alone. All functions may be called from any thread.
namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

/// Oldest lines are dropped from the history once it holds this many.
inline constexpr std::size_t kHistoryLimit = 200'000;

/// Writes one line at `level`. `message` is kept as written (no trimming, no escaping); a message
/// with newlines stays one entry in history and captures. The file is flushed before returning,
/// so a crash right after keeps the line.
void write(Level level, std::string_view message);
/// Shorthands for write() at each level.
void debug(std::string_view message);
void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);

/// Appends every later line to `file`, creating its folders; the previous file is closed. An
/// empty path closes the file and stops file output. If the file cannot be opened, an error line
/// says so and file output stays off.
void setFile(const std::filesystem::path& file);

/// The file lines go to; empty while there is none.
std::filesystem::path file();

/// Lines below `minimum` are not echoed to stderr (default Warning: the terminal shows warnings
/// and errors). The file, the history and captures get every line whatever this level is.
void setStderrLevel(Level minimum);

/// True when some line written since start (or since the last clearHistory()) contains `text`,
/// among the last kHistoryLimit lines. An empty `text` is contained in any line, so it is true
/// as soon as one line was written.
bool historyContains(std::string_view text);
/// Forgets every line in the history.
void clearHistory();

/// Collects the message text of every line written, at any level, from any thread, while it
/// lives. Captures may nest; each sees the lines written during its own life. Read lines() from
/// the thread that owns the capture once writers on other threads have finished.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  /// The captured messages in the order written, without the "[level] " prefix.
  const std::vector<std::string>& lines() const;
  /// True when some captured message contains `text`.
  bool contains(std::string_view text) const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace engine::log
