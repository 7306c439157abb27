/*
 * Drives a SettingsStore through its typed setters and getters on a file in a throwaway folder,
 * and often closes it and opens the same path again to see what reached the disk. A shared table
 * of awkward entries feeds several tests through one helper that writes an entry and one that
 * checks it. Later tests bring trouble instead: a killed child process, a limit on file size,
 * unusable files, a folder that cannot be made. A store is closed, by scope or reset, before its
 * file is edited, and captured log lines show whether opening it complained.
 */
#include "engine/core/settings_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.hpp"

namespace engine {
namespace {

using namespace std::string_literals;

// A file that is missing or cannot be opened reads as an empty string, not as an error.
std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  // The stream is a temporary, so the bytes are flushed and the file closed before this returns.
  // The folder must already exist.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Builds an SQLite file by running `sql` on it, for files the game did not write.
void makeDatabase(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // sqlite3_exec runs all the statements in `sql`, split at the semicolons. A failure here is only
  // an EXPECT, so the close below is still reached.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Each test gets its own empty folder; the store sits one folder down so that opening it has to
// create that folder.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "talon-settings-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the pattern is a writable string
    // and why it holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / "profile" / "settings.db";
  }
  // Runs after the test body has returned, so stores held in the body's local variables are closed
  // by then.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  // SetUp only names this path. A test that puts its own file here must first create the parent
  // folder.
  std::filesystem::path file_;
};

using Value = std::variant<int, float, std::string>;
// The alternative held in `value` picks the setter that writes the entry and the one getter that
// must return it.
struct Entry {
  std::string key;
  Value value;
};

// Keys must be unique, because tests write the whole table before checking any of it. The `s`
// suffix keeps zero bytes: "nul\0key"s has 7 characters, while a plain literal converted to a
// string would stop at "nul".
const std::vector<Entry>& awkwardEntries() {
  static const std::vector<Entry> entries = {
      {"Level", 51},
      {"level", -7},  // keys are case-sensitive
      {"HighScore", std::numeric_limits<int>::max()},
      {"Debt", std::numeric_limits<int>::min()},
      {"Zero", 0},
      {"Volume", 0.35f},
      {"Whole float", 2.0f},  // must stay a float, not become the integer 2
      {"Tiny", 1e-38f},
      {"Negative", -1234.5f},
      {"Unbounded", std::numeric_limits<float>::infinity()},
      {"BuyAK47", "Bought"s},
      {"Empty string", ""s},
      {"Number-like text", "42"s},
      {"With zero byte", "before\0after"s},
      {"Unicode", "Снайпер ✓ 狙击"s},
      {"Long", std::string(100'000, 'x')},
      {"", "the empty key"s},
      {"it's \"quoted\"", 1},
      {"'); DROP TABLE settings; --", 2},
      {"%_*? \\ [brackets]", 3},
      {"new\nline\ttab", 4},
      {"nul\0key"s, 5},
      {"nul", 6},  // a prefix of the key above, up to its zero byte
  };
  return entries;
}

// Checks that `store` holds `entry` with its own type and reads as the default through the
// other two types.
void expectHolds(const SettingsStore& store, const Entry& entry) {
  SCOPED_TRACE("key \"" + entry.key + "\"");
  EXPECT_TRUE(store.hasKey(entry.key));
  if (const int* value = std::get_if<int>(&entry.value)) {
    // The defaults 99, 9.5 and "default" occur nowhere among the entries, so a getter that falls
    // back cannot pass for one that found the value.
    EXPECT_EQ(store.getInt(entry.key, 99), *value);
    EXPECT_EQ(store.getFloat(entry.key, 9.5f), 9.5f);
    EXPECT_EQ(store.getString(entry.key, "default"), "default");
  } else if (const float* value = std::get_if<float>(&entry.value)) {
    // Compared exactly, not nearly: a float has to come back as the same value, even the subnormal
    // 1e-38.
    EXPECT_EQ(store.getFloat(entry.key, 9.5f), *value);
    EXPECT_EQ(store.getInt(entry.key, 99), 99);
    EXPECT_EQ(store.getString(entry.key, "default"), "default");
  } else {
    EXPECT_EQ(store.getString(entry.key, "default"), std::get<std::string>(entry.value));
    EXPECT_EQ(store.getInt(entry.key, 99), 99);
    EXPECT_EQ(store.getFloat(entry.key, 9.5f), 9.5f);
  }
}

void set(SettingsStore& store, const Entry& entry) {
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        // `if constexpr` drops the calls that do not fit the held type. With a plain `if` all
        // three would have to compile for each type, and a string cannot be passed as an int.
        if constexpr (std::is_same_v<T, int>) store.setInt(entry.key, value);
        if constexpr (std::is_same_v<T, float>) store.setFloat(entry.key, value);
        if constexpr (std::is_same_v<T, std::string>) store.setString(entry.key, value);
      },
      entry.value);
}

TEST_F(SettingsStoreTest, KeepsEveryValueWithItsTypeAcrossReopening) {
  {
    auto store = SettingsStore::open(file_);
    ASSERT_TRUE(store->isPersistent());
    for (const Entry& entry : awkwardEntries()) set(*store, entry);
    // Checked once while the store is open and again after reopening, which tells a value mangled
    // on writing from one lost on closing or loading.
    for (const Entry& entry : awkwardEntries()) expectHolds(*store, entry);
  }
  // Capturing starts only now, so the lines judged below come from the second opening and the
  // reads after it.
  log::Capture capture;
  auto store = SettingsStore::open(file_);
  EXPECT_EQ(store->file(), file_);
  for (const Entry& entry : awkwardEntries()) expectHolds(*store, entry);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(capture.lines().empty()) << "a sound store was reported: " << capture.lines().front();
}

TEST_F(SettingsStoreTest, ListsEveryKeyItHoldsInByteOrder) {
  auto store = SettingsStore::open(file_);
  EXPECT_TRUE(store->keys().empty());
  std::set<std::string> written;
  for (const Entry& entry : awkwardEntries()) {
    set(*store, entry);
    written.insert(entry.key);
  }
  // If the key were cut at its zero byte, "nul" would go instead and the list below would differ
  // in two places.
  store->deleteKey("nul\0key"s);
  written.erase("nul\0key"s);
  // std::set orders strings by unsigned bytes: the empty key comes first, "nul" before any longer
  // key that starts with it, and the Cyrillic and Chinese text has no special collation.
  EXPECT_EQ(store->keys(), std::vector<std::string>(written.begin(), written.end()));
  store->deleteAll();
  EXPECT_TRUE(store->keys().empty());
}

TEST_F(SettingsStoreTest, AMissingKeyReadsAsTheDefaultOfEveryType) {
  auto store = SettingsStore::open(file_);
  store->setInt("Unlock", 3);
  EXPECT_FALSE(store->hasKey("unlock"));
  // With no default given, a missing int reads as 0, the same as a stored 0; only hasKey tells
  // them apart.
  EXPECT_EQ(store->getInt("unlock"), 0);
  EXPECT_EQ(store->getInt("unlock", -1), -1);
  EXPECT_EQ(store->getFloat("unlock", 0.25f), 0.25f);
  EXPECT_EQ(store->getString("unlock", "none"), "none");
}

TEST_F(SettingsStoreTest, WritingAnotherTypeReplacesTheValue) {
  // Passes through int, string, float and back to int, so a value left behind under an earlier
  // type would show up in expectHolds.
  const std::vector<Entry> history = {{"auto", 1}, {"auto", "on"s}, {"auto", 0.5f}, {"auto", 0}};
  auto store = SettingsStore::open(file_);
  for (const Entry& entry : history) {
    set(*store, entry);
    expectHolds(*store, entry);
  }
  // Closes the file first, so the next line reads what was stored and not what this object
  // remembers.
  store.reset();
  expectHolds(*SettingsStore::open(file_), history.back());
}

TEST_F(SettingsStoreTest, DeletedKeysStayDeletedAfterReopening) {
  {
    auto store = SettingsStore::open(file_);
    for (const Entry& entry : awkwardEntries()) set(*store, entry);
    store->deleteKey("nul\0key"s);
    // Deleting a key that does not exist must leave the other entries alone.
    store->deleteKey("never written");
    EXPECT_FALSE(store->hasKey("nul\0key"s));
    EXPECT_EQ(store->getInt("nul\0key"s, -1), -1);
    EXPECT_EQ(store->getInt("nul"), 6) << "deleting a key touched another";
  }
  {
    auto store = SettingsStore::open(file_);
    EXPECT_FALSE(store->hasKey("nul\0key"s));
    EXPECT_TRUE(store->hasKey("nul"));
    store->deleteAll();
    for (const Entry& entry : awkwardEntries()) EXPECT_FALSE(store->hasKey(entry.key)) << entry.key;
    // Written after deleteAll in the same session: the clearing must not swallow later writes,
    // which the last reopening checks.
    store->setInt("Unlock", 1);
  }
  auto store = SettingsStore::open(file_);
  EXPECT_FALSE(store->hasKey("Level"));
  EXPECT_EQ(store->getInt("Unlock"), 1);
}

TEST_F(SettingsStoreTest, ANaNIsRefusedWithALogLineAndKeepsThePreviousValue) {
  auto store = SettingsStore::open(file_);
  store->setFloat("Sensitivity", 1.5f);
  log::Capture capture;
  // SQLite turns a NaN bound as a double into NULL, which has no float to give back, so the write
  // has to be refused rather than stored.
  store->setFloat("Sensitivity", std::nanf(""));
  EXPECT_TRUE(capture.contains("could not write \"Sensitivity\""));
  EXPECT_EQ(store->getFloat("Sensitivity"), 1.5f);
}

// Reads one int from a pipe, across partial reads; false at the end of the pipe.
bool readIndex(int fd, int& index) {
  char* bytes = reinterpret_cast<char*>(&index);
  std::size_t got = 0;
  while (got < sizeof index) {
    const ssize_t n = read(fd, bytes + got, sizeof index - got);
    // An error ends the reading just like the end of the pipe. `index` may then be partly
    // overwritten, so callers use it only after true.
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

TEST_F(SettingsStoreTest, EveryAcknowledgedWriteSurvivesTheGameBeingKilled) {
  constexpr int kWritesPlanned = 10'000'000;  // far more than the child can make before it is killed
  constexpr std::size_t kReportsBeforeKill = 300;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    auto store = SettingsStore::open(file_);
    for (int i = 0; i < kWritesPlanned; ++i) {
      store->setInt("kill " + std::to_string(i), i);
      // The report goes out only after setInt has returned, so a number in the pipe stands for a
      // finished write.
      if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
    // _exit leaves the child at once. Returning would run TearDown in the child too and delete the
    // folder the parent is about to check.
    _exit(0);
  }
  // The parent has to give up its own write end, or the pipe would never end and the draining loop
  // below would wait forever.
  close(pipeFds[1]);

  std::vector<int> acknowledged;
  int index = 0;
  while (acknowledged.size() < kReportsBeforeKill && readIndex(pipeFds[0], index)) acknowledged.push_back(index);
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so nothing still writes to the file or holds a lock on
  // it when the store is reopened.
  waitpid(child, &status, 0);
  // Reports the child sent before it died are still in the pipe.
  while (readIndex(pipeFds[0], index)) acknowledged.push_back(index);
  close(pipeFds[0]);

  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed mid-run";
  ASSERT_GE(acknowledged.size(), kReportsBeforeKill);
  auto store = SettingsStore::open(file_);
  ASSERT_TRUE(store->isPersistent());
  // Only reported writes are judged. If the child dies between storing 412 and reporting it, 412
  // may be in the store or not, and neither is a failure.
  for (int i : acknowledged) EXPECT_EQ(store->getInt("kill " + std::to_string(i), -1), i) << "lost write " << i;
}

TEST_F(SettingsStoreTest, AFailedWriteIsLoggedAndTheStoreKeepsWorking) {
  auto store = SettingsStore::open(file_);
  store->setString("PlayerName", "first");

  // Stand in for a full disk: no file may grow while the limit holds.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
  // store can handle.
  const auto ignoredSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit full = saved;
  // Only the soft limit is lowered; the hard limit stays, so an unprivileged process can raise the
  // soft one again.
  full.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  log::Capture capture;
  store->setString("PlayerName", std::string(1'000'000, 'y'));
  // Read while the limit still holds: the failed write must leave the old value readable at once,
  // not only after recovery.
  const std::string afterFailure = store->getString("PlayerName");
  // The limit covers the whole process, test output to a file included, so it is lifted before any
  // expectation can print.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, ignoredSignal);

  EXPECT_TRUE(capture.contains("could not write \"PlayerName\"")) << "no error line for the failed write";
  EXPECT_EQ(afterFailure, "first");
  store->setString("PlayerName", "second");
  store.reset();
  EXPECT_EQ(SettingsStore::open(file_)->getString("PlayerName"), "second");
}

struct UnusableFile {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  // Called with the parent folder in place and no file at the path. A plain function pointer, so
  // the lambdas below cannot capture anything.
  void (*make)(const std::filesystem::path& file);
};

const UnusableFile kUnusableFiles[] = {
    {"GarbageBytes",
     [](const std::filesystem::path& file) {
       std::string garbage;
       // Repeatable bytes from 0 to 250, starting 0, 138, 25, which is not how an SQLite file
       // begins. The largest product, 4999 * 7919, fits in an int.
       for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 251);
       writeBytes(file, garbage);
     }},
    {"AnotherProgramsDatabase",
     [](const std::filesystem::path& file) {
       // A sound SQLite file, so opening it succeeds and only its tables show that it is not a
       // settings store.
       makeDatabase(file, "CREATE TABLE players (name TEXT, score INTEGER); INSERT INTO players VALUES ('a', 1);");
     }},
    {"ASettingsTableOfAnotherShape",
     [](const std::filesystem::path& file) {
       // The table has the right name but other columns, so finding a table called settings must
       // not be enough to accept the file.
       makeDatabase(file, "CREATE TABLE settings (key TEXT, value TEXT); PRAGMA user_version = 1;");
     }},
    {"ADamagedStore",
     [](const std::filesystem::path& file) {
       {
         auto store = SettingsStore::open(file);
         for (int i = 0; i < 100; ++i) store->setString("key " + std::to_string(i), std::string(800, 'v'));
       }
       // Overwrite the middle of the file, leaving the header intact.
       std::string bytes = readBytes(file);
       // Keeps the overwrite inside the file: at 20,001 bytes it starts at 6,667 and ends at
       // 14,858. The 100 values of 800 bytes make the file far larger than that.
       ASSERT_GT(bytes.size(), 20'000u);
       for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 8192; ++i) bytes[i] = static_cast<char>(0xA5);
       writeBytes(file, bytes);
     }},
    // Every page reads as sound, but one key no longer sorts where it is kept: only a full
    // integrity check sees it, and a write near it would land where no read finds it.
    {"AKeyWithOneByteZeroed",
     [](const std::filesystem::path& file) {
       {
         auto store = SettingsStore::open(file);
         for (int i = 0; i < 100; ++i) store->setInt("key " + std::to_string(i), i);
       }
       std::string bytes = readBytes(file);
       const std::size_t at = bytes.find("key 50");
       ASSERT_NE(at, std::string::npos);
       // Changes the '5', so the key becomes "key ", a zero byte and "0". That sorts before "key
       // 0" but still sits between "key 5" and "key 51". The length stays the same.
       bytes[at + 4] = '\0';
       writeBytes(file, bytes);
     }},
    // A header whose write version is past what SQLite writes (a newer format, or damage to it):
    // the store opens and reads, but would refuse every write the player's progress makes.
    {"AHeaderThatForbidsWrites",
     [](const std::filesystem::path& file) {
       {
         auto store = SettingsStore::open(file);
         for (int i = 0; i < 100; ++i) store->setInt("key " + std::to_string(i), i);
       }
       std::string bytes = readBytes(file);
       ASSERT_GT(bytes.size(), 100u);
       // Offset 18 of the SQLite header is the write version. The read version at offset 19 is
       // left alone, so the file can still be read.
       bytes[18] = 10;
       writeBytes(file, bytes);
     }},
};

class UnusableSettingsFile : public SettingsStoreTest, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(UnusableSettingsFile, IsMovedAsideWithAWarningAndAFreshStoreTakesItsPlace) {
  std::filesystem::create_directories(file_.parent_path());
  GetParam().make(file_);
  // Taken before the store is opened, as the reference for the moved file.
  const std::string unusableBytes = readBytes(file_);
  const std::filesystem::path moved = file_.string() + ".corrupt-1";

  {
    log::Capture capture;
    auto store = SettingsStore::open(file_);
    ASSERT_TRUE(store->isPersistent());
    EXPECT_EQ(store->file(), file_);
    EXPECT_TRUE(capture.contains("moved it to " + moved.string())) << "no line tells where the file went";
    // Three of the makers stored "key 1", so its absence shows that the new store started empty
    // instead of salvaging old entries.
    EXPECT_FALSE(store->hasKey("key 1"));
    store->setInt("Unlock", 4);
  }
  // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
  EXPECT_TRUE(readBytes(moved) == unusableBytes) << "the moved file is not the file as found";

  log::Capture capture;
  auto store = SettingsStore::open(file_);
  EXPECT_EQ(store->getInt("Unlock"), 4) << "the fresh store did not keep its writes";
  EXPECT_TRUE(capture.lines().empty()) << "the fresh store was reported: " << capture.lines().front();
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, UnusableSettingsFile, ::testing::ValuesIn(kUnusableFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, AnEarlierMovedAsideFileIsNeverOverwritten) {
  std::filesystem::create_directories(file_.parent_path());
  // Takes the first name, so the store has to go on to number 2.
  writeBytes(file_.string() + ".corrupt-1", "from an earlier run");
  writeBytes(file_, "not a database, this time either");
  auto store = SettingsStore::open(file_);
  EXPECT_EQ(readBytes(file_.string() + ".corrupt-1"), "from an earlier run");
  EXPECT_EQ(readBytes(file_.string() + ".corrupt-2"), "not a database, this time either");
}

TEST_F(SettingsStoreTest, FallsBackToMemoryWithAnErrorWhenNoFileCanBeMade) {
  // A regular file holds the folder's name, so the folder cannot be created and there is nothing
  // to move aside either.
  writeBytes(folder_ / "profile", "a file where the folder should be");
  log::Capture capture;
  auto store = SettingsStore::open(file_);
  EXPECT_FALSE(store->isPersistent());
  EXPECT_TRUE(store->file().empty());
  EXPECT_TRUE(capture.contains("cannot keep settings in " + file_.string()));
  store->setInt("Level", 2);
  // Without a file the store still has to work for the rest of the session.
  EXPECT_EQ(store->getInt("Level"), 2);
}

}  // namespace
}  // namespace engine
