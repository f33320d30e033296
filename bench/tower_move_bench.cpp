// One move on a full level tower: a tapped group of 10, from the touch to the
// turn end with every column settled. Reports the simulated frames of a move,
// the mean and the worst frame time of the level scene during the move
// (target: worst under 1 ms; the worst is the slowest frame of the move by its
// median over the runs, the single slowest frame stands beside it) and the
// heap allocations per frame of the move, mean and most (target: none); and a
// frame between moves. One move is played before measuring, so the engine's
// pools (tweens, routine frames, object slots) have met a move's needs.
#include <vector>

#include "bench/bench_level.h"

namespace {

using bench::kFrame;
constexpr int kLevel = 4322;
constexpr int kGroupRow = 3;
constexpr int kGroupFirstColumn = 4;
constexpr int kGroupSize = 10;

struct Level : bench::BenchLevel {
  // Level parameters only; the tower rows come random.
  Level() : BenchLevel(kLevel, bench::levelTemplate(7, [](int, int) { return 0; })) {}

  /// Colours (column + 2 row) mod 4 all over, then a row of ten of colour 4:
  /// exactly one group of ten.
  void plantGroup() {
    for (int r = 0; r < tower->getRen() - 1; ++r)
      for (int c = 0; c < tower->getCol(); ++c)
        if (Block* b = tower->blockAt(r, c)) b->setMaterial((c + 2 * r) % 4);
    for (int c = kGroupFirstColumn; c < kGroupFirstColumn + kGroupSize; ++c)
      tower->blockAt(kGroupRow, c)->setMaterial(4);
  }
};

constexpr int kMaxFrames = 600;

void plantMove(Level& level) {
  level.plantGroup();
  level.target = &level.tower->blockAt(kGroupRow, kGroupFirstColumn)->gameObject();
}

/// Plays one move of the planted group to the turn end; `frame(index, tick)`
/// runs each frame's tick. Returns the frames the move took.
template <class Frame>
int playMove(Level& level, Frame&& frame) {
  engine::Input& input = level.world.service<engine::Input>();
  input.touchDown({300.f, 300.f});
  int index = 0;
  for (; index < kMaxFrames; ++index) {
    if (index == 1) input.touchUp({300.f, 300.f});
    frame(index, [&level] { level.world.tick(kFrame); });
    if (index > 1 && level.settled()) break;
  }
  return index + 1;
}

void BM_TowerMoveOfTen(benchmark::State& state) {
  Level level;
  plantMove(level);
  playMove(level, [](int, auto&& tick) { tick(); });
  bench::MoveFigures figures(kMaxFrames);
  for (auto _ : state) {
    state.PauseTiming();
    plantMove(level);
    state.ResumeTiming();
    figures.endMove(playMove(level, [&](int index, auto&& tick) { figures.frame(index, tick); }));
  }
  figures.report(state);
}
BENCHMARK(BM_TowerMoveOfTen)->Unit(benchmark::kMillisecond);

// A frame of the level between moves, with a finger resting on a block.
void BM_TowerIdleFrame(benchmark::State& state) {
  Level level;
  level.plantGroup();
  level.target = &level.tower->blockAt(0, 0)->gameObject();
  level.world.service<engine::Input>().touchDown({300.f, 300.f});
  for (int i = 0; i < 30; ++i) level.world.tick(kFrame);
  long long allocations = 0, allocationsWorst = 0, frames = 0;
  for (auto _ : state) {
    const long long before = bench::g_allocations.load();
    level.world.tick(kFrame);
    const long long made = bench::g_allocations.load() - before;
    allocations += made;
    allocationsWorst = std::max(allocationsWorst, made);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["allocs_worst_frame"] = static_cast<double>(allocationsWorst);
}
BENCHMARK(BM_TowerIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
