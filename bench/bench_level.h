#pragma once
// The level the tower benchmarks share: the controller with level data read from
// a template of the benchmark's own, the level scene's sound player and tower,
// and a touch that picks `target`; and the per-frame figures they report.
#include <algorithm>
#include <chrono>
#include <cstddef>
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

namespace bench {

constexpr float kFrame = 1.f / 60.f;

/// A template of `lines` lines of 30 cells: 3 to clear, 5 colours, plenty of
/// moves, one open goal; `cell(line, column)` gives every other cell (0 is a
/// random block on the tower rows).
template <class Cell>
std::string levelTemplate(int lines, Cell&& cell) {
  std::string text;
  for (int line = 0; line < lines; ++line) {
    for (int c = 0; c < 30; ++c) {
      int v = cell(line, c);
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

struct BenchLevel {
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;
  engine::GameObject* target = nullptr;

  BenchLevel(int level, const std::string& templateText) {
    engine::prefs().deleteAll();
    engine::random().seed(5);
    auto& gcObject = world.createObject("GameControl");
    gc = &gcObject.addComponent<GameControl>();
    db = &gcObject.addComponent<DataBase>();
    gc->typeGameplay = GameControl::gamplayType::Defend;
    gc->level = level;
    gc->towerHealt = 5;
    // The level scene's sound player, bound as the scene binds it.
    auto& soundObject = world.createObject("SoundControll");
    soundObject.addComponent<SoundControl>();
    gc->soundControll = &soundObject;
    engine::resources().addText("TowerTemplates/td1 - " + std::to_string(level), templateText);
    db->readTowerTemplate();
    auto& touch = world.service<engine::TouchGestures>();
    for (auto e : {engine::GestureEvent::TouchHeld, engine::GestureEvent::TouchUp})
      touch.subscribe(e, [this](engine::Gesture& g) { g.setPickedObject(target); });
    tower = &tower_scene::buildTowerObjects(world);
    gc->towerControll = tower;
    for (int i = 0; i < 30; ++i) world.tick(kFrame);
    gc->gameStarted = true;
  }

  /// Input open and every block at rest. With `holesAllowed`, a cell with no
  /// block or the empty marker (below a piece that holds its column) is at rest.
  bool settled(bool holesAllowed = false) const {
    if (!tower->getTouchCoolDown()) return false;
    for (int r = 0; r < tower->getRen(); ++r)
      for (int c = 0; c < tower->getCol(); ++c) {
        const Block* b = tower->blockAt(r, c);
        if (!b || b == tower->emptyMarker()) {
          if (holesAllowed) continue;
          if (!b) return false;
        }
        if (b->isBussyFalling || b->isDetached || b->open) return false;
      }
    return true;
  }
};

/// Frame times by frame index of a move (the median per index shows the move's
/// worst frame without the machine's scheduling noise) and heap allocations.
class MoveFigures {
 public:
  explicit MoveFigures(int maxFrames) : byFrame_(static_cast<std::size_t>(maxFrames)) {}

  /// Times and counts one frame, `tick()`, at `index` of its move.
  template <class Tick>
  void frame(int index, Tick&& tick) {
    const long long before = g_allocations.load();
    const auto t0 = std::chrono::steady_clock::now();
    tick();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long long made = g_allocations.load() - before;
    allocations_ += made;
    allocationsWorst_ = std::max(allocationsWorst_, made);
    totalSeconds_ += s;
    worst_ = std::max(worst_, s);
    byFrame_[static_cast<std::size_t>(index)].push_back(s);
  }

  void endMove(int framesOfMove) {
    frames_ += framesOfMove;
    ++moves_;
  }

  void report(benchmark::State& state) {
    double worstMedian = 0;
    for (auto& times : byFrame_) {
      if (times.empty()) continue;
      std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
      worstMedian = std::max(worstMedian, times[times.size() / 2]);
    }
    state.counters["frames_per_move"] = frames_ / moves_;
    state.counters["mean_frame_us"] = totalSeconds_ / frames_ * 1e6;
    state.counters["worst_frame_us"] = worstMedian * 1e6;
    state.counters["worst_single_frame_us"] = worst_ * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations_) / frames_;
    state.counters["allocs_worst_frame"] = static_cast<double>(allocationsWorst_);
  }

 private:
  std::vector<std::vector<double>> byFrame_;
  double frames_ = 0, totalSeconds_ = 0, worst_ = 0;
  long long allocations_ = 0, allocationsWorst_ = 0;
  int moves_ = 0;
};

}  // namespace bench
