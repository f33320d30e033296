// What the level announces to its view: the cells' reactions (a reward
// opened, a prisoner rescued, a balloon near the top) and a move's resolution
// (points, the mascot's combo, the combo label, the move spent, a power-up
// merge's effects), recorded by a double; and a level with no view runs silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "engine/ui.h"
#include "recording_level_view.h"

namespace {

using level_test::RecordingLevelView;
using testing_cells::CellWorld;
using Kind = WinCondition::conditionType;

// `cw` is declared before `view` because members are initialized in that order and the view is
// installed into the world of `cw`. One frame runs before each test body.
class LevelAnnouncements : public ::testing::Test {
 protected:
  LevelAnnouncements() : view(&RecordingLevelView::installIn(cw.world)) { cw.frame(); }

  CellWorld cw;
  testing_cells::RecordingPresentation recorder;
  RecordingLevelView* view;
};

// --- the cells ---------------------------------------------------------------------------

TEST_F(LevelAnnouncements, EachOpenedRewardIsAnnounced) {
  Block& r = cw.place(1, 2, 3);
  cw.attach(r, Kind::reward);
  // Called twice on the same block on purpose: each opening is announced, not just the first one
  // for a block.
  r.spawnParticleOnOpenClose();
  r.spawnParticleOnOpenClose();
  EXPECT_EQ(view->count("rewardOpened"), 2u);
}

TEST_F(LevelAnnouncements, APrisonerAtTheBottomIsRescued) {
  cw.addMarker();
  Block& b = cw.place(1, 0, 4);
  cw.attach(b, Kind::prisoner);
  b.releasePrisoner(0);
  EXPECT_EQ(view->count("prisonerRescued"), 1u);
}

TEST_F(LevelAnnouncements, AnEnemyBalloonAtRowEightWarnsOfTheLastMoves) {
  // Both rows run in one world, so the count accumulates: still 0 after row 7, then 1 after row 8.
  // The column is derived from the row, 12 and then 13, so the two blocks do not share a column.
  for (const int row : {7, 8}) {
    Block& b = cw.place(1, row, 5 + row);
    cw.attach(b, Kind::voodieBallon);
    b.releaseVoodieBallon(20);
    EXPECT_EQ(view->count("lastMoves"), row == 8 ? 1u : 0u) << "row " << row;
  }
}

// --- the move ------------------------------------------------------------------------------

class MoveAnnouncements : public LevelAnnouncements {
 protected:
  MoveAnnouncements() {
    label = &cw.world.createObject("ComboLabel").addComponent<engine::Text>();
    cw.tower->comboLabel = label;
    // A known starting count, so that the tests can see one move being taken off.
    cw.db->setLooseCondition("moves", 20);
  }

  // Places `size` neighbouring blocks in row 1, selects them directly instead of through input,
  // and fires the chain. Returns the last selected block, since that is where the combo label is
  // expected.
  Block& resolveGroup(int size) {
    cw.addMarker();
    for (int c = 0; c < size; ++c) cw.tower->selectedBlocks.push_back(&cw.place(1, 1, c));
    Block& last = *cw.tower->selectedBlocks.back();
    // Cleared after the setup and just before the chain, so the journal begins with the first
    // announcement of the move itself.
    view->journal.clear();
    cw.tower->fireActualChain();
    return last;
  }

  engine::Text* label = nullptr;
};

TEST_F(MoveAnnouncements, AMoveAnnouncesPointsComboLabelAndTheMoveInThatOrder) {
  const Block& last = resolveGroup(5);
  const int points = cw.gc->actualPoints;
  // With zero points the comparison below would prove little, so the test stops here unless the
  // group really scored.
  ASSERT_GT(points, 0);
  // The points and the mascot's combo come first; the combo sound, the label and the move after.
  const std::vector<std::string> announced(view->journal.begin(), view->journal.begin() + 5);
  EXPECT_EQ(announced, (std::vector<std::string>{"pointsChanged " + std::to_string(points), "comboMade 5",
                                                 "comboSounded 5", "comboLabelShown 5", "moveSpent"}));
  EXPECT_EQ(view->labelShownOn, label);
  // The label must appear at the jump point of the last selected block; the small tolerance allows
  // for float rounding.
  EXPECT_NEAR(glm::distance(view->labelAt, last.jumpPoint->transform().position()), 0.f, 1e-4f);
  EXPECT_EQ(cw.db->looseConditionValue("moves"), 19);
}

TEST_F(MoveAnnouncements, DuringTheEndSequenceNoPointsAndNoMascotCombo) {
  // Must be set before the group resolves. Twelve blocks would otherwise earn points and a combo,
  // so the zeros below come from the flag, yet the move is still announced as spent.
  cw.tower->endSecuence = true;
  resolveGroup(12);
  EXPECT_EQ(cw.gc->actualPoints, 0);
  // Asked by the name of the call alone, because the journal entry also carries the number of
  // points.
  EXPECT_EQ(view->calls("pointsChanged"), 0u);
  EXPECT_EQ(view->calls("comboMade"), 0u);
  EXPECT_EQ(view->count("moveSpent"), 1u);
}

TEST_F(MoveAnnouncements, WithoutAComboLabelNoneIsShown) {
  // Undoes the label set by the fixture; a null label must skip the announcement without stopping
  // the move.
  cw.tower->comboLabel = nullptr;
  resolveGroup(4);
  EXPECT_EQ(view->calls("comboLabelShown"), 0u);
  EXPECT_EQ(view->count("moveSpent"), 1u);
}

TEST_F(MoveAnnouncements, AMergeOfTouchingPowerUpsShowsBothEffectsInTurn) {
  cw.addMarker();
  cw.tower->selectedBlocks = {&cw.place(1, 1, 0), &cw.place(1, 1, 1)};
  view->journal.clear();
  // The merge runs as a coroutine, so its effects spread over several frames and are checked at
  // two moments. By 0.1 seconds both blocks have shown the activation and the chain has grown
  // once; the pressed effect comes only by 0.3 seconds.
  cw.tower->startCoroutine(cw.tower->comboMixCoroutine(1, 0, 11));
  cw.run(0.1f);
  const std::string activated = "effectAt " + std::to_string(static_cast<int>(LevelEffect::ComboActivated));
  const std::string pressed = "effectAt " + std::to_string(static_cast<int>(LevelEffect::ComboBlockPressed));
  EXPECT_EQ(view->count(activated), 2u);
  EXPECT_EQ(view->count("chainGrew"), 1u);
  EXPECT_EQ(view->count(pressed), 0u);
  cw.run(0.2f);
  EXPECT_EQ(view->count(pressed), 1u);
}

// --- installation ----------------------------------------------------------------------------

TEST(LevelViewInstall, AViewWhoseObjectIsGoneLeavesTheLevelSilent) {
  CellWorld cw;
  RecordingLevelView& view = RecordingLevelView::installIn(cw.world);
  EXPECT_EQ(&LevelView::of(cw.world), static_cast<LevelView*>(&view));
  // The object goes at once, with no frame in between, so the next lookup already has to cope with
  // an installed view that no longer exists.
  cw.world.destroyImmediate(&view.gameObject());
  LevelView& silent = LevelView::of(cw.world);
  EXPECT_NE(&silent, static_cast<LevelView*>(&view));
  // The silent view answers with the level's own defaults.
  EXPECT_FLOAT_EQ(silent.goalsWindowOutSeconds(), 0.75f);
  EXPECT_FLOAT_EQ(silent.countDelay(), 0.25f);
  EXPECT_FALSE(silent.paused());
  // A move without a view still resolves.
  cw.addMarker();
  for (int c = 0; c < 3; ++c) cw.tower->selectedBlocks.push_back(&cw.place(1, 1, c));
  cw.db->setLooseCondition("moves", 20);
  // The chain makes its announcements to the silent view here, and the count still drops from 20
  // to 19.
  cw.tower->fireActualChain();
  EXPECT_EQ(cw.db->looseConditionValue("moves"), 19);
}

TEST(LevelViewInstall, AComponentThatIsNoViewIsRefused) {
  CellWorld cw;
  RecordingLevelView& view = RecordingLevelView::installIn(cw.world);
  engine::Text& notAView = cw.world.createObject("Text").addComponent<engine::Text>();
  // The refused component does not leave the earlier view in place: after this call the lookup no
  // longer returns it.
  LevelView::install(cw.world, &notAView);
  EXPECT_NE(&LevelView::of(cw.world), static_cast<LevelView*>(&view));
}

}  // namespace
