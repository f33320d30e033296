// The largest combo on a full level tower: two touching colour rollers (code
// 44: three rows, three columns, then every block of a colour) tapped on a
// tower that also carries bombs the shot sets off, from the touch to the turn
// end with every column settled. Reports the worst frame (target under 1 ms;
// the slowest frame index by its median over the runs, the single slowest
// beside it), the mean frame and the heap allocations per frame. Run once on
// the bare tower and once with the level scene's effects registry, so the
// shot's swirl, firework box, rocket bursts and explosions are paid too.
#include <vector>

#include "bench/bench_level.h"
#include "hud/vfx_controll.h"
#include "hud/vfx_templates.h"

namespace {

using bench::kFrame;
constexpr int kLevel = 4323;
constexpr int kGroupRow = 3;
constexpr int kGroupFirstColumn = 4;

struct Level : bench::BenchLevel {
  // Level parameters only; the tower rows come random.
  explicit Level(bool effects) : BenchLevel(kLevel, bench::levelTemplate(7, [](int, int) { return 0; })) {
    if (!effects) return;
    engine::GameObject& vfx = world.createObject("VFXControll");
    vfx_templates::giveEffects(world, vfx.addComponent<VFXControll>());
    gc->vfxControll = &vfx;
  }

  /// Colours (column + 2 row) mod 4 all over (no group), then two colour
  /// rollers side by side on row 3 and a bomb in every fourth cell of rows 1
  /// and 5, which the rollers' three rows and three columns set off.
  void plantPieces() {
    gc->maxLevel = 30;
    for (int r = 0; r < tower->getRen() - 1; ++r)
      for (int c = 0; c < tower->getCol(); ++c)
        if (Block* b = tower->blockAt(r, c)) {
          if (b->powerUpInstance) b->resetPowerUp();
          b->setMaterial((c + 2 * r) % 4);
        }
    for (int c : {kGroupFirstColumn, kGroupFirstColumn + 1})
      tower->blockAt(kGroupRow, c)->setPowerUp(tower->blockPowerUps[3], 1);
    for (int r : {2, 4})
      for (int c = 0; c < tower->getCol(); c += 4)
        if (tower->blockAt(r, c)->powerUpInstance == nullptr)
          tower->blockAt(r, c)->setPowerUp(tower->blockPowerUps[2], 2);
  }
};

void BM_LargestComboFires(benchmark::State& state) {
  Level level(state.range(0) != 0);
  engine::Input& input = level.world.service<engine::Input>();
  constexpr int kMaxFrames = 900;
  bench::MoveFigures figures(kMaxFrames);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 600 && !level.settled(); ++i) level.world.tick(kFrame);
    level.plantPieces();
    level.target = &level.tower->blockAt(kGroupRow, kGroupFirstColumn)->gameObject();
    state.ResumeTiming();

    input.touchDown({300.f, 300.f});
    int frame = 0;
    for (; frame < kMaxFrames; ++frame) {
      if (frame == 1) input.touchUp({300.f, 300.f});
      figures.frame(frame, [&level] { level.world.tick(kFrame); });
      if (frame > 240 && level.settled()) break;
    }
    figures.endMove(frame + 1);
  }
  figures.report(state);
}
BENCHMARK(BM_LargestComboFires)->ArgName("effects")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
