/*
 * Fans each log message out to stderr, an optional file, a bounded history and the live captures.
 * One process-wide Sink holds that shared state, and its mutex is taken by the public functions
 * before they touch it. Messages pass through writeLocked, which expects the lock to be held
 * already. A Capture only registers the address of its own vector, so writers fill it directly
 * until its destructor takes the address out again.
 */
#include "engine/core/log.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>

namespace engine::log {
namespace {

struct Sink {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::filesystem::path filePath;  // empty while `file` is closed
  // Compared by enumerator order: with Warning (2) here, Info (1) stays off stderr and Error (3)
  // is echoed.
  Level stderrLevel = Level::Warning;
  std::deque<std::string> history;
  std::vector<std::vector<std::string>*> captures;  // the lines_ of each live Capture
};

// Never destroyed: components and static objects may still log while the process exits, after
// a function-local static would already be gone.
Sink& sink() {
  static Sink* const instance = new Sink;
  return *instance;
}

std::string_view levelWord(Level level) {
  switch (level) {
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
  }
  return "info";
}

// Caller holds the sink's mutex.
void writeLocked(Sink& s, Level level, std::string_view message) {
  std::string line;
  line.reserve(message.size() + 10);
  line.append("[").append(levelWord(level)).append("] ").append(message).append("\n");

  // One fwrite per line, so lines from other processes sharing the terminal do not interleave.
  if (level >= s.stderrLevel) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  if (s.file != nullptr) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fflush(s.file);
  }

  // Dropping the oldest line before appending keeps the size at or below the limit: at 200,000
  // lines one goes, one comes.
  if (s.history.size() >= kHistoryLimit) s.history.pop_front();
  s.history.emplace_back(message);
  for (std::vector<std::string>* captured : s.captures) captured->emplace_back(message);
}

}  // namespace

void write(Level level, std::string_view message) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  writeLocked(s, level, message);
}

void debug(std::string_view message) { write(Level::Debug, message); }
void info(std::string_view message) { write(Level::Info, message); }
void warning(std::string_view message) { write(Level::Warning, message); }
void error(std::string_view message) { write(Level::Error, message); }

void setFile(const std::filesystem::path& file) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  if (s.file != nullptr) {
    std::fclose(s.file);
    s.file = nullptr;
    s.filePath.clear();
  }
  if (file.empty()) return;

  std::error_code ec;
  // With `ec` a folder that cannot be made does not throw; fopen below decides the outcome, and
  // `ec` only adds the cause to the message.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  s.file = std::fopen(file.c_str(), "a");
  if (s.file == nullptr) {
    std::string message = "log: cannot open the log file " + file.string();
    if (ec) message += " (" + ec.message() + ")";
    // Calling write() here would lock the mutex a second time, and std::mutex is not recursive.
    // `file` is null by now, so the line reaches the other outputs only.
    writeLocked(s, Level::Error, message);
    return;
  }
  s.filePath = file;
}

std::filesystem::path file() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // The copy is made before the lock is released, so a concurrent setFile cannot change it midway.
  return s.filePath;
}

void setStderrLevel(Level minimum) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.stderrLevel = minimum;
}

bool historyContains(std::string_view text) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // Scans from the oldest line with the lock held, so writers wait until a match or the end.
  return std::any_of(s.history.begin(), s.history.end(),
                     [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

void clearHistory() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.history.clear();
}

Capture::Capture() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(&lines_);
}

Capture::~Capture() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // Erases by address, so captures may end in any order. Taking the lock also waits out a writer
  // still appending to `lines_`.
  std::erase(s.captures, &lines_);
}

const std::vector<std::string>& Capture::lines() const { return lines_; }

bool Capture::contains(std::string_view text) const {
  // Takes no lock, unlike historyContains, so a write running on another thread would race with
  // this scan.
  return std::any_of(lines_.begin(), lines_.end(),
                     [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace engine::log
