// The scenario language's words: every line splits into words or is refused with a message, and
// every word reads as a number, a frame count or a bool, or as none of them, without harm.

#include <sstream>
#include <string>

#include "app/options.hpp"
#include "app/scenario.hpp"
#include "app/scenario_tokens.hpp"
#include "fuzz_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  while (std::getline(script, line)) {
    try {
      for (const app::ScenarioToken& token : app::scenario::tokenize(line)) {
        app::scenario::asInt(token);
        app::scenario::asBool(token);
        if (const auto seconds = app::scenario::asFloat(token); seconds && *seconds >= 0) {
          const auto frames = app::framesFor(*seconds, 1.0 / 60.0);
          if (frames && *frames < 0) fuzz::broken("a time of seconds came out as a negative frame count");
        }
      }
    } catch (const app::ScenarioFailure& failure) {
      if (std::string(failure.what()).empty()) fuzz::broken("a line refused without a message");
    }
  }
  return 0;
}
