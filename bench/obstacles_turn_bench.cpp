// One move on a level tower full of acting pieces (ice, jelly, chameleon
// blocks, timed bombs, moles, balloon generators, bubbles): a tapped group of
// 10, from the touch to the turn end with every column settled, the obstacles'
// turn included. Reports the worst frame time of the level scene during the
// move (target: under 1 ms; the slowest frame of the move by its median over
// the runs) and the heap allocations per frame.
#include <memory>
#include <vector>

#include "bench/bench_level.h"

namespace {

using bench::kFrame;
constexpr int kLevel = 4322;
constexpr int kGroupRow = 3;
constexpr int kGroupFirstColumn = 4;
constexpr int kGroupSize = 10;

// The tower cell of row r (0 at the bottom) and column c; 0 a random block.
int towerCell(int r, int c) {
  if (r == 3) return 0;  // the row of the tapped group stays plain
  if (r == 0 && c % 8 == 5) return 270;  // balloon generators
  if (r == 1 && c % 4 == 1) return 120;  // chameleon blocks
  if (r == 2 && c % 6 == 0) return 9;    // ice
  if (r == 4 && c % 4 == 2) return 82;   // balls
  if (r == 5 && c % 6 == 3) return 9;
  if (r == 6 && c % 8 == 2) return 510;  // moles
  if (r == 7 && c % 6 == 4) return 115;  // timed bombs of 22 moves
  return 0;
}

int templateCell(int line, int c) {
  if (line == 1 && c == 17) return 20;  // bubbles
  if (line == 3 && c == 3) return 8;    // jelly
  if (line >= 7 && c < 24) return towerCell(15 - line, c);
  return 0;
}

struct Level : bench::BenchLevel {
  // Jelly and bubbles at random besides the tower's pieces.
  Level() : BenchLevel(kLevel, bench::levelTemplate(16, templateCell)) {}

  /// Plain blocks coloured (column + 2 row) mod 4, then a row of ten of
  /// colour 4: exactly one group of ten beside the pieces.
  void plantGroup() {
    for (int r = 0; r < tower->getRen() - 1; ++r)
      for (int c = 0; c < tower->getCol(); ++c)
        if (Block* b = tower->blockAt(r, c); b && !b->winConditionInstance && !b->staticBlock)
          b->setMaterial((c + 2 * r) % 4);
    for (int c = kGroupFirstColumn; c < kGroupFirstColumn + kGroupSize; ++c) {
      Block* b = tower->blockAt(kGroupRow, c);
      if (b->winConditionInstance) b->inmediateReleaseBlock();  // a random jelly
      b->setMaterial(4);
    }
  }
};

void BM_ObstaclesMoveOfTen(benchmark::State& state) {
  constexpr int kMaxFrames = 600;
  bench::MoveFigures figures(kMaxFrames);
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh tower each move: the pieces spread and go as moves are made.
    auto fresh = std::make_unique<Level>();
    Level& level = *fresh;
    engine::Input& input = level.world.service<engine::Input>();
    level.plantGroup();
    level.target = &level.tower->blockAt(kGroupRow, kGroupFirstColumn)->gameObject();
    state.ResumeTiming();

    input.touchDown({300.f, 300.f});
    int frame = 0;
    for (; frame < kMaxFrames; ++frame) {
      if (frame == 1) input.touchUp({300.f, 300.f});
      figures.frame(frame, [&level] { level.world.tick(kFrame); });
      if (frame > 1 && level.settled(true)) break;
    }
    figures.endMove(frame + 1);
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
  figures.report(state);
}
BENCHMARK(BM_ObstaclesMoveOfTen)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
