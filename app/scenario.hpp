#pragma once
// The scenario driver: plays a script of commands against the running game, one command a line,
// and checks expectations along the way. The language is described in docs/scenarios.md.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/game_app.hpp"

namespace app {

struct ScenarioResult {
  bool passed = false;
  int expectations = 0;  // expectations that held
  std::string failure;   // "FILE:LINE: expected ..., got ..." when not passed
};

class ScenarioDriver {
 public:
  explicit ScenarioDriver(GameApp& app) : app_(app) {}

  /// Runs the script in `text` (named `fileName` in messages), stopping at the first failure.
  ScenarioResult run(const std::string& text, const std::string& fileName);
  ScenarioResult runFile(const std::filesystem::path& file);

 private:
  GameApp& app_;
};

/// Runs `file` on `app` and prints the outcome to `out`: the failure line, then
/// "scenario passed: N expectations" or "scenario failed". Returns the exit code (0 or 1).
int runScenario(GameApp& app, const std::filesystem::path& file, std::ostream& out);

}  // namespace app
