// The invaders' path planning on a full tower (20 rows x 24 columns) with the
// largest wave (one invader per column): the cost of one invader's path, and
// the planning pass that gives every invader its path in one frame (target:
// under 1 ms), with a coming block above every other column so that half the
// invaders side-step. The same for Conquer climbers: one climber's planning
// (goal search, value field, walk, letters and way-points) and the pass over
// the largest wave, on a tower whose opened cells make staircases, so the
// floods run long.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "tower_characters/climber_paths.h"
#include "tower_characters/npc.h"

namespace {

constexpr int kRows = 20;
constexpr int kCols = 24;

struct FullTower {
  engine::World world;
  TowerControll* tower = nullptr;
  std::vector<NPC*> invaders;

  FullTower() {
    engine::GameObject& g = world.createObject("GameControl");
    GameControl& gc = g.addComponent<GameControl>();
    g.addComponent<DataBase>();
    gc.typeGameplay = GameControl::gamplayType::Defend;
    engine::GameObject& t = world.createObject("TowerControll");
    tower = &t.addComponent<TowerControll>();
    tower->setEnabled(false);  // the grid is set by hand
    gc.towerControll = tower;
    tower->ren = kRows;
    tower->col = kCols;
    tower->blockGrid.resize(kRows, kCols, nullptr);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        engine::GameObject& cell = world.createObject("Block", &t);
        cell.transform().setLocalPosition({static_cast<float>(c), 0.21f * static_cast<float>(r), 0.f});
        Block& b = cell.addComponent<Block>();
        b.ren = r;
        b.col = c;
        b.isBussyFalling = false;
        b.walkPoint = &world.createObject("WalkPoint", &cell);
        b.spawnPoint = &world.createObject("SpawnPoint", &cell);
        b.isDetachable = true;
        b.open = (c % 2 == 0) && r == kRows - 3;  // a coming block above every other column
        tower->blockGrid(r, c) = &b;
      }
    tower_characters::registerCharacterTemplates(world, *tower);
    tower->NpcChars.assign(kCols, engine::Ref<NPC>());
    for (int c = 0; c < kCols; ++c) {
      tower->spawnNewChar(c, 0, c, 1, 1);
      invaders.push_back(tower->NpcChars[static_cast<std::size_t>(c)].get());
    }
    world.tick(1.f / 60.f);
  }
};

void BM_InvaderPathPerCharacter(benchmark::State& state) {
  FullTower t;
  int i = 0;
  for (auto _ : state) {
    NPC* n = t.invaders[static_cast<std::size_t>(i++ % kCols)];
    t.tower->npcChar = n;
    benchmark::DoNotOptimize(t.tower->findInvaderPath(n->ren, n->col));
  }
}
BENCHMARK(BM_InvaderPathPerCharacter);

void BM_PlanningPassLargestWave(benchmark::State& state) {
  FullTower t;
  for (auto _ : state) {
    for (NPC* n : t.invaders) {
      t.tower->npcChar = n;
      n->updateToNearestBlock();
      n->newWalkPath(t.tower->findInvaderPath(n->ren, n->col));
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlanningPassLargestWave)->Unit(benchmark::kMicrosecond);

struct ClimbTower {
  engine::World world;
  TowerControll* tower = nullptr;

  ClimbTower() {
    engine::GameObject& g = world.createObject("GameControl");
    GameControl& gc = g.addComponent<GameControl>();
    g.addComponent<DataBase>();
    gc.typeGameplay = GameControl::gamplayType::Conquer;
    engine::GameObject& t = world.createObject("TowerControll");
    tower = &t.addComponent<TowerControll>();
    tower->setEnabled(false);
    gc.towerControll = tower;
    tower->ren = kRows;
    tower->col = kCols;
    tower->blockGrid.resize(kRows, kCols, nullptr);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        engine::GameObject& cell = world.createObject("Block", &t);
        cell.transform().setLocalPosition({static_cast<float>(c), 0.21f * static_cast<float>(r), 0.f});
        Block& b = cell.addComponent<Block>();
        b.ren = r;
        b.col = c;
        b.isBussyFalling = false;
        for (auto* point : {&b.walkPoint, &b.spawnPoint, &b.climbPointL, &b.climbPointR, &b.climbPointC,
                            &b.jumpPoint, &b.jumpPointC, &b.winPoint})
          *point = &world.createObject("Point", &cell);
        // Diagonal staircases of opened steps, one starting every fourth column.
        b.open = r < kRows - 2 && (c + kCols - r % kCols) % 4 == 0;
        tower->blockGrid(r, c) = &b;
      }
    tower_characters::registerCharacterTemplates(world, *tower);
    tower->NpcChars.assign(kCols, engine::Ref<NPC>());
    for (int c = 0; c < kCols; ++c) tower->spawnNewChar(c, 0, c + 1 < kCols ? c + 1 : 0, 1, 1);
    world.tick(1.f / 60.f);
  }
};

void BM_ClimberPlanningPerCharacter(benchmark::State& state) {
  ClimbTower t;
  tower_characters::ClimberPlanner planner(*t.tower, -1);
  int i = 0;
  for (auto _ : state) planner.planOne(i++ % kCols);
}
BENCHMARK(BM_ClimberPlanningPerCharacter)->Unit(benchmark::kMicrosecond);

void BM_ClimberPassLargestWave(benchmark::State& state) {
  ClimbTower t;
  tower_characters::ClimberPlanner planner(*t.tower, -1);
  for (auto _ : state) {
    planner.planAll();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClimberPassLargestWave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
