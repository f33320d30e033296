// The character pointers of the shipped level scene: every invader brings its
// pointer, which stands beside the tower on the camera rig at the invader's
// height; switching it on asks the level tutorial for its portrait mark, which
// only the first levels show; the invader's death turns it off and takes it away.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "hud/camera_controll.h"
#include "obstacles/pointer.h"
#include "tower_characters/npc.h"
#include "tutorial/level_tutorial_fixture.h"

namespace {

constexpr int kInvaderLevel = 61;

NPC* firstInvader(const TowerControll& t) {
  for (const auto& ref : t.NpcChars)
    if (NPC* n = ref.get(); n && !n->dying()) return n;
  return nullptr;
}

TEST(CharacterPointerScene, EachInvaderHasAPointerOnTheRigThatAsksForThePortraitMark) {
  tutorial_test::TutorialLevel level(kInvaderLevel);
  ASSERT_TRUE(level.runUntil([&] { return level.tower() && firstInvader(*level.tower()); }, 30.f));
  NPC* npc = firstInvader(*level.tower());
  auto* pointer = dynamic_cast<Neddle*>(npc->npcMarker.get());
  ASSERT_NE(pointer, nullptr) << "the character's template brings its pointer";
  const CameraControll* rig = CameraControll::level();
  ASSERT_NE(rig, nullptr);
  engine::GameObject* holder = pointer->gameObject().parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->parent(), &rig->gameObject()) << "its pivots stand in the rig's frame";
  EXPECT_EQ(pointer->targetToFollow.get(), npc->npcModel.get()) << "it follows the climbing body";

  level.tick(5);
  const glm::vec3 body = npc->npcModel->transform().position();
  EXPECT_NEAR(pointer->transform().position().y, body.y, 1e-4f);
  const float toLeft = glm::distance(pointer->leftPivot->transform().position(), body);
  const float toRight = glm::distance(pointer->rightPivot->transform().position(), body);
  EXPECT_EQ(pointer->left, toLeft < toRight);
  EXPECT_TRUE(pointer->neddleIsOn);

  GameTutorial* tutorial = level.tutorial();
  ASSERT_NE(tutorial, nullptr);
  struct Case {
    int tutorialLevel, step;
    bool busy, marks;
  };
  for (const Case& c : {Case{kInvaderLevel, 3, false, false}, Case{2, 2, false, false}, Case{2, 3, true, false},
                        Case{1, 3, false, true}}) {
    tutorial->tutorialLevel = c.tutorialLevel;
    tutorial->tutorialIndex = c.step;
    tutorial->busy = c.busy;
    tutorial->showPortrait = false;
    pointer->needleOff();
    pointer->needleOn();
    EXPECT_EQ(tutorial->showPortrait, c.marks) << "level " << c.tutorialLevel << " step " << c.step;
    EXPECT_TRUE(pointer->neddleIsOn && pointer->arrow->activeSelf() && pointer->portrait->activeSelf());
  }

  engine::Ref<engine::GameObject> kept(holder);
  npc->killNPC();
  level.tick(30);
  EXPECT_EQ(kept.get(), nullptr) << "the pointer goes with its character";
}

}  // namespace
