// A piece met by another shot is held by its block until the block opens; a
// block taken away first (a generator in the same blast puts a fresh block on
// its cell) goes back to its pool without the piece and fires nothing later.
#include <gtest/gtest.h>

#include "engine/world.h"
#include "level/block.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "powerups/piece_pool.h"
#include "tower_fixture.h"

namespace {

using powerups_test::TowerPowerUps;

class HeldStage : public TowerPowerUps {
 protected:
  /// A bomb at (4, 5), a generator on its third hit at (4, 6) whose one
  /// block lands on (5, 5), and column rockets there: the bomb's area reaches
  /// the generator before the rockets.
  void SetUp() override {
    TowerPowerUps::SetUp();
    put(4, 5, powerups::kBomb);
    put(5, 5, powerups::kVerticalRockets);
    WinCondition& g = piece(4, 6, WinCondition::conditionType::blockGenerator);
    g.hitAcumulator = 2;
    g.colorGenerator = 1;
    tower->blockGeneratorRadious = 0;
    tower->blockGeneratorSpawnMin = tower->blockGeneratorSpawnMax = 1;
    db->winConditions["pup1"] = 50;
    db->winConditions["pup2"] = 50;
    rockets = at(5, 5);
    seconds(0.1f);  // the pieces laid are counted out of the pool
    resting = world.service<powerups::PiecePool>().resting();
  }
  void blast() {
    tower->fireBlockPowerUp(4, 5, powerups::kBomb, 0.f);
    ASSERT_TRUE(rockets->firePowerUpStage) << "the rockets are held until their block opens";
    tower->fireActualChain();
    ASSERT_NE(at(5, 5), rockets) << "the generator's block took the cell";
    EXPECT_EQ(db->winConditions["pup1"], 49) << "the rockets' second stage fired on their cell";
    tower->resetSelection();
    seconds(1.f);
  }
  Block* rockets = nullptr;
  std::size_t resting = 0;
};

TEST_F(HeldStage, ABlockTakenBeforeItOpensFiresItsRocketsOnceAtItsCellAndGivesThePieceBack) {
  blast();
  EXPECT_EQ(db->winConditions["pup1"], 49) << "the rockets count once";
  EXPECT_EQ(db->winConditions["pup2"], 49);
  EXPECT_FALSE(rockets->firePowerUpStage);
  EXPECT_EQ(world.service<powerups::PiecePool>().resting(), resting + 2) << "both pieces are back in the pool";

  // The block drawn again from its pool is a plain block: showing it fires nothing.
  rockets->ren = 2;
  rockets->col = 2;
  rockets->showBlock();
  EXPECT_EQ(db->winConditions["pup1"], 49);
}

}  // namespace
