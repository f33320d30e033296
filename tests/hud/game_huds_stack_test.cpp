// The level HUD's window stack and what the Back key does on each screen.
#include <functional>
#include <string>

#include "economy/booster_store.h"
#include "economy/lives_system.h"
#include "game_huds_fixture.h"
#include "shell/play_game_view.h"

namespace huds_test {
namespace {

// Checks the list of close actions the HUD keeps for its open windows, and how the Back key uses
// it. The first two tests handle the actions directly: removal by value, and a call after the
// target is gone. The rest is a table in which each row brings a fresh level to some screen, one
// Back is pressed, and the row checks what is left. Most rows look at the list straight after Back
// and at the window itself only after more frames, because the entry goes at once while the
// closing animation still runs.
TEST(WindowStack, AClosingWindowRemovesItsOwnEntryWhereverItStands) {
  LevelWorld level;
  GameHuds& h = *level.huds;
  const WindowCloseAction a = closeAction<GameHuds, &GameHuds::cancelExtraMoves>(h);
  const WindowCloseAction b = closeAction<GameHuds, &GameHuds::hideRequestExtraPUP>(h);
  ASSERT_FALSE(a == b);

  h.clearLastWindowOnStack(a);  // an empty list is left alone
  EXPECT_TRUE(h.windowStackCloseFunctions.empty());

  // The entry to remove stands in the middle: dropping the last one instead would leave a, b and
  // fail the checks below.
  h.windowStackCloseFunctions = {a, b, a};
  h.clearLastWindowOnStack(b);
  ASSERT_EQ(h.windowStackCloseFunctions.size(), 2u);
  EXPECT_TRUE(h.windowStackCloseFunctions[0] == a);
  EXPECT_TRUE(h.windowStackCloseFunctions[1] == a);
  h.clearLastWindowOnStack(b);  // not there: nothing else goes
  EXPECT_EQ(h.windowStackCloseFunctions.size(), 2u);
}

TEST(WindowStack, AnActionOfAnObjectThatIsGoneDoesNothing) {
  LevelWorld level;
  engine::GameObject& g = level.world->createObject("Temporary");
  GameHuds& other = g.addComponent<GameHuds>();
  const WindowCloseAction a = closeAction<GameHuds, &GameHuds::onPause>(other);
  // Destruction is immediate, so the target is already gone when the action is called with no
  // frame in between.
  level.world->destroyImmediate(&g);
  a();  // must not reach the destroyed HUD
  SUCCEED();
}

/// One screen state: how to reach it, and what one Back must leave.
struct BackCase {
  // Also becomes the test's name, so it must be unique in the table and hold only letters, digits
  // or underscores.
  std::string name;
  // An ASSERT that fails inside reach leaves only that function; the test body still presses Back
  // and runs the checks.
  std::function<void(LevelWorld&)> reach;
  std::function<void(LevelWorld&)> expectAfterBack;
};

// The table must stay above the INSTANTIATE line that reads it, since objects in one file are
// initialised in the order they are written.
const BackCase kBackCases[] = {
    {"NoWindowOpensThePause",
     [](LevelWorld& l) { l.startGame(); },
     [](LevelWorld& l) {
       EXPECT_TRUE(l.huds->paused);
       EXPECT_TRUE(LevelWorld::shown(l.huds->pauseWindow));
       EXPECT_FALSE(l.rig->quitScene);
     }},
    {"ThePauseWindowLeavesTheLevel",
     [](LevelWorld& l) {
       l.startGame();
       // This first Back opens the pause window; the one under test then leaves the level.
       l.back();
     },
     [](LevelWorld& l) { EXPECT_TRUE(l.rig->quitScene); }},
    {"BeforeTheStartOnlyTheFloatMenuCloses",
     [](LevelWorld& l) {
       // The level is not started here, so Back closes the menu without pausing. The next row does
       // the same after startGame and must end in the pause.
       l.huds->onOpenFloatMenu();
       l.run(0.5f);
     },
     [](LevelWorld& l) {
       EXPECT_FALSE(l.huds->paused);
       EXPECT_FALSE(LevelWorld::shown(l.huds->pauseWindow));
       EXPECT_TRUE(LevelWorld::shown(l.huds->pauseButton));
       l.run(0.5f);
       EXPECT_FALSE(LevelWorld::shown(&l.huds->floatMenu->gameObject()));
     }},
    {"TheFloatMenuGivesWayToThePause",
     [](LevelWorld& l) {
       l.startGame();
       l.huds->onOpenFloatMenu();
       l.run(0.5f);
     },
     [](LevelWorld& l) {
       EXPECT_TRUE(l.huds->paused);
       EXPECT_TRUE(LevelWorld::shown(l.huds->pauseButton));
     }},
    {"TheExtraMoveOfferIsRefusedAndTheLevelLost",
     [](LevelWorld& l) {
       l.startGame();
       l.loseByMoves();
     },
     [](LevelWorld& l) {
       EXPECT_TRUE(l.huds->windowStackCloseFunctions.empty());
       EXPECT_TRUE(l.gc->stop);
       EXPECT_TRUE(l.tower->endSecuence);
       l.run(1.f);
       EXPECT_EQ(LevelWorld::text(l.huds->titleText), std::string(l.db->getInGameText("defeat").value_or("?")));
       EXPECT_TRUE(l.huds->paused) << "the loss window is the pause window";
       // The loss window behaves as the pause window does, so a second Back leaves the level.
       l.back();
       EXPECT_TRUE(l.rig->quitScene);
     }},
    {"ThePurchaseWindowClosesAndNothingIsBought",
     [](LevelWorld& l) {
       l.startGame();
       // A known balance makes a purchase visible: it must still be 5000 after Back.
       l.store.setInt("coins", 5000);
       l.huds->requestExtraPUP("GUI/BlockPowerUp", 1);
       l.run(0.5f);
     },
     [](LevelWorld& l) {
       EXPECT_TRUE(l.huds->windowStackCloseFunctions.empty());
       EXPECT_FALSE(l.huds->paused);
       EXPECT_EQ(l.coins(), 5000);
       l.run(0.5f);
       EXPECT_FALSE(LevelWorld::shown(l.huds->morePUPWindow));
     }},
    {"TheOfferOverAClosedPurchaseWindowIsRefused",
     [](LevelWorld& l) {
       // The purchase window opens, the last move is made beside it and the
       // offer opens over it; then the purchase window is closed.
       l.startGame();
       l.store.setInt("coins", 5000);
       l.huds->requestExtraPUP("GUI/BlockPowerUp", 1);
       l.run(0.5f);
       l.db->setLooseCondition("moves", 0);
       l.gc->stop = true;
       // Two entries mean the offer has joined the purchase window in the list; the wait gives up
       // after 2 s.
       ASSERT_TRUE(l.runUntil([&] { return l.huds->windowStackCloseFunctions.size() == 2u; }, 2.f));
       ASSERT_TRUE(LevelWorld::shown(l.huds->moreMovesWindow));
       // Closing the purchase window directly must take out its own entry, the older one. If the
       // offer's entry went instead, Back would not reach the refusal and the loss would not
       // start.
       l.huds->cancelExtraPUP();
       l.run(0.5f);
     },
     [](LevelWorld& l) {
       EXPECT_TRUE(l.huds->windowStackCloseFunctions.empty());
       EXPECT_TRUE(l.tower->endSecuence) << "the refusal starts the loss";
       l.run(1.f);
       EXPECT_EQ(LevelWorld::text(l.huds->titleText), std::string(l.db->getInGameText("defeat").value_or("?")));
       EXPECT_FALSE(LevelWorld::shown(l.huds->moreMovesWindow));
     }},
    {"TheReplayWindowCloses",
     [](LevelWorld& l) {
       l.startGame();
       LivesSystem::SetTotalLives(3);
       LivesSystem::StartTimeForLives(0);
       l.huds->onRepeat();
       l.run(0.5f);
       ASSERT_TRUE(LevelWorld::shown(&l.huds->newReplayWindow->gameObject()));
     },
     [](LevelWorld& l) {
       EXPECT_TRUE(l.huds->windowStackCloseFunctions.empty());
       l.run(0.5f);
       EXPECT_FALSE(LevelWorld::shown(&l.huds->newReplayWindow->gameObject()));
       EXPECT_FALSE(l.rig->quitScene);
     }},
    {"TheBoosterStoreCloses",
     [](LevelWorld& l) {
       l.startGame();
       // The store is opened by activating its object, not through a HUD method, and Back must
       // still close it instead of opening the pause.
       l.huds->newMoreBoostersWindow->gameObject().setActive(true);
       l.run(0.5f);
     },
     [](LevelWorld& l) {
       EXPECT_TRUE(l.huds->windowStackCloseFunctions.empty());
       l.run(0.5f);
       EXPECT_FALSE(l.huds->newMoreBoostersWindow->gameObject().activeSelf());
       EXPECT_FALSE(l.huds->paused);
     }},
    {"TheWinSequenceIgnoresBack",
     [](LevelWorld& l) {
       l.startGame();
       l.gc->winSecuenceFire = true;
       // The entry is put in by hand as bait: running it would refuse the extra moves and start
       // the loss, so an untouched list and a false endSecuence show that Back did nothing.
       l.huds->windowStackCloseFunctions.push_back(closeAction<GameHuds, &GameHuds::cancelExtraMoves>(*l.huds));
     },
     [](LevelWorld& l) {
       EXPECT_EQ(l.huds->windowStackCloseFunctions.size(), 1u);
       EXPECT_FALSE(l.huds->paused);
       EXPECT_FALSE(l.tower->endSecuence);
       EXPECT_FALSE(l.rig->quitScene);
     }},
};

class BackKey : public ::testing::TestWithParam<BackCase> {};

TEST_P(BackKey, OneBackFromTheScreen) {
  LevelWorld level;
  GetParam().reach(level);
  level.back();
  GetParam().expectAfterBack(level);
}

INSTANTIATE_TEST_SUITE_P(ByScreen, BackKey, ::testing::ValuesIn(kBackCases),
                         [](const ::testing::TestParamInfo<BackCase>& i) { return i.param.name; });

}  // namespace
}  // namespace huds_test
