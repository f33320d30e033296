// No shot ends a move ahead: a paper plane's landing, the colour part of a
// roller combo and an in-level booster each give a move back ahead of a chain
// of their own, and a chain that selects nothing takes it back again.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "powerups/boosters.h"
#include "tower_fixture.h"

namespace {

using powerups_test::TowerPowerUps;

class FreeMoves : public TowerPowerUps {
 public:
  // What a case plays with.
  using TowerPowerUps::at;
  using TowerPowerUps::piece;
  using TowerPowerUps::put;
  using TowerPowerUps::seconds;
  using TowerPowerUps::tower;

 protected:
  void SetUp() override {
    TowerPowerUps::SetUp();
    engine::prefs().deleteAll();
    db->setLooseCondition("moves", 10);
    // A goal nothing here meets: the level never ends.
    db->setWinCondition("moneyBoxs", 5);
    gc->towerHealt = 1;
    gc->gameStarted = true;
  }
  void TearDown() override { engine::prefs().deleteAll(); }

 public:
  /// A tap on the power-up piece at a cell, as the touch-up starts it; the
  /// touch-down took the pieces touching it into the selection.
  int tapPiece(int r, int c, std::vector<Block*> touching = {}) {
    tower->resetSelection();
    tower->selectedBlocks = {at(r, c)};
    tower->selectedBlocks.insert(tower->selectedBlocks.end(), touching.begin(), touching.end());
    tower->targetColor = -1;
    const int code = tower->calcPowerCombo(r, c);
    tower->startCoroutine(tower->comboMixCoroutine(r, c, code));
    return code;
  }
  /// A tap on a cell with a booster armed, with one in stock.
  void useBooster(powerups::PowerUpType type, int r, int c) {
    const powerups::BoosterRow& row = powerups::boosterRow(type);
    gc->*row.stock = 1;
    gc->*row.armed = true;
    tower->resetSelection();
    tower->lastSelectedBlock = at(r, c);
    tower->selectedBlocks = {at(r, c)};
    tower->executePowerUP(at(r, c));
  }
  int moves() const { return db->looseConditionValue("moves"); }
};

struct Case {
  const char* name;
  std::function<void(FreeMoves&)> play;
  int movesAfter;  ///< of the 10 the level had
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NoFreeMove : public FreeMoves, public ::testing::WithParamInterface<Case> {};

TEST_P(NoFreeMove, EndsWithTheMovesItsTapLeaves) {
  GetParam().play(*this);
  seconds(6.f);
  EXPECT_EQ(moves(), GetParam().movesAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, NoFreeMove,
    ::testing::Values(
        // The plane's target starts falling while it flies: the landing selects nothing.
        Case{"APlaneLandingOnNothing",
             [](FreeMoves& t) {
               t.put(4, 5, powerups::kPaperPlane);
               t.tapPiece(4, 5);
               t.seconds(0.5f);
               ASSERT_EQ(t.tower->targets.size(), 1u);
               t.tower->targets.front()->isBussyFalling = true;
             },
             9},
        Case{"APlaneLandingOnItsTarget",
             [](FreeMoves& t) {
               t.put(4, 5, powerups::kPaperPlane);
               t.tapPiece(4, 5);
             },
             9},
        // The roller's colour is on no block of the tower: its part selects nothing.
        Case{"ARollerCombosColourPartOnAColourThatIsGone",
             [](FreeMoves& t) {
               t.put(4, 5, powerups::kColorRoller);
               t.put(4, 6, powerups::kHorizontalRockets);
               t.at(4, 5)->powerUpInstance->colorTarget = 5;
               ASSERT_EQ(t.tapPiece(4, 5, {t.at(4, 6)}), 41);
             },
             9},
        Case{"ARollerCombosColourPartOnItsColour",
             [](FreeMoves& t) {
               t.put(4, 5, powerups::kColorRoller);
               t.put(4, 6, powerups::kHorizontalRockets);
               ASSERT_EQ(t.tapPiece(4, 5, {t.at(4, 6)}), 41);
             },
             9},
        // A booster costs no move, with a chain or without one.
        Case{"ADrillOnAGeneratorWithNoChain",
             [](FreeMoves& t) {
               t.piece(4, 5, WinCondition::conditionType::iceGenerator);
               t.useBooster(powerups::PowerUpType::Drill, 4, 5);
             },
             10},
        Case{"AVacuumUpAColumnOfStaticCells",
             [](FreeMoves& t) {
               for (int r = 0; r < 9; ++r) t.at(r, 5)->staticBlock = true;
               t.useBooster(powerups::PowerUpType::Vacuum, 4, 5);
             },
             10},
        // The drill's chain spends its move and the sand clock it hits adds its three.
        Case{"ADrillOnASandClock",
             [](FreeMoves& t) {
               t.piece(4, 5, WinCondition::conditionType::sandClock).hits = 1;
               t.useBooster(powerups::PowerUpType::Drill, 4, 5);
             },
             13}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
