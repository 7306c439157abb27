#pragma once
// What the app's tests share: the repository's root and the options of a headless game on a
// fresh data folder of the test process's own.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/options.hpp"

namespace app::testing {

inline std::filesystem::path repoRoot() {
  return std::filesystem::weakly_canonical(std::filesystem::absolute(__FILE__)).parent_path().parent_path().parent_path();
}

/// A headless game on the repository's content, its data in a folder named after `name` and
/// this process (cleared first), from an empty settings store.
inline Options headlessOptions(const std::string& name) {
  Options options;
  options.headless = true;
  options.dataDir = std::filesystem::temp_directory_path() / ("talon-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(options.dataDir);
  options.content = repoRoot() / "content";
  options.freshData = true;
  return options;
}

}  // namespace app::testing
