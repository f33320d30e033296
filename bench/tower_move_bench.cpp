// One move on a full level tower: a tapped group of 10, from the touch to the
// turn end with every column settled. Reports the simulated frames of a move,
// the mean and the worst frame time of the level scene during the move
// (target: worst under 1 ms; the worst is the slowest frame of the move by its
// median over the runs, the single slowest frame stands beside it) and the
// heap allocations per frame of the move, mean and most (target: none); and a
// frame between moves. One move is played before measuring, so the engine's
// pools (tweens, routine frames, object slots) have met a move's needs.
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
constexpr int kLevel = 4322;
constexpr int kGroupRow = 3;
constexpr int kGroupFirstColumn = 4;
constexpr int kGroupSize = 10;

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

  /// Colours (column + 2 row) mod 4 all over, then a row of ten of colour 4:
  /// exactly one group of ten.
  void plantGroup() {
    for (int r = 0; r < tower->getRen() - 1; ++r)
      for (int c = 0; c < tower->getCol(); ++c)
        if (Block* b = tower->blockAt(r, c)) b->setMaterial((c + 2 * r) % 4);
    for (int c = kGroupFirstColumn; c < kGroupFirstColumn + kGroupSize; ++c)
      tower->blockAt(kGroupRow, c)->setMaterial(4);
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
  // Times of each frame of the move, by frame index: the median per index
  // shows the move's worst frame without the machine's scheduling noise.
  std::vector<std::vector<double>> byFrame(kMaxFrames);
  double frames = 0, totalSeconds = 0, worst = 0;
  long long allocations = 0, allocationsWorst = 0;
  int moves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plantMove(level);
    state.ResumeTiming();
    frames += playMove(level, [&](int index, auto&& tick) {
      const long long before = bench::g_allocations.load();
      const auto t0 = std::chrono::steady_clock::now();
      tick();
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const long long made = bench::g_allocations.load() - before;
      allocations += made;
      allocationsWorst = std::max(allocationsWorst, made);
      totalSeconds += s;
      worst = std::max(worst, s);
      byFrame[static_cast<std::size_t>(index)].push_back(s);
    });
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
  state.counters["allocs_worst_frame"] = static_cast<double>(allocationsWorst);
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
