// The home's pickups as the home ships them: coins gained fly a stream to the
// coins bar, a life gained flies a heart to the lives bar, each played by the
// header's redraw and only when the count rose.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "economy/gifts_manager.h"
#include "economy/lives_system.h"
#include "engine/prefs.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "hud/pickups.h"
#include "home/home_fixture.h"
#include "shell/default_window_manager.h"
#include "shell/map_gui_vfx_controller.h"

namespace {

class HomePickups : public ::testing::Test {
 protected:
  // The members, home among them, are initialised before this body runs, so the nullptr defaults
  // cannot overwrite these lookups. The 0.6 seconds let the opening settle before a test looks.
  HomePickups() {
    LivesSystem::StartTimeForLives(0);
    ui = home.ui();
    header = ui->defaultWindow->getComponent<DefaultWindowManager>();
    vfx = home.find<MapGUIVFXController>();
    ui->defaultWindow->setActive(true);
    ui->OpenDefaultView();
    home.game.runSeconds(0.6f);
  }
  engine::GameObject& lead() { return vfx->coinPrefab->gameObject(); }
  engine::GameObject& heart() { return vfx->heartGO->gameObject(); }
  // Counts only slots whose reference still tests true, so a follower that has gone is not counted
  // even if its slot remains.
  int followersAlive() const {
    return static_cast<int>(std::count_if(vfx->coins.begin(), vfx->coins.end(), [](const auto& c) { return bool(c); }));
  }
  /// Runs `seconds`, returning the largest scale the target reached.
  float runWatching(engine::GameObject& target, float seconds) {
    // Starts from the present scale, then samples after every tick. A pulse rises and falls back,
    // so reading the scale only at the end would give 1 and miss it.
    float largest = target.transform().localScale().x;
    for (int i = 0; i < static_cast<int>(seconds / shell_test::kStep); ++i) {
      home.game.tick();
      largest = std::max(largest, target.transform().localScale().x);
    }
    return largest;
  }

  home_test::HomeWorld home;
  UIController* ui = nullptr;
  DefaultWindowManager* header = nullptr;
  MapGUIVFXController* vfx = nullptr;
};

TEST_F(HomePickups, CoinsGainedFlyAStreamToTheCoinsBar) {
  ASSERT_TRUE(vfx && header);
  engine::GameObject& bar = header->coinsBar->gameObject();
  // Adds to the stored balance because the first run's coins are already there; the redraw must
  // find a higher count than before.
  engine::prefs().setInt("coins", engine::prefs().getInt("coins") + 100);
  header->updateCoinsAfterUpdateValue();
  home.game.tick();
  EXPECT_TRUE(lead().activeInHierarchy());
  home.game.runSeconds(0.6f);
  // The lead coin is not among the followers, which fill the slots from 0. With coinAmount 15
  // there are 14 followers, and the last sits at index 13, which is coinAmount - 2.
  EXPECT_EQ(followersAlive(), vfx->coinAmount - 1);
  const auto& last = vfx->coins[static_cast<std::size_t>(vfx->coinAmount - 2)];
  ASSERT_TRUE(last);
  EXPECT_TRUE(static_cast<PickupCoinAnimation*>(last.get())->shards->activeSelf()) << "the last coin carries the shards";
  EXPECT_GT(runWatching(bar, 3.f), 1.2f) << "the bar pulsed as the coins arrived";
  EXPECT_FALSE(lead().activeInHierarchy());
  EXPECT_EQ(followersAlive(), 0) << "the followers are gone once arrived";
  EXPECT_NEAR(bar.transform().localScale().x, 1.f, 1e-3f);
}

TEST_F(HomePickups, ALifeBoughtInTheLivesWindowFliesAHeartToTheLivesBar) {
  // Sets two lives and redraws so the header knows 2 as its count, and the purchase is then a rise
  // from it.
  LivesSystem::SetTotalLives(2);
  header->UpdateLivesInformation();
  engine::prefs().setInt("coins", 2000);
  ui->openBuyLives();
  home.game.runSeconds(0.6f);
  EXPECT_FALSE(heart().activeInHierarchy());
  engine::GameObject* fill = home.game.world().find("BuyLivesView")->findChild("Window/FillButton");
  ASSERT_TRUE(fill && fill->getComponent<engine::Button>()->click());
  home.game.tick();
  EXPECT_TRUE(heart().activeInHierarchy());
  EXPECT_GT(runWatching(header->livesBar->gameObject(), 3.f), 1.2f);
  EXPECT_FALSE(heart().activeInHierarchy()) << "put away once it arrived";
}

TEST_F(HomePickups, ARedrawWithoutAGainPlaysNothing) {
  // The first two redraws find unchanged counts, and the third finds 10 coins fewer. None is a
  // rise, so both pickups must stay hidden.
  header->updateCoinsAfterUpdateValue();
  header->UpdateLivesInformation();
  engine::prefs().setInt("coins", engine::prefs().getInt("coins") - 10);  // spent
  header->updateCoinsAfterUpdateValue();
  home.game.tick();
  EXPECT_FALSE(lead().activeInHierarchy());
  EXPECT_FALSE(heart().activeInHierarchy());
}

// A fresh store gets the first run's coins in the shipped home: kept, shown in
// the header, and never taken for a gain to fly in, nor granted twice.
TEST_F(HomePickups, TheFirstRunCoinsShowInTheHeaderWithoutAFlyIn) {
  EXPECT_EQ(engine::prefs().getInt("coins"), GetCoins::kFirstCoins);
  EXPECT_EQ(engine::prefs().getInt("FirstCoins"), 1);
  EXPECT_EQ(header->currentCoins->text, std::to_string(GetCoins::kFirstCoins));
  header->updateCoinsAfterUpdateValue();
  home.game.runSeconds(0.6f);
  EXPECT_FALSE(lead().activeInHierarchy()) << "the grant flew in as a gain";
  EXPECT_EQ(header->currentCoins->text, std::to_string(GetCoins::kFirstCoins));
  // The load happens in the same world with the same store, so the FirstCoins mark is still set. A
  // second grant would leave twice kFirstCoins.
  home.game.world().scenes().loadScene("RoomTest");
  home.game.runSeconds(0.6f);
  EXPECT_EQ(engine::prefs().getInt("coins"), GetCoins::kFirstCoins) << "granted once per store";
}

struct StreamCase {
  int coins;
  int followers;
};

class CoinStream : public HomePickups, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(CoinStream, SendsOneFollowerFewerThanItsCoinsTheLastWithItsTrailAndShards) {
  // Sets the count before the coin is activated and sent, bypassing the header so each case picks
  // its own size. One coin is the lead alone: with no followers the index below would be -1, hence
  // the guard.
  vfx->coinAmount = GetParam().coins;
  vfx->ActivateCoin();
  vfx->TravelCoinsTest();
  home.game.runSeconds(0.6f);
  EXPECT_EQ(followersAlive(), GetParam().followers);
  if (GetParam().followers > 0) {
    auto* last = static_cast<PickupCoinAnimation*>(vfx->coins[static_cast<std::size_t>(GetParam().followers - 1)].get());
    EXPECT_TRUE(last->trail->activeSelf() && last->shards->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Home, CoinStream,
                         ::testing::Values(StreamCase{1, 0}, StreamCase{2, 1}, StreamCase{15, 14}));

}  // namespace
