// The camera rig's motion: touch routing, free rotation and its glide,
// Conquer's turn, stamina and rise, scripted turns, shakes, resets, the facing
// column and the special powers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera_controll_fixture.h"
#include "engine/itween.h"
#include "engine/math_util.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "level/block.h"
#include "tower_characters/npc.h"

namespace {

using rig_test::kFrame;
using rig_test::RigWorld;
using Gameplay = GameControl::gamplayType;

// Half of the fixture's 1080 by 1920 screen; it has to change with that size.
constexpr glm::vec2 kCentre{540.f, 960.f};

/// A block in front of the camera at the screen's centre.
Block& blockAtCentre(RigWorld& w) {
  // The tower becomes the parent and the block stands one unit up, with a 0.6 wide box for touches
  // to hit. Tests that need a touch off the block press well to the side, at x 100 or 300.
  engine::GameObject& g = w.world->createObject("Block", &w.tower->gameObject());
  g.setTag("Block");
  g.transform().setPosition({0.f, 1.f, 0.f});
  g.addComponent<engine::BoxCollider>().size = glm::vec3(0.6f);
  return g.addComponent<Block>();
}

/// A tower character standing at a world height.
NPC& characterAt(RigWorld& w, float height) {
  engine::GameObject& g = w.world->createObject("NPC");
  g.setActive(false);  // stands still: only its height is read
  g.transform().setPosition({0.f, height, 0.f});
  NPC& npc = g.addComponent<NPC>();
  w.tower->NpcChars.emplace_back(&npc);
  return npc;
}

/// A finger down at `from`, moved by `steps` one frame each, then lifted.
void drag(RigWorld& w, glm::vec2 from, const std::vector<float>& steps, bool lift = true) {
  // The press gets a frame of its own, so the first move is seen as a change of a finger already
  // down. Steps are horizontal pixel changes that add up: from 300, the steps -40 and -300 end at
  // -40. The start point is a copy, so a caller that goes on with the same finger has to work out
  // the end point itself. Without the lift the finger stays down for the caller to use.
  w.input().touchDown(from);
  w.frame();
  for (float dx : steps) {
    from.x += dx;
    w.input().touchMove(from);
    w.frame();
  }
  if (lift) {
    w.input().touchUp(from);
    w.frame();
  }
}

// Signed turn, positive when the yaw grows. The angle helper is used instead of a subtraction so
// that a rig crossing zero does not read as having turned almost a full circle.
float turnBetween(float from, float to) { return engine::deltaAngle(from, to); }

// --- touch routing --------------------------------------------------------------------------

TEST(CameraRigTouch, ATouchOffTheBlocksHandsTheRigToLaterHandlersUntilLifted) {
  RigWorld w;
  blockAtCentre(w);
  engine::GameObject* seen = nullptr;
  // One frame passes before the test subscribes, so the rig's handler is already in place and
  // `seen` records what a handler after it is given.
  w.frame();
  w.world->service<engine::TouchGestures>().subscribe(engine::GestureEvent::TouchHeld,
                                                      [&](engine::Gesture& g) { seen = g.pickedObject(); });
  // Level with the block but 440 pixels to its left, so the press meets no block.
  w.input().touchDown({100.f, 960.f});
  w.frame();
  EXPECT_EQ(seen, &w.rig->gameObject());
  EXPECT_TRUE(w.rig->dragSurface()->enabled());
  // Slid onto the block, the touch is still the rig's.
  w.input().touchMove(kCentre);
  w.frame();
  EXPECT_EQ(seen, &w.rig->gameObject());
  w.input().touchUp(kCentre);
  w.frame();
  EXPECT_FALSE(w.rig->dragSurface()->enabled());
  w.input().touchDown(kCentre);
  w.frame();
  // The variable still holds the rig from the first touch, so this passes only if the new touch
  // reports something else.
  EXPECT_NE(seen, &w.rig->gameObject()) << "the next touch starts afresh";
}

TEST(CameraRigTouch, ATouchOnABlockLeavesTheBlockPicked) {
  RigWorld w;
  Block& block = blockAtCentre(w);
  engine::GameObject* seen = nullptr;
  w.frame();
  w.world->service<engine::TouchGestures>().subscribe(engine::GestureEvent::TouchHeld,
                                                      [&](engine::Gesture& g) { seen = g.pickedObject(); });
  w.input().touchDown(kCentre);
  w.frame();
  EXPECT_EQ(seen, &block.gameObject());
  // The drag surface is switched on for touches that the rig takes over; a press on a block must
  // leave it off.
  EXPECT_FALSE(w.rig->dragSurface()->enabled());
}

struct DragStartCase {
  Gameplay type;
  // Handed to setTouchCoolDown, where true means that the tower accepts touches.
  bool towerOpen;
  bool selectionCancelled;
};

class CameraRigDragStart : public ::testing::TestWithParam<DragStartCase> {};

TEST_P(CameraRigDragStart, ADragCancelsTheTowersSelectionOnlyWhileItAcceptsTouches) {
  const DragStartCase& k = GetParam();
  RigWorld w(k.type);
  Block& picked = blockAtCentre(w);
  // The selection is planted by hand, because the fixture's tower is disabled and would not build
  // one from a tap.
  w.tower->selectedBlocks.push_back(&picked);
  w.tower->lastSelectedBlock = &picked;
  w.tower->setTouchCoolDown(k.towerOpen);
  // The finger starts off the block and stays down, so what is checked comes from the start of the
  // drag and not from its end.
  drag(w, {100.f, 300.f}, {40.f}, false);
  EXPECT_EQ(w.tower->lastSelectedBlock == nullptr, k.selectionCancelled);
  EXPECT_TRUE(w.rig->dragSurface()->enabled());
}

// In both types the selection is dropped exactly when the tower is open, while the drag surface
// comes on in all four rows.
INSTANTIATE_TEST_SUITE_P(Types, CameraRigDragStart,
                         ::testing::Values(DragStartCase{Gameplay::Defend, true, true},
                                           DragStartCase{Gameplay::Defend, false, false},
                                           DragStartCase{Gameplay::Match, true, true},
                                           DragStartCase{Gameplay::Match, false, false}));

// --- free rotation ---------------------------------------------------------------------------

TEST(CameraRigFreeRotation, AReleasedDragGlidesEachFrameByOneOverOnePointThreeOfTheLastTurn) {
  RigWorld w(Gameplay::Defend);
  w.startGame();
  // Defend turns the rig freely; the Conquer fixture checks the opposite. The two numbers below
  // are preconditions: the glide ratio tested at the end is one over the slow-down amount.
  ASSERT_TRUE(w.rig->overrideFreeCamera);
  EXPECT_FLOAT_EQ(w.rig->manualRotationSpeed, 3.5f);
  EXPECT_FLOAT_EQ(w.rig->manualSlowmoAmount, 1.3f);

  // The last step is large so that the glide stays measurable for twelve frames. The twelfth turn
  // is the first divided by 1.3 eleven times, about 1/18 of it, so a first turn of one degree
  // still leaves about 0.056.
  drag(w, {300.f, 300.f}, {-40.f, -300.f});
  EXPECT_FALSE(w.rig->cameraDrag);
  EXPECT_NE(w.rig->deltaDirection, 0.f) << "the deltas stay after the release";

  std::vector<float> turns;
  // Read after the frame of the release, so the first turn recorded belongs to the glide alone.
  float last = w.yaw();
  for (int i = 0; i < 12; ++i) {
    w.frame();
    turns.push_back(turnBetween(last, w.yaw()));
    last = w.yaw();
  }
  EXPECT_GT(std::fabs(turns.front()), 1.f);
  // Each turn is 1/1.3, about 0.769, of the one before: 10 degrees would be followed by 7.69 and
  // then 5.92. The loop starts at 1 because the first turn has no predecessor.
  for (std::size_t i = 1; i < turns.size(); ++i) EXPECT_NEAR(turns[i] / turns[i - 1], 1.f / 1.3f, 1e-3f) << i;
}

class CameraRigHeldGlide : public ::testing::TestWithParam<Gameplay> {};

// In the tap and swap levels a drag turns the rig even from a block, and a
// finger resting after it lets the rig glide down as a release would.
TEST_P(CameraRigHeldGlide, AFingerRestingAfterADragFromABlockLetsTheRigGlide) {
  RigWorld w(GetParam());
  w.startGame();
  blockAtCentre(w);
  // The finger is left down. The loop below sends no further moves, so what it measures is the rig
  // gliding under a resting finger.
  drag(w, kCentre, {-40.f, -300.f}, false);
  EXPECT_GT(std::fabs(turnBetween(0.f, w.yaw())), 1.f) << "the drag from the block turned the rig";
  std::vector<float> turns;
  float last = w.yaw();
  for (int i = 0; i < 12; ++i) {
    w.frame();
    turns.push_back(turnBetween(last, w.yaw()));
    last = w.yaw();
  }
  EXPECT_GT(std::fabs(turns.front()), 1.f);
  for (std::size_t i = 1; i < turns.size(); ++i) EXPECT_NEAR(turns[i] / turns[i - 1], 1.f / 1.3f, 1e-3f) << i;
  // The drag began at 540 and moved by -40 and -300, so 200 is where the finger rests, and lifting
  // it there adds no movement.
  w.input().touchUp({200.f, 960.f});
  w.frame();
}

INSTANTIATE_TEST_SUITE_P(Types, CameraRigHeldGlide, ::testing::Values(Gameplay::Defend, Gameplay::Match));

TEST(CameraRigFreeRotation, TheGearTicksOnceForEachNewIndex) {
  RigWorld w(Gameplay::Defend);
  w.startGame();
  const std::size_t before = w.plays("Gear");
  // Starts from the index the sound controller holds, so a first frame that stays on that index is
  // not counted as a change.
  int gear = w.sound->gearDegree;
  int changes = 0;
  w.input().touchDown({300.f, 300.f});
  w.frame();
  glm::vec2 at{300.f, 300.f};
  for (int i = 0; i < 40; ++i) {
    at.x += i == 0 ? 40.f : -120.f;
    w.input().touchMove(at);
    w.frame();
    // Repeats the gear's index: the yaw in steps of 18 degrees, twenty to a full turn, rounded to
    // the nearest. A yaw of 8 gives 0 and a yaw of 10 gives 1, so the tick falls halfway between
    // two steps.
    if (const int g = engine::roundToInt(w.yaw() / 18.f); g != gear) {
      gear = g;
      ++changes;
    }
  }
  // Without a few real changes the comparison below could pass as zero equals zero.
  EXPECT_GT(changes, 3);
  EXPECT_EQ(w.plays("Gear") - before, static_cast<std::size_t>(changes));
}

TEST(CameraRigFreeRotation, NothingTurnsBeforeTheGameStartsOrWhileFrozenOrStopped) {
  RigWorld w(Gameplay::Defend);
  // Half a second is still inside the controller's start delay, so the drag that follows comes too
  // early to turn the rig.
  w.run(0.5f);
  drag(w, {300.f, 300.f}, {-40.f, -300.f});
  EXPECT_FLOAT_EQ(w.yaw(), 0.f) << "before the start delay";
  // In Defend the delta outlives the release. Left in place, it would glide as soon as the game
  // starts and spoil the next check.
  w.rig->deltaDirection = 0.f;
  w.startGame();
  w.rig->doFreezeCamera();
  drag(w, {300.f, 300.f}, {-40.f, -300.f});
  // Twelve more frames after the lift, so a glide that ignored the freeze would show as well.
  w.run(0.2f);
  EXPECT_FLOAT_EQ(w.yaw(), 0.f) << "frozen";
  // Cleared while still frozen; after the release the leftover delta would turn the rig before the
  // last check.
  w.rig->deltaDirection = 0.f;
  w.rig->doReleaseCamera();
  w.gc->stop = true;
  drag(w, {300.f, 300.f}, {-40.f, -300.f});
  EXPECT_FLOAT_EQ(w.yaw(), 0.f) << "the level has ended";
}

TEST(CameraRigFreeRotation, TheTutorialStepCounterHoldsTheTurnUntilItLeavesZero) {
  RigWorld w(Gameplay::Defend);
  w.tutorial->index = 0;
  w.startGame();
  drag(w, {300.f, 300.f}, {-40.f, -300.f});
  EXPECT_FLOAT_EQ(w.yaw(), 0.f);
  // No new touch is needed: the delta of the earlier drag was kept during the hold, so the next
  // frame turns the rig with it.
  w.tutorial->index = 1;
  w.frame();
  EXPECT_NE(w.yaw(), 0.f);
}

// --- Conquer --------------------------------------------------------------------------------

class ConquerRig : public ::testing::Test {
 protected:
  // The speeds are cleared after the start delay has been run, so nothing in those frames can set
  // them again. A test that wants the automatic turn or the rise puts one back.
  ConquerRig() : w(Gameplay::Conquer) {
    w.startGame();
    w.rig->rotationSpeed = 0.f;  // only the drag turns
    w.rig->upSpeed = 0.f;
  }
  RigWorld w;
};

TEST_F(ConquerRig, ASwipeThatBeginsOnABlockNeverTurnsTheRigEvenWhereItLeavesTheBlocks) {
  EXPECT_FALSE(w.rig->overrideFreeCamera);
  Block& block = blockAtCentre(w);
  // The bar may still grow during the test, so it is later compared as "at least this much" and
  // not as equal.
  const float full = w.rig->actualStamina;
  // Pressed on the block, dragged well past the tower's edge, held, released.
  const std::vector<float> steps{25.f, 10.f, 10.f, 60.f, 60.f, 60.f, 60.f, 60.f, 60.f, 60.f, 60.f};
  drag(w, kCentre, steps, false);
  ASSERT_NE(w.world->service<engine::TouchGestures>().pick({985.f, 960.f}), &block.gameObject())
      << "the finger has left the block";
  // Half a second with the finger held, then a release: neither may bring out a turn that the
  // swipe itself did not make.
  w.run(0.5f);
  w.input().touchUp({985.f, 960.f});
  w.frame();
  EXPECT_FLOAT_EQ(w.yaw(), 0.f);
  EXPECT_FLOAT_EQ(w.rig->deltaDirection, 0.f);
  EXPECT_GE(w.rig->actualStamina, full) << "a swipe spends no stamina";
}

TEST_F(ConquerRig, AFingerHeldStillAfterADragStopsTheTurn) {
  glm::vec2 at{100.f, 300.f};
  // `drag` works on a copy, so `at` remains the starting point, 100, although the finger is now at
  // 165.
  drag(w, at, {25.f, 40.f}, false);
  const float turned = w.yaw();
  EXPECT_GT(turnBetween(0.f, turned), 3.f) << "the drag turned the rig";
  // Unlike the tap and swap levels, Conquer has no glide under a resting finger: after a full
  // second the yaw must be exactly where the drag left it.
  w.run(1.f);
  EXPECT_FLOAT_EQ(w.yaw(), turned);
  // 25 + 40 catches up with where the finger already is, and the other 30 are the new movement,
  // from 165 to 195.
  at.x += 25.f + 40.f + 30.f;
  w.input().touchMove(at);
  w.frame();
  EXPECT_GT(turnBetween(turned, w.yaw()), 2.f) << "moving again turns it again";
  w.input().touchUp(at);
  w.frame();
}

TEST_F(ConquerRig, ADragBesideTheTowerTurnsUntilTheStaminaIsSpentAndAgainOnceItRegrows) {
  w.input().touchDown({100.f, 300.f});
  w.frame();
  glm::vec2 at{100.f, 300.f};
  float last = w.yaw();
  int turningFrames = 0;
  int stillFrames = 0;
  for (int i = 0; i < 8 * 60; ++i) {
    // A small move in each of the 480 frames keeps the drag going, so a frame without a turn can
    // be put down to stamina and not to a resting finger.
    at.x += 3.f;
    w.input().touchMove(at);
    // The turn of a frame reads the stamina its tick left on the frame before.
    const float stamina = w.rig->actualStamina;
    w.frame();
    const float turn = turnBetween(last, w.yaw());
    last = w.yaw();
    // The turn needs more than 1 of stamina, and at 1 or below the rig must stand still. The first
    // eleven frames are not judged for turning, which leaves the drag time to set in.
    if (stamina > 1.f && i > 10) {
      EXPECT_GT(turn, 0.f) << i;
      ++turningFrames;
    }
    if (stamina <= 1.f) {
      EXPECT_FLOAT_EQ(turn, 0.f) << i;
      ++stillFrames;
    }
  }
  // Five seconds would be about 300 frames, so 200 leaves room for the start. The second count
  // asks for more than a second of standing still, which proves that the bar did run out.
  EXPECT_GT(turningFrames, 200) << "a full bar carries about five seconds";
  EXPECT_GT(stillFrames, 60);
  w.input().touchUp(at);
  w.frame();
  EXPECT_FLOAT_EQ(w.rig->deltaDirection, 0.f) << "Conquer drops the deltas on release";
  // At one per second, three seconds bring even an empty bar to about 3, above the 1 that a turn
  // needs.
  w.run(3.f);
  EXPECT_GT(w.rig->actualStamina, 2.f) << "regrows at one per second";
  const float before = w.yaw();
  drag(w, {100.f, 300.f}, {25.f, 5.f, 5.f, 5.f});
  EXPECT_NE(w.yaw(), before);
}

TEST_F(ConquerRig, TheAutomaticTurnFollowsTheSignedSpeed) {
  w.rig->rotationSpeed = 6.f;
  const float before = w.yaw();
  w.run(1.f);
  // Sixty frames at speed 6 make 6 degrees, and a positive speed lowers the yaw, hence the minus
  // sign.
  EXPECT_NEAR(turnBetween(before, w.yaw()), -6.f, 0.05f);
}

TEST_F(ConquerRig, WithoutCharactersTheRigCreepsUpAndACharacterAboveTheReferenceLiftsItAtOnce) {
  // At speed 1 the rise is only 0.001 units a second, so ten seconds are run to get a measurable
  // 0.01.
  w.rig->upSpeed = 1.f;
  const float y0 = w.rig->transform().position().y;
  w.run(10.f);
  EXPECT_NEAR(w.rig->transform().position().y - y0, 0.01f, 1e-4f);

  characterAt(w, 2.f);
  w.frame();
  // One frame is enough: the reference object moves up with the rig until it is level with the
  // character at height 2.
  EXPECT_NEAR(w.rig->toleranceLimit->transform().position().y, 2.f, 1e-4f);
}

// --- scripted turns, shakes and resets ------------------------------------------------------------

TEST(CameraRigScripted, AutoRotateTurnsPast360AndOwnsTheRigWhileItRuns) {
  RigWorld w(Gameplay::Defend);
  w.startGame();
  // A full circle in 3 seconds along curve 1. A tween that took the shortest way to its end yaw
  // would not move at all, since 360 and 0 are the same direction.
  w.rig->autoRotateTower(360.f, 3.f, 1);
  w.run(1.5f);
  EXPECT_NEAR(w.yaw(), 180.f, 2.f);
  // A glide asked for meanwhile waits for the tween instead of fighting it.
  w.rig->deltaDirection = 300.f;
  w.run(1.f);
  EXPECT_FLOAT_EQ(w.rig->deltaDirection, 300.f);
  // The curve slows towards its end. At 2.5 of 3 seconds a sine ease has covered (1 - cos 150°) /
  // 2, about 0.933 of the way, which is 336 degrees, where a steady turn would be at 300.
  EXPECT_NEAR(w.yaw(), 336.f, 2.f);
  // Brings the total to 3.1 seconds, just past the end of the tween, so the waiting delta begins
  // to shrink.
  w.run(0.6f);
  EXPECT_LT(w.rig->deltaDirection, 300.f) << "the glide runs once the turn is over";
}

TEST(CameraRigScripted, AnUnknownCurveDoesNothing) {
  RigWorld w(Gameplay::Defend);
  w.rig->autoRotateTower(90.f, 1.f, 5);
  // Longer than the one second asked for, so a turn that merely started late would be noticed too.
  w.run(1.2f);
  EXPECT_FLOAT_EQ(w.yaw(), 0.f);
}

struct ShakeCase {
  float streng;
  // Expected length is 1.5 s plus ten times the strength: 0.02 gives 1.7 and 0.1 gives 2.5.
  float duration;
  // Grows more slowly at high strength: 0.01 to 0.02 adds one, yet 0.1 gives 11 and not 15.
  int vibrato;
};

class CameraRigShake : public ::testing::TestWithParam<ShakeCase> {};

TEST_P(CameraRigShake, LengthStrengthAndVibratoFollowTheStrength) {
  const CameraControll::ShakeParameters p = CameraControll::shakeParameters(GetParam().streng);
  EXPECT_FLOAT_EQ(p.duration, GetParam().duration);
  // The y part is zero, so the shake goes sideways and in depth but never up or down.
  EXPECT_EQ(p.strength, glm::vec3(GetParam().streng, 0.f, GetParam().streng));
  EXPECT_EQ(p.vibrato, GetParam().vibrato);
}

INSTANTIATE_TEST_SUITE_P(Strengths, CameraRigShake,
                         ::testing::Values(ShakeCase{0.02f, 1.7f, 7}, ShakeCase{0.01f, 1.6f, 6},
                                           ShakeCase{0.1f, 2.5f, 11}));

TEST(CameraRigScripted, AShakeMovesTheCameraAndEndsAtItsRest) {
  RigWorld w;
  // The first frame puts the camera in its place for the device, so the rest position can be read
  // only after it.
  w.frame();
  const glm::vec3 rest = w.camera->transform().localPosition();
  w.rig->shakeCameraPosition(0.02f);
  bool moved = false;
  for (int i = 0; i < 60; ++i) {
    w.frame();
    // Kept true once seen, because a shaking camera may pass through its rest position in a single
    // frame.
    moved = moved || w.camera->transform().localPosition() != rest;
  }
  EXPECT_TRUE(moved);
  // A shake of strength 0.02 lasts 1.7 seconds and one has already passed, so it is over by now.
  // The camera has to be back exactly, with no tolerance, or repeated shakes would let it drift.
  w.run(1.7f);
  EXPECT_EQ(w.camera->transform().localPosition(), rest);
}

struct ResetCase {
  int kind;  ///< 0 original, 1 highest character, 2 win position
  bool stopped;
  float character;  ///< height of the one character, or none below 0
  // World height at the end. The rig's original height is 0 and the test lifts it by 0.7, so 0.7
  // in a row means that it did not move.
  float expectedY;
};

class CameraRigReset : public ::testing::TestWithParam<ResetCase> {};

TEST_P(CameraRigReset, MovesToItsTargetAfterTheWaitUnlessTheLevelHasEnded) {
  const ResetCase& k = GetParam();
  RigWorld w(Gameplay::Defend);
  w.frame();
  const glm::vec3 original = w.rig->originalPosition;
  engine::GameObject& crown = w.world->createObject("Crown");
  // The crown stands where the win reset has to end; the other two kinds must ignore it.
  crown.transform().setPosition({0.f, 2.1f, 0.f});
  w.tower->crownInstance = &crown;
  if (k.character >= 0.f) characterAt(w, k.character);
  // Moves the rig away from its original place, since a reset that starts at its target could not
  // be told from one that did nothing.
  w.rig->transform().setPosition(original + glm::vec3(0.f, 0.7f, 0.f));
  w.gc->stop = k.stopped;
  switch (k.kind) {
    case 0: w.rig->resetCamera(0.5f); break;
    case 1: w.rig->resetCameraToHigestChar(0.5f); break;
    default: w.rig->resetCameraToWinPosition(0.5f); break;
  }
  // 0.4 of the 0.5 seconds of waiting. The run after it ends at 2.1 seconds, which leaves 1.6 for
  // the move itself.
  w.run(0.4f);
  EXPECT_NEAR(w.rig->transform().position().y, original.y + 0.7f, 1e-5f) << "still waiting";
  w.run(1.7f);
  EXPECT_NEAR(w.rig->transform().position().y, k.expectedY, 1e-4f);
  EXPECT_NEAR(w.rig->transform().position().x, original.x, 1e-5f);
}

// An ended level stops the first two kinds but not the win reset, which reaches the crown either
// way. The highest-character reset also stays put when there is no character.
INSTANTIATE_TEST_SUITE_P(Kinds, CameraRigReset,
                         ::testing::Values(ResetCase{0, false, -1.f, 0.f}, ResetCase{0, true, -1.f, 0.7f},
                                           ResetCase{1, false, 1.2f, 1.2f}, ResetCase{1, false, -1.f, 0.7f},
                                           ResetCase{1, true, 1.2f, 0.7f}, ResetCase{2, false, -1.f, 2.1f},
                                           ResetCase{2, true, -1.f, 2.1f}));

// --- facing column ----------------------------------------------------------------------------------

struct FacingCase {
  // Degrees. The column is (yaw - 90), plus 360 if negative, divided by the 15 degrees that each
  // of 24 columns spans. Yaw 0 gives 270 / 15 = 18 and 270 gives 12.
  float yaw;
  int column;
};

class CameraRigFacing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(CameraRigFacing, TheColumnInFrontRoundsHalvesToEven) {
  EXPECT_EQ(CameraControll::columnFacing(GetParam().yaw, 24), GetParam().column);
}

// 97.5 is half a column past 90 and rounds down to 0, while 112.5 is one and a half and rounds up
// to 2. 88 gives 358 / 15, about 23.9, which rounds to 24: the result is not wrapped back to 0, so
// code that indexes with it must expect the column count itself.
INSTANTIATE_TEST_SUITE_P(Yaws, CameraRigFacing,
                         ::testing::Values(FacingCase{90.f, 0}, FacingCase{88.f, 24}, FacingCase{97.5f, 0},
                                           FacingCase{112.5f, 2}, FacingCase{0.f, 18}, FacingCase{270.f, 12},
                                           FacingCase{359.f, 18}));

TEST(CameraRigFacing, ReadsTheRigsYawAndTheTowersColumns) {
  RigWorld w;
  w.rig->transform().setEulerAngles({0.f, 180.f, 0.f});
  EXPECT_EQ(w.rig->columnInFrontOfCamera(), 6);
  // With 12 columns each spans 30 degrees, so the same 90 degrees past the zero column give 3
  // instead of 6. The count is read from the tower on each call and is not remembered.
  w.tower->col = 12;
  EXPECT_EQ(w.rig->columnInFrontOfCamera(), 3);
}

// --- special powers ------------------------------------------------------------------------------------

TEST(CameraRigPowers, AFreezeHoldsForItsCoolDownAndAFreezeWithoutStockDoesNothing) {
  RigWorld w;
  w.frame();
  w.gc->freezeCount = 0;
  w.rig->onFreeze();
  EXPECT_FALSE(w.rig->freezeCamera);
  // Over a second later there is still no freeze, so the refused request is not left waiting,
  // unlike a slow motion without stock.
  w.run(1.1f);
  EXPECT_FALSE(w.rig->freezeCamera);
  EXPECT_EQ(w.gc->freezeCount, 0);

  w.gc->freezeCount = 2;
  w.rig->onFreeze();
  EXPECT_TRUE(w.rig->freezeCamera);
  EXPECT_EQ(w.gc->freezeCount, 1);
  w.rig->onFreeze();  // ignored while frozen
  EXPECT_EQ(w.gc->freezeCount, 1);
  // The hold is 5 seconds: still on at 4.9 and off at 5.1.
  w.run(4.9f);
  EXPECT_TRUE(w.rig->freezeCamera);
  w.run(0.2f);
  EXPECT_FALSE(w.rig->freezeCamera);
  EXPECT_EQ(w.rig->tmpFreezeCoolDown, 0);
}

TEST(CameraRigPowers, APushFreezesWithoutSpendingAFreezeUntilThePushIsDone) {
  RigWorld w;
  w.frame();
  const int freezes = w.gc->freezeCount;
  w.rig->onPush();
  // One push is taken from the six in stock, and the freeze that comes with it is free.
  EXPECT_EQ(w.gc->oneTileCount, 5);
  EXPECT_TRUE(w.gc->allowOnePush);
  EXPECT_EQ(w.gc->freezeCount, freezes);
  EXPECT_TRUE(w.rig->freezeCamera);
  // Longer than the 5 seconds of an ordinary freeze, so it is the pending push that holds the rig
  // and not a timer.
  w.run(8.f);
  EXPECT_TRUE(w.rig->freezeCamera) << "held while the push waits for its tap";
  // Stands in for the tap that uses up the push. The rig comes free a little later, within 2.2
  // seconds.
  w.gc->allowOnePush = false;
  w.run(2.2f);
  EXPECT_FALSE(w.rig->freezeCamera);

  // Marks a push as being carried out; a new request must then leave the stock alone.
  w.gc->executeOneTile = true;
  w.rig->onPush();
  EXPECT_EQ(w.gc->oneTileCount, 5) << "refused while a push runs";
}

TEST(CameraRigPowers, ASwapFreezesLikeAPush) {
  RigWorld w;
  w.frame();
  w.rig->onSwap();
  EXPECT_EQ(w.gc->allTilesCount, 2);
  // For a swap this flag does the holding, and clearing it below plays the part of the finished
  // swap.
  EXPECT_TRUE(w.gc->executeAllTiles);
  EXPECT_TRUE(w.rig->freezeCamera);
  w.gc->executeAllTiles = false;
  w.run(2.2f);
  EXPECT_FALSE(w.rig->freezeCamera);
}

TEST(CameraRigPowers, ASlowMotionDividesTheSpeedForItsCoolDownAndTwoWaitingRoutinesHalveIt) {
  RigWorld w(Gameplay::Conquer);
  w.frame();
  w.rig->rotationSpeed = 9.f;
  // With no stock both calls leave a routine waiting, and neither takes effect during the next two
  // seconds. The one unit given afterwards wakes them both.
  w.gc->slowmoCounter = 0;
  w.rig->onSlow();
  w.rig->onSlow();
  w.run(2.f);
  EXPECT_FALSE(w.rig->slowmoCamera);
  w.gc->slowmoCounter = 1;
  w.run(1.f);
  ASSERT_TRUE(w.rig->slowmoCamera);
  // Divided by three once, although two routines are running: 9 becomes 3 and not 1, and the sound
  // is played a single time.
  EXPECT_FLOAT_EQ(w.rig->rotationSpeed, 3.f);
  EXPECT_TRUE(w.rig->slowIstance->activeSelf());
  EXPECT_EQ(w.plays("SlowDown"), 1u);
  // 4.5 seconds after the stock arrived. With two routines counting down together the slow motion
  // has already ended, and the speed must be back at the full 9.
  w.run(3.5f);
  EXPECT_FALSE(w.rig->slowmoCamera) << "both routines count it down";
  EXPECT_FLOAT_EQ(w.rig->rotationSpeed, 9.f);
  EXPECT_FALSE(w.rig->slowIstance->activeSelf());
  EXPECT_EQ(w.plays("SpeedUp"), 1u);
}

TEST(CameraRigPowers, AReverseDuringASlowMotionEndsAtTheReversedFullSpeed) {
  RigWorld w(Gameplay::Conquer);
  w.frame();
  w.rig->rotationSpeed = 9.f;
  w.rig->onSlow();
  // With stock available the slow motion starts inside the call, with no frame needed.
  EXPECT_FLOAT_EQ(w.rig->rotationSpeed, 3.f);
  w.rig->onReverse();
  // The reverse flips the slowed speed at once and the remembered full speed as well. If it
  // flipped only the first, the end of the slow motion would bring back +9 instead of the -9
  // expected below.
  EXPECT_FLOAT_EQ(w.rig->rotationSpeed, -3.f);
  EXPECT_FLOAT_EQ(w.rig->upDirection, -1.f);
  EXPECT_EQ(w.gc->inverseCount, 8);
  EXPECT_EQ(w.plays("Reverse"), 1u);
  w.run(5.5f);
  EXPECT_FALSE(w.rig->slowmoCamera);
  EXPECT_FLOAT_EQ(w.rig->rotationSpeed, -9.f);
}

TEST(CameraRigPowers, AChainArmsOnlyWhenNoneIsRunningAndStockIsLeft) {
  RigWorld w;
  w.frame();
  w.rig->onChain();
  // One of three is spent, and the running chain's counter is set to its maximum; while that
  // counter is above zero, another request is refused.
  EXPECT_EQ(w.gc->chainSelectionCounter, 2);
  EXPECT_EQ(w.gc->actualChainCounter, w.gc->maxChainCounter);
  w.rig->onChain();
  EXPECT_EQ(w.gc->chainSelectionCounter, 2) << "one runs";
  // Ends the running chain and empties the stock, so the last call can be refused for lack of
  // stock alone. The single sound counted at the end covers all three calls.
  w.gc->actualChainCounter = 0;
  w.gc->chainSelectionCounter = 0;
  w.rig->onChain();
  EXPECT_EQ(w.gc->actualChainCounter, 0);
  EXPECT_EQ(w.plays("Chain"), 1u);
}

TEST(CameraRigPowers, NoPowerWorksOnceTheLevelHasEnded) {
  RigWorld w;
  w.frame();
  w.gc->stop = true;
  w.rig->onFreeze();
  w.rig->onPush();
  w.rig->onSwap();
  w.rig->onSlow();
  w.rig->onReverse();
  w.rig->onChain();
  // Some powers act from a routine, so the checks wait a little over a second to catch a late
  // effect. The numbers below are the starting stocks, which shows that nothing was spent.
  w.run(1.1f);
  EXPECT_FALSE(w.rig->freezeCamera);
  EXPECT_FALSE(w.rig->slowmoCamera);
  EXPECT_EQ(w.gc->freezeCount, 9);
  EXPECT_EQ(w.gc->oneTileCount, 6);
  EXPECT_EQ(w.gc->allTilesCount, 3);
  EXPECT_EQ(w.gc->inverseCount, 9);
  EXPECT_EQ(w.gc->chainSelectionCounter, 3);
}

// --- set-up ---------------------------------------------------------------------------------------

TEST(CameraRigSetUp, TheFirstFrameMarksTheLevelBegunAndPlacesTheCameraForTheDevice) {
  RigWorld w;
  // Set before the first frame, because that frame is what places the camera for the kind of
  // device.
  w.gc->extraLargeDevice = false;
  w.frame();
  EXPECT_EQ(engine::prefs().getInt("levelEndsFine"), 1);
  const glm::vec3 rest = w.rig->camPosition;
  EXPECT_EQ(w.camera->transform().localPosition(), rest);
  EXPECT_FLOAT_EQ(w.camera->farClipPlane, 6.1f);

  w.gc->extraLargeDevice = true;
  // The camera follows the change of orientation at once; no frame is run before the checks. On
  // the extra large device it sits 0.07 further back and 0.02 higher, and its far plane grows from
  // 6.1 to 6.2.
  engine::device().setOrientation(engine::ScreenOrientation::LandscapeLeft);
  EXPECT_NEAR(w.camera->transform().localPosition().z, rest.z - 0.07f, 1e-6f);
  EXPECT_NEAR(w.camera->transform().localPosition().y, rest.y + 0.02f, 1e-6f);
  EXPECT_FLOAT_EQ(w.camera->farClipPlane, 6.2f);
  // The device outlives this test's world, so the orientation is put back for the tests that run
  // after it.
  engine::device().setOrientation(engine::ScreenOrientation::Portrait);
}

TEST(CameraRigSetUp, TheTutorialIsToldOfThePowerUpsOnceTheStartDelayHasPassed) {
  RigWorld w;
  // The delay is about 2 seconds: nothing at 1.9, one call by 2.1, and still one after three more
  // seconds, so the message is not repeated each frame.
  w.run(1.9f);
  EXPECT_EQ(w.tutorial->count("tutorialMarkPowerUp"), 0);
  w.run(0.2f);
  EXPECT_EQ(w.tutorial->count("tutorialMarkPowerUp"), 1);
  w.run(3.f);
  EXPECT_EQ(w.tutorial->count("tutorialMarkPowerUp"), 1);
}

TEST(CameraRigSetUp, TheDragEndPushesTheIdleHelpBackAndTellsTheTutorialUnlessFrozen) {
  RigWorld w(Gameplay::Defend);
  w.startGame();
  // A low value, so that the 9 expected below must have been written by the end of the drag.
  w.tower->helpRequestIn = 3;
  drag(w, {300.f, 300.f}, {40.f});
  EXPECT_EQ(w.tutorial->count("disableTutorialDragDefend"), 1);
  EXPECT_EQ(w.tower->helpRequestIn, 9) << "the idle help's drag hint is pushed back";
  // The second drag is the same as the first, so the unchanged count is due to the freeze alone.
  w.rig->doFreezeCamera();
  drag(w, {300.f, 300.f}, {40.f});
  EXPECT_EQ(w.tutorial->count("disableTutorialDragDefend"), 1);
}

}  // namespace

namespace {

TEST(LevelRigScene, TheRigCarriesTheMainCameraItsSceneObjectsAndAnIdleDragSurface) {
  RigWorld w;
  engine::GameObject& rigObject = w.rig->gameObject();
  EXPECT_EQ(rigObject.name(), "CameraControll");
  EXPECT_EQ(engine::Camera::main(*w.world), w.camera);
  EXPECT_EQ(w.camera->gameObject().parent(), &rigObject);
  EXPECT_FALSE(w.rig->dragSurface()->enabled());
  // The rig works with these children, such as the limit that follows the highest character, so
  // their names are part of what the scene builder must keep.
  for (const char* child : {"ToleranceLimit", "KillBox", "SlowInstance"})
    EXPECT_NE(rigObject.findChild(child), nullptr) << child;
  EXPECT_FALSE(w.rig->slowIstance->activeSelf());
  EXPECT_NE(w.world->find("TowerOclusionCulling"), nullptr);
  EXPECT_EQ(w.rig->gameHuds.get(), w.huds);
  // The static accessor has to give this world's rig, so that code without a reference to it
  // reaches the same object.
  EXPECT_EQ(CameraControll::level(), w.rig);
}

}  // namespace
