/*
 * Prints the broken property to stderr, then aborts the process.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_entry.hpp"

namespace fuzz {

void broken(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

}  // namespace fuzz
