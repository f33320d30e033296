// The level tutorial's rules beyond the script's order, on the level scene:
// one advance per frame, the camera holds, the bounds of the highlighted
// cells, the end of a step's enlargements, hands, beats and sweeps, the lock
// of the power-up buttons and the silent script of a replayed level.
#include <gtest/gtest.h>

#include "engine/itween.h"
#include "engine/log.h"
#include "hud/camera_controll.h"
#include "tutorial/level_tutorial_fixture.h"

namespace {

using tutorial_test::TutorialLevel;

bool parked(const engine::GameObject* hand) {
  return hand && !hand->activeSelf() && hand->transform().position() == glm::vec3(0.f, 1.f, 0.f) &&
         engine::ITween::count(*hand) == 0;
}

TEST(GameTutorial, TriggersLandingInOneFrameAdvanceOneStep) {
  TutorialLevel l(3);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  l.tick();
  // A move, a drag's end and OK in one frame: one step.
  t->showTutorialDefend();
  t->showTutorialDefend();
  t->onDialogWindowOk();
  EXPECT_EQ(t->tutorialIndex, 3);
  l.tick();
  t->showTutorialDefend();
  EXPECT_EQ(t->tutorialIndex, 4);  // step 3 sets 4 and waits a second
  l.tick(70);
  EXPECT_EQ(t->tutorialIndex, 5);
  EXPECT_FALSE(t->disableTutorial);
}

TEST(GameTutorial, TheMaskAndTheFreezePowerHoldTheCameraApart) {
  TutorialLevel l(1);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  CameraControll* rig = CameraControll::level();
  ASSERT_TRUE(rig);
  EXPECT_TRUE(rig->cameraHeld());  // the first step's mask
  rig->freezeCamera = true;        // a freeze the player paid for
  t->unMasckTower();
  EXPECT_TRUE(rig->freezeCamera);
  EXPECT_TRUE(rig->cameraHeld());
  t->masckTower();
  rig->freezeCamera = false;  // the freeze runs out under the mask
  EXPECT_TRUE(rig->cameraHeld());
  t->unMasckTower();
  EXPECT_FALSE(rig->cameraHeld());
}

TEST(GameTutorial, CellsOutsideTheTowerAreSkippedWithALogLine) {
  TutorialLevel l(1);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  GameControl* gc = l.gc();
  gc->level = gc->maxLevel = 434;
  Block* corner = l.tower()->blockAt(8, 0);
  ASSERT_TRUE(corner);
  corner->tutorialScale();
  engine::LogCapture log;
  t->tutorialDefend(4);  // (9,23), (10,23) lie above the 9 rows; (8,0) is reset
  EXPECT_TRUE(log.contains("(9, 23) outside"));
  EXPECT_TRUE(log.contains("(10, 23) outside"));
  EXPECT_EQ(corner->transform().localScale(), glm::vec3(1.f));
}

TEST(GameTutorial, AStepsEnlargedCellsHandsAndBeatsEndWithIt) {
  TutorialLevel l(2);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  Block* b = l.tower()->blockAt(4, 22);
  ASSERT_TRUE(b);
  EXPECT_FLOAT_EQ(b->transform().localScale().x, 1.1f);
  EXPECT_GT(engine::ITween::count(*t->hand3d), 0);  // the 3D hand beats
  EXPECT_FALSE(t->allowAchievements);
  l.tick();
  t->showTutorialDefend();  // level 2 has one step: the script ends
  EXPECT_TRUE(t->disableTutorial);
  EXPECT_EQ(b->transform().localScale(), glm::vec3(1.f));
  EXPECT_TRUE(parked(t->hand3d.get()));
  EXPECT_FALSE(l.shown(t->towerMask));
  EXPECT_FALSE(CameraControll::level()->cameraHeld());
}

TEST(GameTutorial, TheDragHintSweepsUntilTheNextStep) {
  TutorialLevel l(1);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  ASSERT_TRUE(l.tap(*t->markedCell()));
  EXPECT_TRUE(t->helpDrag);
  EXPECT_TRUE(t->markDrag);
  EXPECT_TRUE(l.shown(t->hand));
  EXPECT_TRUE(t->handPointLeft->gameObject().activeSelf());
  EXPECT_GT(engine::ITween::count(*t->hand), 0);
  l.drag();  // step 3: no row, the script ends
  EXPECT_TRUE(t->disableTutorial);
  EXPECT_FALSE(t->helpDrag);
  EXPECT_TRUE(parked(t->hand.get()));
  EXPECT_FALSE(t->handPointLeft->gameObject().activeSelf());
  EXPECT_FALSE(t->handPointRight->gameObject().activeSelf());
}

TEST(GameTutorial, CleaningUpHidesTheWindowMaskAndBothHands) {
  TutorialLevel l(10);
  ASSERT_TRUE(l.started());
  GameTutorial* t = l.tutorial();
  EXPECT_TRUE(l.shown(t->hand));  // 30 units above the wand's button, pointing right
  const glm::vec3 button = GameHuds::current()->blockPUButton->transform().position();
  EXPECT_NEAR(t->hand->transform().position().x, button.x, 1e-3f);
  EXPECT_NEAR(t->hand->transform().position().y - button.y, 30.f, 1e-3f);
  EXPECT_TRUE(t->handPointRight->gameObject().activeSelf());
  t->showDialogWindow(true, "x");
  EXPECT_TRUE(l.shown(t->dialogOkButton));
  t->showDialogWindow(false, "y");
  EXPECT_FALSE(l.shown(t->dialogOkButton));
  t->cleanTutorialDefend();
  EXPECT_FALSE(l.shown(t->dialogWindow));
  EXPECT_EQ(l.dialogText(), "");
  EXPECT_FALSE(l.shown(t->towerMask));
  EXPECT_FALSE(CameraControll::level()->cameraHeld());
  EXPECT_TRUE(parked(t->hand.get()));
  EXPECT_TRUE(parked(t->hand3d.get()));
}

TEST(GameTutorial, ThePowerUpButtonsAboveTheHighestLevelAreLocked) {
  TutorialLevel l(12);
  l.tick(12);
  const GameHuds* h = GameHuds::current();
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->blockPUButton->interactable);
  for (const auto* b : {&h->rowPUButton, &h->colPUButton, &h->areaPUButton, &h->colorPUButton})
    EXPECT_FALSE((*b)->interactable) << (*b)->gameObject().name();
  EXPECT_TRUE(h->locks[1]->activeSelf());
  EXPECT_FALSE(h->locks[0]->activeSelf());
  // The HUD's own refresh keeps a locked button's count empty.
  l.tick(30);
  for (const auto* t : {&h->rowPUText, &h->colPUText, &h->areaPUText, &h->colorPUText})
    EXPECT_TRUE((*t)->text.empty()) << (*t)->gameObject().name() << ": " << (*t)->text;
  EXPECT_FALSE(h->blockPUText->text.empty());
}

TEST(GameTutorial, AReplayedOrScriptlessLevelEndsTheScriptSilently) {
  for (const bool replay : {true, false}) {
    SCOPED_TRACE(replay ? "a replay" : "no script");
    TutorialLevel l(replay ? 3 : 8);
    if (replay) l.gc()->maxLevel = 20;
    GameTutorial* t = l.tutorial();
    ASSERT_TRUE(l.runUntil([&] { return t->disableTutorial; }, 20.f));
    EXPECT_EQ(t->tutorialIndex, 1);
    EXPECT_FALSE(l.shown(t->towerMask));
    EXPECT_FALSE(l.shown(t->dialogWindow));
    EXPECT_TRUE(t->allowAchievements);
  }
}

TEST(GameTutorial, TheDialogSpeaksTheDevicesLanguageSpanishOrEnglish) {
  struct Case {
    engine::SystemLanguage language;
    const char* start;
  };
  for (const Case c : {Case{engine::SystemLanguage::Spanish, "¡Combina 2 o más"},
                       Case{engine::SystemLanguage::French, "Tap on "}}) {
    TutorialLevel l(1, c.language);
    ASSERT_TRUE(l.started());
    EXPECT_EQ(l.dialogText().rfind(c.start, 0), 0u) << l.dialogText();
  }
}

}  // namespace
