#pragma once
// The entry every fuzz target defines: libFuzzer calls it with each input it makes, and the
// replay program (replay_main.cpp) with each file of a target's corpus and regressions, so that
// the normal builds run every input that ever mattered as a test.

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

/// Stops the run as a crash: a property the input broke, found without a sanitizer's help.
[[noreturn]] void broken(const char* what);

}  // namespace fuzz
