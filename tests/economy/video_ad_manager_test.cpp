// The advert wrapper: one result per request, the placement's reward granted
// once, the game muted around an interstitial, and the loading screen let go
// whether or not an advert was shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ad_mediation.h"
#include "economy/continue_with_booster_by_video.h"
#include "economy/house_ads.h"
#include "economy/video_ad_manager.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/loading_game_control.h"
#include "shell/play_game_view.h"

namespace {

using Placement = VideoAdManager::videoPlacement;

// A hub, the advert manager and the world's own mediation service. Tests ask the manager for an
// advert, raise the service's events in the network's place and read the outcome from preferences,
// volume and loaded scenes.
class VideoAdManagerTest : public ::testing::Test {
 protected:
  // The consent answer is a constructor argument because it has to be stored before the manager is
  // created further down.
  explicit VideoAdManagerTest(bool consent = true) {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([] { return engine::Device::toTicks(2022, 2, 1, 12, 0); });
    store.setInt("allowDataCollection", consent ? 1 : 0);
    // An empty scene, there so that a finished load can be recognised by its name.
    world.scenes().registerScene("Target", [](engine::World&, engine::Scene&) {});
    engine::GameObject& hub = world.createObject("GameControl");
    hub.addComponent<DataBase>();
    gc = &hub.addComponent<GameControl>();
    gc->comingFrom = u'X';  // the loading screen below then loads nothing itself
    ads = &world.createObject("VideoAdManagerEvents").addComponent<VideoAdManager>();
    world.tick(0.1f);
  }
  ~VideoAdManagerTest() override {
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  AdMediation& service() { return world.service<AdMediation>(); }
  float volume() { return world.service<engine::Audio>().listener.volume; }
  /// A loading screen waiting for its background load to be let go.
  engine::GameObject& loadingScreen() {
    engine::GameObject& screen = world.createObject("LoadingGameControl");
    screen.addComponent<LoadingGameControl>();
    // The load is handed over through GameControl and held back by allowSceneActivation, so the
    // scene cannot appear until something releases it.
    gc->operation = world.scenes().loadSceneAsync("Target");
    gc->operation->allowSceneActivation = false;
    world.tick(0.1f);
    return screen;
  }
  // A load still held back has no scene under this name yet.
  bool targetLoaded() { return world.scenes().getSceneByName("Target") != nullptr; }

  engine::PreferenceStore store;
  engine::World world;
  GameControl* gc = nullptr;
  VideoAdManager* ads = nullptr;
};

// Events of the mediation service, which the test raises in the order a case lists them.
enum class AdResult { Rewarded, Closed, Failed, Opened, Ended };

// `events` is what the network tells after one request; the numbers are the preferences expected
// when it is all over.
struct RewardCase {
  std::string name;
  Placement placement;
  std::vector<AdResult> events;
  int coins;
  int giftVideo;
  int cardVideo;
  int videosToday;
};

class RewardedVideoTest : public VideoAdManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedVideoTest, OneRequestYieldsOneResult) {
  const RewardCase& c = GetParam();
  service().setRewardedVideoAvailable(true);
  world.service<engine::Audio>().listener.volume = 0.f;  // a caller lowered it for the video
  ads->ShowVideoAd(c.placement, nullptr);
  // One request has gone out, under the placement's own name.
  ASSERT_EQ(service().rewardedVideoRequests(), std::vector<std::string>{std::string(VideoAdManager::placementName(c.placement))});
  for (AdResult e : c.events) switch (e) {
      case AdResult::Rewarded: service().onRewardedVideoAdRewarded.raise("coins"); break;
      case AdResult::Closed: service().onRewardedVideoAdClosed.raise(); break;
      case AdResult::Failed: service().onRewardedVideoAdShowFailed.raise("no fill"); break;
      case AdResult::Opened: service().onRewardedVideoAdOpened.raise(); break;
      case AdResult::Ended: service().onRewardedVideoAdEnded.raise(); break;
    }
  // A "rewarded" told after "closed" may still come for a moment.
  for (int i = 0; i < 25; ++i) world.tick(0.1f);
  EXPECT_EQ(store.getInt("coins"), c.coins);
  EXPECT_EQ(store.getInt("giftVideo"), c.giftVideo);
  EXPECT_EQ(store.getInt("cardVideo"), c.cardVideo);
  EXPECT_EQ(store.getInt("VideosPlayedToday"), c.videosToday);
  // The manager brings the volume back to 1 whatever the result was, since the caller had set it
  // to 0 and does not restore it here.
  EXPECT_FLOAT_EQ(volume(), 1.f);
  EXPECT_FALSE(ads->rewardedRequestPending());
  // The finished request has let go of its events, so a late one cannot reach it and be taken for
  // a new result.
  EXPECT_EQ(service().onRewardedVideoAdClosed.subscriberCount(), 0u);
}

// A close without a reward does not settle the request at once: in ClosedThenRewardedGrantsOnce
// the reward arriving next still pays 100 coins, and the second close adds nothing. A failure is
// final, so the reward after it is ignored. A lives video with no home lives window in the world
// grants nothing and is not counted among the day's videos.
INSTANTIATE_TEST_SUITE_P(
    Results, RewardedVideoTest,
    ::testing::Values(
        RewardCase{"RewardedThenClosedGrantsOnce", Placement::coins,
                   {AdResult::Opened, AdResult::Ended, AdResult::Rewarded, AdResult::Closed}, 100, 1, 0, 1},
        RewardCase{"ClosedBeforeTheRewardEarnsNothing", Placement::coins, {AdResult::Opened, AdResult::Closed}, 0, 0, 0, 0},
        RewardCase{"ClosedThenRewardedGrantsOnce", Placement::coins,
                   {AdResult::Opened, AdResult::Closed, AdResult::Rewarded, AdResult::Closed}, 100, 1, 0, 1},
        RewardCase{"FailedGrantsNothing", Placement::coins, {AdResult::Failed, AdResult::Rewarded}, 0, 0, 0, 0},
        RewardCase{"VideoCard", Placement::videoCard, {AdResult::Rewarded}, 100, 0, 1, 1},
        RewardCase{"LivesNeedTheHomeLivesWindow", Placement::lifes, {AdResult::Rewarded}, 0, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Two requests and one reward must give 100 coins, not 200: the second call must not leave another
// listener that grants as well.
TEST_F(VideoAdManagerTest, ASecondRequestBeforeTheResultStillGrantsOnce) {
  service().setRewardedVideoAvailable(true);
  ads->ShowVideoAd(Placement::coins, nullptr);
  ads->ShowVideoAd(Placement::coins, nullptr);
  service().onRewardedVideoAdRewarded.raise("coins");
  service().onRewardedVideoAdClosed.raise();
  EXPECT_EQ(store.getInt("coins"), 100);
}

TEST_F(VideoAdManagerTest, NoVideoAvailableFailsAtOnceAndTheLevelStartGoesOn) {
  EXPECT_FALSE(ads->ShowVideoAd(Placement::coins, nullptr));
  EXPECT_TRUE(service().rewardedVideoRequests().empty());
  EXPECT_FALSE(ads->rewardedRequestPending());
  // The level-start window's offer waits on the result: it is told at once
  // and starts the level (here: there is none to start) without the booster.
  engine::GameObject& window = world.createObject("ReplayWindow");
  // View and offer sit on the same object, the one passed along with the request to receive its
  // result.
  window.addComponent<PlayGameView>();
  window.addComponent<ContinueWithBoosterByVideo>();
  engine::LogCapture log;
  EXPECT_FALSE(ads->ShowVideoAd(Placement::playWithBooster, &window));
  // With no level in this world the finishing step can do no more than log, and that line is the
  // proof that it was reached.
  EXPECT_TRUE(log.contains("no level to repeat")) << "the finishing step ran";
  EXPECT_EQ(store.getInt("NumberBombsPowers") + store.getInt("NumberArrowPowers"), 0);
}

// With no advert to wait for, the release begins within the call itself. After 0.05 s the 0.1 s
// delay is still running; the next tick brings it to 0.15 s, and one short frame more lets the
// scene activate.
TEST_F(VideoAdManagerTest, NoInterstitialReadyLetsTheLoadingScreenGoOnAtOnce) {
  engine::GameObject& screen = loadingScreen();
  engine::LogCapture log;
  ads->ShowInterstitial(Placement::loadingGame, &screen);
  EXPECT_TRUE(log.contains("No intersitial founded"));
  // The counter rises although no advert was shown, because the loading screen's step reports it
  // when the request ends.
  EXPECT_EQ(store.getInt("VideosPlayedToday"), 1) << "\"LOADING\" is reported";
  EXPECT_EQ(service().interstitialShows(), 0);
  world.tick(0.05f);
  EXPECT_FALSE(targetLoaded());
  world.tick(0.1f);
  world.tick(0.016f);
  EXPECT_TRUE(targetLoaded()) << "0.1 s after the advert the target activates";
}

// Sound is off from the request until the close. Being shown successfully is not the end: volume,
// counter and scene all wait for the closed event.
TEST_F(VideoAdManagerTest, AnInterstitialMutesTheGameAndHoldsTheSceneUntilItCloses) {
  engine::GameObject& screen = loadingScreen();
  service().setInterstitialReady(true);
  // Loads may already have been asked for during the set-up, so the increase is compared and not
  // the total.
  const int loadsBefore = service().interstitialLoads();
  ads->ShowInterstitial(Placement::loadingGame, &screen);
  EXPECT_EQ(service().interstitialShows(), 1);
  EXPECT_FLOAT_EQ(volume(), 0.f);
  EXPECT_EQ(store.getInt("VideosPlayedToday"), 0);
  service().onInterstitialAdShowSucceeded.raise();
  EXPECT_FLOAT_EQ(volume(), 0.f) << "on screen, still playing";
  EXPECT_EQ(store.getInt("VideosPlayedToday"), 0) << "the loading screen waits for the close";
  service().onInterstitialAdClosed.raise();
  EXPECT_FLOAT_EQ(volume(), 1.f);
  EXPECT_EQ(service().interstitialLoads(), loadsBefore + 1) << "the next one is asked for";
  EXPECT_EQ(store.getInt("VideosPlayedToday"), 1) << "the close ends the request";
  // Passes the 0.1 s delay that starts at the close; the short tick after it gives the activation
  // its frame.
  world.tick(0.15f);
  world.tick(0.016f);
  EXPECT_TRUE(targetLoaded());
}

// `source` chooses where the service takes its videos from, and `events` is the complete order in
// which it must tell them.
struct SourceCase {
  const char* name;
  AdSource source;
  bool closeEarly;
  std::vector<std::string> events;
  int coins;
};

class AdSourceTest : public VideoAdManagerTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(AdSourceTest, EveryVideoEndsInOneResult) {
  const SourceCase& c = GetParam();
  service().setSource(c.source);
  // The test listens beside the manager, so the list shows what the service raised, whatever the
  // manager made of it.
  std::vector<std::string> events;
  service().onRewardedVideoAdOpened.subscribe([&] { events.push_back("opened"); });
  service().onRewardedVideoAdStarted.subscribe([&] { events.push_back("started"); });
  service().onRewardedVideoAdEnded.subscribe([&] { events.push_back("ended"); });
  // The placement name is kept in the entry, so a reward told for another placement would not
  // match.
  service().onRewardedVideoAdRewarded.subscribe([&](const std::string& p) { events.push_back("rewarded " + p); });
  service().onRewardedVideoAdClosed.subscribe([&] { events.push_back("closed"); });
  service().onRewardedVideoAdShowFailed.subscribe([&](const std::string&) { events.push_back("failed"); });
  ads->ShowVideoAd(Placement::coins, nullptr);
  // One tick lets the house panel appear before the test looks for it.
  world.tick(0.1f);
  if (c.closeEarly)
    if (HouseAdPanel* panel = world.findObjectOfType<HouseAdPanel>()) panel->closeEarly();
  // 400 frames are about 6.7 s, enough for the house video to run to its end.
  for (int i = 0; i < 400; ++i) world.tick(1.f / 60.f);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(store.getInt("coins"), c.coins);
  EXPECT_FALSE(ads->rewardedRequestPending());
  EXPECT_EQ(world.findObjectOfType<HouseAdPanel>(), nullptr) << "the panel is gone";
}

// Closing early leaves out both "ended" and the reward, so no coins come. Fail and Off differ in
// what is told: the first raises a failure, the second raises nothing, yet in both the request is
// no longer pending.
INSTANTIATE_TEST_SUITE_P(
    Sources, AdSourceTest,
    ::testing::Values(
        SourceCase{"HouseWatched", AdSource::House, false,
                   {"opened", "started", "ended", "rewarded coins", "closed"}, 100},
        SourceCase{"HouseClosedEarly", AdSource::House, true, {"opened", "started", "closed"}, 0},
        SourceCase{"FailShowsNothing", AdSource::Fail, false, {"failed"}, 0},
        SourceCase{"OffHasNone", AdSource::Off, false, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoAdManagerTest, AHouseInterstitialLetsTheLoadingScreenGoOnWhenItCloses) {
  service().setSource(AdSource::House);
  engine::GameObject& screen = loadingScreen();
  ads->ShowInterstitial(Placement::loadingGame, &screen);
  world.tick(0.1f);
  EXPECT_NE(world.findObjectOfType<HouseAdPanel>(), nullptr);
  EXPECT_FLOAT_EQ(volume(), 0.f);
  world.tick(1.f);
  // 1.1 s after the request the panel is still up; four more seconds take it past its end.
  EXPECT_FALSE(targetLoaded()) << "the scene waits under the advert";
  for (int i = 0; i < 4; ++i) world.tick(1.f);
  EXPECT_FLOAT_EQ(volume(), 1.f);
  world.tick(0.15f);
  world.tick(0.016f);
  EXPECT_TRUE(targetLoaded());
}

// Passes the refusal to the base constructor; setting it in this class's own constructor would
// come after the manager had been created.
class NoConsentAdTest : public VideoAdManagerTest {
 protected:
  NoConsentAdTest() : VideoAdManagerTest(false) {}
};

TEST_F(NoConsentAdTest, NothingIsShownWithoutConsent) {
  // Both kinds of advert are made available, so the missing consent is the one thing that can hold
  // them back.
  service().setRewardedVideoAvailable(true);
  service().setInterstitialReady(true);
  ads->ShowVideoAd(Placement::coins, nullptr);
  EXPECT_TRUE(service().rewardedVideoRequests().empty());
  // Without a loading screen there is nothing to release, and null is accepted.
  ads->ShowInterstitial(Placement::loadingGame, nullptr);
  EXPECT_EQ(service().interstitialShows(), 0);
  // The game is not muted for an advert that does not run.
  EXPECT_FLOAT_EQ(volume(), 1.f);
}

// Refused in turn are an empty key, one with capital letters and one of seven characters. A
// refusal leaves the service uninitialised but not blocked, so a well-formed key is still accepted
// afterwards.
TEST(AdMediationTest, TheApplicationKeyMustHaveItsForm) {
  engine::World world;
  AdMediation& ads = world.service<AdMediation>();
  engine::LogCapture log;
  EXPECT_FALSE(ads.init("", {AdUnit::RewardedVideo}));
  EXPECT_FALSE(ads.init("0A1B2C3D", {AdUnit::RewardedVideo}));
  EXPECT_FALSE(ads.init("0a1b2c3", {AdUnit::RewardedVideo}));
  EXPECT_FALSE(ads.initialized());
  EXPECT_TRUE(log.contains("8 lower-case hexadecimal"));
  EXPECT_TRUE(ads.init("85460dcd", {AdUnit::RewardedVideo, AdUnit::Interstitial}));
  EXPECT_TRUE(ads.initialized());
}

}  // namespace
