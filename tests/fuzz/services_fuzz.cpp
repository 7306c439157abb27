// services.json: read or refused with a message naming the file, never anything else.

#include <string>

#include "fuzz_entry.hpp"
#include "services/services_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  services::ServicesConfig config;
  std::string error;
  if (!services::parseServicesConfig(text, "services.json", config, error) && error.find("services.json") != 0)
    fuzz::broken("services.json refused without naming the file");
  return 0;
}
