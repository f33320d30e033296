// The cost of a frame with many live tweens, and heap allocations per frame:
// a steady frame (tweens running, punches restarting as they end) should make none.
#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/tween.h"

namespace {

using namespace engine;

// A tower's worth of blocks, each punching again whenever its punch ends.
struct Board {
  explicit Board(int blocks) : tweens(world.service<Tweens>()) {
    for (int i = 0; i < blocks; ++i) transforms.push_back(&world.createObject("block").transform());
    for (Transform* t : transforms) punch(*t);
  }
  void punch(Transform& t) {
    tweens.doPunchScale(t, glm::vec3(0.033f, 0.05f, 0.05f), 0.5f, 4, 0.225f).onComplete([this, &t] { punch(t); });
  }
  World world;
  Tweens& tweens;
  std::vector<Transform*> transforms;
};

void BM_FrameWithPunchingBlocks(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) board.world.tick(1.f / 60.f);  // warm the pool
  const long long before = bench::g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    board.world.tick(1.f / 60.f);
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithPunchingBlocks)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithShakesAndPaths(benchmark::State& state) {
  World world;
  Tweens& tweens = world.service<Tweens>();
  std::vector<glm::vec3> points{{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 3, 0}};
  for (int i = 0; i < state.range(0); ++i) {
    Transform& t = world.createObject("fx").transform();
    if (i % 2)
      tweens.doShakePosition(t, 1000.f, glm::vec3(0.1f), 10, 90.f, false);
    else
      tweens.doPath(t, points, 1.f).setLoops(-1, LoopType::Yoyo);
  }
  world.tick(1.f / 60.f);
  const long long before = bench::g_allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    world.tick(1.f / 60.f);
    ++frames;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithShakesAndPaths)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
