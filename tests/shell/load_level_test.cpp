// The level button: which levels it lets the player start, the lives it asks
// for, and the armed pre-level boosters whose stock it takes.
#include <gtest/gtest.h>

#include <string>

#include "economy/lives_system.h"
#include "engine/log.h"
#include "powerups/items_by_time.h"
#include "shell/fade_screen.h"
#include "shell/load_level.h"
#include "shell_fixture.h"

namespace {

using shell_test::ShellWorld;

// Presses the level button in a whole shell world and looks at what the press changed: the fade,
// the stored level, the lives and the booster stock. Each test first stores progress and loads the
// home scene, or plays on into a level, then sets the lives and adds a button with its level
// number. The checks right after click() read what it did at once; those after runUntil or
// runSeconds follow the scene changes that come later. Refused presses are checked for leaving
// things as they were.
struct ButtonCase {
  std::string name;
  // Added to the stored highest level of 10, so 1 asks for level 11.
  int levelAboveHighest;
  int lives;
  bool infiniteLives;
  bool starts;
  const char* logLine;  // null: none expected
};

class LevelButtonTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(LevelButtonTest, StartsUnlockedLevelsWhenALifeIsThere) {
  const ButtonCase& c = GetParam();
  ShellWorld s;
  s.store.setInt("maxLevelPP", 10);
  s.world().scenes().loadScene("RoomTest");
  s.runSeconds(0.5f);
  // Lives are set after the home scene has run, so nothing done while it loads can alter the count
  // a case starts with.
  LivesSystem::SetTotalLives(c.lives);
  LivesSystem::StartTimeForLives(0);
  if (c.infiniteLives) LivesSystem::RegisterTimeForInfiniteLives(600);
  // The clock moves on five seconds after any infinite period is registered, and the press must
  // still fall inside that period.
  s.clockTicks += 5 * engine::Device::kTicksPerSecond;
  LoadLevel& button = s.world().createObject("LevelButton").addComponent<LoadLevel>();
  button.numberLvl = 10 + c.levelAboveHighest;
  engine::LogCapture log;
  button.click();
  EXPECT_EQ(button.maxLevel, 10);
  // The fade is already running when click() returns if the level starts; a refused press must
  // leave it off.
  EXPECT_EQ(FadeScreen::Instance()->fadingIn(), c.starts);
  EXPECT_EQ(s.store.hasKey("levelPlayed"), c.starts);
  // A case with a null line makes no check of the log at all.
  if (c.logLine) {
    EXPECT_TRUE(log.contains(c.logLine));
  }
  if (!c.starts) return;
  EXPECT_EQ(s.gc()->level, button.numberLvl);
  EXPECT_EQ(s.store.getInt("levelPlayed"), button.numberLvl);
  // A level started from the home takes its life, unless lives are infinite.
  EXPECT_EQ(LivesSystem::GetTotalLives(), c.infiniteLives ? c.lives : c.lives - 1);
  // Waiting for the loading screen first makes the next wait begin there, so it tests where that
  // screen leads.
  ASSERT_GT(s.runUntil([&] { return s.loaded("LoadingGame"); }, 1.f), 0);
  // The loading screen goes on to the level, not back home.
  ASSERT_GT(s.runUntil([&] { return s.loaded("Conquer1"); }, 10.f), 0);
}

// With 10 as the highest level, 10 and 11 start and 12 is refused. Zero lives refuse even level
// 10, unless lives are infinite.
INSTANTIATE_TEST_SUITE_P(Presses, LevelButtonTest,
                         ::testing::Values(ButtonCase{"HighestLevel", 0, 3, false, true, nullptr},
                                           ButtonCase{"NextLevel", 1, 3, false, true, nullptr},
                                           ButtonCase{"TwoAhead", 2, 3, false, false, nullptr},
                                           ButtonCase{"NoLives", 0, 0, false, false, "NO HAY VIDAS!"},
                                           ButtonCase{"NoLivesButInfinite", 0, 0, true, true, nullptr}),
                         [](const auto& info) { return info.param.name; });

// One press covers three states: arrows are armed and go from 3 to 2, bombs are armed but within a
// timed period and stay at 2, boxes are not armed and stay at 4.
TEST(LevelButtonBoostersTest, ArmedBoostersCostOneUnlessUnlimited) {
  ShellWorld s;
  s.world().scenes().loadScene("RoomTest");
  LivesSystem::SetTotalLives(5);
  s.store.setInt("NumberArrowPowers", 3);
  s.store.setInt("ArrowPowerActive", 1);
  s.store.setInt("NumberBombsPowers", 2);
  s.store.setInt("BombPowerActive", 1);
  s.store.setInt("NumberBoxesPowers", 4);
  s.store.setInt("BoxPowerActive", 0);
  // The period is registered under the same key that holds the bomb stock.
  ItemsByTime::registerTimeForItem("NumberBombsPowers", 600);
  s.clockTicks += 5 * engine::Device::kTicksPerSecond;
  LoadLevel& button = s.world().createObject("LevelButton").addComponent<LoadLevel>();
  button.numberLvl = 1;
  button.click();
  EXPECT_EQ(s.store.getInt("NumberArrowPowers"), 2);
  EXPECT_EQ(s.store.getInt("NumberBombsPowers"), 2) << "free during its unlimited period";
  EXPECT_EQ(s.store.getInt("NumberBoxesPowers"), 4) << "not armed";
}

}  // namespace

namespace {

TEST(LevelButtonInALevelTest, PlaysTheRunningLevelAgainThroughItsHud) {
  ShellWorld s;
  s.store.setInt("ComicShown", 1);
  s.store.setInt("PolicyShown", 1);
  s.store.setInt("maxLevelPP", 7);
  s.launch();
  ASSERT_GT(s.runUntil([&] { return s.alone("RoomTest"); }), 0);
  s.gc()->loadingScene();
  ASSERT_GT(s.runUntil([&] { return s.alone("Conquer1"); }), 0);
  ASSERT_TRUE(s.gc()->cameraControll);
  // Set only once the level is running, so a life spent on the way in does not count and the press
  // alone must take 3 to 2.
  LivesSystem::SetTotalLives(3);
  LivesSystem::StartTimeForLives(0);
  LoadLevel& button = s.world().createObject("LevelButton").addComponent<LoadLevel>();
  button.numberLvl = 7;
  engine::LogCapture log;
  button.click();
  EXPECT_FALSE(log.contains("nothing done"));
  EXPECT_EQ(LivesSystem::GetTotalLives(), 2) << "playing again spends one life";
  EXPECT_TRUE(FadeScreen::Instance()->fadingIn());
  // Conquer1 is already loaded when the button is pressed, so that alone would end the wait at
  // once. The fade, seen running just above, must also be over.
  ASSERT_GT(s.runUntil([&] { return s.loaded("Conquer1") && !FadeScreen::Instance()->fadingIn(); }, 5.f), 0);
  EXPECT_EQ(s.gc()->level, 7);
}

}  // namespace

namespace {

// Level 10 is unlocked and three lives are there, so only the map flag can cause the refusal.
// Exactly one of the two flags is set in each round, and each round has a fresh world.
TEST(LevelButtonSpecialMapsTest, SpecialEventAndBonusLevelsAreRefusedAndNothingIsSpent) {
  for (const bool specialEvent : {true, false}) {
    ShellWorld s;
    s.store.setInt("maxLevelPP", 10);
    s.world().scenes().loadScene("RoomTest");
    s.runSeconds(0.5f);
    LivesSystem::SetTotalLives(3);
    LivesSystem::StartTimeForLives(0);
    s.store.setInt("NumberArrowPowers", 2);
    s.store.setInt("ArrowPowerActive", 1);
    GameControl& gc = *s.gc();
    gc.specialEvent = specialEvent;
    gc.dlcMap = !specialEvent;
    LoadLevel& button = s.world().createObject("LevelButton").addComponent<LoadLevel>();
    button.numberLvl = 10;
    engine::LogCapture log;
    button.click();
    EXPECT_TRUE(log.contains("not part of this build")) << specialEvent;
    EXPECT_FALSE(FadeScreen::Instance()->fadingIn());
    EXPECT_FALSE(s.store.hasKey("levelPlayedSE"));
    EXPECT_FALSE(s.store.hasKey("levelPlayedDLC"));
    EXPECT_EQ(s.store.getInt("NumberArrowPowers"), 2);
    EXPECT_EQ(LivesSystem::GetTotalLives(), 3);
    // Another second shows that no scene change was left pending by the refused press.
    s.runSeconds(1.f);
    EXPECT_TRUE(s.alone("RoomTest"));
  }
}

// A highest level of 1000 and five lives let 999 past the other conditions, so the refusal comes
// from building the level. That has to be settled before a booster is taken or levelPlayed is
// written: the arrows stay at 3.
TEST(LevelButtonBoostersTest, ALevelThatCannotBeBuiltTakesNoBoosterAndStartsNothing) {
  shell_test::ShellWorld s;
  s.store.setInt("maxLevelPP", 1000);
  s.world().scenes().loadScene("RoomTest");
  s.runSeconds(0.5f);
  LivesSystem::SetTotalLives(5);
  s.store.setInt("NumberArrowPowers", 3);
  s.store.setInt("ArrowPowerActive", 1);
  s.clockTicks += 5 * engine::Device::kTicksPerSecond;
  LoadLevel& button = s.world().createObject("LevelButton").addComponent<LoadLevel>();
  button.numberLvl = 999;  // past the fallback parameters, and no template
  engine::LogCapture log;
  button.click();
  EXPECT_TRUE(log.contains("level 999 cannot be built"));
  EXPECT_EQ(s.store.getInt("NumberArrowPowers"), 3);
  EXPECT_FALSE(s.store.hasKey("levelPlayed"));
  EXPECT_FALSE(FadeScreen::Instance()->fadingIn());
}

}  // namespace
