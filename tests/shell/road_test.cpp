// The road from launch to the home and into a level and back: which scenes
// load, in which order, what is stored on the way, and how long it takes in
// game time at a fixed frame step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ad_mediation.h"
#include "economy/video_ad_manager.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "shell/fade_screen.h"
#include "shell/privacity_script.h"
#include "shell_fixture.h"

namespace {

using shell_test::ShellWorld;

// Presses the consent screen's widgets as a player would.
void answerConsent(engine::World& world, bool adult) {
  // ASSERT in a void helper returns from the helper alone: a missing screen is recorded as a
  // failure, but the calling test runs on into its own checks.
  PrivacityScript* policy = world.findObjectOfType<PrivacityScript>();
  ASSERT_NE(policy, nullptr);
  (adult ? policy->ageSixteen : policy->ageFifteen)->setIsOn(true);
  policy->AceptPolitc->setIsOn(true);
  // Play comes last, after an age and the acceptance are on. PressCase "PlayBeforeAnyChoice" shows
  // the other order: Play is refused and PolicyShown stays 0. A click() that reports false fails
  // here.
  ASSERT_TRUE(policy->playEnable->getComponent<engine::Button>()->click());
}

TEST(RoadTest, FirstLaunchPassesTheConsentScreenAndTheComicOnTheWayHome) {
  ShellWorld s;
  s.launch();
  ASSERT_NE(s.gc(), nullptr);
  EXPECT_EQ(s.gc()->comingFrom, u'I');

  // Each stop of the road must be reached with a positive frame count. ASSERT ends the test at the
  // first stop missed, as the later time differences would mean nothing.
  ASSERT_GT(s.runUntil([&] { return s.loaded("Policy"); }), 0);
  // The logo pops in for 1.5 s, then the screen is held back 2 s.
  EXPECT_NEAR(s.seconds(), 3.5, 0.05);
  EXPECT_TRUE(s.loaded("Splash"));
  // ComicShown is already stored before the comic has played, while PolicyShown is still absent
  // and appears with Play. A player who quits on this screen therefore leaves the pair 1 and
  // missing, which FirstScreenTest covers.
  EXPECT_EQ(s.store.getInt("ComicShown"), 1);
  EXPECT_FALSE(s.store.hasKey("PolicyShown"));

  s.tick();
  answerConsent(s.world(), true);
  EXPECT_EQ(s.store.getInt("allowDataCollection"), 1);
  EXPECT_EQ(s.store.getInt("PolicyShown"), 1);
  // seconds() keeps running through the whole road, so each leg is timed as a difference from a
  // reading taken at its start.
  const double played = s.seconds();
  ASSERT_GT(s.runUntil([&] { return s.loaded("Comic"); }), 0);
  EXPECT_NEAR(s.seconds() - played, 1.0, 0.05);
  EXPECT_EQ(s.world().find("Policy"), nullptr) << "the consent screen hides itself";

  const double comic = s.seconds();
  ASSERT_GT(s.runUntil([&] { return s.alone("IntroGame"); }), 0);
  // 12.866 s is 3 s past 9.866 s, the last clip start listed in ComicLayoutTest. Changing the
  // comic's clip times means changing both tests.
  EXPECT_NEAR(s.seconds() - comic, 12.866, 0.05);

  ASSERT_GT(s.runUntil([&] { return s.alone("RoomTest"); }), 0);
  EXPECT_EQ(s.gc()->comingFrom, u'I');
  EXPECT_TRUE(s.gc()->firstPlay);
  EXPECT_TRUE(s.gc()->uiController);
  // Consent counts from the next launch: this run sends nothing and shows no advert.
  EXPECT_FALSE(s.gc()->allowDataCollection());
  EXPECT_EQ(s.world().find("VideoAdManagerEvents"), nullptr);
}

TEST(RoadTest, LaterLaunchGoesFromTheSplashStraightToTheLoadingScreen) {
  ShellWorld s;
  s.store.setInt("ComicShown", 1);
  s.store.setInt("PolicyShown", 1);
  s.launch();
  bool detour = false;
  bool splashUnderLoading = false;
  // The flags latch while the wait runs. Looking only at the end would miss a detour or an
  // overlap, since by then RoomTest must be the scene left alone.
  const int frames = s.runUntil([&] {
    detour = detour || s.loaded("Policy") || s.loaded("Comic");
    splashUnderLoading = splashUnderLoading || (s.loaded("IntroGame") && s.loaded("Splash"));
    return s.alone("RoomTest");
  });
  ASSERT_GT(frames, 0);
  EXPECT_FALSE(detour);
  EXPECT_TRUE(splashUnderLoading) << "the loading screen is added on top of the splash";
  // 1.5 s of logo, 2 s held, 0.1 s before the loading screen acts, 3 s before
  // it lets the home activate, and a frame for each activation.
  EXPECT_NEAR(s.seconds(), 6.6, 0.1);
  // 6.6 s at 60 frames a second is 396 frames, and the slack of 6 frames matches the 0.1 s allowed
  // above.
  EXPECT_NEAR(frames, 396, 6);
}

// What the store holds before launch, and the screen that must follow. Only ComicShown and
// PolicyShown both at 1 skip the consent screen.
struct FirstScreenCase {
  std::string name;
  int comicShown;  // -1: key missing
  int policyShown;
  const char* firstScreen;
};

class FirstScreenTest : public ::testing::TestWithParam<FirstScreenCase> {};

TEST_P(FirstScreenTest, ConsentScreenUntilPlayWasPressedThere) {
  const FirstScreenCase& c = GetParam();
  ShellWorld s;
  // A negative value leaves the key unwritten, whereas 0 is stored as a real value, so
  // "ComicKeyLost" starts with ComicShown at 0 and still gets the consent screen.
  if (c.comicShown >= 0) s.store.setInt("ComicShown", c.comicShown);
  if (c.policyShown >= 0) s.store.setInt("PolicyShown", c.policyShown);
  s.launch();
  // The wait ends on whichever screen comes first, so a wrong one fails the next check at once
  // instead of running until the wait gives up.
  ASSERT_GT(s.runUntil([&] { return s.loaded("Policy") || s.loaded("IntroGame"); }), 0);
  EXPECT_TRUE(s.loaded(c.firstScreen));
  EXPECT_EQ(s.store.getInt("ComicShown"), 1);
}

INSTANTIATE_TEST_SUITE_P(Launches, FirstScreenTest,
                         ::testing::Values(FirstScreenCase{"FreshStore", -1, -1, "Policy"},
                                           FirstScreenCase{"LeftTheConsentScreenWithoutPlay", 1, -1, "Policy"},
                                           FirstScreenCase{"ComicKeyLost", 0, 1, "Policy"},
                                           FirstScreenCase{"BothSeen", 1, 1, "IntroGame"}),
                         [](const auto& info) { return info.param.name; });

// An answer and the allowDataCollection value it must store. The same value decides what every
// advert check expects after the relaunch.
struct ConsentCase {
  std::string name;
  bool adult;
  int stored;
};

class ConsentRoadTest : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(ConsentRoadTest, TheAnswerTakesEffectAtTheNextLaunch) {
  const ConsentCase& c = GetParam();
  ShellWorld s;
  // The key is stored for both answers, so the consent is the one thing that can make the advert
  // results differ.
  s.store.setString("adMediationAppKey", "0a1b2c3d");
  s.launch();
  ASSERT_GT(s.runUntil([&] { return s.loaded("Policy"); }), 0);
  s.tick();
  answerConsent(s.world(), c.adult);
  ASSERT_GT(s.runUntil([&] { return s.alone("RoomTest"); }), 0);
  EXPECT_EQ(s.store.getInt("allowDataCollection"), c.stored);

  // The second run answers nothing: the consent has to come back from the store. The control, the
  // world and the services are fetched through s again afterwards, so nothing from the first run
  // is used.
  s.relaunch();
  ASSERT_GT(s.runUntil([&] { return s.alone("RoomTest"); }), 0);
  EXPECT_EQ(s.gc()->allowDataCollection(), c.stored == 1);
  const AdMediation& ads = s.world().service<AdMediation>();
  EXPECT_EQ(ads.initialized(), c.stored == 1);
  const std::size_t managers = s.world().findObjectsOfType<VideoAdManager>().size();
  EXPECT_EQ(managers, c.stored == 1 ? 1u : 0u) << "one advert manager for the run, only with consent";
  EXPECT_EQ(s.world().find("AdMediationEvents") != nullptr, c.stored == 1);
  if (c.stored == 1) {
    EXPECT_EQ(s.gc()->_AdManagerInstance.get(), s.world().findObjectOfType<VideoAdManager>());
    // Vector equality checks the order of the units as well as their presence.
    EXPECT_EQ(ads.units(), (std::vector<AdUnit>{AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner}));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentRoadTest,
                         ::testing::Values(ConsentCase{"SixteenOrOlder", true, 1},
                                           ConsentCase{"FifteenOrYounger", false, 0}),
                         [](const auto& info) { return info.param.name; });

// Starts each test at home as a returning player with level 7 reached. The keys are written before
// launch() so that this run starts with them.
class LevelRoadTest : public ::testing::Test {
 protected:
  LevelRoadTest() {
    s.store.setInt("ComicShown", 1);
    s.store.setInt("PolicyShown", 1);
    s.store.setInt("maxLevelPP", 7);
    s.launch();
    home();
  }
  // A function of its own because ASSERT needs a void function and cannot be used directly in a
  // constructor. Its failure does not stop the test that called it.
  void home() { ASSERT_GT(s.runUntil([&] { return s.alone("RoomTest"); }), 0); }
  // The key is held down for exactly one frame and released after it, so a scene sees the press
  // during that tick.
  void pressBack() {
    s.world().service<engine::Input>().pressBack();
    s.tick();
    s.world().service<engine::Input>().releaseBack();
  }
  ShellWorld s;
};

TEST_F(LevelRoadTest, PlayAtHomeLoadsTheHighestLevelThroughTheLoadingScreen) {
  GameControl& gc = *s.gc();
  // Level 3 is a decoy: the road has to replace it with 7, the highest level from the store.
  gc.level = 3;
  gc.loadingScene();
  EXPECT_EQ(gc.comingFrom, u'R');
  ASSERT_NE(FadeScreen::Instance(), nullptr);
  EXPECT_TRUE(FadeScreen::Instance()->blocksTouches());
  ASSERT_GT(s.runUntil([&] { return s.alone("IntroGame"); }), 0);
  ASSERT_GT(s.runUntil([&] { return s.alone("Conquer1"); }), 0);
  EXPECT_EQ(gc.level, 7);
  EXPECT_TRUE(gc.cameraControll);
  EXPECT_TRUE(gc.soundControll);
  EXPECT_FALSE(gc.uiController) << "the home's reference reads absent once the home is gone";
  EXPECT_FALSE(gc.firstPlay);
}

TEST_F(LevelRoadTest, NextLevelThroughLoadingGameFollowsTheArrivalCodeThatIsSet) {
  GameControl& gc = *s.gc();
  gc.loadingScene();
  ASSERT_GT(s.runUntil([&] { return s.alone("Conquer1"); }), 0);
  gc.maxLevel = 69;  // a swipe level: the road keeps the type
  // Asks for level 70 but arrives at 69: with the code left at 'R' by loadingScene(), arrival
  // takes maxLevel and the number passed here does not survive. The type is set at once and does.
  gc.loadLevelAsync(70, "Conquer");
  EXPECT_EQ(gc.typeGameplay, GameControl::gamplayType::Conquer);
  ASSERT_GT(s.runUntil([&] { return s.alone("LoadingGame"); }), 0);
  ASSERT_GT(s.runUntil([&] { return s.alone("Conquer1"); }), 0);
  EXPECT_EQ(gc.level, 69) << "the code is still 'R': the highest level reached";
  EXPECT_EQ(gc.typeGameplay, GameControl::gamplayType::Conquer);
}

TEST_F(LevelRoadTest, BackKeyOnLoadingGameReturnsHome) {
  GameControl& gc = *s.gc();
  gc.loadingScene();
  ASSERT_GT(s.runUntil([&] { return s.alone("Conquer1"); }), 0);
  gc.loadLevelAsync(7, "Defend");
  ASSERT_GT(s.runUntil([&] { return s.alone("LoadingGame"); }), 0);
  pressBack();
  // The Back key changes the arrival code to 'G', and the road then passes through IntroGame to
  // the home instead of on to the level.
  EXPECT_EQ(gc.comingFrom, u'G');
  ASSERT_GT(s.runUntil([&] { return s.alone("IntroGame"); }), 0);
  home();
  EXPECT_TRUE(gc.uiController);
  EXPECT_FALSE(gc.cameraControll);
}

TEST_F(LevelRoadTest, BackKeyAtHomeAndInALevelLeavesTheSceneAlone) {
  pressBack();
  // A load may take effect some time after the press, so a second passes before the scene is
  // checked.
  s.runSeconds(1.f);
  EXPECT_TRUE(s.alone("RoomTest"));
  GameControl& gc = *s.gc();
  gc.loadingScene();
  ASSERT_GT(s.runUntil([&] { return s.alone("Conquer1"); }), 0);
  pressBack();
  s.runSeconds(1.f);
  EXPECT_TRUE(s.alone("Conquer1")) << "in a level the Back key belongs to the level HUD";
  EXPECT_EQ(gc.comingFrom, u'R');
}

TEST_F(LevelRoadTest, LeavingALevelLoadsTheLoadingScreenDirectlyAndReturnsHome) {
  GameControl& gc = *s.gc();
  gc.loadingScene();
  ASSERT_GT(s.runUntil([&] { return s.alone("Conquer1"); }), 0);
  // Sets by hand the state of a level being left, then loads IntroGame without loadingScene(), so
  // the return home depends on the 'G' code alone.
  gc.stop = true;
  gc.comingFrom = u'G';
  s.world().scenes().loadScene("IntroGame");
  home();
  EXPECT_FALSE(gc.stop) << "re-binding clears the end flag";
  EXPECT_FALSE(gc.cameraControll);
  EXPECT_TRUE(gc.uiController);
}

}  // namespace
