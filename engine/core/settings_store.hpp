#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The player's durable key-value settings: progress, balance, owned weapons, options. Each key is
// a case-sensitive string (any bytes, including quotes and an empty key) holding one value of one
// type: an integer, a float or a string. Writing a key with another type replaces its value.
//
// Every set and delete is written through before the call returns, as its own committed
// transaction on an SQLite file in WAL mode with synchronous=FULL: a write that returned before
// the game was killed is there on the next start. Nothing here throws into game code: a failed
// write logs an error line, keeps the key's previous value and leaves the store usable. A full
// disk gives one warning line for the store's life instead of an error per refused write.
//
// Use a store from one thread (the game's main thread).
class SettingsStore {
 public:
  /// Opens the store kept at `file`, creating its folders and the file when missing. Never fails:
  /// a file that cannot be opened or is not a settings store (not a database, damaged, another
  /// program's tables) is renamed to "<file>.corrupt-<n>" (the first n from 1 not taken) with a
  /// warning log line, and a fresh store is made at `file`. If that fails too, or the file is
  /// held locked by another running game, or the disk refuses writes (full, failing), the store
  /// lives in memory for this run, with an error log line, and the file is left as it is. An
  /// empty `file` gives an in-memory store.
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file);
  /// A store kept in memory only, empty at first and lost when destroyed.
  static std::unique_ptr<SettingsStore> openInMemory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The integer stored at `key`; `defaultValue` when the key is missing or holds a float or a
  /// string.
  int getInt(std::string_view key, int defaultValue = 0) const;
  /// The float stored at `key`; `defaultValue` when the key is missing or holds an integer or a
  /// string (an integer is not converted).
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  /// The string stored at `key`, byte for byte; `defaultValue` when the key is missing or holds a
  /// number.
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;

  /// Stores `value` at `key`, replacing whatever value of any type the key held.
  void setInt(std::string_view key, int value);
  /// Stores `value` at `key` exactly (infinities included). NaN cannot be stored: the call logs
  /// an error and the key keeps its previous value.
  void setFloat(std::string_view key, float value);
  /// Stores `value` at `key`, byte for byte (embedded zero bytes included).
  void setString(std::string_view key, std::string_view value);

  /// True when `key` holds a value of any type.
  bool hasKey(std::string_view key) const;
  enum class ValueKind { Absent, Int, Float, String };
  /// The type of the value stored under `key`, or Absent.
  ValueKind kindOf(std::string_view key) const;
  /// Removes `key`; nothing happens when it is missing.
  void deleteKey(std::string_view key);
  /// Removes every key.
  void deleteAll();
  /// Every key the store holds, in byte order.
  std::vector<std::string> keys() const;

  /// The file the store is kept in; empty when the store lives in memory (openInMemory(), or
  /// open() fell back to memory).
  const std::filesystem::path& file() const;
  /// True when writes reach a file and outlive the process.
  bool isPersistent() const;

 private:
  struct Impl;
  explicit SettingsStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
