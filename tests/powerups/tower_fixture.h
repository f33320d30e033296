/*
 * Builds a small world by hand for each test: a game control at level 30, a disabled tower whose
 * grid is filled with coloured blocks, and a list of spare blocks for refills. Tests then swap
 * grid blocks for pieces or attach win conditions, call the tower directly, and step the world in
 * fixed frames to see the outcome. The random generator is reseeded before each test, so its draws
 * repeat from run to run.
 */
#pragma once
// A resting 9 x 24 tower of plain blocks with no group of three, pools to
// refill the spawning row, and the power-up piece templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"

namespace powerups_test {

constexpr float kFrame = 1.f / 60.f;


class TowerPowerUps : public ::testing::Test {
 protected:
  engine::World world;
  // These point into objects created in world and are null until SetUp has run.
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  TowerControll* tower = nullptr;

  void SetUp() override {
    engine::random().seed(5);
    auto& g = world.createObject("GameControl");
    gc = &g.addComponent<GameControl>();
    db = &g.addComponent<DataBase>();
    gc->maxLevel = 30;
    world.registerTemplate("Test/Block", [](engine::GameObject& root) {
      root.setTag("Block");
      engine::GameObject& mesh = root.world().createObject("BlockMesh", &root);
      mesh.addComponent<engine::MeshRenderer>();
      auto& b = root.addComponent<Block>();
      b.blockMesh = &mesh;
      b.jumpPoint = &root.world().createObject("JumpPoint", &root);
      b.decalPoint = &root.world().createObject("DecalPoint", &root);
      static const std::vector<ComboDecalLook> looks(6);  // the codes, with no marks to draw
      b.comboDecals = looks;
      b.comboDecal = &root.world().createObject("Decal", &root);
    });
    engine::GameObject& t = world.createObject("TowerControll");
    tower = &t.addComponent<TowerControll>();
    tower->setEnabled(false);
    powerups::registerPieceTemplates(world, tower->blockPowerUps);
    tower->ren = 9;
    tower->col = 24;
    tower->blockGrid.resize(9, 24, nullptr);
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 24; ++c) {
        engine::GameObject* obj = world.instantiate(*world.loadTemplate("Test/Block"), &t, false);
        // With two colours' difference between columns, the seam holds too: in row 0, column 23
        // gets 46 % 4 = 2 beside column 0's 0. An odd column count would break this.
        Block* b = obj->getComponent<Block>();
        // No two neighbours alike: no group of three anywhere.
        b->color = b->originalColor = (r + 2 * c) % 4;
        b->ren = r;
        b->col = c;
        b->isBussyFalling = false;
        b->isDetachable = true;
        tower->blockGrid(r, c) = b;
      }
    // Refills of the spawning row draw from a pool of each colour.
    tower->avalibleMaterials = 4;
    // Entry 0 is a block given no colour here; colour k then fills entries 30k + 1 to 30k + 30, so
    // colour 2 has 61 to 90.
    tower->initialBlockList.push_back(world.instantiate(*world.loadTemplate("Test/Block"), &t, false)->getComponent<Block>());
    for (int colour = 0; colour < 4; ++colour)
      for (int i = 0; i < 30; ++i) {
        Block* b = world.instantiate(*world.loadTemplate("Test/Block"), &t, false)->getComponent<Block>();
        b->color = b->originalColor = colour;
        tower->initialBlockList.push_back(b);
      }
    gc->towerControll = tower;
  }

  Block* at(int r, int c) { return tower->blockAt(r, c); }
  // Makes the piece through the tower's own size rules, so the level must allow it: at 30, 8 gives
  // a bomb and 11 a roller. A plane raises the level to 1000, which stays for the rest of the
  // test. A failed assertion leaves only this helper, not the calling test.
  void put(int r, int c, int type) {
    tower->hSelectSize = type == powerups::kHorizontalRockets ? 5 : 0;
    tower->vSelectSize = 0;
    const int sizes[10] = {0, 5, 5, 8, 11, 0, 0, 0, 0, 4};
    if (type == powerups::kPaperPlane) gc->maxLevel = 1000;
    at(r, c)->setPowerUp(tower->translatePowerUpType(sizes[type]), at(r, c)->color);
    ASSERT_TRUE(at(r, c)->powerUpInstance);
    ASSERT_EQ(at(r, c)->powerUpInstance->powerUpType, type);
  }
  // A second call on the same cell adds another component and links the block to the newer one.
  WinCondition& piece(int r, int c, WinCondition::conditionType kind) {
    auto& w = at(r, c)->gameObject().addComponent<WinCondition>();
    w.typeCondition = kind;
    at(r, c)->winConditionInstance = &w;
    return w;
  }
  // Rounds up to whole frames: 0.02 s is 1.2 frames, so two ticks.
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::ceil(s / kFrame)); i < n; ++i) world.tick(kFrame);
  }
  bool selected(int r, int c) const {
    const Block* b = tower->blockAt(r, c);
    return std::find(tower->selectedBlocks.begin(), tower->selectedBlocks.end(), b) != tower->selectedBlocks.end();
  }
};

}  // namespace powerups_test
