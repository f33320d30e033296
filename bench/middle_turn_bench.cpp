// One middle turn on a full level tower with six ring rows (three turning
// each way) and four automatic lasers about to fire, from the turn end to the
// shot's own turn end with every column settled: the rows turn, every column
// drops, the lasers fire their rows and columns and the shot's chain
// resolves. Reports the worst frame time of the level scene during the turn
// (target: under 1 ms; the slowest frame of the turn by its median over the
// runs) and the heap allocations per frame.
#include <memory>

#include "bench/bench_level.h"

namespace {

using bench::kFrame;
constexpr int kLevel = 4323;

// The tower cell of row r (0 at the bottom) and column c; 0 a random block.
int towerCell(int r, int c) {
  if (r == 1 && c == 3) return 282;   // row lasers at charge 2
  if (r == 5 && c == 15) return 282;
  if (r == 3 && c == 9) return 482;   // column lasers at charge 2
  if (r == 6 && c == 21) return 482;
  if (r == 2 && c % 8 == 6) return 260;  // manual lasers
  return 0;
}

int templateCell(int line, int c) {
  if (line == 1 && c == 6) return 0b0101010;  // rings turning left on rows 1, 3, 5
  if (line == 1 && c == 7) return 0b1010100;  // and right on rows 2, 4, 6
  if (line >= 7 && c < 24) return towerCell(15 - line, c);
  return 0;
}

struct Level : bench::BenchLevel {
  Level() : BenchLevel(kLevel, bench::levelTemplate(16, templateCell)) {}
};

void BM_MiddleTurnWithRingsAndLasers(benchmark::State& state) {
  constexpr int kMaxFrames = 600;
  bench::MoveFigures figures(kMaxFrames);
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh tower each turn: the lasers go back to charge 2.
    auto fresh = std::make_unique<Level>();
    Level& level = *fresh;
    state.ResumeTiming();

    level.tower->startCoroutine(level.tower->touchCoolDownBySecondsCoroutine(0.f));
    int frame = 0;
    bool shot = false;
    for (; frame < kMaxFrames; ++frame) {
      figures.frame(frame, [&level] { level.world.tick(kFrame); });
      shot = shot || level.tower->comeFromAutoLaserTurn;
      // Done once the shot's own turn end has charged the lasers again.
      if (shot && !level.tower->comeFromAutoLaserTurn && level.settled(true)) break;
    }
    figures.endMove(frame + 1);
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
  figures.report(state);
}
BENCHMARK(BM_MiddleTurnWithRingsAndLasers)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
