// The settings store opening whatever bytes settings.db holds: the file is used or moved aside,
// and either way a value written afterwards reads back.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "fuzz_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path dir = fs::temp_directory_path() / ("talon-fuzz-settings-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path file = dir / "settings.db";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  // Keys spread over the whole order, as a player's progress spreads them, so that a write
  // lands next to whatever the file already holds.
  std::vector<std::string> keys;
  for (int i = 0; i < 60; ++i) keys.push_back("Level" + std::to_string(i * 7) + "_Best");
  keys.insert(keys.end(), {"", "Weapon", "Volume", "zz"});

  engine::log::Capture quiet;
  bool kept = false;
  {
    auto store = engine::SettingsStore::open(file);
    for (size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i) + 1);
    for (size_t i = 0; i < keys.size(); ++i)
      if (store->getInt(keys[i]) != static_cast<int>(i) + 1) fuzz::broken("a value written to the store does not read back");
    kept = store->isPersistent();
  }
  // What the store left on disk opens again and still holds the values.
  auto reopened = engine::SettingsStore::open(file);
  for (size_t i = 0; kept && i < keys.size(); ++i)
    if (reopened->getInt(keys[i]) != static_cast<int>(i) + 1) fuzz::broken("a written value is gone after reopening");
  fs::remove_all(dir, ec);
  return 0;
}
