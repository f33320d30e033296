// The character pointer: which side it stands on, the height it keeps, the
// arrow's turn, its pulse, and the character's death turning it off.
#include "obstacles/pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render.h"
#include "engine/transform.h"
#include "level/block_fixture.h"
#include "tower_characters/npc.h"

using testing_cells::CellWorld;

namespace {

// A pointer and its two pivots under one holder, so their local positions compare directly. The
// pivots differ in z as well as x, which lets a test see which one was taken. The target is made
// but not assigned; a test does that when it wants following.
struct PointerScene {
  PointerScene() {
    engine::World& w = cw.world;
    engine::GameObject& holder = w.createObject("PointerHolder");
    left = &w.createObject("LeftPivot", &holder);
    left->transform().setLocalPosition({-2.f, 0.f, 0.5f});
    right = &w.createObject("RightPivot", &holder);
    right->transform().setLocalPosition({2.f, 0.f, -0.5f});
    engine::GameObject& g = w.createObject("Pointer", &holder);
    pointer = &g.addComponent<Neddle>();
    pointer->arrow = &w.createObject("Arrow", &g);
    pointer->portrait = &w.createObject("Portrait", &g);
    pointer->portrait->addComponent<engine::MeshRenderer>();
    pointer->leftPivot = left;
    pointer->rightPivot = right;
    pointer->extraX = 0.25f;
    target = &w.createObject("Target");
  }
  // Brings the angle into -180 to 180, so that 359.99 reads as -0.01 and compares near 0. A half
  // turn may come out with either sign, which is why the caller takes the absolute value.
  float arrowZ() const {
    return std::remainder(pointer->arrow->transform().localEulerAngles().z, 360.f);
  }

  CellWorld cw;
  Neddle* pointer = nullptr;
  engine::GameObject *left = nullptr, *right = nullptr, *target = nullptr;
};

TEST(CharacterPointer, StandsAtTheNearerPivotAtTheTargetsHeightAndTurnsItsArrow) {
  struct Case {
    const char* name;
    glm::vec3 target;
    bool left;
  };
  // A target at x = -1 is 1 from the left pivot and 3 from the right; at 1.5 the right one is
  // nearer; at 0 both are 2 away and the right one wins.
  for (const Case& c : {Case{"NearerLeft", {-1.f, 0.7f, 0.f}, true}, Case{"NearerRight", {1.5f, 1.3f, 0.f}, false},
                        Case{"TieGoesRight", {0.f, 2.f, 0.f}, false}}) {
    PointerScene s;
    s.pointer->targetToFollow = s.target;
    s.target->transform().setPosition(c.target);
    s.cw.frame();
    EXPECT_EQ(s.pointer->left, c.left) << c.name;
    const glm::vec3 p = s.pointer->transform().localPosition();
    // extraX moves the pointer inward from its pivot, to -1.75 on the left or 1.75 on the right.
    EXPECT_FLOAT_EQ(p.x, c.left ? -2.f + 0.25f : 2.f - 0.25f) << c.name;
    EXPECT_FLOAT_EQ(p.z, c.left ? 0.5f : -0.5f) << c.name;
    EXPECT_NEAR(s.pointer->transform().position().y, c.target.y, 1e-5f) << c.name;
    EXPECT_NEAR(std::abs(s.arrowZ()), c.left ? 180.f : 0.f, 1e-3f) << c.name;
  }
}

TEST(CharacterPointer, FollowsTheTargetRoundTheTowerEvenWhenHidden) {
  PointerScene s;
  s.pointer->targetToFollow = s.target;
  // Hiding turns off the arrow and portrait but not the following, so side, height and arrow angle
  // are already right when the pointer is shown again.
  s.pointer->needleOff();
  EXPECT_FALSE(s.pointer->arrow->activeSelf());
  EXPECT_FALSE(s.pointer->portrait->activeSelf());
  s.target->transform().setPosition({-1.f, 0.5f, 0.f});
  s.cw.frame();
  EXPECT_TRUE(s.pointer->left);
  s.target->transform().setPosition({1.f, 3.f, 0.f});
  s.cw.frame();
  EXPECT_FALSE(s.pointer->left);
  EXPECT_NEAR(s.pointer->transform().position().y, 3.f, 1e-5f);
  EXPECT_NEAR(s.arrowZ(), 0.f, 1e-3f);
  s.pointer->needleOn();
  EXPECT_TRUE(s.pointer->neddleIsOn && s.pointer->arrow->activeSelf() && s.pointer->portrait->activeSelf());
}

TEST(CharacterPointer, WithoutATargetItStaysButPulsesEveryOneAndAHalfSeconds) {
  PointerScene s;
  s.pointer->transform().setLocalPosition({0.3f, 0.4f, 0.f});
  s.cw.frame();
  EXPECT_EQ(s.pointer->transform().localPosition(), glm::vec3(0.3f, 0.4f, 0.f));
  // Runs frames and returns the largest x scale seen. The bounds only set how many frames run; the
  // world's clock carries on from the call before, so the calls below must stay in order and
  // without gaps.
  auto largestScaleIn = [&](float from, float to) {
    float largest = 0.f;
    for (float t = from; t < to; t += 0.02f) {
      s.cw.frame(0.02f);
      largest = std::max(largest, s.pointer->transform().localScale().x);
    }
    return largest;
  };
  // The windows follow a cycle of 1.5 seconds, about 1 of rest and then the punch, with each
  // border a little before the punch is due.
  EXPECT_NEAR(largestScaleIn(0.f, 0.95f), 1.f, 1e-4f);  // the first pause
  EXPECT_GT(largestScaleIn(0.95f, 1.5f), 1.05f);         // the punch
  EXPECT_NEAR(largestScaleIn(1.5f, 2.45f), 1.f, 1e-3f);  // the next pause
  EXPECT_GT(largestScaleIn(2.45f, 3.f), 1.05f);
  // The pulse leaves the depth scale alone.
  EXPECT_EQ(s.pointer->transform().localScale().z, 1.f);
}

TEST(CharacterPointer, ACharactersDeathTurnsItsPointerOffAndThePortraitIsTheCharacters) {
  PointerScene s;
  engine::GameObject& root = s.cw.world.createObject("Climber");
  NPC& npc = root.addComponent<NPC>();
  npc.portrait = engine::Material::create("Face");
  // Links both ways of the test: the pointer takes the character's portrait, and the character's
  // death reaches the pointer.
  tower_characters::followWithPointer(*s.pointer, npc);
  s.cw.frame();
  auto* r = s.pointer->portrait->getComponent<engine::MeshRenderer>();
  EXPECT_EQ(r->sharedMaterial(), npc.portrait);
  // Confirms the pointer starts on, so that the off state below is due to the death.
  EXPECT_TRUE(s.pointer->neddleIsOn);
  npc.killNPC();
  s.cw.frame();
  EXPECT_FALSE(s.pointer->neddleIsOn);
  EXPECT_FALSE(s.pointer->arrow->activeSelf());
}

}  // namespace
