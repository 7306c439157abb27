// A recording file (talon --replay): whatever it holds, it is read or refused with its line, and a
// recording that was read is written back in a form that reads as the same recording.

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

#include "app/replay.hpp"
#include "fuzz_entry.hpp"

namespace {

constexpr const char* kName = "fuzz.rec";

// "fuzz.rec:LINE: problem", with LINE a number from 1.
bool namesItsPlace(const std::string& error) {
  const std::string prefix = std::string(kName) + ":";
  if (error.compare(0, prefix.size(), prefix) != 0) return false;
  size_t i = prefix.size();
  const size_t digits = i;
  while (i < error.size() && std::isdigit(static_cast<unsigned char>(error[i]))) ++i;
  return i > digits && error[digits] != '0' && i + 2 < error.size() && error[i] == ':' && error[i + 1] == ' ';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::Replay replay;
  std::string error;
  if (!app::parseReplay(text, kName, replay, error)) {
    if (!namesItsPlace(error)) fuzz::broken(("a refusal that names no line: " + error).c_str());
    return 0;
  }
  std::ostringstream written;
  app::writeReplay(replay, written);
  app::Replay again;
  if (!app::parseReplay(written.str(), kName, again, error))
    fuzz::broken(("a written recording does not read back: " + error).c_str());
  std::ostringstream rewritten;
  app::writeReplay(again, rewritten);
  if (rewritten.str() != written.str() || again.frames != replay.frames || again.records.size() != replay.records.size())
    fuzz::broken("a written recording reads back as another one");
  return 0;
}
