// The home's header and the windows it opens, in the home scene as it ships:
// the level-start window spends one life and arms a chosen booster once, the
// lives window pays once, the header's countdown agrees with the lives system,
// and Back closes one window per press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/gifts_manager.h"
#include "economy/lives_system.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "level/level_data.h"
#include "home/home_fixture.h"
#include "shell/default_window_manager.h"
#include "shell/play_game_view.h"

namespace {

// Drives the home through its UIController, named buttons and the Back key, then checks which
// windows show, what their labels say and what the store holds. run() advances the device clock
// with the frames, so closing windows and regenerating lives progress together. Lives are set
// before a window opens, because their number decides whether the level button leads to the
// level-start window or to the lives window. Many tests press again while a window is still
// closing, since a repeated press must not be charged or handled twice.
class HomeWindows : public ::testing::Test {
 protected:
  HomeWindows() {
    // The lives' regeneration clock starts now.
    LivesSystem::StartTimeForLives(0);
  }
  /// Frames with the device clock running on game time.
  void run(float seconds) {
    // Rounded to the nearest frame, so float error in the division does not drop one.
    const int frames = static_cast<int>(seconds / shell_test::kStep + 0.5f);
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the tick, so the frame already sees the new time.
      home.game.clockTicks += static_cast<long long>(shell_test::kStep * engine::Device::kTicksPerSecond);
      home.game.tick();
    }
  }
  /// By name, or "root/child/..." under a named object.
  engine::GameObject* object(const std::string& path) {
    const auto slash = path.find('/');
    engine::GameObject* root = home.game.world().find(path.substr(0, slash));
    return root && slash != std::string::npos ? root->findChild(path.substr(slash + 1)) : root;
  }
  std::string text(const std::string& path) {
    engine::GameObject* g = object(path);
    engine::Text* t = g ? g->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // False when the slot, its Background or its Toggle is missing, as well as when the click is
  // refused, so callers assert on it.
  bool toggle(const char* slot) {
    engine::GameObject* g = object("PlayView");
    engine::GameObject* bg = g ? g->findChild(std::string("Window/") + slot + "/Background") : nullptr;
    engine::Toggle* t = bg ? bg->getComponent<engine::Toggle>() : nullptr;
    return t && t->click();
  }
  // Holds the key for 0.05 s so that frames see it down, then runs 0.6 s for the window to finish
  // closing.
  void back() {
    home.game.world().service<engine::Input>().pressBack();
    run(0.05f);
    home.game.world().service<engine::Input>().releaseBack();
    run(0.6f);
  }

  home_test::HomeWorld home;
  // Members initialise in declaration order, so engine::prefs() is asked only after home has been
  // built.
  engine::PreferenceStore& prefs = engine::prefs();
};

TEST_F(HomeWindows, PlaySpendsOneLifeAndArmsTheChosenBoosterOnceHoweverOftenItIsPressed) {
  LivesSystem::SetTotalLives(3);
  prefs.setInt("NumberBombsPowers", 2);
  home.ui()->playViewOpen();
  run(1.f);
  ASSERT_TRUE(home.shown("PlayView"));
  EXPECT_EQ(home.ui()->currentView, Views::playView);
  ASSERT_TRUE(toggle("BoosterMoves"));
  run(0.4f);
  EXPECT_EQ(prefs.getInt("NumberBombsPowers"), 2) << "choosing takes nothing";
  EXPECT_EQ(prefs.getInt("BombPowerActive"), 0);
  ASSERT_TRUE(home.press("PlayNowButton"));
  // Two presses fall in the same frame and a third comes 0.1 s later. Their results are ignored;
  // what counts is that lives go from 3 to 2 and bombs from 2 to 1 only once.
  home.press("PlayNowButton");
  run(0.1f);
  home.press("PlayNowButton");
  EXPECT_EQ(LivesSystem::GetTotalLives(), 2);
  EXPECT_EQ(prefs.getInt("NumberBombsPowers"), 1);
  EXPECT_EQ(prefs.getInt("BombPowerActive"), 1);
  EXPECT_EQ(prefs.getInt("NumberArrowPowers"), 0);
  EXPECT_EQ(prefs.getInt("ArrowPowerActive"), 0);
  EXPECT_EQ(prefs.getInt("GOPlayOldMaxLevel"), home.game.gc()->maxLevel);
  run(0.4f);
  EXPECT_EQ(home.game.gc()->comingFrom, u'R') << "the level is on its way";
}

TEST_F(HomeWindows, TheLevelStartWindowShowsTheGoalsOfTheHighestLevel) {
  home.game.gc()->maxLevel = 3;
  GoalSlots expected{};
  ASSERT_TRUE(home.game.gc()->dataBase->readConditionsForLevel(3, &expected));
  home.ui()->playViewOpen();
  run(1.f);
  const auto& goals = object("PlayView/Window/Goals")->children();
  ASSERT_EQ(goals.size(), expected.size());
  int shown = 0;
  // Slot i of the window belongs to entry i of the level's goals, so a hidden slot is skipped
  // without shifting the others.
  for (std::size_t i = 0; i < goals.size(); ++i) {
    if (!goals[i]->activeSelf()) continue;
    ++shown;
    EXPECT_FALSE(goals[i]->findChild("Icon")->getComponent<engine::Image>()->sprite.empty());
    EXPECT_EQ(goals[i]->findChild("Amount")->getComponent<engine::Text>()->text, std::to_string(expected[i].value));
  }
  // If all slots were hidden, the loop would check nothing and still pass.
  EXPECT_GT(shown, 0);
}

TEST_F(HomeWindows, AnEmptySlotOpensTheShopWhichAddsToTheStockOncePerOpening) {
  LivesSystem::SetTotalLives(5);
  prefs.setInt("coins", 3000);
  prefs.setInt("NumberBoxesPowers", 0);
  home.ui()->playViewOpen();
  run(1.f);
  ASSERT_TRUE(toggle("BoosterHelmet"));
  run(0.5f);
  ASSERT_TRUE(home.shown("BoosterStore"));
  EXPECT_EQ(home.ui()->currentView, Views::boosterStore);
  ASSERT_TRUE(home.press("BuyOneButton"));
  // The first purchase takes 670 and ends this opening's buying, so neither a repeat nor the pack
  // of three is charged: 3000 - 670 = 2330.
  home.press("BuyOneButton");
  home.press("BuyThreeButton");
  EXPECT_EQ(prefs.getInt("coins"), 3000 - 670);
  EXPECT_EQ(prefs.getInt("NumberBoxesPowers"), 1);
  run(0.6f);
  EXPECT_FALSE(home.shown("BoosterStore"));
  EXPECT_EQ(home.ui()->currentView, Views::playView);
  // A second opening buys again, adding to what is there.
  prefs.setInt("NumberBoxesPowers", 0);
  home.ui()->openBoosterStore();
  run(0.5f);
  // The stock changes while the shop is open, so a total of 2 + 3 = 5 shows that the purchase adds
  // to the stored value and not to one remembered from the opening. Coins go from 2330 to 930.
  prefs.setInt("NumberBoxesPowers", 2);
  ASSERT_TRUE(home.press("BuyThreeButton"));
  EXPECT_EQ(prefs.getInt("NumberBoxesPowers"), 5);
  EXPECT_EQ(prefs.getInt("coins"), 3000 - 670 - 1400);
}

TEST_F(HomeWindows, WithoutLivesTheLevelButtonOpensTheLivesWindow) {
  LivesSystem::SetTotalLives(0);
  home.ui()->playViewOpen();
  run(0.5f);
  EXPECT_FALSE(home.shown("PlayView"));
  EXPECT_TRUE(home.shown("BuyLivesView"));
}

// A refill costs 900 and brings the lives to 5. With 1000 coins 100 remain, exactly 900 is enough,
// and 899 leaves both coins and lives as they were.
struct RefillCase {
  const char* name;
  int lives;
  int coins;
  int livesAfter;
  int coinsAfter;
};

class Refill : public HomeWindows, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(Refill, PaysOnceAndStoresCoinsAndLivesTogether) {
  const RefillCase& c = GetParam();
  LivesSystem::SetTotalLives(c.lives);
  prefs.setInt("coins", c.coins);
  home.ui()->openBuyLives();
  run(0.8f);
  ASSERT_TRUE(home.shown("BuyLivesView"));
  home.press("FillButton");
  // Repeated at once and again after 0.5 s, while the window may still be closing. With 1000 coins
  // a second charge could not be paid, but the lives and the balance must also stay at their first
  // result.
  home.press("FillButton");
  run(0.5f);
  home.press("FillButton");
  EXPECT_EQ(LivesSystem::GetTotalLives(), c.livesAfter);
  EXPECT_EQ(prefs.getInt("coins"), c.coinsAfter);
  run(1.5f);
  // Equal balances mean that nothing was bought, and then the window has to stay open.
  EXPECT_EQ(home.shown("BuyLivesView"), c.coinsAfter == c.coins) << "a refill closes the window";
}

INSTANTIATE_TEST_SUITE_P(Home, Refill,
                         ::testing::Values(RefillCase{"TwoLives", 2, 1000, 5, 100},
                                           RefillCase{"ExactlyThePrice", 4, 900, 5, 0},
                                           RefillCase{"OneCoinShort", 2, 899, 2, 899}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeWindows, TheHeaderCountdownAndTheLivesWindowShowTheLivesSystemsCount) {
  LivesSystem::SetTotalLives(4);
  home.ui()->OpenDefaultView();
  run(0.1f);
  ASSERT_TRUE(home.shown("DefaultWindow"));
  EXPECT_EQ(text("LivesCount"), "4");
  // A life takes 15 minutes, so 0.1 s into the count the label has already dropped to 14:59.
  EXPECT_EQ(text("LivesCountdown"), "14:59");
  home.ui()->openBuyLives();
  run(450.f);
  EXPECT_EQ(text("LivesCountdown"), text("BuyLivesView/Window/Countdown"));
  // Meanwhile a life is spent elsewhere: both recount, nobody writes a stale count.
  LivesSystem::SpendLife();
  // The life spent at about 450 s does not restart the running count: 450 + 451 s passes the 900 s
  // mark and 3 lives become 4. The next 900 s bring the fifth.
  run(451.f);
  EXPECT_EQ(LivesSystem::GetTotalLives(), 4);
  EXPECT_EQ(text("LivesCount"), "4");
  EXPECT_EQ(text("BuyLivesView/Window/Lives"), "4");
  run(900.f);
  EXPECT_EQ(LivesSystem::GetTotalLives(), 5);
  EXPECT_EQ(text("LivesCount"), "5");
  EXPECT_EQ(text("LivesFull"), "Full");
  EXPECT_EQ(text("LivesCountdown"), "");
}

// The level-start window closed a second time while it closes (Back twice, or
// its X and then Back) is closed once: Back at home goes on working.
TEST_F(HomeWindows, ClosingTheLevelStartWindowTwiceKeepsBackWorking) {
  LivesSystem::SetTotalLives(5);
  UIController* ui = home.ui();
  ui->OpenDefaultView();
  run(0.5f);
  // Each round must end on the default view with the quit dialog closed, because the next one
  // starts from there.
  for (const bool xFirst : {false, true}) {
    SCOPED_TRACE(xFirst ? "X then Back" : "Back twice");
    ui->playViewOpen();
    run(1.f);
    ASSERT_TRUE(home.shown("PlayView"));
    if (xFirst) {
      ASSERT_TRUE(home.press("PlayCloseButton"));
    } else {
      // Pressed by hand instead of through back(), whose 0.6 s wait would let the close finish
      // before the second press arrives.
      home.game.world().service<engine::Input>().pressBack();
      run(0.05f);
      home.game.world().service<engine::Input>().releaseBack();
    }
    run(0.1f);
    back();  // within the window's close
    EXPECT_FALSE(home.shown("PlayView"));
    EXPECT_EQ(ui->currentView, Views::defaultView);
    EXPECT_FALSE(home.shown("ExitView")) << "the second close is not also a Back at home";
    back();
    EXPECT_TRUE(home.shown("ExitView")) << "Back on the default view asks to quit";
    back();
    ASSERT_FALSE(home.shown("ExitView"));
  }
}

// The rate dialog shows over the header: Back is the dialog's and dismisses
// it, without opening the quit dialog behind it.
TEST_F(HomeWindows, BackWhileTheRateDialogShowsDismissesItAlone) {
  UIController* ui = home.ui();
  ui->OpenDefaultView();
  run(0.5f);
  engine::GameObject* rate = ui->rateView.get();
  ASSERT_NE(rate, nullptr);
  // Shown directly on its object, so the test makes no call that would change the controller's
  // current view.
  rate->setActive(true);
  back();
  EXPECT_FALSE(home.shown("RateDialog"));
  EXPECT_FALSE(home.shown("ExitView"));
  back();
  EXPECT_TRUE(home.shown("ExitView"));
}

TEST_F(HomeWindows, AGrantAtHomeShowsInTheHeaderAtOnce) {
  LivesSystem::SetTotalLives(2);
  home.ui()->OpenDefaultView();
  run(0.5f);
  // Read after the home has run for a while, so the check rests on the difference of 100 and not
  // on a fixed starting balance.
  const int coins = prefs.getInt("coins");
  GiftsManager* gifts = GiftsManager::Instance();
  ASSERT_NE(gifts, nullptr);
  gifts->GiveCoins(100);
  run(1.f);
  EXPECT_EQ(text("CoinsBar/Coins"), std::to_string(coins + 100));
  gifts->GiveInfiniteLives(3600);
  run(0.1f);
  EXPECT_TRUE(home.shown("InfiniteLives"));
}

TEST_F(HomeWindows, BackClosesOneWindowPerPress) {
  LivesSystem::SetTotalLives(5);
  UIController* ui = home.ui();
  ui->OpenDefaultView();
  run(0.5f);
  ui->playViewOpen();
  run(1.f);
  ASSERT_TRUE(home.shown("PlayView"));
  back();
  EXPECT_FALSE(home.shown("PlayView"));
  EXPECT_FALSE(home.shown("ExitView")) << "the press that closed the window does not also ask to quit";
  EXPECT_EQ(ui->currentView, Views::defaultView);
  ui->openBuyLives();
  run(0.8f);
  back();
  EXPECT_FALSE(home.shown("BuyLivesView"));
  EXPECT_FALSE(home.shown("ExitView"));
  back();
  EXPECT_TRUE(home.shown("ExitView")) << "Back on the default view asks to quit";
  back();
  EXPECT_FALSE(home.shown("ExitView"));
  EXPECT_TRUE(home.shown("DefaultWindow"));
  // Back on the quit dialog means staying, so dismissing it must not count as agreeing to quit.
  EXPECT_FALSE(engine::device().quitRequested());
}

}  // namespace
