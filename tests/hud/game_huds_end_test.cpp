// The HUD at the level's end: the win window's buttons, the endless reward
// count-up and its doubled reward, the share bonus and the star slots.
#include <memory>
#include <string>

#include "economy/ad_mediation.h"
#include "economy/video_ad_manager.h"
#include "engine/render.h"
#include "game_huds_fixture.h"
#include "hud/pickups.h"

namespace huds_test {
namespace {

// Takes levels to their end through LevelWorld and checks what the HUD leaves behind: stored
// coins, counters, texts, star materials and the scale of button groups. The tests call the HUD's
// handlers or raise the ad service's events themselves, then advance frames with run or runUntil,
// because the count-up and a late video reward need game time. A group counts as hidden at scale 0
// and shown at scale 1, so these checks read the local x scale instead of the active flag. The
// doubled-reward tests share one starting point, an endless loss already counted up to 102 coins,
// and listen for the video only after it.
float scaleOf(const engine::Ref<engine::GameObject>& g) { return g->transform().localScale().x; }
float scaleOf(const engine::Ref<engine::Button>& b) { return b->transform().localScale().x; }

// In these cases a coin stands for each started group of five rewards: 10 rewards give 2 coins, 12
// give 3 and 35 give 7. No rewards give no coins and a different mascot clip.
struct CountUpCase {
  int rewards;
  int coins;
  int lastGold;
  const char* mascotClip;
};

class EndlessCountUp : public ::testing::TestWithParam<CountUpCase> {};

// onLoose books the coins in one step, and the frames after it only move the display from
// rewardCounter to goldTransfer. The balance is compared before and after the count-up, so a
// count-up that paid again would show.
TEST_P(EndlessCountUp, CoinsAtOnceThenTheCountUpAndTheMascotLine) {
  const CountUpCase c = GetParam();
  LevelWorld level(GameControl::gamplayType::Defend, 10005);
  level.startGame();
  level.gc->arcadeMode = 1;
  level.store.setInt("coins", 100);
  level.huds->rewardCounter = c.rewards;
  level.huds->onLoose();
  EXPECT_EQ(level.coins(), 100 + c.coins) << "coins are booked before the count-up";
  EXPECT_FALSE(LevelWorld::shown(level.huds->rewardHintWindow));

  // Without rewards goldTransfer cannot reach 5, so that case skips the halfway check. The wait
  // needs a frame on which goldTransfer is exactly 5; a count-up that jumped past it would time
  // out.
  if (c.rewards >= 5) {
    ASSERT_TRUE(level.runUntil([&] { return level.huds->goldTransfer == 5; }, 5.f));
    EXPECT_EQ(level.huds->lastGoldCounter, 1);
  }
  // The clip marks the end of the count-up, so the final counters may be compared only after it
  // has played.
  ASSERT_TRUE(level.runUntil([&] { return level.plays(c.mascotClip) > 0; }, 10.f));
  EXPECT_EQ(level.huds->rewardCounter, 0);
  EXPECT_EQ(level.huds->goldTransfer, c.rewards);
  EXPECT_EQ(level.huds->lastGoldCounter, c.lastGold);
  EXPECT_EQ(level.coins(), 100 + c.coins);
}

INSTANTIATE_TEST_SUITE_P(Rewards, EndlessCountUp,
                         ::testing::Values(CountUpCase{0, 0, 0, "tiger14"}, CountUpCase{12, 3, 3, "tiger10"},
                                           CountUpCase{10, 2, 2, "tiger10"}, CountUpCase{35, 7, 7, "tiger5"}));

// At 30 frames a second the first run is 45 frames and the second 3, so the line has to start
// between frames 46 and 48, and once only.
TEST(EndlessCountUp, WithoutRewardsTheLineComesAfterTheTwoWaits) {
  LevelWorld level(GameControl::gamplayType::Defend, 10005);
  level.gc->arcadeMode = 1;
  level.huds->onLoose();
  level.run(1.5f);
  EXPECT_EQ(level.plays("tiger14"), 0u);
  level.run(0.1f);
  EXPECT_EQ(level.plays("tiger14"), 1u);
}

/// An endless level lost with 10 rewards, counted up to 2 coins.
void countedEndlessLoss(LevelWorld& level) {
  level.startGame();
  level.gc->arcadeMode = 1;
  level.store.setInt("coins", 100);
  level.huds->rewardCounter = 10;
  level.huds->onLoose();
  // Waiting for the clip puts the whole count-up behind the caller: 10 rewards are 2 coins, and
  // 100 + 2 is the balance the callers start from.
  ASSERT_TRUE(level.runUntil([&] { return level.plays("tiger10") > 0; }, 10.f));
  ASSERT_EQ(level.coins(), 102);
}

enum class VideoEnd { Closed, ClosedThenRewarded, Failed, Rewarded };

class DoubleReward : public ::testing::TestWithParam<VideoEnd> {};

// The listener is set up before any event is raised. A reward adds the 2 counted coins again,
// giving 104 coins and a lastGoldCounter of 4; a video that closes or fails without one leaves 102
// and 2.
TEST_P(DoubleReward, OnlyTheVideosRewardDoublesTheCoins) {
  LevelWorld level(GameControl::gamplayType::Defend, 10005);
  countedEndlessLoss(level);
  AdMediation& ads = level.world->service<AdMediation>();
  level.huds->listenForVideoReward();
  switch (GetParam()) {
    case VideoEnd::Closed: ads.onRewardedVideoAdClosed.raise(); break;
    // The reward may arrive after the close event: one second later it still counts.
    case VideoEnd::ClosedThenRewarded:
      ads.onRewardedVideoAdClosed.raise();
      level.run(1.f);
      ads.onRewardedVideoAdRewarded.raise("lifes");
      break;
    case VideoEnd::Failed: ads.onRewardedVideoAdShowFailed.raise("no fill"); break;
    case VideoEnd::Rewarded: ads.onRewardedVideoAdRewarded.raise("lifes"); break;
  }
  level.run(VideoAdManager::kLateRewardSeconds + 0.5f);
  // A reward told long after a closed or failed video is not the level's.
  ads.onRewardedVideoAdRewarded.raise("lifes");
  // For the two rewarded cases this second event also proves that one listening pays once: 104
  // coins, not 106.
  level.run(1.f);
  const bool rewarded = GetParam() == VideoEnd::Rewarded || GetParam() == VideoEnd::ClosedThenRewarded;
  EXPECT_EQ(level.coins(), rewarded ? 104 : 102);
  EXPECT_EQ(level.huds->lastGoldCounter, rewarded ? 4 : 2);
}

INSTANTIATE_TEST_SUITE_P(VideoResults, DoubleReward,
                         ::testing::Values(VideoEnd::Closed, VideoEnd::ClosedThenRewarded, VideoEnd::Failed,
                                           VideoEnd::Rewarded));

// A video is available here, so availability is not what holds the request back. The double button
// is scaled away, the plain claim stays, and a reward event nobody listened for pays nothing.
TEST(DoubleReward, WithoutConsentNoVideoPlaysAndNothingIsCredited) {
  LevelWorld level(GameControl::gamplayType::Defend, 10005);
  countedEndlessLoss(level);
  AdMediation& ads = level.world->service<AdMediation>();
  ads.setRewardedVideoAvailable(true);
  level.huds->endlessWindowSetUp();
  level.huds->getDoubleReward();
  EXPECT_TRUE(ads.rewardedVideoRequests().empty());
  EXPECT_FLOAT_EQ(scaleOf(level.huds->claimDoubleOptions), 0.f);
  EXPECT_FLOAT_EQ(scaleOf(level.huds->claimOptions), 1.f);
  ads.onRewardedVideoAdRewarded.raise("lifes");
  level.run(1.f);
  EXPECT_EQ(level.coins(), 102);
}

// Leaving through Home takes the loss path: the level stops and the tower's end sequence starts,
// while the rig is not told to quit the scene. The endless window is checked a second later, once
// that sequence has run.
TEST(EndlessExit, HomeOnARunningEndlessLevelLosesItIntoTheEndlessWindow) {
  LevelWorld level(GameControl::gamplayType::Defend, 10005);
  level.startGame();
  level.gc->arcadeMode = 1;
  level.huds->onPause();
  level.huds->onHome();
  level.run(0.3f);
  EXPECT_TRUE(level.gc->stop);
  EXPECT_TRUE(level.tower->endSecuence);
  EXPECT_FALSE(level.rig->quitScene);
  level.run(1.f);
  EXPECT_FALSE(level.gc->winSecuenceFire) << "the loss sequence clears it";
  EXPECT_FLOAT_EQ(scaleOf(level.huds->claimDoubleOptions), 1.f);
  EXPECT_EQ(LevelWorld::text(level.huds->messageText),
            std::string(level.db->getInGameText("keepEndless").value_or("?")));
}

// A continue scale of 0.5 is the value the test sets itself, so expecting 0.5 means onWin must
// leave the button alone, while 1 and 0 mean it was shown or hidden.
struct WinCase {
  const char* name;
  GameControl::gamplayType type;
  bool consent;
  int maxLevel;
  bool nextLevel;
  float share;     ///< scale of the share group
  float continue_;  ///< scale of the continue button
};

class WinWindow : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinWindow, ButtonsByGameplayAndConsent) {
  const WinCase c = GetParam();
  LevelWorld level(c.type, c.maxLevel);
  level.gc->setAllowDataCollection(c.consent);
  level.db->nextLevelAvalible = c.nextLevel;
  level.run(2.1f);  // the HUD's window placement scales the groups to 0
  // Set after the placement has run, which would otherwise overwrite it before onWin is called.
  level.huds->unpauseButon->transform().setLocalScale(glm::vec3(0.5f));
  level.huds->onWin();
  EXPECT_FLOAT_EQ(scaleOf(level.huds->fbOptions), c.share);
  EXPECT_FLOAT_EQ(scaleOf(level.huds->unpauseButon), c.continue_);
  EXPECT_EQ(LevelWorld::text(level.huds->titleText), std::string(level.db->getInGameText("victory").value_or("?")));
}

INSTANTIATE_TEST_SUITE_P(
    ByType, WinWindow,
    ::testing::Values(WinCase{"DefendWithoutConsentContinues", GameControl::gamplayType::Defend, false, 30, true, 0.f, 1.f},
                      WinCase{"MatchWithConsentShares", GameControl::gamplayType::Match, true, 11, true, 1.f, 0.5f},
                      WinCase{"DefendWithConsentUpToLevel10Continues", GameControl::gamplayType::Defend, true, 10,
                              true, 0.f, 1.f},
                      WinCase{"ConquerWithoutNextLevel", GameControl::gamplayType::Conquer, true, 30, false, 0.f, 0.f},
                      WinCase{"ConquerWithNextLevel", GameControl::gamplayType::Conquer, true, 30, true, 0.f, 0.5f}),
    [](const ::testing::TestParamInfo<WinCase>& i) { return std::string(i.param.name); });

// enableSharePlus arms a single bonus. The balance goes 10, 10, 13, 13: a share before the marker
// pays nothing, the marked one pays 3 and hides the marker, and the next pays nothing again.
TEST(ShareBonus, OnlyTheMarkerGivesTheThreeCoins) {
  LevelWorld level;
  level.store.setInt("coins", 10);
  level.huds->onShare();
  EXPECT_EQ(level.coins(), 10);
  level.huds->enableSharePlus();
  level.huds->onShare();
  EXPECT_EQ(level.coins(), 13);
  EXPECT_FALSE(LevelWorld::shown(level.huds->sharePlus));
  level.huds->onShare();
  EXPECT_EQ(level.coins(), 13);
}

TEST(StarSlots, EachCallLightsTheSlotsReachedAndAFourthLightsNothing) {
  LevelWorld level;
  GameHuds& h = *level.huds;
  PickupStarAnimation& pickup = *h.starFX->getComponent<PickupStarAnimation>();
  pickup.IsPlaying(false);  // no flight under way: each call aims the pickup at the next slot
  const auto lit = [&](const engine::Ref<engine::Image>& slot) { return slot->material == pickup.activatedStarMaterial; };

  h.enableStarFX();  // the pickup starts its flight to the first slot
  EXPECT_TRUE(LevelWorld::shown(h.starFX));
  EXPECT_EQ(pickup.finalPosGO.get(), &h.starSlider1->gameObject());
  EXPECT_FALSE(lit(h.starSlider1));
  h.enableStarFX();
  EXPECT_EQ(pickup.finalPosGO.get(), &h.starSlider2->gameObject());
  EXPECT_TRUE(lit(h.starSlider1));
  EXPECT_TRUE(lit(h.starSlider2));
  EXPECT_FALSE(lit(h.starSlider3));
  pickup.IsPlaying(true);  // a flight under way keeps its target
  h.enableStarFX();
  EXPECT_EQ(pickup.finalPosGO.get(), &h.starSlider2->gameObject());
  EXPECT_TRUE(lit(h.starSlider3));

  // With its lit material taken away, slot 1 would reveal a fourth call that started over from the
  // first slot. The counter still rises to 4.
  h.starSlider1->material.reset();
  h.enableStarFX();
  EXPECT_FALSE(lit(h.starSlider1));
  EXPECT_EQ(h.starCounter, 4);
}

}  // namespace
}  // namespace huds_test
