// What the controller announces to the level view: the Back key during a
// level, five moves left, the stars reached, every star lit (with the share
// marker when it is offered) and the star bar following the points.
#include <gtest/gtest.h>

#include <string>

#include "engine/input.h"
#include "game_control_fixture.h"
#include "recording_level_view.h"

namespace {

using gc_test::ControllerFixture;
using level_test::RecordingLevelView;

// Sets up a level that is neither won nor lost. Five of color1 are still to go, towerHealt is
// above zero, and ten moves are far enough from five that no last-moves call is recorded by
// accident.
class ViewWiringTest : public ControllerFixture, public ::testing::Test {
 protected:
  ViewWiringTest() {
    gc = &controllerObject(*world);
    db = gc->dataBase.get();
    gc->towerControll = &inactiveTower();
    gc->towerHealt = 3;
    db->setWinCondition("color1", 5);
    db->setLooseCondition("moves", 10);
    db->star1 = 100;
    db->star2 = 200;
    db->star3 = 300;
    view = &RecordingLevelView::installIn(*world);
  }
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  RecordingLevelView* view = nullptr;
};

// The key is pressed between two ticks, so the second tick is the one that has to pass it on, and
// exactly one call may reach the view.
TEST_F(ViewWiringTest, TheBackKeyDuringALevelGoesToTheView) {
  // The level HUD's object is there: the Back key is the view's, not a scene change.
  gc->cameraControll.reset(&world->createObject("CameraControll"));
  world->tick(0.05f);
  world->service<engine::Input>().pressBack();
  world->tick(0.05f);
  EXPECT_EQ(view->count("backPressed"), 1u);
  EXPECT_EQ(gc->comingFrom, u'I');
}

// The same key and ticks as above with cameraControll left empty, which shows that this handle
// decides whether the view is told.
TEST_F(ViewWiringTest, WithoutTheLevelHudTheBackKeyIsNotTheViews) {
  world->tick(0.05f);
  world->service<engine::Input>().pressBack();
  world->tick(0.05f);
  EXPECT_EQ(view->count("backPressed"), 0u);
}

struct LastMovesCase {
  int moves;
  bool reaction;
};

class LastMovesTest : public ViewWiringTest, public ::testing::WithParamInterface<LastMovesCase> {};

// The announcement belongs to exactly five moves, not to five or fewer: 4 gives none.
// checkConditions is called directly, so no tick is needed, and the goal still open keeps stop
// false.
TEST_P(LastMovesTest, FiveMovesLeftAnnouncesTheLastMoves) {
  db->setLooseCondition("moves", GetParam().moves);
  gc->checkConditions();
  EXPECT_EQ(view->count("lastMoves"), GetParam().reaction ? 1u : 0u) << GetParam().moves << " moves";
  EXPECT_FALSE(gc->stop);
}

INSTANTIATE_TEST_SUITE_P(Moves, LastMovesTest,
                         ::testing::Values(LastMovesCase{6, false}, LastMovesCase{5, true}, LastMovesCase{4, false}));

// filled is the whole recorded entry; its last digit is the share marker, 1 when the bonus is
// offered.
struct ShareCase {
  std::string name;
  int points;
  int maxLevel;
  int sharesToday;  // -1: none
  const char* filled;  ///< the stars-filled announcement, or null for none
};

class ShareMarkerTest : public ViewWiringTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareMarkerTest, ThreeStarsFromLevelTenOfferTheShareBonusWhileItIsValid) {
  const ShareCase& c = GetParam();
  gc->maxLevel = c.maxLevel;
  if (c.sharesToday >= 0) {
    // The number counts only together with today's day. Without ShareDay the stored five shares
    // would belong to another day and the bonus would still be offered.
    store.setInt("ShareDay", engine::device().now().dayOfYear);
    store.setInt("ShareNumber", c.sharesToday);
  }
  gc->actualPoints = c.points;
  gc->calcStars();
  // A null filled must not reach the vector, since a std::string cannot be built from a null
  // pointer. That case checks that no call was made.
  if (c.filled)
    EXPECT_EQ(view->entries("starsFilled"), std::vector<std::string>{c.filled});
  else
    EXPECT_EQ(view->calls("starsFilled"), 0u);
  // The bar is told the points once per calcStars, with or without all three stars: the TwoStars
  // case expects it too.
  EXPECT_EQ(view->entries("starProgress"), std::vector<std::string>{"starProgress " + std::to_string(c.points)});
}

// With star3 at 300, 320 points light every star and 250 only two. Level 10 is included and 9 is
// not; four stored shares still allow the bonus and five end it.
INSTANTIATE_TEST_SUITE_P(Cases, ShareMarkerTest,
                         ::testing::Values(ShareCase{"ThreeStarsAtLevelTen", 320, 10, -1, "starsFilled 1"},
                                           ShareCase{"BelowLevelTen", 320, 9, -1, "starsFilled 0"},
                                           ShareCase{"TwoStars", 250, 20, -1, nullptr},
                                           ShareCase{"FourSharesToday", 320, 20, 4, "starsFilled 1"},
                                           ShareCase{"FiveSharesToday", 320, 20, 5, "starsFilled 0"}),
                         [](const auto& info) { return info.param.name; });

// calcStars runs six times but announces three stars: 50 reaches none, 120 the first, 150 nothing
// new, 250 the second, 320 the third, and 400 nothing more. The stars already held are what stops
// a repeat.
TEST_F(ViewWiringTest, EachStarIsAnnouncedOnceAsThePointsReachIt) {
  for (int points : {50, 120, 150, 250, 320, 400}) {
    gc->actualPoints = points;
    gc->calcStars();
  }
  EXPECT_EQ(view->entries("starReached"),
            (std::vector<std::string>{"starReached 1", "starReached 2", "starReached 3"}));
  EXPECT_EQ(gc->stars, 3);
}

}  // namespace

