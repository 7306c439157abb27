// The services configuration: a malformed file is refused with the file and the field named.

#include "services/services_config.hpp"

#include <gtest/gtest.h>

#include <string>

namespace services {
namespace {

// One refused configuration: `message` is matched as a substring, so an entry may leave out the
// file name or stop after the line number.
struct BadFile {
  const char* text;
  const char* message;  // what the error must contain
};

TEST(ServicesConfig, RefusesAMalformedFileNamingTheFileAndTheField) {
  const BadFile cases[] = {
      {R"({"identifiers": {"sdkKey": 5}})", "services.json: /identifiers/sdkKey: expected a string"},
      {R"({"mediaton": {}})", "services.json: /mediaton: unknown key"},
      {R"({"network": "wifi"})", "services.json: /network: expected \"local-network\""},
      {R"({"mediation": {"loadSeconds": -1}})", "services.json: /mediation/loadSeconds: expected seconds"},
      {R"({"mediation": {"interstitial": {"fillRate": 2}}})", "/mediation/interstitial/fillRate: expected a number in [0, 1]"},
      {R"({"video": {"outcome": "Done"}})", "/video/outcome: expected \"Finished\""},
      {R"({"video": {"placements": []}})", "/video/placements: needs at least the default placement"},
      {R"({"identifiers": )", "services.json:1:"},
      {R"({"mediation": {"loadSeconds": 1e400}})", "services.json:1:31: number overflow"},
      {R"({"mediation": {"interstitial": {"fillRate": -1e400}}})", "services.json:1:"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.text);
    ServicesConfig config;
    // Set before parsing, so that the last check would notice a refused file overwriting or
    // clearing the key.
    config.identifiers.sdkKey = "kept";
    std::string error;
    EXPECT_FALSE(parseServicesConfig(c.text, "services.json", config, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(config.identifiers.sdkKey, "kept") << "a refused file changes nothing";
  }
}

}  // namespace
}  // namespace services
