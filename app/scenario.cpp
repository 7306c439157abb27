/*
 * Plays a scenario script against the app. Each line is split into tokens, its first word is
 * looked up in the command table, the argument count is checked, and the row's handler runs with
 * the tokens and a context shared by the whole run. Handlers report trouble by throwing; the loop
 * turns the exception into a "FILE:LINE:" message and ends the run there. The outcome is then
 * printed and becomes the exit code.
 */
#include "app/scenario.hpp"

#include <iostream>
#include <sstream>

#include "app/scenario_tokens.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace app {

namespace {

// The row of `commands` named `name` (the first, when several are), or nullptr.
const ScenarioCommand* findCommand(const ScenarioCommands& commands, const std::string& name) {
  for (const ScenarioCommand& command : commands)
    if (command.name == name) return &command;
  return nullptr;
}

void checkArgumentCount(const ScenarioCommand& command, const std::vector<ScenarioToken>& tokens) {
  // tokens[0] is the command's name. The list must not be empty, or the subtraction would wrap
  // around; the caller skips blank lines first.
  const size_t n = tokens.size() - 1;
  // kAnyCount is the largest size_t, so the upper test holds for every count.
  if (n >= command.minArguments && n <= command.maxArguments) return;
  if (!command.usage.empty()) throw ScenarioFailure(command.usage);
  throw ScenarioFailure(command.name + " takes " + std::to_string(command.minArguments) + " argument" +
                        (command.minArguments == 1 ? "" : "s") + ", got " + std::to_string(n));
}

}  // namespace

bool recordedCommand(std::string_view name) {
  static const char* const kNotRecorded[] = {"frames", "seconds", "input", "press", "release"};
  for (const char* skip : kNotRecorded)
    if (name == skip) return false;
  // Searching from position 0 only can match nothing but a prefix: "expect" and "expect-near" both
  // give 0.
  return name.rfind("expect", 0) != 0;
}

ScenarioResult ScenarioDriver::run(const std::string& text, const std::string& fileName) {
  ScenarioResult result;
  ScenarioContext context(app_);
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Blank lines count too, so the number matches the script as an editor shows it.
    ++number;
    try {
      const std::vector<ScenarioToken> tokens = scenario::tokenize(line);
      if (tokens.empty()) continue;
      if (tokens[0].quoted) throw ScenarioFailure("a line starts with a command");
      const ScenarioCommand* command = findCommand(commands_, tokens[0].text);
      if (!command) throw ScenarioFailure("unknown command \"" + tokens[0].text + "\"");
      checkArgumentCount(*command, tokens);
      // Noted before it runs, so a command that then throws has been noted as well.
      if (recordedCommand(command->name)) app_.noteCommand(line);
      command->run(tokens, context);
      // A scene load the command asked for (a button's bound call, say) happens now, between
      // frames, where the game would carry it out at the end of its frame.
      app_.engine().applyPendingLoad();
    } catch (const std::exception& e) {
      result.failure = fileName + ":" + std::to_string(number) + ": " + e.what();
      result.expectations = context.expectations;
      return result;
    }
  }
  result.passed = true;
  result.expectations = context.expectations;
  return result;
}

ScenarioResult ScenarioDriver::runFile(const std::filesystem::path& file) {
  std::string text, error;
  if (!engine::scene_io::readFile(file, text, error)) {
    ScenarioResult result;
    result.failure = error;
    return result;
  }
  return run(text, file.string());
}

int runScenario(GameApp& app, const std::filesystem::path& file, std::ostream& out,
                const ScenarioCommands& extra) {
  ScenarioDriver driver(app);
  driver.addCommands(extra);
  const ScenarioResult result = driver.runFile(file);
  if (result.passed) {
    out << "scenario passed: " << result.expectations << " expectations\n";
    return 0;
  }
  out << result.failure << "\n" << "scenario failed\n";
  return 1;
}

}  // namespace app
