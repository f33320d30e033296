// The controller's small services over the preference store: the daily gates on an injected date, the sound switches,
// the developer panel's level changes and the screen-shape test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "game_control_fixture.h"
#include "powerups/items_by_time.h"

namespace {

using gc_test::ControllerFixture;

// ControllerFixture is a base, so its world, store and clock exist before this constructor's body
// asks for the controller. gc points at the object that controllerObject returns, and the tests
// then reach the stored settings through store.
class SettingsTest : public ControllerFixture, public ::testing::Test {
 protected:
  SettingsTest() { gc = &controllerObject(*world); }
  // Moves the injected clock by exactly 24 hours in ticks, so the date changes while the time of
  // day stays. The LL suffix makes the product 64-bit from the first factor on.
  void nextDay() { clock += 24LL * 3600 * engine::Device::kTicksPerSecond; }
  GameControl* gc = nullptr;
};

// The first save of a day writes the day and a ShareNumber of 0, and later saves add one. Four
// more saves therefore leave 4 with the gate still open, and the sixth save of the day closes it.
TEST_F(SettingsTest, TheShareRewardCountsFiveSharesADay) {
  EXPECT_TRUE(gc->isValidShareReward());
  gc->saveShareReward();
  EXPECT_EQ(store.getInt("ShareDay"), engine::device().now().dayOfYear);
  EXPECT_EQ(store.getInt("ShareNumber"), 0);
  for (int share = 1; share <= 4; ++share) {
    EXPECT_TRUE(gc->isValidShareReward()) << share;
    gc->saveShareReward();
  }
  EXPECT_EQ(store.getInt("ShareNumber"), 4);
  EXPECT_TRUE(gc->isValidShareReward());
  gc->saveShareReward();
  EXPECT_FALSE(gc->isValidShareReward());
  // The old count is still in the store here. The gate opens because ShareDay is no longer today,
  // and the next save starts again at 0 instead of adding to yesterday's number.
  nextDay();
  EXPECT_TRUE(gc->isValidShareReward());
  gc->saveShareReward();
  EXPECT_EQ(store.getInt("ShareNumber"), 0);
}

// One daily gate: the preference key that holds its last day, and the two controller calls that
// read and close it. valid takes a const controller, so asking must not change it.
struct GateCase {
  std::string name;
  const char* key;
  std::function<bool(const GameControl&)> valid;
  std::function<void(GameControl&)> save;
};

class DailyGateTest : public SettingsTest, public ::testing::WithParamInterface<GateCase> {};

// Walks a gate through open, closed by its save, and open again a day later. The stored value is
// the day of the year: 31 + 29 + 31 + 30 + 31 = 152 days up to the end of May, plus 15, gives 167.
TEST_P(DailyGateTest, OncePerDayOfTheYear) {
  const GateCase& c = GetParam();
  EXPECT_TRUE(c.valid(*gc));
  c.save(*gc);
  EXPECT_EQ(store.getInt(c.key), 167) << "15 June of a leap year";
  EXPECT_FALSE(c.valid(*gc));
  nextDay();
  EXPECT_TRUE(c.valid(*gc));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, DailyGateTest,
    ::testing::Values(GateCase{"ExtraMove", "ExtraMoveDay", [](const GameControl& g) { return g.isValidExtraMove(); },
                               [](GameControl& g) { g.saveExtraMove(); }},
                      GateCase{"RouletteSecondVideo", "RouletteSecondVideoDay",
                               [](const GameControl& g) { return g.isValidSecondVideoRoulette(); },
                               [](GameControl& g) { g.saveSecondVideoDay(); }}),
    [](const auto& info) { return info.param.name; });

// The getter itself must notice the new day: it gives 0 before anything has been counted on it.
// The increase after that stores 1, not 3, so yesterday's two levels are not carried over.
TEST_F(SettingsTest, PlayedTodayCountsRestartOnANewDay) {
  gc->increaseLevelsPlayedToday();
  gc->increaseLevelsPlayedToday();
  gc->increaseVideosPlayedToday();
  EXPECT_EQ(gc->getLevelsPlayedToday(), 2);
  EXPECT_EQ(gc->getVideosPlayedToday(), 1);
  nextDay();
  EXPECT_EQ(gc->getLevelsPlayedToday(), 0);
  gc->increaseLevelsPlayedToday();
  EXPECT_EQ(store.getInt("LevelsPlayedToday"), 1);
}

// start and end are six digits in the order year, day, month: "203112" is 31 December 2020.
struct DateCase {
  std::string name;
  const char* start;
  const char* end;
  bool inWindow;
};

class CheckDateTest : public SettingsTest, public ::testing::WithParamInterface<DateCase> {};

TEST_P(CheckDateTest, ComparesYearDayAndMonthEachByItself) {
  const DateCase& c = GetParam();  // today: 15 June 2020
  EXPECT_EQ(gc->checkDate(c.start, c.end), c.inWindow);
}

// Since the parts are compared separately, a window is not a plain range of dates. "202001" is 20
// January, earlier than 15 June, yet the case is outside because day 20 is greater than 15.
// "203105" fails on month 5 against 6, and "2001" lacks its last two digits and gives false.
INSTANTIATE_TEST_SUITE_P(Windows, CheckDateTest,
                         ::testing::Values(DateCase{"WholeYear", "200101", "203112", true},
                                           DateCase{"StartDayAfterToday", "202001", "203112", false},
                                           DateCase{"EndedLastMonth", "200101", "203105", false},
                                           DateCase{"NextYear", "210101", "213112", false},
                                           DateCase{"Malformed", "2001", "203112", false}),
                         [](const auto& info) { return info.param.name; });

TEST(SplitByPartsTest, ConsecutivePiecesTheLastShorter) {
  EXPECT_EQ(GameControl::splitByParts("abcdefg", 3), (std::vector<std::string>{"abc", "def", "g"}));
  EXPECT_EQ(GameControl::splitByParts("200615", 2), (std::vector<std::string>{"20", "06", "15"}));
  // A piece size of 0 could not advance through the text, so it gives an empty list.
  EXPECT_TRUE(GameControl::splitByParts("abc", 0).empty());
}

struct WorldCase {
  int level;
  int world;
};

class WorldNumberTest : public SettingsTest, public ::testing::WithParamInterface<WorldCase> {};

// The expected worlds follow (level - 1) / 25 in whole numbers: level 25 gives 0, level 26 gives 1
// and level 1050 gives 41. Levels 0 and 1051 lie outside the numbered worlds and give 0.
TEST_P(WorldNumberTest, TwentyFiveLevelsAWorld) {
  EXPECT_EQ(gc->GetWorldNumber(GetParam().level), GetParam().world) << "level " << GetParam().level;
}

INSTANTIATE_TEST_SUITE_P(Levels, WorldNumberTest,
                         ::testing::Values(WorldCase{1, 0}, WorldCase{25, 0}, WorldCase{26, 1}, WorldCase{50, 1},
                                           WorldCase{51, 2}, WorldCase{1050, 41}, WorldCase{1051, 0},
                                           WorldCase{0, 0}));

struct ScreenCase {
  std::string name;
  int width, height;
  bool extraLarge;
  float margin;
};

class ScreenTest : public SettingsTest, public ::testing::WithParamInterface<ScreenCase> {};

// The expected margin is 9% of the longer side whichever way the screen is turned: 2160 * 0.09 =
// 194.4. The query runs before the two fields are read, so they are checked as it leaves them.
TEST_P(ScreenTest, LongScreensGetASafeMargin) {
  const ScreenCase& c = GetParam();
  engine::device().setScreenSize(c.width, c.height);
  EXPECT_EQ(gc->isExtraLargeDevice(), c.extraLarge);
  EXPECT_EQ(gc->extraLargeDevice, c.extraLarge);
  EXPECT_NEAR(gc->extraLargeDeviceSafeMargin, c.margin, 1e-3f);
}

// The limit is a ratio of 1.8 and includes it: 1800 by 1000 counts as long, while 1920 by 1080 is
// about 1.78 and gets no margin. A screen of size 0 by 0 must give false as well.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenTest,
                         ::testing::Values(ScreenCase{"TwoToOne", 2160, 1080, true, 194.4f},
                                           ScreenCase{"TwoToOnePortrait", 1080, 2160, true, 194.4f},
                                           ScreenCase{"SixteenToNine", 1920, 1080, false, 0.f},
                                           ScreenCase{"JustEighteenToTen", 1800, 1000, true, 162.f},
                                           ScreenCase{"NoScreen", 0, 0, false, 0.f}),
                         [](const auto& info) { return info.param.name; });

// The store and the fields may differ at the ends of the range. From 350, addLevel stores 351
// while maxLevel and level read 350; from 1, removeLevel stores 0 while level stays 1. A value
// inside the range, such as 77, is taken as it is.
TEST_F(SettingsTest, DeveloperLevelChangesReadTheStoredLevelBack) {
  gc->maxLevel = 350;
  gc->addLevel();
  EXPECT_EQ(store.getInt("maxLevelPP"), 351);
  EXPECT_EQ(gc->maxLevel, 350);
  EXPECT_EQ(gc->level, 350);
  gc->forceLevel(0);
  EXPECT_EQ(gc->maxLevel, 1);
  gc->removeLevel();
  EXPECT_EQ(store.getInt("maxLevelPP"), 0);
  EXPECT_EQ(gc->level, 1);
  gc->forceLevel(77);
  EXPECT_EQ(gc->level, 77);
}

struct SoundCase {
  std::string name;
  int soundOff;  // -1: missing
  bool pausedBefore;
  bool pausedAfter;
};

// Only two stored values act: 1 pauses the listener and 2 resumes it. A 0 or a missing key leaves
// it as it was, which is why pausedBefore equals pausedAfter in those two cases and differs in the
// others.
class SoundSettingTest : public SettingsTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundSettingTest, TheStoredSoundSettingPausesOrResumesTheListener) {
  const SoundCase& c = GetParam();
  if (c.soundOff >= 0) store.setInt("SoundOff", c.soundOff);
  engine::AudioListener& listener = world->service<engine::Audio>().listener;
  listener.pause = c.pausedBefore;
  gc->checkMusic();
  EXPECT_EQ(listener.pause, c.pausedAfter);
}

INSTANTIATE_TEST_SUITE_P(Values, SoundSettingTest,
                         ::testing::Values(SoundCase{"Off", 1, false, true}, SoundCase{"On", 2, true, false},
                                           SoundCase{"FreshStoreLeavesIt", -1, true, true},
                                           SoundCase{"ZeroLeavesIt", 0, false, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SettingsTest, SwitchesStoreTheirSettingAndApplyIt) {
  engine::AudioSource& music = musicObject(*world, "Music");
  gc->musicAudioSource.reset(&music);
  music.play();
  // The pause checked below means something only if the source was really playing, so the test
  // stops here otherwise.
  ASSERT_TRUE(music.isPlaying());
  gc->disableMusic();
  EXPECT_EQ(store.getInt("MusicOff"), 1);
  EXPECT_TRUE(music.isPaused());
  gc->enableMusic();
  EXPECT_EQ(store.getInt("MusicOff"), 0);
  EXPECT_TRUE(music.isPlaying());
  gc->disableSound();
  EXPECT_TRUE(world->service<engine::Audio>().listener.pause);
  gc->enableSound();
  // Sound on is stored as 2, unlike music on, which is stored as 0. checkMusic ignores a SoundOff
  // of 0, so a 0 here would not resume a paused listener.
  EXPECT_EQ(store.getInt("SoundOff"), 2);
  EXPECT_FALSE(world->service<engine::Audio>().listener.pause);
  gc->musicAudioSource.reset();
  gc->disableMusic();  // no music source: only the setting is stored
  EXPECT_EQ(store.getInt("MusicOff"), 1);
}

// The setting has to be in the store before the scene loads, because it is applied as the scene's
// music is created. No switch is called here.
TEST_F(SettingsTest, AMusicOffSettingPausesTheNextScenesMusicWhenItsCopyIsCreated) {
  store.setInt("MusicOff", 1);
  sceneOf("Home", {}, true);
  world->scenes().loadScene("Home");
  // The handle is dereferenced on the next line, so an empty one must end the test first.
  ASSERT_TRUE(gc->musicAudioSource);
  EXPECT_TRUE(gc->musicAudioSource->isPaused());
}

// Level 13 counts while it is also maxLevel; replaying 12 with maxLevel at 13 does not. Level 15
// has no tutorial until setTutorialPlaneOnLevel names it. The unlimited flag is separate and stays
// false until its own setter runs.
TEST_F(SettingsTest, PowerUpTutorialLevelsCountOnlyOnTheHighestLevel) {
  gc->maxLevel = gc->level = 13;
  EXPECT_TRUE(gc->tutorialPUAvailable());
  gc->level = 12;
  EXPECT_FALSE(gc->tutorialPUAvailable());
  gc->maxLevel = gc->level = 15;
  EXPECT_FALSE(gc->tutorialPUAvailable());
  gc->setTutorialPlaneOnLevel(15);
  EXPECT_TRUE(gc->tutorialPUAvailable());
  EXPECT_FALSE(gc->infinitePUAvailable());
  gc->setInfiniteTNTOnLevel(true);
  EXPECT_TRUE(gc->infinitePUAvailable());
}

// With nothing unlimited the answer is 0, with the power-ups running it is 5, and with the
// boosters running too it is 9. The list passed to the random form holds the items to leave out:
// the first list leaves only 4 to draw, so the result is fixed, and adding 4 gives 9.
TEST_F(SettingsTest, TheNextItemNotUnlimitedInItsFixedOrder) {
  EXPECT_EQ(gc->returnNextNonAvailableInfinitePOW(), 0);
  gc->registerInfinitePowerUps();
  clock += 2 * engine::Device::kTicksPerSecond;  // periods count from their first second
  EXPECT_EQ(gc->returnNextNonAvailableInfinitePOW(), 5);
  gc->registerInfiniteBoosters();
  clock += 2 * engine::Device::kTicksPerSecond;
  EXPECT_EQ(gc->returnNextNonAvailableInfinitePOW(), 9);
  EXPECT_EQ(gc->returnRandNonAvailableInfinitePOW({0, 18, 5, 2, 1, 3, 7}), 4);
  EXPECT_EQ(gc->returnRandNonAvailableInfinitePOW({0, 18, 5, 2, 1, 3, 7, 4}), 9);
}

}  // namespace
