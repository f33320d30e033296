// What the tower announces at the level's end, recorded by a level-view
// double: the decision (win, the shield's second chance, the extra-move
// offer), the loss sequence, and the column the rig faces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "recording_level_view.h"

namespace {

using level_test::RecordingLevelView;
using testing_cells::CellWorld;

// The outcomes of one `update` on a stopped level. The loss sequence is not among them; it is
// started by its own call.
enum class Ending { Win, SecondChance, Offer };

struct EndCase {
  const char* name;
  int goalLeft;  ///< "color1"
  bool shield;
  Ending expected;
};

class EndWorld : public ::testing::Test {
 protected:
  EndWorld() : view(&RecordingLevelView::installIn(cw.world)) {
    // Moves stand at 0 from the start, so a case differs from the others only in its open goal and
    // its shield.
    cw.db->setLooseCondition("moves", 0);
    cw.db->setLooseCondition("bbombs", -1);
    cw.db->setLooseCondition("pool8s", -1);
  }
  // Must stay above `view`: members are initialised in order of declaration, and the view is
  // installed in this member's world.
  CellWorld cw;
  testing_cells::RecordingPresentation recorder;
  RecordingLevelView* view;
};

class TowerEnd : public EndWorld, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TowerEnd, TheDecisionIsAnnounced) {
  const EndCase& c = GetParam();
  cw.db->setWinCondition("color1", c.goalLeft);
  cw.tower->shieldArmed = c.shield;
  // Set by hand so that the single `update` below reaches the decision without any frames being
  // run.
  cw.gc->stop = true;
  cw.tower->update();
  switch (c.expected) {
    case Ending::Win:
      EXPECT_EQ(view->count("exitsLocked"), 1u);
      EXPECT_EQ(view->count("won"), 1u);
      EXPECT_EQ(view->count("winCelebrationStarted"), 1u);
      // The shield is armed in this case, so this shows that met goals are looked at before the
      // shield.
      EXPECT_EQ(view->calls("shieldUsed"), 0u);
      break;
    case Ending::SecondChance:
      EXPECT_EQ(view->entries("shieldUsed").size(), 1u);
      EXPECT_EQ(view->count("secondChance"), 1u);
      EXPECT_FALSE(cw.tower->shieldArmed) << "the shield gives one second chance";
      EXPECT_FALSE(cw.gc->stop);
      // The second chance raises the moves from 0 to 5 and lets play go on.
      EXPECT_EQ(cw.db->looseConditionValue("moves"), 5);
      break;
    case Ending::Offer:
      EXPECT_EQ(view->count("outOfMoves"), 1u);
      // The two runs, 0.9 and then 1.1 seconds in all, put the question about extra moves around
      // one second after the announcement.
      cw.run(0.9f);
      EXPECT_EQ(view->count("extraMovesAsked"), 0u) << "the sad face comes first";
      cw.run(0.2f);
      EXPECT_EQ(view->count("extraMovesAsked"), 1u);
      break;
  }
  EXPECT_EQ(view->calls("lossShown"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TowerEnd,
                         ::testing::Values(EndCase{"GoalsMetWinEvenWithAShield", 0, true, Ending::Win},
                                           EndCase{"AnArmedShieldIsASecondChance", 4, true, Ending::SecondChance},
                                           EndCase{"OtherwiseTheOffer", 4, false, Ending::Offer}),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(EndWorld, TheLossRunsOnceAndEndsInTheLossWindow) {
  cw.gc->stop = true;
  cw.tower->looseSecuence();
  // The second call must change nothing, or the exits would be locked twice and the sequence would
  // run again.
  cw.tower->looseSecuence();
  EXPECT_EQ(view->count("exitsLocked"), 1u);
  // The kill box is off by 0.35 seconds and the loss window comes later, by 0.55.
  cw.run(0.35f);
  EXPECT_EQ(view->count("killBoxDisabled"), 1u);
  EXPECT_EQ(view->count("lossShown"), 0u);
  cw.run(0.2f);
  EXPECT_EQ(view->count("lossShown"), 1u);
}

struct FacingCase {
  float yaw;
  int column;
};

class FacingColumn : public EndWorld, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(FacingColumn, FromTheViewsYaw) {
  view->yaw = GetParam().yaw;
  // The expected columns fit steps of 15 degrees counted from 90 and rounded to the nearest. 97 is
  // 7 degrees on and stays 0, 98 is 8 degrees on and gives 1, and 200 gives 110 / 15 = 7.3, so 7.
  // Yaws wrap round: -30 acts as 330 and gives 16, and 450 acts as 90 and gives 0.
  EXPECT_EQ(cw.tower->calcActualCol(), GetParam().column);
}

// The column nearest the camera: at the rig's start yaw of 0 it is 18, the
// one the culling keeps in front (columns 2 to 11 are behind the tower).
INSTANTIATE_TEST_SUITE_P(Yaws, FacingColumn,
                         ::testing::Values(FacingCase{0.f, 18}, FacingCase{90.f, 0}, FacingCase{97.f, 0},
                                           FacingCase{98.f, 1}, FacingCase{200.f, 7}, FacingCase{359.f, 18},
                                           FacingCase{-30.f, 16}, FacingCase{450.f, 0}));

}  // namespace
