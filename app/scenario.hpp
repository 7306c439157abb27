#pragma once
// The scenario driver: plays a script of commands against the running game, one command a line,
// and checks expectations along the way. The language is described in docs/scenarios.md.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_app.hpp"

namespace app {

/// A word or a quoted string of a scenario line.
struct ScenarioToken {
  std::string text;
  bool quoted = false;
};

/// Thrown by a command that cannot run or an expectation that does not hold; the driver prints
/// "FILE:LINE: " + what().
class ScenarioFailure : public std::runtime_error {
 public:
  explicit ScenarioFailure(const std::string& message) : std::runtime_error(message) {}
};

/// What a command handler gets: the app, and the expectation counter.
class ScenarioContext {
 public:
  explicit ScenarioContext(GameApp& app) : app(app) {}
  GameApp& app;
  int expectations = 0;
  /// Counts an expectation that held, or throws "expected EXPECTED, got GOT".
  void check(bool ok, const std::string& expected, const std::string& got) {
    if (!ok) throw ScenarioFailure("expected " + expected + ", got " + got);
    ++expectations;
  }
};

/// Handles a command the driver does not know (tokens[0] is the command); false when it is not
/// this handler's either.
using ScenarioCommands = std::function<bool(const std::vector<ScenarioToken>& tokens, ScenarioContext& context)>;

struct ScenarioResult {
  bool passed = false;
  int expectations = 0;  // expectations that held
  std::string failure;   // "FILE:LINE: expected ..., got ..." when not passed
};

class ScenarioDriver {
 public:
  explicit ScenarioDriver(GameApp& app) : app_(app) {}

  /// Adds the commands of a service (tried in the order added, after the built-in ones).
  void addCommands(ScenarioCommands commands) { extra_.push_back(std::move(commands)); }

  /// Runs the script in `text` (named `fileName` in messages), stopping at the first failure.
  ScenarioResult run(const std::string& text, const std::string& fileName);
  ScenarioResult runFile(const std::filesystem::path& file);

 private:
  GameApp& app_;
  std::vector<ScenarioCommands> extra_;
};

/// Runs `file` on `app` and prints the outcome to `out`: the failure line, then
/// "scenario passed: N expectations" or "scenario failed". Returns the exit code (0 or 1).
/// `extra` adds the commands of services.
int runScenario(GameApp& app, const std::filesystem::path& file, std::ostream& out,
                const std::vector<ScenarioCommands>& extra = {});

}  // namespace app
