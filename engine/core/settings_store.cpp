#include "engine/core/settings_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>

#include "engine/core/log.hpp"

namespace engine {
namespace {

// Bumped whenever the table below changes; a file with another version is not ours to read.
constexpr int kSchemaVersion = 1;
// STRICT with an ANY column keeps each value's own type (integer, real or text) exactly as bound,
// so the stored type needs no column of its own.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
// Long enough for another running game to finish one write; a lock held longer means the file
// is in use and must not be touched.
constexpr int kBusyTimeoutMs = 2000;

struct OpenFailure {
  int code = SQLITE_OK;  // extended where SQLite gave one
  std::string reason;
};

// True for the (extended) result codes of a disk that refuses to take more: SQLite names a full
// disk SQLITE_FULL; a file that may not grow (a quota, a file-size limit) or a failing disk fails
// as a write, sync, truncation or shared-memory sizing error. SQLite does not keep the system's
// code of a failed write to its log, so these causes cannot be told apart, and to the player they
// are the same.
bool diskRefusesWrites(int code) {
  switch (code) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP: return true;
    default: return (code & 0xff) == SQLITE_FULL;
  }
}

// Resets a statement and drops its bindings when a store operation ends, however it ends, so the
// statement is ready for the next call and holds no pointer to the caller's strings.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// SQLITE_STATIC is safe: every binding is cleared before the store call returns. A null pointer
// would bind SQL NULL, so an empty view binds "".
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                             SQLITE_UTF8);
}

// Runs `sql` and returns the first column of its first row as text ("" when there is no row).
std::optional<std::string> queryText(sqlite3* db, const char* sql, OpenFailure& failure) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  std::string result;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      if (text != nullptr) result.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) failure = {sqlite3_extended_errcode(db), std::string(sql) + ": " + sqlite3_errmsg(db)};
  sqlite3_finalize(statement);
  if (rc != SQLITE_OK) return std::nullopt;
  return result;
}

bool exec(sqlite3* db, const char* sql, OpenFailure& failure) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) failure = {sqlite3_extended_errcode(db), std::string(sql) + ": " + sqlite3_errmsg(db)};
  return rc == SQLITE_OK;
}

// The first finding of SQLite's damage report, which can run to thousands of lines under a
// "*** in database main ***" heading.
std::string firstFinding(std::string report) {
  constexpr std::size_t kMaxLength = 200;
  if (report.starts_with("*** ")) report.erase(0, std::min(report.find('\n'), report.size() - 1) + 1);
  return report.substr(0, std::min(report.find('\n'), kMaxLength));
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
  std::filesystem::path result = file;
  result += suffix;
  return result;
}

bool entryExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// Renames a file that is not a usable store to the first free "<file>.corrupt-<n>". Its
// write-ahead log goes along, so that the moved file keeps its latest writes and the fresh file
// never meets a log that is not its own.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string& error) {
  std::filesystem::path target;
  for (int n = 1;; ++n) {
    target = withSuffix(file, ".corrupt-" + std::to_string(n));
    if (!entryExists(target)) break;
  }
  std::error_code ec;
  std::filesystem::rename(file, target, ec);
  if (ec) {
    error = "could not rename it to " + target.string() + ": " + ec.message();
    return std::nullopt;
  }
  const std::filesystem::path wal = withSuffix(file, "-wal");
  if (entryExists(wal)) {
    std::filesystem::rename(wal, withSuffix(target, "-wal"), ec);
    if (ec) std::filesystem::remove(wal, ec);
  }
  // The shared-memory index is rebuilt from the log; it never holds data of its own.
  std::filesystem::remove(withSuffix(file, "-shm"), ec);
  return target;
}

}  // namespace

struct SettingsStore::Impl {
  std::filesystem::path file;  // empty in memory
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* exists = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  bool diskFullWarned = false;  // a full disk has been reported in this store's life

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    for (sqlite3_stmt* statement : {select, upsert, exists, remove, removeAll}) sqlite3_finalize(statement);
    // Closing the last connection checkpoints the write-ahead log into the file and deletes it.
    sqlite3_close(db);
  }

  // Opens `file` (memory when empty), checks it is a sound settings store of this version,
  // creates the table in an empty file and prepares the statements. Null with `failure` set
  // when any step fails.
  static std::unique_ptr<Impl> open(const std::filesystem::path& file, OpenFailure& failure);

  // Why an operation on `key` (none for operations on every key) did not happen, as a log line.
  std::string failureMessage(std::string_view action, std::optional<std::string_view> key,
                             std::string_view reason) const {
    std::string message = "settings store: could not ";
    message.append(action);
    if (key) message.append(" \"").append(*key).append("\"");
    message.append(": ").append(reason);
    if (!file.empty()) message.append(" (").append(file.string()).append(")");
    return message;
  }

  // Logs why an operation on `key` (none for operations on every key) did not happen.
  void reportFailure(std::string_view action, std::optional<std::string_view> key, std::string_view reason) const {
    log::error(failureMessage(action, key, reason));
  }

  // True when `rc` is a success code of a binding or a step; logs the failure otherwise.
  bool succeeded(int rc, std::string_view action, std::optional<std::string_view> key) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
    reportFailure(action, key, sqlite3_errmsg(db));
    return false;
  }

  // Steps `select` for `key`; true when it stands on the key's row.
  bool findRow(std::string_view key) const {
    if (!succeeded(bindText(select, 1, key), "read", key)) return false;
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) return true;
    succeeded(rc, "read", key);  // a missing key is SQLITE_DONE and logs nothing
    return false;
  }

  // As succeeded(), for a step that writes. A full disk refuses every write until room is made,
  // so it is warned about once; the writes it refuses later are logged at debug level only.
  // Either way nothing of the refused write is committed, and everything stored before stays.
  bool written(int rc, std::string_view action, std::optional<std::string_view> key) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
    if (!diskRefusesWrites(sqlite3_extended_errcode(db))) {
      reportFailure(action, key, sqlite3_errmsg(db));
      return false;
    }
    const std::string message =
        failureMessage(action, key, std::string("the disk is full or refuses writes, ") + sqlite3_errmsg(db));
    if (diskFullWarned) {
      log::debug(message);
      return false;
    }
    diskFullWarned = true;
    log::warning(message + "; settings changed from now on are not saved until there is room, and those saved "
                           "before are kept");
    return false;
  }

  // Binds `key` to `upsert` (whose value the caller has bound) and commits it.
  void store(std::string_view key, int bindValueRc) {
    if (!succeeded(bindValueRc, "write", key) || !succeeded(bindText(upsert, 1, key), "write", key)) return;
    written(sqlite3_step(upsert), "write", key);
  }
};

std::unique_ptr<SettingsStore::Impl> SettingsStore::Impl::open(const std::filesystem::path& file,
                                                               OpenFailure& failure) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  const bool inMemory = file.empty();
  int rc = sqlite3_open_v2(inMemory ? ":memory:" : file.c_str(), &impl->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    failure = {rc, impl->db != nullptr ? sqlite3_errmsg(impl->db) : sqlite3_errstr(rc)};
    return nullptr;
  }
  sqlite3* db = impl->db;
  sqlite3_busy_timeout(db, kBusyTimeoutMs);

  // Everything up to the journal mode only reads, so a file found unusable is moved aside
  // exactly as it was found.
  if (!inMemory) {
    // The first read of the file: garbage fails here as "not a database", damage as a report.
    // The full check, not quick_check: a key out of its sorted place passes the quick one, and
    // writes near it would then never read back. On a store of 10,000 keys it costs about 2 ms.
    std::optional<std::string> check = queryText(db, "PRAGMA integrity_check", failure);
    if (!check) return nullptr;
    if (*check != "ok") {
      failure = {SQLITE_CORRUPT, "damaged: " + firstFinding(*check)};
      return nullptr;
    }
  }
  std::optional<std::string> objects = queryText(db, "SELECT count(*) FROM sqlite_schema", failure);
  if (!objects) return nullptr;
  const bool empty = *objects == "0";
  if (!empty) {
    // SQLite keeps the CREATE text as written, so comparing it checks every column, constraint
    // and table option at once.
    std::optional<std::string> version = queryText(db, "PRAGMA user_version", failure);
    if (!version) return nullptr;
    std::optional<std::string> table =
        queryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", failure);
    if (!table) return nullptr;
    if (*version != std::to_string(kSchemaVersion)) {
      failure = {SQLITE_CORRUPT, "not a settings store of this game (schema version " + *version + ")"};
      return nullptr;
    }
    if (*table != kCreateTable) {
      failure = {SQLITE_CORRUPT, "its settings table is not the game's: " + (table->empty() ? "none" : *table)};
      return nullptr;
    }
  }

  if (!inMemory) {
    std::optional<std::string> mode = queryText(db, "PRAGMA journal_mode = WAL", failure);
    if (!mode) return nullptr;
    if (*mode != "wal") {
      failure = {SQLITE_ERROR, "cannot use write-ahead logging (journal mode " + *mode + ")"};
      return nullptr;
    }
    if (!exec(db, "PRAGMA synchronous = FULL", failure)) return nullptr;
    // A header whose write version is past what SQLite writes (a newer format, or damage to it)
    // reads well and refuses every write: such a store would never keep the player's progress.
    // Only a write shows it; this one is rolled back.
    const std::string probe =
        "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; ROLLBACK";
    if (!empty && !exec(db, probe.c_str(), failure)) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return nullptr;
    }
  }
  if (empty) {
    const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                               "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT";
    if (!exec(db, create.c_str(), failure)) return nullptr;
  }

  struct Prepared {
    sqlite3_stmt** statement;
    const char* sql;
  };
  for (const Prepared& prepared : {
           Prepared{&impl->select, "SELECT value FROM settings WHERE key = ?1"},
           Prepared{&impl->upsert,
                    "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                    "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
           Prepared{&impl->exists, "SELECT 1 FROM settings WHERE key = ?1"},
           Prepared{&impl->remove, "DELETE FROM settings WHERE key = ?1"},
           Prepared{&impl->removeAll, "DELETE FROM settings"},
       }) {
    rc = sqlite3_prepare_v3(db, prepared.sql, -1, SQLITE_PREPARE_PERSISTENT, prepared.statement, nullptr);
    if (rc != SQLITE_OK) {
      failure = {rc, std::string(prepared.sql) + ": " + sqlite3_errmsg(db)};
      return nullptr;
    }
  }
  return impl;
}

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file) {
  if (file.empty()) return openInMemory();
  const auto fallBackToMemory = [&file](const std::string& reason) {
    log::error("settings store: cannot keep settings in " + file.string() + " (" + reason +
               "); settings will last only until the game ends");
    return openInMemory();
  };

  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fallBackToMemory("cannot create its folder: " + ec.message());
  }
  const bool existed = entryExists(file);

  OpenFailure failure;
  if (auto impl = Impl::open(file, failure)) return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
  // A file another running game holds locked is sound, and so is a file on a disk that refuses
  // to take its log: the next start may read it. A file this call just created has nothing worth
  // keeping. None of them is moved aside.
  const int primaryCode = failure.code & 0xff;
  if (!existed || primaryCode == SQLITE_BUSY || primaryCode == SQLITE_LOCKED || diskRefusesWrites(failure.code)) {
    return fallBackToMemory(failure.reason);
  }

  std::string moveError;
  std::optional<std::filesystem::path> moved = moveAside(file, moveError);
  if (!moved) return fallBackToMemory(failure.reason + "; " + moveError);
  log::warning("settings store: " + file.string() + " is unusable (" + failure.reason + "); moved it to " +
               moved->string() + " and started a fresh store");

  OpenFailure freshFailure;
  if (auto impl = Impl::open(file, freshFailure)) {
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
  }
  return fallBackToMemory(freshFailure.reason);
}

std::unique_ptr<SettingsStore> SettingsStore::openInMemory() {
  OpenFailure failure;
  std::unique_ptr<Impl> impl = Impl::open({}, failure);
  // Only an allocation failure inside SQLite gets here; nothing sensible is left to do.
  if (!impl) std::terminate();
  return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
  ResetOnExit reset(impl_->select);
  if (!impl_->findRow(key) || sqlite3_column_type(impl_->select, 0) != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 value = sqlite3_column_int64(impl_->select, 0);
  // Only an edited file holds an integer wider than the game's; it reads as a foreign value.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

SettingsStore::ValueKind SettingsStore::kindOf(std::string_view key) const {
  ResetOnExit reset(impl_->select);
  if (!impl_->findRow(key)) return ValueKind::Absent;
  switch (sqlite3_column_type(impl_->select, 0)) {
    case SQLITE_INTEGER: return ValueKind::Int;
    case SQLITE_FLOAT: return ValueKind::Float;
    case SQLITE_TEXT: return ValueKind::String;
    default: return ValueKind::Absent;
  }
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
  ResetOnExit reset(impl_->select);
  if (!impl_->findRow(key) || sqlite3_column_type(impl_->select, 0) != SQLITE_FLOAT) return defaultValue;
  return static_cast<float>(sqlite3_column_double(impl_->select, 0));
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
  ResetOnExit reset(impl_->select);
  if (!impl_->findRow(key) || sqlite3_column_type(impl_->select, 0) != SQLITE_TEXT) {
    return std::string(defaultValue);
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl_->select, 0));
  if (text == nullptr) return std::string(defaultValue);  // SQLite ran out of memory
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(impl_->select, 0)));
}

void SettingsStore::setInt(std::string_view key, int value) {
  ResetOnExit reset(impl_->upsert);
  impl_->store(key, sqlite3_bind_int64(impl_->upsert, 2, value));
}

void SettingsStore::setFloat(std::string_view key, float value) {
  // SQLite binds NaN as NULL, which the table refuses with a message that would not name the cause.
  if (std::isnan(value)) {
    impl_->reportFailure("write", key, "NaN cannot be stored");
    return;
  }
  ResetOnExit reset(impl_->upsert);
  impl_->store(key, sqlite3_bind_double(impl_->upsert, 2, value));
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
  ResetOnExit reset(impl_->upsert);
  impl_->store(key, bindText(impl_->upsert, 2, value));
}

bool SettingsStore::hasKey(std::string_view key) const {
  ResetOnExit reset(impl_->exists);
  if (!impl_->succeeded(bindText(impl_->exists, 1, key), "look up", key)) return false;
  const int rc = sqlite3_step(impl_->exists);
  if (rc == SQLITE_ROW) return true;
  impl_->succeeded(rc, "look up", key);
  return false;
}

void SettingsStore::deleteKey(std::string_view key) {
  ResetOnExit reset(impl_->remove);
  if (!impl_->succeeded(bindText(impl_->remove, 1, key), "delete", key)) return;
  impl_->written(sqlite3_step(impl_->remove), "delete", key);
}

void SettingsStore::deleteAll() {
  ResetOnExit reset(impl_->removeAll);
  impl_->written(sqlite3_step(impl_->removeAll), "delete every key", std::nullopt);
}

std::vector<std::string> SettingsStore::keys() const {
  std::vector<std::string> keys;
  sqlite3_stmt* list = nullptr;
  int rc = sqlite3_prepare_v2(impl_->db, "SELECT key FROM settings ORDER BY key", -1, &list, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(list);
    if (rc != SQLITE_ROW) break;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
    keys.emplace_back(text ? text : "", text ? static_cast<std::size_t>(sqlite3_column_bytes(list, 0)) : 0);
  }
  if (rc != SQLITE_DONE) log::error(std::string("settings store: cannot list the keys: ") + sqlite3_errmsg(impl_->db));
  sqlite3_finalize(list);
  return keys;
}

const std::filesystem::path& SettingsStore::file() const { return impl_->file; }

bool SettingsStore::isPersistent() const { return !impl_->file.empty(); }

}  // namespace engine
