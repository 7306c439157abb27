// The local analytics service: every event is one JSON line in the file as soon as it is sent.

#include "services/local_analytics.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/scene_io/field_io.hpp"

namespace services {
namespace {

using Json = engine::scene_io::Json;

std::vector<Json> linesOf(const std::filesystem::path& file) {
  std::vector<Json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

TEST(LocalAnalytics, WritesEachEventAsOneJsonLineTheMomentItIsSent) {
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "talon-analytics" / "analytics.jsonl";
  std::filesystem::remove(file);
  engine::Time clock;
  clock.beginFrame(engine::secondsToNanos(12.5));
  LocalAnalytics analytics(file, clock);

  EXPECT_TRUE(analytics.levelStart(3));
  // Read while the service is still open: nothing waits in a buffer.
  std::vector<Json> lines = linesOf(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], Json::parse(R"({"name": "level_start", "level": 3, "time": 12.5})"));

  EXPECT_TRUE(analytics.customEvent("PlayButton"));
  lines = linesOf(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], Json::parse(R"({"name": "PlayButton", "level": null, "time": 12.5})"));
}

}  // namespace
}  // namespace services
