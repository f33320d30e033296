// From the start to the first frame of a level, headless: a fresh preference
// store and world, the scenes registered, and the first-run road (splash,
// consent screen, comic, loading screen, home, Play, loading screen) at the
// fixed step until the level's first frame has run. Measured in process from
// the start of each run; the time the process took to reach main() is read
// from /proc (10 ms resolution) and reported beside it.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "engine/world.h"

namespace {

double g_startToMainMs = -1;

/// Milliseconds from the process's start to now, from /proc/self/stat; -1 when unknown.
double msSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  // Field 22 (starttime) is the 20th after the command name: skip 19.
  for (int i = 0; i < 19 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return -1;
  timespec boot{};
  if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return -1;
  const double nowMs = static_cast<double>(boot.tv_sec) * 1000.0 + static_cast<double>(boot.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class StopAtFirstLevelFrame : public app::FrameProbe {
 public:
  bool afterFrame(engine::World& world, bool inLevel) override {
    ++frames;
    reached = inLevel;
    if (inLevel) objects = world.objectCount();
    return !inLevel;
  }
  int frames = 0;
  std::size_t objects = 0;
  bool reached = false;
};

void BM_StartToFirstLevelFrame(benchmark::State& state) {
  int frames = 0;
  std::size_t objects = 0;
  bool reached = true;
  double firstRunMs = -1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    StopAtFirstLevelFrame probe;
    app::AutoplayOptions o;
    o.level = 1;
    o.probe = &probe;
    app::runAutoplay(o);
    frames = probe.frames;
    objects = probe.objects;
    reached = reached && probe.reached;
    // The process's first run pays the one-time costs a real start pays.
    if (firstRunMs < 0)
      firstRunMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  if (!reached) state.SkipWithError("the level's first frame was never reached");
  state.counters["frames"] = frames;
  state.counters["level_objects"] = static_cast<double>(objects);
  state.counters["first_run_ms"] = firstRunMs;
  state.counters["process_start_to_main_ms"] = g_startToMainMs;
}
BENCHMARK(BM_StartToFirstLevelFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  g_startToMainMs = msSinceProcessStart();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
