// The level scene's frames while the scripted player plays campaign levels
// headless through the whole road: time per frame (mean, 99th percentile,
// worst) and heap allocations per frame (mean and most), measured around each
// tick of a level frame only; the level's first frame, which builds the tower,
// is reported on its own. The steady frames are those of a level in play: the
// game had started and had not ended before and after the frame (target: no
// allocation); the win or loss sequence and its windows are not among them.
// The worst frame is also given for the steady frames and for those after the
// level ended, with the level and frame it came from, and in the thread's CPU
// time (which a busy machine's waits for a core do not reach). Also the
// process's peak memory after the runs.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "bench/alloc_counter.h"
#include "level/game_control.h"

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool levelInPlay() {
  const GameControl* gc = GameControl::Instance();
  return gc && gc->gameStarted && !gc->stop;
}

bool levelEnded() {
  const GameControl* gc = GameControl::Instance();
  return gc && gc->stop;
}

struct WorstFrame {
  double ms = 0;
  int level = -1;  ///< the run's nth level, from 0
  int frame = -1;  ///< the level's nth frame after the one that built it, from 0
  void take(double t, int l, int f) {
    if (t <= ms) return;
    ms = t;
    level = l;
    frame = f;
  }
};

class FrameTimes : public app::FrameProbe {
 public:
  void beforeFrame() override {
    inPlayBefore_ = levelInPlay();
    endedBefore_ = levelEnded();
    allocations_ = bench::g_allocations.load(std::memory_order_relaxed);
    cpuStart_ = threadCpuMs();
    start_ = Clock::now();
  }
  bool afterFrame(engine::World&, bool inLevel) override {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    const double cpuMs = threadCpuMs() - cpuStart_;
    const long long allocs = bench::g_allocations.load(std::memory_order_relaxed) - allocations_;
    if (!inLevel) {
      wasInLevel_ = false;
      return true;
    }
    if (!wasInLevel_) {
      firstMs.push_back(ms);  // the frame that builds the tower
      frameInLevel_ = 0;
    } else {
      const int level = static_cast<int>(firstMs.size()) - 1;
      frameMs.push_back(ms);
      frameAllocs.push_back(allocs);
      worst.take(ms, level, frameInLevel_);
      worstCpu.take(cpuMs, level, frameInLevel_);
      if (inPlayBefore_ && levelInPlay()) {
        steadyAllocs.push_back(allocs);
        worstSteady.take(ms, level, frameInLevel_);
      }
      if (endedBefore_ || levelEnded()) worstEnded.take(ms, level, frameInLevel_);
      ++frameInLevel_;
    }
    wasInLevel_ = true;
    return true;
  }

  std::vector<double> frameMs;
  std::vector<long long> frameAllocs;
  std::vector<long long> steadyAllocs;  ///< of the frames with the level in play
  std::vector<double> firstMs;
  WorstFrame worst;
  WorstFrame worstSteady;  ///< of the frames with the level in play
  WorstFrame worstEnded;   ///< of the frames once the level had ended
  WorstFrame worstCpu;     ///< in the thread's CPU time

 private:
  Clock::time_point start_;
  double cpuStart_ = 0;
  long long allocations_ = 0;
  bool wasInLevel_ = false;
  bool inPlayBefore_ = false;
  bool endedBefore_ = false;
  int frameInLevel_ = 0;
};

struct AllocFigures {
  double mean = 0;
  long long worst = 0;
};

AllocFigures figures(const std::vector<long long>& perFrame) {
  AllocFigures f;
  long long sum = 0;
  for (long long a : perFrame) {
    sum += a;
    f.worst = std::max(f.worst, a);
  }
  f.mean = static_cast<double>(sum) / static_cast<double>(std::max<std::size_t>(1, perFrame.size()));
  return f;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

/// Levels range(0) to range(0) + 2, seed 1, in a row.
void BM_AutoplayLevelFrames(benchmark::State& state) {
  FrameTimes probe;
  int levels = 0;
  for (auto _ : state) {
    app::AutoplayOptions o;
    o.level = static_cast<int>(state.range(0));
    o.count = 3;
    o.seed = 1;
    o.probe = &probe;
    levels += static_cast<int>(app::runAutoplay(o).size());
  }
  const std::vector<double>& ms = probe.frameMs;
  double sum = 0;
  for (double v : ms) sum += v;
  const AllocFigures all = figures(probe.frameAllocs);
  const AllocFigures steady = figures(probe.steadyAllocs);
  const double n = static_cast<double>(std::max<std::size_t>(1, ms.size()));
  state.counters["levels"] = levels;
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["mean_ms"] = sum / n;
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["worst_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  state.counters["worst_level"] = state.range(0) + probe.worst.level;
  state.counters["worst_frame"] = probe.worst.frame;
  state.counters["worst_steady_ms"] = probe.worstSteady.ms;
  state.counters["worst_ended_ms"] = probe.worstEnded.ms;
  state.counters["worst_ended_level"] = state.range(0) + probe.worstEnded.level;
  state.counters["worst_ended_frame"] = probe.worstEnded.frame;
  state.counters["worst_cpu_ms"] = probe.worstCpu.ms;
  state.counters["worst_cpu_level"] = state.range(0) + probe.worstCpu.level;
  state.counters["worst_cpu_frame"] = probe.worstCpu.frame;
  state.counters["first_frame_worst_ms"] =
      probe.firstMs.empty() ? 0 : *std::max_element(probe.firstMs.begin(), probe.firstMs.end());
  state.counters["allocs_per_frame"] = all.mean;
  state.counters["allocs_worst_frame"] = static_cast<double>(all.worst);
  state.counters["steady_frames"] = static_cast<double>(probe.steadyAllocs.size());
  state.counters["steady_allocs_per_frame"] = steady.mean;
  state.counters["steady_allocs_worst_frame"] = static_cast<double>(steady.worst);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}
// Levels 1 to 30, three at a time.
BENCHMARK(BM_AutoplayLevelFrames)->DenseRange(1, 28, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
