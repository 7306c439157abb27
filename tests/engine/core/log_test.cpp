/*
 * Checks that each line written at one of four levels reaches in-memory captures, a bounded
 * history, an optional log file and stderr as it should. The history, the open file and the stderr
 * level outlive a single test, so tests clear the history before relying on it and close the file
 * by setting an empty path. Captures are scoped objects holding the bare text, while file and
 * stderr output put the level word in brackets first.
 */
#include "engine/core/log.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace engine::log {
namespace {

using Lines = std::vector<std::string>;

// Binary mode keeps newline bytes as they were written. A file that cannot be opened gives an
// empty string, so a missing log shows up as a failed comparison.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogCapture, SeesEveryLevelWrittenWhileItLivesAndNothingElse) {
  write(Level::Info, "before the capture");
  Lines captured;
  {
    Capture capture;
    // Debug is below the default stderr level; a capture must not be filtered by it.
    debug("during: debug");
    info("during: info");
    warning("during: warning");
    error("during: error");
    // Percent signs, quotes and braces must come through literally, which would break if the text
    // were treated as a format string.
    write(Level::Info, "during: 50% \"quoted\" {braces}");
    captured = capture.lines();
  }
  write(Level::Info, "after the capture");
  EXPECT_EQ(captured, (Lines{"during: debug", "during: info", "during: warning", "during: error",
                             "during: 50% \"quoted\" {braces}"}));
}

TEST(LogCapture, NestedCapturesEachSeeTheirOwnSpan) {
  Capture outer;
  info("outer only, first");
  {
    Capture inner;
    info("both");
    EXPECT_EQ(inner.lines(), (Lines{"both"}));
    EXPECT_TRUE(inner.contains("bo"));
    EXPECT_FALSE(inner.contains("outer"));
  }
  info("outer only, last");
  EXPECT_EQ(outer.lines(), (Lines{"outer only, first", "both", "outer only, last"}));
}

TEST(LogCapture, CollectsEveryWholeLineFromManyThreads) {
  constexpr int kThreads = 8;
  constexpr int kLinesPerThread = 500;
  Lines expected;
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kLinesPerThread; ++i) expected.push_back("thread " + std::to_string(t) + " line " + std::to_string(i));
  }

  Capture capture;
  {
    // Leaving this block destroys the jthreads, which joins them, so all 4000 lines (8 x 500) are
    // written before the capture is read.
    std::vector<std::jthread> writers;
    for (int t = 0; t < kThreads; ++t) {
      writers.emplace_back([t] {
        for (int i = 0; i < kLinesPerThread; ++i) debug("thread " + std::to_string(t) + " line " + std::to_string(i));
      });
    }
  }
  Lines captured = capture.lines();
  // Threads interleave in no fixed order. Sorting both sides ignores that order but still exposes
  // a lost, doubled or torn line.
  std::sort(captured.begin(), captured.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(captured, expected);
}

TEST(LogHistory, FindsAnyEarlierLineOfAnyLevelUntilCleared) {
  clearHistory();
  debug("enemy count: 12");
  info("Game Paused");
  EXPECT_TRUE(historyContains("Game Paused"));
  // Matching is by substring: this is found inside "enemy count: 12".
  EXPECT_TRUE(historyContains("count: 1"));
  EXPECT_FALSE(historyContains("Game Complete"));

  clearHistory();
  EXPECT_FALSE(historyContains("Game Paused"));
  info("Game Complete");
  EXPECT_TRUE(historyContains("Game Complete"));
  EXPECT_FALSE(historyContains("enemy count"));
}

TEST(LogHistory, ForgetsOnlyTheOldestLinesBeyondItsLimit) {
  clearHistory();
  debug("line #1");
  debug("line #2");
  // Starting at 2 counts the two numbered lines, so the history is exactly full after the loop and
  // has dropped nothing.
  for (std::size_t i = 2; i < kHistoryLimit; ++i) debug("filler");
  EXPECT_TRUE(historyContains("line #1"));

  // One line over the limit pushes out exactly one, the oldest.
  debug("newest line");
  EXPECT_FALSE(historyContains("line #1")) << "the history grows without bound";
  EXPECT_TRUE(historyContains("line #2"));
  EXPECT_TRUE(historyContains("newest line"));
  clearHistory();
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "talon-log-test-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so the string must be writable and holds the
    // real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    setFile({});
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(LogFile, GetsEveryLineWithItsLevelAsSoonAsItIsWritten) {
  // Neither "logs" nor "today" exists yet, so opening the file has to create both.
  const std::filesystem::path file = folder_ / "logs" / "today" / "talon.log";
  setFile(file);
  info("Send It");
  debug("below the stderr level");
  warning("two\nlines");
  // Read while the file is still open: each line must already be flushed.
  EXPECT_EQ(readFile(file), "[info] Send It\n[debug] below the stderr level\n[warning] two\nlines\n");

  setFile({});
  info("not in the file");
  // Reopening the same path must append; truncating would lose the three earlier lines.
  setFile(file);
  error("appended");
  EXPECT_EQ(readFile(file), "[info] Send It\n[debug] below the stderr level\n[warning] two\nlines\n[error] appended\n");
}

TEST_F(LogFile, AFileThatCannotBeOpenedIsReportedAndLoggingGoesOn) {
  // A regular file stands where a folder is needed, so the path below it cannot be opened. The
  // capture starts before setFile in order to catch the report.
  const std::filesystem::path notAFolder = folder_ / "plain-file";
  std::ofstream(notAFolder) << "x";
  Capture capture;
  setFile(notAFolder / "talon.log");
  info("still logged");
  EXPECT_TRUE(capture.contains("cannot open the log file"));
  EXPECT_TRUE(capture.contains("still logged"));
  EXPECT_EQ(file(), std::filesystem::path()) << "no file is open";
}

// Declared first, so that it also holds when the whole suite runs in one process.
TEST(LogStderr, ShowsOnlyWarningsAndErrorsUntilToldOtherwiseWhileTheFileAndHistoryKeepEveryLine) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("talon-log-quiet-" + std::to_string(::getpid())) / "talon.log";
  std::filesystem::remove(file);
  setFile(file);
  clearHistory();
  ::testing::internal::CaptureStderr();
  debug("quiet d");
  info("quiet i");
  warning("quiet w");
  error("quiet e");
  const std::string echoed = ::testing::internal::GetCapturedStderr();
  setFile({});
  EXPECT_EQ(echoed, "[warning] quiet w\n[error] quiet e\n");
  EXPECT_EQ(readFile(file), "[debug] quiet d\n[info] quiet i\n[warning] quiet w\n[error] quiet e\n");
  for (const char* line : {"quiet d", "quiet i", "quiet w", "quiet e"}) EXPECT_TRUE(historyContains(line)) << line;
  std::filesystem::remove_all(file.parent_path());
}

TEST(LogStderr, EchoesOnlyLinesFromTheChosenLevelUpWithTheirLevelWord) {
  struct Case {
    Level minimum;
    std::string expected;
  };
  const Case cases[] = {
      {Level::Debug, "[debug] d\n[info] i\n[warning] w\n[error] e\n"},
      {Level::Info, "[info] i\n[warning] w\n[error] e\n"},
      {Level::Warning, "[warning] w\n[error] e\n"},
      {Level::Error, "[error] e\n"},
  };
  for (const Case& c : cases) {
    setStderrLevel(c.minimum);
    // Each case gets a fresh capture, which must hold four lines even at Level::Error, where
    // stderr shows one.
    Capture capture;
    ::testing::internal::CaptureStderr();
    debug("d");
    info("i");
    warning("w");
    error("e");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    setStderrLevel(Level::Info);
    EXPECT_EQ(echoed, c.expected) << "minimum level " << static_cast<int>(c.minimum);
    EXPECT_EQ(capture.lines().size(), 4u) << "captures must get lines below the stderr level";
  }
}

}  // namespace
}  // namespace engine::log
