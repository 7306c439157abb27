// What opening the settings store costs at start-up, its full integrity check included: a
// player's store of a few hundred keys (51 levels' results, the weapons, the options), and one
// of 10,000 keys.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/settings_store.hpp"

namespace bench {
namespace {

void openStore(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("talon-bench-settings-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const fs::path file = dir / "settings.db";
  {
    auto store = engine::SettingsStore::open(file);
    for (int i = 0; i < state.range(0); ++i) store->setString("Level" + std::to_string(i) + "_Best", "00:42.17");
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::SettingsStore::open(file));
  fs::remove_all(dir);
}
BENCHMARK(openStore)->Arg(300)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
