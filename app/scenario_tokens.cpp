/*
 * Cuts a scenario line into tokens and reads single tokens as typed values. Each token remembers
 * whether it was quoted, and the readers refuse quoted ones, so "5" in quotes stays text while a
 * bare 5 is a number. The optional-returning readers leave the error message to the caller;
 * boolArg is the one that throws.
 */
#include "app/scenario_tokens.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace app::scenario {

std::vector<ScenarioToken> tokenize(const std::string& line) {
  std::vector<ScenarioToken> tokens;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // This is tested only where a token would begin, so a '#' inside a word, as in "a#", is kept
    // as part of it.
    if (c == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r'))
      break;
    if (c == '"') {
      ScenarioToken t;
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A backslash as the last character has nothing to escape; it is added as it is, and the
        // string is then reported as not closed.
        if (d == '\\' && i < line.size()) {
          const char e = line[i++];
          if (e == 'n') t.text += '\n';
          else if (e == '"') t.text += '"';
          else if (e == '\\') t.text += '\\';
          else if (e == 't') t.text += '\t';
          else throw ScenarioFailure(std::string("unknown escape \\") + e + " in a string");
          continue;
        }
        t.text += d;
      }
      if (!closed) throw ScenarioFailure("a string is not closed");
      tokens.push_back(std::move(t));
      continue;
    }
    // Quotes and backslashes have no special meaning once a bare word has begun: ab"c stays one
    // word with the quote in it.
    ScenarioToken t;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
    tokens.push_back(std::move(t));
  }
  return tokens;
}

std::optional<int> asInt(const ScenarioToken& t) {
  if (t.quoted) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
  // Both checks are needed: ec catches overflow and text with no digits, while the pointer catches
  // leftovers such as "12x".
  if (ec != std::errc() || p != t.text.data() + t.text.size()) return std::nullopt;
  return v;
}

std::optional<float> asFloat(const ScenarioToken& t) {
  if (t.quoted || t.text.empty()) return std::nullopt;
  // stod throws on text that is no number and on values beyond double, such as 1e400; both become
  // "no value". 1e39 fits a double but not a float, so the range check below refuses it.
  try {
    size_t used = 0;
    const double d = std::stod(t.text, &used);
    // Beyond float range the conversion itself is undefined.
    if (used != t.text.size() || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
      return std::nullopt;
    return static_cast<float>(d);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<bool> asBool(const ScenarioToken& t) {
  if (t.quoted) return std::nullopt;
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  return std::nullopt;
}

bool boolArg(const ScenarioToken& t) {
  const auto b = asBool(t);
  if (!b) throw ScenarioFailure("expected true or false, got \"" + t.text + "\"");
  return *b;
}

}  // namespace app::scenario
