#pragma once
// A level whose template the test writes: the game controller, the level data
// and the real tower, built the way the level scene builds them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "level/tower_scene.h"
#include "obstacles/win_condition.h"

namespace obstacle_tower {

constexpr float kFrame = 1.f / 60.f;
constexpr int kLevel = 4322;  // no shipped template uses it
constexpr int kRows = 9;      // eight playing rows and the hidden spawning row
constexpr int kCols = 24;

/// A template: tower cells by (row, column) with row 0 at the bottom, and
/// metadata cells by (line, column).
struct Level {
  int colours = 5;
  int moves = 30;
  std::vector<std::tuple<int, int, int>> cells;  ///< (row, column, code)
  std::vector<std::tuple<int, int, int>> meta;   ///< (line, column, value)
  bool stripes = true;  ///< colours that form no group of three; else random
};

using Cells = std::vector<std::tuple<int, int, int>>;
inline Level level(Cells cells, Cells meta = {}) {
  Level l;
  l.cells = std::move(cells);
  l.meta = std::move(meta);
  return l;
}

inline std::string templateText(const Level& s) {
  std::vector<std::vector<int>> grid(16, std::vector<int>(30, 0));
  grid[0][0] = 3;
  grid[0][1] = s.colours;
  grid[0][6] = 5;
  grid[0][7] = s.moves;
  grid[0][8] = 999;  // an open colour goal keeps the level running
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      grid[static_cast<std::size_t>(15 - r)][static_cast<std::size_t>(c)] =
          s.stripes ? (c + 2 * r) % s.colours + 1 : 0;
  for (const auto& [r, c, v] : s.cells) grid[static_cast<std::size_t>(15 - r)][static_cast<std::size_t>(c)] = v;
  for (const auto& [line, c, v] : s.meta) grid[static_cast<std::size_t>(line)][static_cast<std::size_t>(c)] = v;
  std::string text;
  for (const auto& line : grid) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (c) text += ',';
      text += std::to_string(line[c]);
    }
    text += '\n';
  }
  return text;
}

class ObstacleTower : public ::testing::Test {
 protected:
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;
  engine::GameObject* target = nullptr;  ///< what the finger is on
  glm::vec2 finger{300.f, 300.f};

  void SetUp() override { engine::prefs().deleteAll(); }

  void start(const Level& setup, std::uint64_t seed = 7) {
    engine::random().seed(seed);
    auto& gcObject = world.createObject("GameControl");
    gc = &gcObject.addComponent<GameControl>();
    db = &gcObject.addComponent<DataBase>();
    gc->typeGameplay = GameControl::gamplayType::Defend;
    gc->level = kLevel;
    gc->maxLevel = kLevel;
    gc->towerHealt = 5;
    engine::resources().addText("TowerTemplates/td1 - " + std::to_string(kLevel), templateText(setup));
    ASSERT_TRUE(db->readTowerTemplate());
    auto& touch = world.service<engine::TouchGestures>();
    for (auto e : {engine::GestureEvent::TouchHeld, engine::GestureEvent::TouchUp})
      touch.subscribe(e, [this](engine::Gesture& g) { g.setPickedObject(target); });
    auto& towerObject = world.createObject("TowerControll");
    tower = &towerObject.addComponent<TowerControll>();
    tower_scene::populateTower(world, *tower, {120});
    gc->towerControll = tower;
    world.tick(kFrame);
    seconds(0.2f);
    gc->gameStarted = true;
  }

  Block* at(int r, int c) const { return tower->blockAt(r, c); }
  WinCondition* piece(int r, int c) const { return at(r, c) ? at(r, c)->winConditionInstance.get() : nullptr; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(kFrame);
  }
  void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame))); }
  /// A finger down and up on the cell's block.
  void tap(int r, int c) {
    target = at(r, c) ? &at(r, c)->gameObject() : nullptr;
    world.service<engine::Input>().touchDown(finger);
    frames(1);
    world.service<engine::Input>().touchUp(finger);
    frames(1);
    target = nullptr;
  }
  bool settled() const {
    if (!tower->getTouchCoolDown()) return false;
    for (int r = 0; r < tower->ren; ++r)
      for (int c = 0; c < tower->col; ++c) {
        const Block* b = at(r, c);
        if (b && b != tower->emptyMarker() && (b->isBussyFalling || b->isDetached || b->open)) return false;
      }
    return true;
  }
  void settle() {
    for (int i = 0; i < 1200 && !settled(); ++i) frames(1);
    frames(30);
  }
  int pieces(WinCondition::conditionType kind) const {
    int n = 0;
    for (int r = 0; r < tower->ren; ++r)
      for (int c = 0; c < tower->col; ++c)
        if (const WinCondition* w = piece(r, c); w && w->typeCondition == kind) ++n;
    return n;
  }
};

}  // namespace obstacle_tower
