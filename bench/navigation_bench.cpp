// The cost of a path query in a furnished room, and of a frame of six
// characters walking in it.
#include <benchmark/benchmark.h>

#include "engine/navigation.h"

namespace {

engine::NavFloor furnishedRoom() {
  engine::NavFloor floor;
  floor.setOutline({{0.f, 0.f}, {20.f, 0.f}, {20.f, 14.f}, {0.f, 14.f}});
  // Twelve props in three rows.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const float x = 2.f + 4.5f * static_cast<float>(c), z = 2.f + 4.f * static_cast<float>(r);
      floor.addObstacle({x, z}, {x + 2.f, z + 1.5f});
    }
  return floor;
}

void BM_PathQuery(benchmark::State& state) {
  const engine::NavFloor floor = furnishedRoom();
  for (auto _ : state) benchmark::DoNotOptimize(floor.findPath({0.5f, 0.5f}, {19.5f, 13.5f}, 0.25f));
}
BENCHMARK(BM_PathQuery);

void BM_SixWalkersFrame(benchmark::State& state) {
  const engine::NavFloor floor = furnishedRoom();
  std::vector<engine::NavAgent> agents(6);
  int i = 0;
  const auto send = [&](engine::NavAgent& a) {
    const float k = static_cast<float>(i++ % 7);
    a.SetDestination({1.f + 2.5f * k, 0.f, k < 3.5f ? 13.f : 1.f});
  };
  for (engine::NavAgent& a : agents) {
    a.setFloor(&floor);
    a.warp({0.5f + static_cast<float>(i), 0.f, 0.5f});
    send(a);
  }
  for (auto _ : state) {
    for (engine::NavAgent& a : agents) {
      a.tick(1.f / 60.f);
      if (!a.hasPath()) send(a);
    }
  }
}
BENCHMARK(BM_SixWalkersFrame);

}  // namespace

BENCHMARK_MAIN();
