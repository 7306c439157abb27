// The settings store opening whatever bytes settings.db holds: the file is used or moved aside,
// and either way a value written afterwards reads back.
//
// An input is the file itself, or, when it starts with 'P', damage done to a sound store of a
// player's 300 keys: each following three bytes are a little-endian offset into the file and
// the byte to put there. Random files rarely get past SQLite's first checks; damage to a sound
// one reaches the pages, where a key knocked out of order hides.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/settings_store.hpp"
#include "fuzz_entry.hpp"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes of a sound store holding a player's progress, made once by the store itself.
const std::string& soundStore(const fs::path& dir) {
  static const std::string bytes = [&] {
    const fs::path file = dir / "sound.db";
    {
      engine::log::Capture quiet;
      auto store = engine::SettingsStore::open(file);
      for (int i = 0; i < 300; ++i) store->setString("Level" + std::to_string(i) + "_Best", "00:42.17");
    }
    std::string made = readAll(file);
    std::error_code ec;
    fs::remove(file, ec);
    return made;
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = fs::temp_directory_path() / ("talon-fuzz-settings-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path file = dir / "settings.db";
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0 && data[0] == 'P') {
    bytes = soundStore(dir);
    for (size_t i = 1; i + 3 <= size; i += 3) {
      const size_t offset = data[i] | (data[i + 1] << 8);
      if (offset < bytes.size()) bytes[offset] = static_cast<char>(data[i + 2]);
    }
  }
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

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
