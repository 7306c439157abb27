#include "engine/core/data_dir.hpp"

#include <cstdlib>
#include <string_view>

namespace engine {

std::filesystem::path defaultDataDir() {
  // The XDG base-directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr) {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "talon";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && std::string_view(home) != "") {
    return std::filesystem::path(home) / ".local" / "share" / "talon";
  }
  return std::filesystem::path(".") / "talon-data";
}

}  // namespace engine
