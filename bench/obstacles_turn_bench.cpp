// One move on a level tower full of acting pieces (ice, jelly, chameleon
// blocks, timed bombs, moles, balloon generators, bubbles): a tapped group of
// 10, from the touch to the turn end with every column settled, the obstacles'
// turn included. Reports the worst frame time of the level scene during the
// move (target: under 1 ms; the slowest frame of the move by its median over
// the runs) and the heap allocations per frame.
#include <algorithm>
#include <chrono>
#include <memory>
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

std::string levelTemplate() {
  // 3 to clear, 5 colours, plenty of moves, one open goal; jelly and bubbles at random.
  std::string text;
  for (int line = 0; line < 16; ++line) {
    for (int c = 0; c < 30; ++c) {
      int v = 0;
      if (line == 0 && c == 0) v = 3;
      if (line == 0 && c == 1) v = 5;
      if (line == 0 && c == 6) v = 5;
      if (line == 0 && c == 7) v = 100000;
      if (line == 0 && c == 8) v = 1000000;
      if (line == 1 && c == 17) v = 20;  // bubbles
      if (line == 3 && c == 3) v = 8;    // jelly
      if (line >= 7 && c < 24) v = towerCell(15 - line, c);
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

  bool settled() const {
    if (!tower->getTouchCoolDown()) return false;
    for (int r = 0; r < tower->getRen(); ++r)
      for (int c = 0; c < tower->getCol(); ++c) {
        const Block* b = tower->blockAt(r, c);
        if (!b || b == tower->emptyMarker()) continue;  // below a piece that holds its column
        if (b->isBussyFalling || b->isDetached || b->open) return false;
      }
    return true;
  }
};

void BM_ObstaclesMoveOfTen(benchmark::State& state) {
  constexpr int kMaxFrames = 600;
  // Times of each frame of the move, by frame index: the median per index
  // shows the move's worst frame without the machine's scheduling noise.
  std::vector<std::vector<double>> byFrame(kMaxFrames);
  double frames = 0, totalSeconds = 0, worst = 0;
  long long allocations = 0;
  int moves = 0;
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
      const long long before = bench::g_allocations.load();
      const auto t0 = std::chrono::steady_clock::now();
      level.world.tick(kFrame);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      allocations += bench::g_allocations.load() - before;
      totalSeconds += s;
      worst = std::max(worst, s);
      byFrame[static_cast<std::size_t>(frame)].push_back(s);
      if (frame > 1 && level.settled()) break;
    }
    frames += frame + 1;
    ++moves;
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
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
BENCHMARK(BM_ObstaclesMoveOfTen)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
