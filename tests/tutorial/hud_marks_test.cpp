// The tutorial's HUD marks and avatar on the level scene: a once-only mark,
// the power-up mark's stock rule and the clean-up that keeps the avatar for
// the push power.
#include <gtest/gtest.h>

#include "level/level_data.h"
#include "tutorial/level_tutorial_fixture.h"

namespace {

using tutorial_test::TutorialLevel;

// Gives an empty string when the dialog is gone, so a check on the text fails instead of
// dereferencing null.
std::string bubble(const GameTutorial& t) { return t.dialog.get() ? t.dialog->text : std::string(); }

TEST(TutorialMarks, TheCoinMarkRunsOncePerLevel) {
  TutorialLevel l(1);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  // The step is set by hand, so the mark can be called without playing the lesson up to it.
  t->tutorialIndex = 3;
  t->tutorialMarkCoinCounter();
  EXPECT_TRUE(t->busy);
  EXPECT_TRUE(t->showCoinCounter);
  l.tick(60);
  EXPECT_TRUE(t->avatar->activeSelf());
  EXPECT_EQ(bubble(*t), std::string(*l.gc()->dataBase->tutorialsDialogBase().find("coin1")));
  EXPECT_EQ(t->pointedTarget(), t->coinCounter.get());
  l.tick(60 * 7);
  EXPECT_FALSE(t->busy);
  EXPECT_FALSE(t->avatar->activeSelf());
  // The first mark has already cleared busy, so finding it still false means this call started
  // nothing.
  t->tutorialMarkCoinCounter();  // the second gem
  EXPECT_FALSE(t->busy);
}

TEST(TutorialMarks, ThePowerUpMarkGrantsOneUseOnlyWhenTheStockIsOut) {
  for (const int stock : {0, 9}) {
    SCOPED_TRACE(stock);
    TutorialLevel l(4);
    ASSERT_TRUE(l.started());
    GameTutorial* t = l.tutorial();
    t->tutorialIndex = 3;
    l.gc()->freezeCount = stock;
    t->tutorialMarkPowerUp();
    // An empty stock goes from 0 to 1, while 9 stays 9; an unconditional grant would give 10. The
    // mark runs in both cases.
    EXPECT_EQ(l.gc()->freezeCount, stock == 0 ? 1 : 9);
    EXPECT_TRUE(t->busy);
  }
}

TEST(TutorialMarks, OnLevelSixThePushPowerIsGivenWithoutTheAvatar) {
  TutorialLevel l(6);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  l.gc()->oneTileCount = 0;
  t->tutorialMarkPowerUp();
  EXPECT_EQ(l.gc()->oneTileCount, 1);
  // Waits 180 frames, so an avatar that comes up some time after the call is caught too.
  l.tick(60 * 3);
  EXPECT_FALSE(t->avatar->activeSelf());
}

TEST(TutorialMarks, ThePowersCleanUpHidesTheAvatarExceptForPush) {
  for (const bool push : {true, false}) {
    SCOPED_TRACE(push ? "push" : "freeze");
    TutorialLevel l(1);
    ASSERT_TRUE(l.started());
    GameTutorial* t = l.tutorial();
    t->showAvatarOnRight("freeze1", 0.f);
    l.tick(60 * 2);
    // The avatar must be up before the clean-up, or finding it hidden later would prove nothing.
    ASSERT_TRUE(t->avatar->activeSelf());
    t->tutorialCleanPowerUp(push ? "push" : "freeze");
    l.tick(60 * 7);
    EXPECT_EQ(t->avatar->activeSelf(), push);
    EXPECT_FALSE(t->busy);
  }
}

}  // namespace
