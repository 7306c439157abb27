#pragma once
// The words of a scenario line: splitting a line into words and quoted strings, and reading a
// word as a number or a bool.

#include <optional>
#include <string>
#include <vector>

#include "app/scenario.hpp"

namespace app::scenario {

/// Splits a line into words and quoted strings. A '#' that stands alone (at the start of the
/// line or after a space, and followed by a space or the end) starts a comment; "#Name" is a
/// target. Throws ScenarioFailure on an unclosed string or an unknown escape.
std::vector<ScenarioToken> tokenize(const std::string& line);

/// The word as a whole number, a finite number, or true/false; nothing for a quoted string or
/// a word that is not one.
std::optional<int> asInt(const ScenarioToken& t);
std::optional<float> asFloat(const ScenarioToken& t);
std::optional<bool> asBool(const ScenarioToken& t);

/// The word as true/false; throws "expected true or false, got \"WORD\"" otherwise.
bool boolArg(const ScenarioToken& t);

}  // namespace app::scenario
