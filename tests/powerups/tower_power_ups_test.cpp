// The tower's power-up operations on a resting 9 x 24 tower: the per-cell rule
// in a cascade, the colour windows, previews and searches that change no
// piece, the decal refresh beside a selection, planes and combo timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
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
#include "level/tower_scene.h"
#include "tower_fixture.h"

namespace {

using powerups_test::TowerPowerUps;

// The whole cascade is resolved inside one fireBlockPowerUp call: no time passes before the
// checks, so they read the selection and the staged flag as that call leaves them.
TEST_F(TowerPowerUps, APieceInABombsAreaIsStagedAndItsOwnCellsJoinTheSameSelection) {
  put(4, 5, powerups::kBomb);
  put(4, 4, powerups::kVerticalRockets);  // the bomb's second cell
  at(5, 5)->isBussyFalling = true;         // a falling plain block in the area
  put(3, 5, powerups::kHorizontalRockets);
  at(3, 5)->isBussyFalling = true;         // a falling piece: neither fired nor taken
  tower->fireBlockPowerUp(4, 5, powerups::kBomb, 0.f);

  EXPECT_FALSE(at(4, 5)->powerUpInstance) << "the fired piece is gone";
  EXPECT_FALSE(at(4, 4)->powerUpInstance);
  EXPECT_TRUE(at(4, 4)->firePowerUpStage) << "the piece met is set aside until its block opens";
  EXPECT_EQ(at(4, 4)->color, at(4, 4)->originalColor);
  // Column 4 joins because the vertical rockets at (4, 4) lie in the bomb's area and add their own
  // cells. The loop stops at row 7, since row 8 is the spawning row.
  for (int r = 0; r <= 7; ++r) EXPECT_TRUE(selected(r, 4)) << "its column joins, row " << r;
  EXPECT_TRUE(at(3, 5)->powerUpInstance) << "the falling piece is left alone";
  EXPECT_FALSE(selected(3, 5));
  EXPECT_FALSE(selected(5, 5));
  EXPECT_TRUE(selected(4, 7)) << "the diamond goes on after the cascade";
  // Cells near (4, 4) can be reached twice, by the bomb's area and by the rockets' column. A set
  // drops repeats, so equal sizes mean that each block was listed once.
  const std::set<Block*> unique(tower->selectedBlocks.begin(), tower->selectedBlocks.end());
  EXPECT_EQ(unique.size(), tower->selectedBlocks.size()) << "no block is taken twice";
}

TEST_F(TowerPowerUps, AStaticBlockWithAPieceIsTakenAsAPlainCell) {
  put(4, 6, powerups::kBomb);
  // The flag is set on a cell that already holds a bomb, so being static has to win over holding a
  // piece: the cell is selected like a plain one and its bomb stays.
  at(4, 6)->staticBlock = true;
  tower->selectAreaBlockPowerUp(4, 5);
  EXPECT_TRUE(at(4, 6)->powerUpInstance) << "not fired";
  EXPECT_TRUE(selected(4, 6));
}

// The windows open at 0 s and 2 s. At 3.2 s the first has run out while the second is 1.2 s old,
// so an ending window must not clear a colour that a later one set. By 5.2 s both are over and the
// value is back to -1.
TEST_F(TowerPowerUps, OverlappingColourWindowsEachEndAtTheirOwnTime) {
  tower->forceFirePowerUp(2, 2, 4, 1);
  EXPECT_EQ(tower->colorCoolDown, 1);
  seconds(2.f);
  tower->forceFirePowerUp(2, 3, 4, 2);
  EXPECT_EQ(tower->colorCoolDown, 2);
  seconds(1.2f);  // the first window is over: the second must still hold
  EXPECT_EQ(tower->colorCoolDown, 2);
  seconds(2.f);
  EXPECT_EQ(tower->colorCoolDown, -1);
}

TEST_F(TowerPowerUps, AColourShotTakesOnlyRestingVisibleBlocksOfItsColour) {
  at(0, 0)->isBussyFalling = true;
  // The colour is read from the falling block itself, so at least one block of the wanted colour
  // has to be refused for falling and for nothing else.
  const int colour = at(0, 0)->originalColor;
  put(1, 1, powerups::kBomb);
  tower->selectColorBlockPowerUp(5, 5, colour, false);
  for (const Block* b : tower->selectedBlocks) {
    EXPECT_EQ(b->originalColor, colour);
    EXPECT_LT(b->ren, 8) << "never the spawning row";
    EXPECT_FALSE(b->isBussyFalling);
  }
  // The loop above shows that nothing wrong was taken; this count shows that nothing was missed.
  // It compares the current colour, so the bomb at (1, 1), whose colour is 99, is not counted even
  // if its original colour matches.
  int expected = 0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 24; ++c) expected += at(r, c)->color == colour && !at(r, c)->isBussyFalling;
  EXPECT_EQ(static_cast<int>(tower->selectedBlocks.size()), expected);
  EXPECT_TRUE(at(1, 1)->powerUpInstance) << "a piece (colour 99) is never set off by a colour shot";
}

TEST_F(TowerPowerUps, APreviewNeitherFiresPiecesNorMakesMatchersOrLasersReact) {
  put(4, 5, powerups::kBomb);
  put(4, 6, powerups::kHorizontalRockets);
  WinCondition& laser = piece(4, 4, WinCondition::conditionType::laserManual);
  // The selection starts with the pressed cell alone, so each further block found in it was added
  // by the preview.
  tower->selectedBlocks = {at(4, 5)};
  tower->showPowArea(4, 5);
  EXPECT_EQ(laser.timerCounter, 0) << "holding a finger down charges nothing";
  EXPECT_TRUE(at(4, 6)->powerUpInstance) << "a piece in the preview stays";
  // The preview reaches past a piece without taking it: (4, 6) stays out of the selection while
  // (4, 7), one column further, is in it.
  EXPECT_FALSE(selected(4, 6));
  EXPECT_TRUE(selected(4, 7));
  EXPECT_TRUE(tower->firePowUp);

  // The firing itself does charge the laser it hits: dropping the preview, as
  // the touch-up does, leaves no mark on a cell it passed over.
  tower->resetSelection();
  tower->fireBlockPowerUp(4, 5, powerups::kBomb, 0.f);
  // Exactly one charge covers both halves of the test: a preview that charged the laser would make
  // this 2, and a visited mark left behind by it could make the shot pass the laser by and leave
  // 0.
  EXPECT_EQ(laser.timerCounter, 1);
}

TEST_F(TowerPowerUps, TheDecalRefreshLeavesASelectionInProgressAlone) {
  // A row of five of colour 3 on row 6: columns 10 to 14.
  for (int c = 10; c <= 14; ++c) at(6, c)->color = at(6, c)->originalColor = 3;
  // Colour 0 on both sides ends the group at exactly five blocks, whatever colours the fixture
  // laid there.
  for (int c : {9, 15}) at(6, c)->color = at(6, c)->originalColor = 0;
  // Neighbours above and below that share colour 3 are repainted to 1, so the group has no height
  // and its decal can only be that of a flat row.
  for (int c = 10; c <= 14; ++c)
    for (int r : {5, 7})
      if (at(r, c)->color == 3) at(r, c)->color = at(r, c)->originalColor = 1;
  // The list, the visited marks and the spans are set by hand to stand for a half-made selection.
  // The row of five spans 4 columns, so an hSelectSize still at 1 afterwards shows that the
  // refresh did not leave its own measurement there.
  tower->selectedBlocks = {at(2, 2), at(2, 3)};
  at(2, 2)->visited = at(2, 3)->visited = true;
  tower->hSelectSize = 1;
  tower->vSelectSize = 0;
  tower->selectDecals();
  EXPECT_EQ(tower->selectedBlocks, (TowerControll::BlockList{at(2, 2), at(2, 3)}));
  EXPECT_TRUE(at(2, 2)->visited);
  EXPECT_EQ(tower->hSelectSize, 1);
  for (int c = 10; c <= 14; ++c) EXPECT_EQ(at(6, c)->comboDecalIndex, 1) << "horizontal rockets, column " << c;
  EXPECT_EQ(at(0, 0)->comboDecalIndex, 0);
}

// The neighbours are not repainted as in the test above, because a longer group would do as well:
// with input open the row would earn a decal, so index 0 at its middle comes from the shut input.
TEST_F(TowerPowerUps, ARefreshWhileInputIsShutChangesNoDecal) {
  for (int c = 10; c <= 14; ++c) at(6, c)->color = at(6, c)->originalColor = 3;
  tower->setTouchCoolDown(false);
  tower->selectDecals();
  EXPECT_EQ(at(6, 12)->comboDecalIndex, 0);
}

TEST_F(TowerPowerUps, TouchingPiecesShowTheComboLookAndALoneOneItsOwn) {
  put(3, 3, powerups::kBomb);
  put(3, 4, powerups::kVerticalRockets);
  put(6, 20, powerups::kBomb);
  tower->selectDecals();
  EXPECT_TRUE(at(3, 3)->powerUpInstance->comboPart->activeSelf());
  EXPECT_TRUE(at(3, 4)->powerUpInstance->comboPart->activeSelf());
  EXPECT_FALSE(at(6, 20)->powerUpInstance->comboPart->activeSelf());
  EXPECT_TRUE(at(6, 20)->powerUpInstance->individualPart->activeSelf());
}

// The laser stands one column from the origin, inside the range the search must pass over, so a
// search that treated the cells it walks as hit would charge it.
TEST_F(TowerPowerUps, PlaneSearchSkipsTheFirstWalkAndGivesDistinctTargetsWithoutSideEffects) {
  WinCondition& matcherNear = piece(4, 6, WinCondition::conditionType::laserManual);
  std::set<Block*> found;
  for (int p = 0; p < 3; ++p) {
    Block* t = tower->selectTarget(at(4, 5), p);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(found.insert(t).second) << "plane " << p << " took a block already taken";
    // Each pick is entered in the tower's targets here, so the next search has something to avoid;
    // without this line nothing would tell it that the block is taken.
    tower->targets.push_back(t);
    // The first 11 legs reach at most 6 columns and 6 rows from the origin
    // before the walker is held: nothing that near wins.
    const int dc = std::min(std::abs(t->col - 5), 24 - std::abs(t->col - 5));
    EXPECT_TRUE(dc >= 3 || std::abs(t->ren - 4) >= 3) << t->ren << "," << t->col;
    EXPECT_LT(t->ren, 8);
  }
  EXPECT_EQ(matcherNear.timerCounter, 0) << "the search charged a laser it never hit";
}

// With every block static, no cell can serve as a target, so three planes asked for leave the
// target list empty. The 1.5 s wait outlasts a plane's flight, which ends between 0.9 s and 1.1 s
// in the kind 'c' test below, so a landing that gave a move back would show.
TEST_F(TowerPowerUps, PlaneLandingCostsNoMoveAndAFailedLaunchDoesNothing) {
  db->setLooseCondition("moves", 10);
  const int before = db->looseConditionValue("moves");
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 24; ++c) at(r, c)->staticBlock = true;
  tower->targetPlane(at(4, 5), 3, 'b');
  EXPECT_TRUE(tower->targets.empty());
  seconds(1.5f);
  EXPECT_EQ(db->looseConditionValue("moves"), before) << "no landing, no move given back";
}

TEST_F(TowerPowerUps, AClearedGroupLeavesItsPieceOnAFreshBlockOfItsColour) {
  struct Case {
    int level, size, hSize, vSize;
    bool isStatic, detachable;
    int type;  ///< 0: no piece
  };
  // The same shape can give different pieces by level: 12 blocks spanning 3 by 5 make a roller at
  // level 30 but a bomb at level 6, and a square of four makes a plane at level 1000 and nothing
  // at 999.
  const std::vector<Case> cases = {
      {30, 5, 4, 0, false, true, powerups::kHorizontalRockets},
      {30, 9, 2, 2, false, true, powerups::kBomb},
      {30, 12, 3, 5, false, true, powerups::kColorRoller},
      {6, 12, 3, 5, false, true, powerups::kBomb},
      {1000, 4, 1, 1, false, true, powerups::kPaperPlane},
      {999, 4, 1, 1, false, true, 0},
      {2, 9, 8, 0, false, true, 0},
      {30, 6, 5, 0, true, true, 0},    // a static tapped block makes none
      {30, 6, 5, 0, false, false, 0},  // nor one the gameplay cannot detach
  };
  int column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.size << " blocks");
    // The step comes before the use, so the nine cases take columns 2, 4 and so on up to 18. A
    // longer list must stay below column 24.
    column += 2;  // a cell of its own per case
    gc->maxLevel = c.level;
    Block* tapped = at(2, column);
    tapped->staticBlock = c.isStatic;
    tapped->isDetachable = c.detachable;
    // The colour is read before the spawn, because the fresh block shows 99 and carries the
    // group's colour only in originalColor and in the piece's colorTarget.
    const int colour = tapped->color;
    // spawnPowerUp is given only the block and the group's size; the group's shape reaches it
    // through these two tower fields, so they must be set before the call.
    tower->hSelectSize = c.hSize;
    tower->vSelectSize = c.vSize;
    tower->spawnPowerUp(tapped, c.size);
    // The cell is looked up again because a spawned piece arrives on a new block; tapped still
    // points to the old one, which is then marked as a detachable dummy.
    Block* now = at(2, column);
    if (c.type == 0) {
      EXPECT_EQ(now, tapped);
      EXPECT_FALSE(now->powerUpInstance);
      EXPECT_FALSE(tapped->isDetachableDummy);
      continue;
    }
    ASSERT_NE(now, tapped) << "a fresh block takes the cell";
    EXPECT_TRUE(tapped->isDetachableDummy);
    ASSERT_TRUE(now->powerUpInstance);
    EXPECT_EQ(now->powerUpInstance->powerUpType, c.type);
    EXPECT_EQ(now->powerUpInstance->colorTarget, colour);
    EXPECT_EQ(now->color, 99);
    EXPECT_EQ(now->originalColor, colour);
  }
}

TEST_F(TowerPowerUps, ARollerComboFiresItsColourPartLaterAndGivesThatMoveBack) {
  db->setLooseCondition("moves", 10);
  tower->forceFirePowerUp(4, 5, 41, 2);
  const std::size_t cross = tower->selectedBlocks.size();
  // The cross is the full row of 24 plus the column's 8 visible rows less the shared cell, hence
  // 7.
  EXPECT_EQ(cross, 24u + 7u);
  // The count is read after the shot, so whatever the shot itself cost does not blur the one move
  // that the delayed part gives back.
  const int movesAfterShot = db->looseConditionValue("moves");
  // With the list emptied and the visits reset, anything selected later must come from the delayed
  // colour part, and cells of the cross can be taken again.
  tower->selectedBlocks.clear();  // the first chain took the cross meanwhile
  tower->resetVisits(9);
  seconds(1.2f);
  EXPECT_TRUE(tower->selectedBlocks.empty()) << "not before 1.33 s";
  seconds(0.2f);
  EXPECT_EQ(db->looseConditionValue("moves"), movesAfterShot + 1) << "one move given back";
  ASSERT_FALSE(tower->selectedBlocks.empty());
  for (const Block* b : tower->selectedBlocks) EXPECT_EQ(b->originalColor, 2);
  EXPECT_EQ(tower->colorCoolDown, 2);
}

TEST_F(TowerPowerUps, APlaneOfKindCFiresTheTargetsOwnColourWhereItLands) {
  db->setLooseCondition("moves", 10);
  tower->targetPlane(at(4, 5), 1, 'c');
  ASSERT_EQ(tower->targets.size(), 1u);
  Block* target = tower->targets.front();
  // The colour is noted while the plane is still in the air, since the block may be changed by the
  // shot that its landing fires.
  const int colour = target->originalColor;
  seconds(0.9f);
  EXPECT_EQ(tower->colorCoolDown, -1) << "nothing fires before the plane lands";
  seconds(0.2f);
  EXPECT_EQ(tower->colorCoolDown, colour);
  // From 10 moves, the landing gives one back (11) and the chain it starts spends one, so the
  // count ends at 10 again.
  EXPECT_EQ(db->looseConditionValue("moves"), 11 - 1) << "the move given back, the chain's move spent";
}

// A pinned replay: a cascade of a three-rows-and-columns combo through
// rockets, a bomb, a plane and a roller, hashed over the selection's order and
// every cell's state. Any change of a shape's order or of the per-cell rule
// changes the hash.
TEST_F(TowerPowerUps, ACascadeReplaysToItsPinnedGridHash) {
  put(4, 10, powerups::kColorRoller);
  put(3, 3, powerups::kHorizontalRockets);
  put(6, 11, powerups::kBomb);
  put(0, 9, powerups::kVerticalRockets);
  put(7, 20, powerups::kPaperPlane);
  put(2, 22, powerups::kColorRoller);
  tower->targetColor = 1;
  tower->fireBlockPowerUp(4, 10, 44, 0.f);
  std::uint64_t h = 1469598103934665603ull;
  // Xor followed by a multiplication makes the result depend on order, so the same blocks selected
  // in another sequence give another hash. Overflow is harmless here: unsigned arithmetic wraps by
  // definition.
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  // Columns stay below 100, so each cell has a number of its own: row 4, column 10 gives 410.
  for (const Block* b : tower->selectedBlocks) mix(static_cast<std::uint64_t>(b->ren * 100 + b->col));
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 24; ++c) {
      const Block* b = at(r, c);
      // Multiplying by 4 frees the two lowest bits for the flags, so colour and flags cannot mix:
      // colour 99 with a piece that is not staged gives 100 * 4 + 1 = 401.
      mix(static_cast<std::uint64_t>(b->color + 1) * 4 + (b->powerUpInstance ? 1 : 0) + (b->firePowerUpStage ? 2 : 0));
    }
  // The size is checked apart from the hash, because it tells whether blocks were gained or lost,
  // which a changed hash alone cannot say.
  EXPECT_EQ(tower->selectedBlocks.size(), 90u);
  EXPECT_EQ(h, 8752686061155420912ull);
}

}  // namespace

namespace {

/// Counts the goal marks that fly to the goal panel.
struct GoalMarks : CellPresentation {
  // Only goalParticle counts; sounds and effects are swallowed, so marks holds nothing but goal
  // marks.
  int marks = 0;
  void playSound(const SoundCue&) override {}
  void spawnEffect(const EffectCue&, const glm::vec3&, const glm::vec3&, engine::GameObject*) override {}
  void goalParticle(const glm::vec3&) override { ++marks; }
};

struct GoalCase {
  const char* name;
  int code;
  bool boosterArmed;
  int pup1Left, pup2Left;  ///< of 5 each
  int marks;               ///< goal marks flown
  int challengeCount;      ///< of the run challenge counting mark 44
};

class PowerUpGoals : public TowerPowerUps, public ::testing::WithParamInterface<GoalCase> {};

// Each code is split into its pieces' goals: 21 takes two from pup1 (5 to 3), while 31 takes one
// from each goal, and both fly two marks. With a booster armed the goals stay at 5 and no mark
// flies, yet the run challenge still counts 1.
TEST_P(PowerUpGoals, AShotCountsItsCodesGoalsWithAMarkAndItsRunMarksAlways) {
  const GoalCase c = GetParam();
  GoalMarks marks;
  Block::setPresentation(&marks);
  db->setWinCondition("pup1", 5);
  db->setWinCondition("pup2", 5);
  gc->typeOfChallenge = static_cast<WinCondition::conditionType>(44);
  gc->executeAreaPU = c.boosterArmed;
  tower->forceFirePowerUp(4, 5, c.code, 1);
  // The presentation is shared by all blocks and points to a local object, so it must be cleared
  // before this test returns, or later tests would call into a dead object.
  Block::setPresentation(nullptr);
  EXPECT_EQ(db->winConditions["pup1"], c.pup1Left);
  EXPECT_EQ(db->winConditions["pup2"], c.pup2Left);
  EXPECT_EQ(marks.marks, c.marks);
  EXPECT_EQ(gc->actualRunChallengeCounter, c.challengeCount);
}

// The name field becomes the test's suffix, so it must be unique and hold only characters
// GoogleTest accepts there, which excludes spaces and hyphens.
INSTANTIATE_TEST_SUITE_P(
    Codes, PowerUpGoals,
    ::testing::Values(GoalCase{"rocket", 1, false, 4, 5, 1, 1}, GoalCase{"crossOfTwoRockets", 21, false, 3, 5, 2, 2},
                      GoalCase{"rocketAndBomb", 31, false, 4, 4, 2, 1},
                      GoalCase{"rocketWhileABoosterRuns", 1, true, 5, 5, 0, 1}),
    [](const ::testing::TestParamInfo<GoalCase>& i) { return std::string(i.param.name); });

TEST_F(TowerPowerUps, APlacedBombOrRollerBelowItsGateStandsUprightWhateverWasMeasuredLast) {
  // Below the bomb gate a placed bomb or roller becomes rockets; spans left
  // from some earlier group must not decide their way.
  gc->maxLevel = 4;
  struct Case {
    int hStale, vStale;
    bool roller;
  };
  // The stale spans lean wide, tall and square in turn. A rule that read them would turn at least
  // the wide ones into horizontal rockets, but each case must give vertical ones.
  for (const Case& c : {Case{6, 0, false}, Case{0, 6, false}, Case{6, 0, true}, Case{3, 3, true}}) {
    tower->hSelectSize = c.hStale;
    tower->vSelectSize = c.vStale;
    if (c.roller)
      tower->addPup3(2, 3, false);
    else
      tower->addPup2(2, 3, false);
    ASSERT_TRUE(at(2, 3)->powerUpInstance);
    EXPECT_EQ(at(2, 3)->powerUpInstance->powerUpType, powerups::kVerticalRockets)
        << "stale spans " << c.hStale << "x" << c.vStale << (c.roller ? ", roller" : ", bomb");
    // The piece is taken off so that the next case places its own on a bare cell and does not pass
    // on the strength of this one.
    at(2, 3)->resetPowerUp();
  }
  // Above the gate the same wide spans are left in place, and the placed bomb must stay a bomb.
  gc->maxLevel = 30;
  tower->hSelectSize = 6;
  tower->vSelectSize = 0;
  tower->addPup2(5, 5, false);
  EXPECT_EQ(at(5, 5)->powerUpInstance->powerUpType, powerups::kBomb);
}

// The block is enlarged in both its drawn scale and its remembered originalScale, and the shot has
// to bring both back to 1.
TEST_F(TowerPowerUps, AColourShotOutOfTheTutorialSetsItsBlockBackToItsSize) {
  at(4, 5)->transform().setLocalScale(glm::vec3(1.4f));
  at(4, 5)->originalScale = 1.4f;
  tower->selectColorBlockPowerUp(4, 5, 2, false);
  EXPECT_EQ(at(4, 5)->transform().localScale(), glm::vec3(1.f));
  EXPECT_EQ(at(4, 5)->originalScale, 1.f);
}

}  // namespace

namespace {

TEST(ShippedBlock, WearsTheChosenPiecesDecalOnOneMark) {
  engine::World world;
  // The templates must be registered before the next line, which dereferences what loadTemplate
  // returns for the block's path.
  tower_scene::registerTowerTemplates(world);
  engine::GameObject* o = world.instantiate(*world.loadTemplate(std::string("Tower/Block2")));
  ASSERT_NE(o, nullptr);
  Block* b = o->getComponent<Block>();
  // The list is indexed by the code given to selectDecal, so its order matters: 0 is the plain
  // face and 1 to 5 are the pieces.
  ASSERT_EQ(b->comboDecals.size(), 6u) << "the plain face, then rockets both ways, bomb, roller, plane";
  engine::GameObject* mark = b->comboDecal.get();
  ASSERT_NE(mark, nullptr);
  // The mark hangs under the block itself, and its activeInHierarchy therefore also depends on the
  // block's own state.
  ASSERT_EQ(mark->parent(), o);
  EXPECT_FALSE(mark->activeInHierarchy()) << "the plain face draws nothing";
  auto* renderer = mark->getComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);

  // Out of order and back again: each code shows its own look, never the one worn before.
  struct Worn {
    const engine::Material* material;
    glm::vec3 scale;
  };
  std::vector<std::pair<int, Worn>> worn;
  // Code 3 comes first and last, with the four others worn in between, so its two entries show
  // whether an earlier look leaves traces in a later one.
  for (int code : {3, 1, 5, 2, 4, 3}) {
    b->selectDecal(code);
    EXPECT_TRUE(mark->activeInHierarchy()) << "code " << code;
    ASSERT_NE(renderer->sharedMaterial(), nullptr) << "code " << code;
    worn.push_back({code, {renderer->sharedMaterial().get(), mark->transform().localScale()}});
  }
  for (const auto& [code, look] : worn)
    for (const auto& [other, otherLook] : worn) {
      // Two codes may share a material as long as their scales differ, or the other way round;
      // only a match in both counts as the same look. Every pair is compared, so the two entries
      // of code 3 must agree with each other.
      const bool same = look.material == otherLook.material && look.scale == otherLook.scale;
      EXPECT_EQ(same, code == other) << "codes " << code << " and " << other;
    }

  b->selectDecal(2);
  const engine::Material* rockets = renderer->sharedMaterial().get();
  b->hideBlock();
  EXPECT_FALSE(mark->activeInHierarchy());
  b->showBlock();
  EXPECT_TRUE(mark->activeInHierarchy()) << "shown again with its block";
  EXPECT_EQ(renderer->sharedMaterial().get(), rockets);
  b->selectDecal(0);
  EXPECT_FALSE(mark->activeInHierarchy());
  // Showing the block must not simply switch the mark on: after code 2 it comes back, but after
  // code 0 it has to stay off.
  b->showBlock();
  EXPECT_FALSE(mark->activeInHierarchy()) << "the plain face stays unmarked";
}

}  // namespace
