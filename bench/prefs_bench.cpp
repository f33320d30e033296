// The cost of one durable set (target: under 0.1 ms) and of a cached read.
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/prefs.h"

namespace {

namespace fs = std::filesystem;

// The folder name joins a random number and the process id, so runs side by side keep apart. It is
// created before the store opens its file in it.
struct TempStore {
  TempStore() : folder(fs::temp_directory_path() / ("corvalin-bench-" + std::to_string(std::random_device{}()) +
                                                    std::to_string(::getpid()))) {
    fs::create_directories(folder);
    store.open(folder / "prefs.db");
  }
  ~TempStore() {
    // The store member outlives this body, so it is pointed away from the file before the folder
    // goes.
    store.open({});
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  engine::PreferenceStore store;
};

void BM_SetIntOnFile(benchmark::State& state) {
  TempStore t;
  if (!t.store.persistent()) state.SkipWithError("no file store");
  int i = 0;
  // The value rises each pass, so no set repeats the stored number.
  for (auto _ : state) t.store.setInt("coins", ++i);
}
BENCHMARK(BM_SetIntOnFile)->Unit(benchmark::kMicrosecond);

void BM_SetIntManyKeysOnFile(benchmark::State& state) {
  TempStore t;
  std::vector<std::string> keys;
  for (int k = 0; k < 200; ++k) keys.push_back("stars" + std::to_string(k));
  std::size_t i = 0;
  for (auto _ : state) {
    // Keys are built beforehand, outside the timing. Pass 200 wraps to "stars0" and writes 200
    // over 0.
    t.store.setInt(keys[i % keys.size()], static_cast<int>(i));
    ++i;
  }
}
BENCHMARK(BM_SetIntManyKeysOnFile)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
  TempStore t;
  t.store.setInt("coins", 5);
  for (auto _ : state) benchmark::DoNotOptimize(t.store.getInt("coins"));
}
BENCHMARK(BM_GetInt);

}  // namespace

BENCHMARK_MAIN();
