// A stand-in for the game as far as its settings go: it writes progress through the settings
// store and reports each write on file descriptor 3 once the store call has returned, as the
// 4-byte write number. The tests kill it, or fill its disk, and look at what the store kept.
//
//   settings_writer durable   STORE FIRST COUNT   writes FIRST .. FIRST + COUNT - 1
//   settings_writer undurable STORE FIRST COUNT   the same, on a store that never syncs
//   settings_writer full-disk STORE FIRST COUNT   COUNT writes, then COUNT more on a full disk,
//                                                 then one more once there is room again
//   settings_writer starts-full STORE FIRST COUNT opens the store on a full disk, then writes
//                                                 as durable does
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/settings_store.hpp"
#include "support/progress_writes.hpp"

namespace {

constexpr int kReportFd = 3;

void write(engine::SettingsStore& store, int index) {
  const talon_test::ProgressWrite progress = talon_test::progressWrite(index);
  if (progress.isInt) {
    store.setInt(progress.key, progress.number);
  } else {
    store.setString(progress.key, progress.text);
  }
}

void report(int index) {
  if (::write(kReportFd, &index, sizeof index) != sizeof index) std::_Exit(3);
}

int ignoreSynchronousPragma(void*, int action, const char* name, const char*, const char*, const char*) {
  const bool setsSyncing = action == SQLITE_PRAGMA && name != nullptr && sqlite3_stricmp(name, "synchronous") == 0;
  return setsSyncing ? SQLITE_IGNORE : SQLITE_OK;
}

// Runs on every connection SQLite opens: commits stop syncing, and the store's own request for
// full syncing is quietly ignored. A store that commits like this is not durable.
int commitWithoutSyncing(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  sqlite3_set_authorizer(db, ignoreSynchronousPragma, nullptr);
  return SQLITE_OK;
}

std::uintmax_t sizeOf(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  return ec ? 0 : size;
}

// No file may grow past the largest of the store's files: the disk has no room left. As on a
// real full disk, a write that does not fit fails instead of killing the process.
void fillTheDisk(const std::filesystem::path& store, rlimit& saved) {
  signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &saved);
  std::filesystem::path wal = store;
  wal += "-wal";
  rlimit full = saved;
  full.rlim_cur = static_cast<rlim_t>(std::max(sizeOf(store), sizeOf(wal)));
  if (setrlimit(RLIMIT_FSIZE, &full) != 0) std::_Exit(4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: settings_writer durable|undurable|full-disk|starts-full STORE FIRST COUNT\n");
    return 2;
  }
  const std::string_view mode = argv[1];
  const std::filesystem::path store = argv[2];
  const int first = std::atoi(argv[3]);
  const int count = std::atoi(argv[4]);
  if (mode == "undurable") sqlite3_auto_extension(reinterpret_cast<void (*)()>(commitWithoutSyncing));

  // Without the pipe on descriptor 3 the store would open there, and the reports would land in it.
  struct stat reportPipe {};
  if (fstat(kReportFd, &reportPipe) != 0 || !S_ISFIFO(reportPipe.st_mode)) {
    std::fprintf(stderr, "settings_writer: descriptor 3 is not the report pipe\n");
    return 2;
  }
  rlimit saved{};
  if (mode == "starts-full") fillTheDisk(store, saved);
  auto settings = engine::SettingsStore::open(store);
  for (int index = first; index < first + count; ++index) {
    write(*settings, index);
    report(index);
  }
  if (mode != "full-disk") return 0;

  fillTheDisk(store, saved);
  for (int index = first + count; index < first + 2 * count; ++index) {
    write(*settings, index);
    report(index);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  write(*settings, first + 2 * count);
  report(first + 2 * count);
  return 0;
}
