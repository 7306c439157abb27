#pragma once

#include <filesystem>

namespace engine {

/// The folder that holds the player's settings, logs and other files the game keeps between
/// runs: "$XDG_DATA_HOME/talon" when XDG_DATA_HOME is set to an absolute path, else
/// "$HOME/.local/share/talon" when HOME is set and not empty, else "./talon-data" (relative to
/// the working folder). Reads the environment on each call; does not create the folder.
std::filesystem::path defaultDataDir();

}  // namespace engine
