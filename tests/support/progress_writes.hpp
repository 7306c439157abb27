#pragma once

#include <string>

// The writes a settings writer child makes, numbered from 0: the parent test knows from a write's
// number alone what the store must hold once the child has acknowledged it.
namespace talon_test {

struct ProgressWrite {
  std::string key;
  bool isInt = false;  // an integer value, else a string
  int number = 0;
  std::string text;
};

// Mission records are long enough to spread the table over many pages, so that the log reaches
// its checkpoint within a few hundred writes; the balance is an integer key rewritten often.
inline ProgressWrite progressWrite(int index) {
  constexpr int kMissions = 53;
  if (index % 4 == 3) return {"HighScore", true, index, {}};
  std::string record = "cleared at write " + std::to_string(index) + " ";
  record.resize(300, static_cast<char>('a' + index % 26));
  return {"Mission " + std::to_string(index % kMissions), false, 0, record};
}

}  // namespace talon_test
