#pragma once
// The scenario driver: plays a script of commands against the running game, one command a line,
// and checks expectations along the way. The language is described in docs/scenarios.md.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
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

/// One command of the scenario language, a row of the driver's command table: its name, how
/// many arguments it takes, and what it does. The driver checks the count before `run`.
struct ScenarioCommand {
  static constexpr size_t kAnyCount = static_cast<size_t>(-1);
  std::string name;
  size_t minArguments = 0;
  size_t maxArguments = 0;  ///< kAnyCount: no upper bound
  /// The message for a wrong count; empty: "NAME takes N argument(s), got M".
  std::string usage;
  /// Runs the command; tokens[0] is its name. Throws ScenarioFailure when it cannot run or an
  /// expectation does not hold.
  std::function<void(const std::vector<ScenarioToken>& tokens, ScenarioContext& context)> run;
};
using ScenarioCommands = std::vector<ScenarioCommand>;

/// Whether a recording keeps the command `name`: those that act on the game. Frames are recorded
/// as they run and the input through the input layer (`frames`, `seconds`, `input`, `press`,
/// `release`), and expectations only look.
bool recordedCommand(std::string_view name);

/// The driver's own commands (docs/scenarios.md), the rows every run starts with.
const ScenarioCommands& builtInScenarioCommands();

struct ScenarioResult {
  bool passed = false;
  int expectations = 0;  // expectations that held
  std::string failure;   // "FILE:LINE: expected ..., got ..." when not passed
};

class ScenarioDriver {
 public:
  explicit ScenarioDriver(GameApp& app) : app_(app), commands_(builtInScenarioCommands()) {}

  /// Adds the commands of a service to the table. A name already in it keeps its first row.
  void addCommands(const ScenarioCommands& commands) { commands_.insert(commands_.end(), commands.begin(), commands.end()); }

  /// Runs the script in `text` (named `fileName` in messages), stopping at the first failure.
  ScenarioResult run(const std::string& text, const std::string& fileName);
  ScenarioResult runFile(const std::filesystem::path& file);

 private:
  GameApp& app_;
  ScenarioCommands commands_;
};

/// Runs `file` on `app` and prints the outcome to `out`: the failure line, then
/// "scenario passed: N expectations" or "scenario failed". Returns the exit code (0 or 1).
/// `extra` adds the commands of services.
int runScenario(GameApp& app, const std::filesystem::path& file, std::ostream& out,
                const ScenarioCommands& extra = {});

}  // namespace app
