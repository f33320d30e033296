// One frame of a busy scene: 1,000 objects with an updating component, 500 live
// tweens and 100 step routines. Reports the time per frame and the heap
// allocations per frame (mean and most; target: none) once the scene is in
// its steady state.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/tween.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0;
  void update() override {
    angle += 90.f * world().deltaTime();
    transform().setLocalEulerAngles({0, angle, 0});
  }
};

struct Stepper : engine::Component {
  int steps = 0;
  engine::Routine loop() {
    for (;;) {
      ++steps;
      co_await engine::waitSeconds(0.05f);
      co_await engine::nextFrame();
    }
  }
};

void buildScene(engine::World& w) {
  auto& tweens = w.service<engine::Tweens>();
  auto& root = w.createObject("root");
  for (int i = 0; i < 1000; ++i) {
    auto& g = w.createObject("obj", &root);
    g.addComponent<Spinner>();
    if (i < 500) {
      tweens.doMove(g.transform(), glm::vec3(static_cast<float>(i), 1.f, 0.f), 1.f)
          .setLoops(-1, engine::LoopType::Yoyo)
          .setEase(engine::Ease::InOutSine);
    }
    if (i < 100) {
      auto& s = g.addComponent<Stepper>();
      s.startCoroutine(s.loop());
    }
  }
}

void BM_EngineFrame(benchmark::State& state) {
  engine::World w;
  buildScene(w);
  for (int i = 0; i < 120; ++i) w.tick(1.f / 60.f);  // reach the steady state
  long long allocations = 0, allocationsWorst = 0, frames = 0;
  for (auto _ : state) {
    const long long before = bench::g_allocations.load();
    w.tick(1.f / 60.f);
    const long long made = bench::g_allocations.load() - before;
    allocations += made;
    allocationsWorst = std::max(allocationsWorst, made);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs_worst_frame"] = static_cast<double>(allocationsWorst);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
