// The home tutorial's overlays: the task-notice step's tap reports the step
// and opens the task list with its pointer; closing hides the step's overlay.
#include <gtest/gtest.h>

#include "home/home_fixture.h"
#include "tutorial/tutorial_manager.h"

namespace {

TEST(TutorialManager, TheFirstStepLeadsToTheTaskListAndClosesCleanly) {
  home_test::HomeWorld home;
  // Read the first lines: the first task stops the story and the tutorial starts.
  for (int i = 0; i < 5 && !home.shown("TaskNewOverlay"); ++i) {
    home.game.runUntil([&] { return home.shown("NextButton"); }, 1.f);
    home.press("NextButton");
    home.game.tick();
  }
  TutorialManager* tutorial = home.find<TutorialManager>();
  ASSERT_TRUE(tutorial);
  EXPECT_EQ(tutorial->turialType(), TutorialType::taskNew);
  ASSERT_TRUE(home.press("TaskNewOverlay"));
  EXPECT_FALSE(home.shown("TaskNewOverlay"));
  EXPECT_EQ(tutorial->turialType(), TutorialType::makeTask);
  EXPECT_TRUE(home.shown("TaskView"));
  home.game.runSeconds(1.2f);  // the hint slides in, then points at the card
  EXPECT_TRUE(home.shown("TutorialPointer"));
  tutorial->CloseView();
  EXPECT_FALSE(home.shown("TutorialMakeTask"));
}

}  // namespace
