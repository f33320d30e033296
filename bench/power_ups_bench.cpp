// The largest combo on a full level tower: two touching colour rollers (code
// 44: three rows, three columns, then every block of a colour) tapped on a
// tower that also carries bombs the shot sets off, from the touch to the turn
// end with every column settled. Reports the worst frame (target under 1 ms;
// the slowest frame index by its median over the runs, the single slowest
// beside it), the mean frame and the heap allocations per frame.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "level/tower_scene.h"
#include "shell/sound_control.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLevel = 4323;
constexpr int kGroupRow = 3;
constexpr int kGroupFirstColumn = 4;

std::string levelTemplate() {
  // Level parameters only: 3 to clear, 5 colours, plenty of moves, one open
  // goal; the tower rows come random.
  std::string text;
  for (int line = 0; line < 7; ++line) {
    for (int c = 0; c < 30; ++c) {
      int v = 0;
      if (line == 0 && c == 0) v = 3;
      if (line == 0 && c == 1) v = 5;
      if (line == 0 && c == 6) v = 5;
      if (line == 0 && c == 7) v = 100000;
      if (line == 0 && c == 8) v = 1000000;
      if (c) text += ',';
      text += std::to_string(v);
    }
    text += '\n';
  }
  return text;
}

struct Level {
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;
  engine::GameObject* target = nullptr;

  Level() {
    engine::prefs().deleteAll();
    engine::random().seed(5);
    auto& gcObject = world.createObject("GameControl");
    gc = &gcObject.addComponent<GameControl>();
    db = &gcObject.addComponent<DataBase>();
    gc->typeGameplay = GameControl::gamplayType::Defend;
    gc->level = kLevel;
    gc->towerHealt = 5;
    // The level scene's sound player, bound as the scene binds it.
    auto& soundObject = world.createObject("SoundControll");
    soundObject.addComponent<SoundControl>();
    gc->soundControll = &soundObject;
    engine::resources().addText("TowerTemplates/td1 - " + std::to_string(kLevel), levelTemplate());
    db->readTowerTemplate();
    auto& touch = world.service<engine::TouchGestures>();
    for (auto e : {engine::GestureEvent::TouchHeld, engine::GestureEvent::TouchUp})
      touch.subscribe(e, [this](engine::Gesture& g) { g.setPickedObject(target); });
    tower = &tower_scene::buildTowerObjects(world);
    gc->towerControll = tower;
    for (int i = 0; i < 30; ++i) world.tick(kFrame);
    gc->gameStarted = true;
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

  bool settled() const {
    if (!tower->getTouchCoolDown()) return false;
    for (int r = 0; r < tower->getRen(); ++r)
      for (int c = 0; c < tower->getCol(); ++c) {
        const Block* b = tower->blockAt(r, c);
        if (!b || b->isBussyFalling || b->isDetached || b->open) return false;
      }
    return true;
  }
};

void BM_LargestComboFires(benchmark::State& state) {
  Level level;
  engine::Input& input = level.world.service<engine::Input>();
  constexpr int kMaxFrames = 900;
  std::vector<std::vector<double>> byFrame(kMaxFrames);
  double frames = 0, totalSeconds = 0, worst = 0;
  long long allocations = 0;
  int moves = 0;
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
      const long long before = bench::g_allocations.load();
      const auto t0 = std::chrono::steady_clock::now();
      level.world.tick(kFrame);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      allocations += bench::g_allocations.load() - before;
      totalSeconds += s;
      worst = std::max(worst, s);
      byFrame[static_cast<std::size_t>(frame)].push_back(s);
      if (frame > 240 && level.settled()) break;
    }
    frames += frame + 1;
    ++moves;
  }
  double worstMedian = 0;
  for (auto& times : byFrame) {
    if (times.empty()) continue;
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    worstMedian = std::max(worstMedian, times[times.size() / 2]);
  }
  state.counters["frames_per_move"] = frames / moves;
  state.counters["mean_frame_us"] = totalSeconds / frames * 1e6;
  state.counters["worst_frame_us"] = worstMedian * 1e6;
  state.counters["worst_single_frame_us"] = worst * 1e6;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}
BENCHMARK(BM_LargestComboFires)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
