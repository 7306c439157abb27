// The settings store against the ways a game dies: a settings writer child (a stand-in for the
// game) is killed at random moments, with every write it had not synced lost as in a power cut,
// and is run on a full disk.
//
// TALON_KILL_CYCLES sets how many kills the durable run makes (300 unless set), and
// TALON_KILL_SEED the seed that picks the kill moments (printed with every run; the exact moment
// also depends on the machine).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "support/progress_writes.hpp"

extern char** environ;

namespace engine {
namespace {

using talon_test::ProgressWrite;
using talon_test::progressWrite;

unsigned long numberFromEnvironment(const char* name, unsigned long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoul(value, nullptr, 10) : fallback;
}

// The sanitizer runtime must come first among preloaded libraries; the power cut goes after it.
std::string sanitizerRuntime() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const std::size_t path = line.find('/');
    if (path != std::string::npos && line.find("/libasan.so", path) != std::string::npos) return line.substr(path);
  }
  return {};
}

// A running settings writer: its process and the read end of its report pipe.
struct Writer {
  pid_t pid = -1;
  int reports = -1;
};

// Starts a settings writer on `store`. With `powerCut` its unsynced writes to the store are lost
// when it dies; `errorLog`, when given, receives its standard error.
Writer startWriter(std::string_view mode, const std::filesystem::path& store, int first, int count, bool powerCut,
                   const std::filesystem::path& errorLog = {}) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The read end is closed first: it may be descriptor 3 itself.
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
  if (pipeFds[1] != 3) posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  if (!errorLog.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    if (!text.starts_with("LD_PRELOAD=") && !text.starts_with("TALON_POWER_CUT_STORE=")) environment.emplace_back(text);
  }
  if (powerCut) {
    const std::string runtime = sanitizerRuntime();
    environment.push_back("LD_PRELOAD=" + (runtime.empty() ? "" : runtime + ":") + TALON_POWER_CUT_LIBRARY);
    environment.push_back("TALON_POWER_CUT_STORE=" + store.string());
  }
  std::vector<char*> environmentPointers;
  for (std::string& entry : environment) environmentPointers.push_back(entry.data());
  environmentPointers.push_back(nullptr);

  std::vector<std::string> arguments = {TALON_SETTINGS_WRITER, std::string(mode), store.string(),
                                        std::to_string(first), std::to_string(count)};
  std::vector<char*> argumentPointers;
  for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
  argumentPointers.push_back(nullptr);

  Writer writer;
  const int rc = posix_spawn(&writer.pid, TALON_SETTINGS_WRITER, &actions, nullptr, argumentPointers.data(),
                             environmentPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return {};
  }
  writer.reports = pipeFds[0];
  return writer;
}

// Reads the number of one acknowledged write, across partial reads; nothing at the end of the
// pipe.
std::optional<int> nextReport(int fd) {
  int index = 0;
  char* bytes = reinterpret_cast<char*>(&index);
  std::size_t got = 0;
  while (got < sizeof index) {
    const ssize_t n = read(fd, bytes + got, sizeof index - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  return index;
}

bool holds(const SettingsStore& store, const ProgressWrite& write) {
  if (write.isInt) return store.kindOf(write.key) == SettingsStore::ValueKind::Int && store.getInt(write.key) == write.number;
  return store.kindOf(write.key) == SettingsStore::ValueKind::String && store.getString(write.key) == write.text;
}

// SQLite's full integrity check of `file`: "ok", or its first finding.
std::string integrityOf(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
      result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

class SettingsStoreDurability : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "talon-durability-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // SQLite names the log after the store's real path, which is the path the power cut watches.
    folder_ = std::filesystem::canonical(pattern);
    store_ = folder_ / "settings.db";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  std::filesystem::path store_;
};

// What a run of kills found.
struct KillRun {
  int cycles = 0;
  int acknowledged = 0;
  int lostWrites = 0;  // acknowledged writes missing after a kill, counted at each kill
  int cyclesWithLoss = 0;
  std::vector<std::string> faults;  // the store not opening cleanly, damage, a child not killed
  std::string firstLoss;
};

// Kills a settings writer `cycles` times, each time after a random number of acknowledged
// writes and a random moment more, so that kills land inside commits and checkpoints. After each
// kill the store must open without complaint, pass the integrity check and hold every
// acknowledged write; the write in flight at the kill may be there or not.
KillRun killRepeatedly(std::string_view mode, const std::filesystem::path& store, int cycles, unsigned seed,
                       bool powerCut = true) {
  constexpr int kEndless = 1'000'000'000;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> reportsBeforeKill(0, 1200);
  std::uniform_int_distribution<int> extraMicroseconds(0, 400);
  std::map<std::string, int> lastAcknowledged;  // key -> number of its last acknowledged write
  KillRun run;
  int next = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    const int killAfter = reportsBeforeKill(random);
    const Writer writer = startWriter(mode, store, next, kEndless, powerCut);
    if (writer.pid < 0) {
      run.faults.push_back("cannot start " TALON_SETTINGS_WRITER);
      break;
    }
    int reports = 0;
    std::optional<int> index;
    while (reports < killAfter && (index = nextReport(writer.reports))) {
      lastAcknowledged[progressWrite(*index).key] = *index;
      next = *index + 1;
      ++reports;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(extraMicroseconds(random)));
    kill(writer.pid, SIGKILL);
    int status = 0;
    waitpid(writer.pid, &status, 0);
    // Reports the child made before it died are still in the pipe.
    while ((index = nextReport(writer.reports))) {
      lastAcknowledged[progressWrite(*index).key] = *index;
      next = *index + 1;
      ++reports;
    }
    close(writer.reports);
    ++run.cycles;
    run.acknowledged += reports;
    const std::string where = "kill " + std::to_string(cycle + 1) + " (after write " + std::to_string(next - 1) + ")";
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      run.faults.push_back(where + ": the child was not killed mid-run (status " + std::to_string(status) + ")");
      break;
    }

    const ProgressWrite inFlight = progressWrite(next);
    int lost = 0;
    {
      log::Capture capture;
      auto settings = SettingsStore::open(store);
      if (!settings->isPersistent() || !capture.lines().empty()) {
        run.faults.push_back(where + ": the store did not open cleanly: " +
                             (capture.lines().empty() ? "in memory" : capture.lines().front()));
      }
      for (const auto& [key, number] : lastAcknowledged) {
        const ProgressWrite acknowledged = progressWrite(number);
        if (holds(*settings, acknowledged) || (key == inFlight.key && holds(*settings, inFlight))) continue;
        if (run.firstLoss.empty()) run.firstLoss = where + ": \"" + key + "\" lacks write " + std::to_string(number);
        ++lost;
      }
    }
    const std::string integrity = integrityOf(store);
    if (integrity != "ok") run.faults.push_back(where + ": integrity check: " + integrity);
    run.lostWrites += lost;
    if (lost > 0) ++run.cyclesWithLoss;
  }
  std::printf("%.*s writer%s: %d kills, %d acknowledged writes, %d lost (%d kills with a loss), seed %u\n",
              static_cast<int>(mode.size()), mode.data(), powerCut ? "" : " (plain kills)", run.cycles,
              run.acknowledged, run.lostWrites, run.cyclesWithLoss, seed);
  return run;
}

unsigned killSeed() {
  const unsigned long chosen = numberFromEnvironment("TALON_KILL_SEED", 0);
  return chosen != 0 ? static_cast<unsigned>(chosen) : std::random_device{}();
}

TEST_F(SettingsStoreDurability, EveryAcknowledgedWriteSurvivesKillsThatDropUnsyncedWrites) {
  const int cycles = static_cast<int>(numberFromEnvironment("TALON_KILL_CYCLES", 300));
  const KillRun run = killRepeatedly("durable", store_, cycles, killSeed());
  EXPECT_EQ(run.cycles, cycles);
  EXPECT_GT(run.acknowledged, cycles * 100) << "the kills came too early to test much";
  for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(run.lostWrites, 0) << "first loss: " << run.firstLoss;
}

// The kills above prove something only if a store that does not sync loses writes under them;
// a plain kill, which leaves the page cache to the file, must not tell the two stores apart.
TEST_F(SettingsStoreDurability, AStoreThatDoesNotSyncLosesAcknowledgedWritesToTheSameKills) {
  const KillRun plain = killRepeatedly("undurable", store_, 10, killSeed(), false);
  EXPECT_EQ(plain.cycles, 10);
  for (const std::string& fault : plain.faults) ADD_FAILURE() << "plain kills: " << fault;
  EXPECT_EQ(plain.lostWrites, 0) << "the store that does not sync fails for another reason: " << plain.firstLoss;

  const KillRun powerCuts = killRepeatedly("undurable", folder_ / "power-cut" / "settings.db", 20, killSeed());
  EXPECT_EQ(powerCuts.cycles, 20);
  EXPECT_GT(powerCuts.lostWrites, 0) << "the kills do not behave as power cuts";
}

// Waits for a writer that ends by itself; its exit status.
int finish(const Writer& writer, std::vector<int>* reports = nullptr) {
  while (std::optional<int> index = nextReport(writer.reports)) {
    if (reports != nullptr) reports->push_back(*index);
  }
  close(writer.reports);
  int status = 0;
  waitpid(writer.pid, &status, 0);
  return status;
}

std::vector<std::string> linesAt(const std::filesystem::path& file, std::string_view prefix) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(prefix)) lines.push_back(line);
  }
  return lines;
}

TEST_F(SettingsStoreDurability, AFullDiskGivesOneWarningAndLosesNothingAlreadyStored) {
  constexpr int kBeforeFull = 200;  // then as many on the full disk, then one once there is room
  const std::filesystem::path errorLog = folder_ / "stderr.txt";
  const Writer writer = startWriter("full-disk", store_, 0, kBeforeFull, false, errorLog);
  ASSERT_GE(writer.pid, 0);
  std::vector<int> reports;
  const int status = finish(writer, &reports);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game did not go on (status " << status << ")";
  EXPECT_EQ(reports.size(), 2u * kBeforeFull + 1);
  const std::vector<std::string> warnings = linesAt(errorLog, "[warning]");
  ASSERT_EQ(warnings.size(), 1u) << "warnings:\n" << [&] {
    std::string all;
    for (const std::string& line : warnings) all += line + "\n";
    return all;
  }();
  EXPECT_NE(warnings.front().find("disk is full"), std::string::npos) << warnings.front();
  const std::vector<std::string> errors = linesAt(errorLog, "[error]");
  EXPECT_TRUE(errors.empty()) << errors.front();

  auto settings = SettingsStore::open(store_);
  // Each key must hold its last write from before the disk filled, or a later one.
  std::map<std::string, std::vector<int>> allowed;
  for (int index = 0; index <= 2 * kBeforeFull; ++index) {
    std::vector<int>& writes = allowed[progressWrite(index).key];
    if (index < kBeforeFull) writes.clear();
    writes.push_back(index);
  }
  for (const auto& [key, writes] : allowed) {
    bool found = false;
    for (int index : writes) found = found || holds(*settings, progressWrite(index));
    EXPECT_TRUE(found) << "\"" << key << "\" lost write " << writes.front();
  }
  EXPECT_TRUE(holds(*settings, progressWrite(2 * kBeforeFull))) << "the write made once there was room was lost";
  settings.reset();
  EXPECT_EQ(integrityOf(store_), "ok");
}

// A disk already full when the game starts cannot take the store's log, so the store cannot be
// opened; the file is sound all the same and must stay where the next start finds it.
TEST_F(SettingsStoreDurability, AStoreFoundOnAFullDiskIsLeftInPlaceForTheNextStart) {
  constexpr int kStored = 50;
  const Writer before = startWriter("durable", store_, 0, kStored, false);
  ASSERT_GE(before.pid, 0);
  ASSERT_EQ(finish(before), 0);

  const Writer onFullDisk = startWriter("starts-full", store_, kStored, 10, false, folder_ / "stderr.txt");
  ASSERT_GE(onFullDisk.pid, 0);
  const int status = finish(onFullDisk);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game did not go on (status " << status << ")";
  EXPECT_FALSE(std::filesystem::exists(store_.string() + ".corrupt-1")) << "the sound store was moved aside";

  log::Capture capture;
  auto settings = SettingsStore::open(store_);
  EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
  std::map<std::string, int> last;
  for (int index = 0; index < kStored; ++index) last[progressWrite(index).key] = index;
  for (const auto& [key, index] : last) {
    EXPECT_TRUE(holds(*settings, progressWrite(index))) << "\"" << key << "\" lost write " << index;
  }
}

}  // namespace
}  // namespace engine
