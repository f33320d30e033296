// The home tutorial's overlays on the shipped home scene: the steps from the
// task notice to the accept hint, the end of the tutorial when the first task
// is paid at its card, and the stars overlay's re-show, which its own close,
// a change of type, the hidden canvas or its bound ends.
#include <gtest/gtest.h>

#include "engine/ui.h"
#include "home/home_fixture.h"
#include "tutorial/tutorial_manager.h"

namespace {

class HomeOverlays : public ::testing::Test {
 protected:
  HomeOverlays() {
    // The first lines: the first task stops the story and the tutorial starts.
    for (int i = 0; i < 5 && !home.shown("TaskNewOverlay"); ++i) {
      home.game.runUntil([&] { return home.shown("NextButton"); }, 1.f);
      home.press("NextButton");
      home.game.tick();
    }
    tutorial = home.find<TutorialManager>();
  }
  std::string text(const char* parent) {
    engine::GameObject* g = home.game.world().find(parent);
    engine::Text* t = g ? g->getComponentInChildren<engine::Text>() : nullptr;
    return t ? t->text : std::string();
  }
  float scaleOf(const char* name) {
    engine::GameObject* g = home.game.world().find(name);
    return g ? g->transform().localScale().x : -1.f;
  }

  home_test::HomeWorld home;
  TutorialManager* tutorial = nullptr;
};

TEST_F(HomeOverlays, FromTheTaskNoticeToTheAcceptHint) {
  ASSERT_TRUE(tutorial);
  ASSERT_TRUE(home.shown("TaskNewOverlay"));
  EXPECT_EQ(tutorial->turialType(), TutorialType::taskNew);
  home.game.runSeconds(0.6f);
  EXPECT_EQ(text("TutorialInstructions"), "Tap here to see your tasks");
  EXPECT_EQ(scaleOf("TutorialInstructions"), 1.f);
  EXPECT_EQ(scaleOf("TutorialTaskButton"), 1.f);
  EXPECT_TRUE(home.shown("TutorialTaskPointer"));

  ASSERT_TRUE(home.press("TaskNewOverlay"));
  EXPECT_FALSE(home.shown("TaskNewOverlay"));
  EXPECT_EQ(tutorial->turialType(), TutorialType::makeTask);
  EXPECT_TRUE(home.shown("TaskView"));
  EXPECT_TRUE(home.shown("TutorialMakeTask"));
  EXPECT_FALSE(home.shown("TutorialPointer"));  // after the hint's slide
  home.game.runSeconds(1.4f);
  EXPECT_EQ(text("TutorialSelectTask"), "Pick a task to do it");
  EXPECT_TRUE(home.shown("TutorialPointer"));
  EXPECT_EQ(scaleOf("TutorialDialogueBall"), 1.f);

  // The step after the task pick, as the overlay's own button reports it:
  // the editor's hint to pick a design.
  ASSERT_TRUE(home.machine()->firstObjective());
  tutorial->CloseView();
  tutorial->nextStep();
  EXPECT_EQ(tutorial->turialType(), TutorialType::selectedProp);
  EXPECT_FALSE(home.shown("TutorialMakeTask"));
  EXPECT_TRUE(home.shown("TutorialPropEditor"));
  EXPECT_TRUE(home.shown("TutorialSelectedProp"));

  // A design picked in the editor: the accept hint, over the same overlay.
  home.ui()->OpenEditWindow();
  ASSERT_TRUE(home.press("VersionButton2"));
  EXPECT_EQ(tutorial->turialType(), TutorialType::aceptChange);
  EXPECT_FALSE(home.shown("TutorialSelectedProp"));
  EXPECT_TRUE(home.shown("TutorialPropEditor"));
  EXPECT_TRUE(home.shown("TutorialAceptChange"));
  tutorial->SelectedTutorialInterface();  // already shown: nothing changes
  EXPECT_TRUE(home.shown("TutorialAceptChange"));

  tutorial->CloseView();
  EXPECT_FALSE(home.shown("TutorialAceptChange"));
  EXPECT_FALSE(home.shown("TutorialPropEditor"));
}

TEST_F(HomeOverlays, TheFirstTaskPaidAtItsCardEndsTheTutorial) {
  ASSERT_TRUE(tutorial);
  ASSERT_TRUE(home.press("TaskNewOverlay"));
  home.game.runSeconds(1.2f);
  ASSERT_TRUE(home.press("DoItButton"));
  home.game.runUntil([&] { return !home.shown("TaskView"); }, 2.f);
  EXPECT_FALSE(home.shown("TaskView"));
  EXPECT_FALSE(home.shown("TutorialCanvas"));
  EXPECT_FALSE(home.machine()->firstObjective());
}

TEST_F(HomeOverlays, TheStarsOverlayClosesItselfAndItsReShowEnds) {
  ASSERT_TRUE(tutorial);
  UIController* ui = home.ui();
  engine::GameObject* coins = tutorial->coinsData.get();
  ASSERT_TRUE(coins);
  const auto hideCoins = [&] { coins->setActive(false); };

  tutorial->UpdateTutorialType(TutorialType::stars);
  EXPECT_FALSE(home.shown("TutorialPlayGame"));  // the type alone shows nothing
  ui->ActiveTutorial();
  EXPECT_TRUE(home.shown("TutorialPlayGame"));
  EXPECT_TRUE(home.shown("TutorialCoinsData"));
  EXPECT_EQ(text("TutorialCoinsData"), "1");  // the level reached

  // Every 2 s it shows itself again.
  hideCoins();
  home.game.runSeconds(2.1f);
  EXPECT_TRUE(home.shown("TutorialCoinsData"));

  // Its close hides its own overlay, not the editor's, and the re-show stops.
  tutorial->AceptChange->setActive(true);
  tutorial->CloseView();
  EXPECT_FALSE(home.shown("TutorialPlayGame"));
  EXPECT_FALSE(home.shown("TutorialCoinsData"));
  EXPECT_TRUE(tutorial->AceptChange->activeSelf());
  EXPECT_FALSE(tutorial->starsRepeating());
  home.game.runSeconds(2.5f);
  EXPECT_FALSE(home.shown("TutorialCoinsData"));
  tutorial->AceptChange->setActive(false);

  // Left alone it rests after its bound.
  tutorial->SelectedTutorialInterface();
  home.game.runSeconds(TutorialManager::kStarsPeriod * (TutorialManager::kStarsRepeats + 1) + 0.5f);
  EXPECT_FALSE(tutorial->starsRepeating());
  hideCoins();
  home.game.runSeconds(2.5f);
  EXPECT_FALSE(home.shown("TutorialCoinsData"));

  // A new type during the wait shows its overlay at the end of it, once.
  tutorial->SelectedTutorialInterface();
  tutorial->UpdateTutorialType(TutorialType::game);
  hideCoins();
  home.game.runSeconds(2.1f);
  EXPECT_TRUE(home.shown("TutorialPlayGame"));
  EXPECT_FALSE(home.shown("TutorialCoinsData"));
  EXPECT_FALSE(tutorial->starsRepeating());

  // The hidden canvas stops it too.
  tutorial->UpdateTutorialType(TutorialType::stars);
  tutorial->SelectedTutorialInterface();
  ui->TutorialDisable();
  EXPECT_FALSE(tutorial->starsRepeating());
  hideCoins();
  ui->tutorialCanvas->setActive(true);
  home.game.runSeconds(2.5f);
  EXPECT_FALSE(home.shown("TutorialCoinsData"));
}

}  // namespace
