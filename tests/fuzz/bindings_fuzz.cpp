// The player's bindings.json: whatever the file holds, it is read or refused with a message, and
// bindings that were read are written back in a form that reads again.

#include <string>
#include <string_view>

#include "engine/input/bindings.hpp"
#include "fuzz_entry.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto bindings = engine::input::parseBindings(text, error);
  if (!bindings) {
    if (error.empty()) fuzz::broken("bindings refused without a message");
    return 0;
  }
  std::string again;
  if (!engine::input::parseBindings(engine::input::bindingsJson(*bindings), again))
    fuzz::broken(("written bindings do not read back: " + again).c_str());
  return 0;
}
