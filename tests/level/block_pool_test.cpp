// The block cell's opening and closing, its effects, the destroy routine and
// the return to the pool.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "level/block_fixture.h"

using Kind = WinCondition::conditionType;
using testing_cells::CellWorld;
using testing_cells::RecordingPresentation;

namespace {

// Returns the position in the pool or -1 when the block is absent. Position 0 belongs to the
// empty-cell marker in the main pool, so tests ask for at least 1 to show that a block is in the
// pool and behind the marker.
int indexIn(const TowerControll::BlockList& pool, const Block* b) {
  auto it = std::find(pool.begin(), pool.end(), b);
  return it == pool.end() ? -1 : static_cast<int>(it - pool.begin());
}

// Gives the fields values a fresh block would not have before returning it, so that the checks
// prove a reset and not just a default. No frame runs: the whole reset happens inside
// SimulateDestroy. The colour stays at 2.
TEST(BlockPool, AReturnedBlockIsResetAndParkedBelowTheTower) {
  CellWorld cw;
  cw.addMarker();
  Block& b = cw.place(2, 5, 7);
  cw.attach(b, Kind::ball);
  b.open = true;
  b.staticBlock = true;
  b.gemValue = 3;
  b.visited = true;
  b.delayToDestroy = 0.4f;
  b.selectBlock();
  b.SimulateDestroy(&b.gameObject());
  EXPECT_EQ(b.color, 2);
  EXPECT_FALSE(b.winConditionInstance);
  EXPECT_FALSE(b.powerUpInstance);
  // A parked block stays marked as busy, and since getDown and getUp refuse a busy cell, it cannot
  // start moving while it lies in the pool.
  EXPECT_TRUE(b.isBussyFalling);
  EXPECT_FLOAT_EQ(b.delayToDestroy, 0.f);
  EXPECT_FALSE(b.open || b.staticBlock || b.visited || b.alreadySelected);
  EXPECT_EQ(b.gemValue, 0);
  EXPECT_EQ(b.ren, 0);
  EXPECT_EQ(b.col, 0);
  EXPECT_EQ(b.transform().position().y, -100.f);
  EXPECT_TRUE(b.blockMesh->activeSelf());
  EXPECT_EQ(b.gameObject().name(), "onPool");
}

// The place where a block goes back in depends on the random generator, so each pool size is tried
// with ten seeds. The smallest pool is the delicate one: with the marker alone, the only valid
// place is behind it.
TEST(BlockPool, NothingIsEverPutInFrontOfTheEmptyCellMarker) {
  // Pools holding only the marker, the marker and one block, and more.
  for (int others : {0, 1, 2, 5}) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
      CellWorld cw;
      // Seeded anew for each world, so a failure can be repeated from the pool size and seed in
      // the message.
      engine::random().seed(seed);
      Block& marker = cw.addMarker();
      for (int i = 0; i < others; ++i) cw.tower->initialBlockList.push_back(&cw.makeBlock(1));
      Block& b = cw.place(1, 0, 0);
      b.SimulateDestroy(&b.gameObject());
      ASSERT_EQ(cw.tower->initialBlockList.front(), &marker) << others << " blocks, seed " << seed;
      EXPECT_GE(indexIn(cw.tower->initialBlockList, &b), 1);
      // The marker, the other blocks and the returned one: with five others the pool holds seven.
      EXPECT_EQ(cw.tower->initialBlockList.size(), static_cast<std::size_t>(others + 2));
    }
  }
}

// The pool is chosen by the colour the block was made with, not by its current one, so the block
// recoloured to 99 still goes to the main pool. The second return of the same block must not add
// another entry, or one block could be handed out twice.
TEST(BlockPool, ABlockGoesBackOnceAndToThePoolOfItsCreationColour) {
  CellWorld cw;
  cw.addMarker();
  Block& active = cw.place(3, 0, 0);
  Block& spare = cw.place(4, 0, 1);  // four colours in play: 4 is a spare colour
  active.color = 99;  // recoloured by a power-up piece: the creation colour decides
  active.SimulateDestroy(&active.gameObject());
  active.SimulateDestroy(&active.gameObject());
  spare.SimulateDestroy(&spare.gameObject());
  EXPECT_EQ(std::count(cw.tower->initialBlockList.begin(), cw.tower->initialBlockList.end(), &active), 1);
  EXPECT_EQ(indexIn(cw.tower->initialBlockList, &spare), -1);
  // The spare pool has no marker to keep in front, so the first block returned there sits at
  // position 0.
  EXPECT_EQ(indexIn(cw.tower->remanentBlockList, &spare), 0);
  EXPECT_NE(spare.gameObject().name(), "onPool");
}

// Callers that read open right after the call already see the new state, while the sound waits for
// the routine.
TEST(BlockOpening, TheCellReadsChangedAtOnceAndChangesOnTheNextFrame) {
  CellWorld cw(GameControl::gamplayType::Conquer);
  RecordingPresentation rec;
  Block& b = cw.place(1, 2, 2);
  b.playSound = true;
  b.OpenCloseDelayed(0, 0);
  EXPECT_TRUE(b.open);
  EXPECT_TRUE(rec.sounds.empty());
  cw.frame();  // the routine started in no frame resumes on this one
  cw.frame();
  EXPECT_TRUE(b.open);
  ASSERT_EQ(rec.sounds.size(), 1u);
  EXPECT_EQ(rec.sounds[0].clip, "soundOnOpenClose");
  // playSound is a request for one sound; it is cleared once used, so a later change stays silent
  // unless it is set again.
  EXPECT_FALSE(b.playSound);
}

// Runs the chain from opening through detaching to the pool. The slot gets the marker, and open
// reads false at the end because the return to the pool resets it, not because the cell failed to
// open.
TEST(BlockOpening, ADefendCellDetachesAndReturnsToItsPool) {
  CellWorld cw;
  Block& marker = cw.addMarker();
  Block& b = cw.place(1, 0, 4);
  cw.frame();
  b.OpenCloseDelayed(0, 0);
  cw.run(0.1f);
  EXPECT_EQ(cw.tower->blockAt(0, 4), &marker);
  EXPECT_GE(indexIn(cw.tower->initialBlockList, &b), 1);
  EXPECT_FALSE(b.open);
  EXPECT_TRUE(b.isBussyFalling);
}

// In this mode the cell opens in place and does not detach, so avoidUndone has something to
// protect: the opened cell becomes static.
TEST(BlockOpening, OpeningANonDetachableCellThatAvoidsUndoingMakesItStatic) {
  CellWorld cw(GameControl::gamplayType::Conquer);
  Block& b = cw.place(1, 2, 2);
  b.avoidUndone = true;
  b.OpenClose();
  EXPECT_TRUE(b.open);
  EXPECT_TRUE(b.staticBlock);
}

// Opening is spent on the jail and not on the cell, so the cell ends up closed, without its piece,
// and with its own colour 2 and mesh back in view. It takes a second opening to change the block
// itself.
TEST(BlockOpening, AJailIsFreedAndTheCellStaysClosedWithItsBlockShown) {
  CellWorld cw;
  Block& b = cw.place(2, 0, 1);
  cw.attach(b, Kind::jail, 1, 0);
  b.OpenCloseDelayed(0, 0);
  cw.frame();
  cw.frame();
  EXPECT_FALSE(b.open);
  EXPECT_FALSE(b.winConditionInstance);
  EXPECT_EQ(b.color, 2);
  EXPECT_TRUE(b.blockMesh->activeSelf());
}

// Calls OpenClose directly, without the delayed routine, so the results can be checked in the same
// frame.
TEST(BlockOpening, RandomBoxesAndVoodooJailsAreFreedAtOnce) {
  for (Kind kind : {Kind::randBlock, Kind::randObject, Kind::randBObject, Kind::voodieJail}) {
    CellWorld cw;
    Block& b = cw.place(2, 3, 1);
    // The reference turns empty once its object is destroyed, which lets the test watch the old
    // piece go after the cell has dropped it.
    engine::Ref<WinCondition> piece = &cw.attach(b, kind);
    b.OpenClose();
    EXPECT_FALSE(b.open) << WinCondition::kindName(kind);
    // These two kinds put a new piece on the cell, so the test expects a different instance there;
    // the other two leave a plain block of colour 2.
    const bool box = kind == Kind::randObject || kind == Kind::randBObject;
    if (box) {
      ASSERT_TRUE(b.winConditionInstance) << "a box leaves its content on the cell";
      EXPECT_NE(b.winConditionInstance.get(), piece.get());
    } else {
      EXPECT_FALSE(b.winConditionInstance);
      EXPECT_EQ(b.color, 2);
    }
    cw.frame();
    EXPECT_FALSE(piece) << "removed at once, not after the second's wait";
  }
}

// The gem appears after delayToDestroy and not on opening: with 0.2 s set, there is none at 0.1 s
// and there is one at 0.25 s. It takes its value from the cell and becomes a child of it.
TEST(BlockOpening, ConquerCellLeavesAGemOfItsValue) {
  CellWorld cw(GameControl::gamplayType::Conquer);
  cw.world.registerTemplate("Test/Gem", [](engine::GameObject& root) { root.addComponent<Gem>(); });
  Block& b = cw.place(1, 2, 2);
  const engine::Template* gem = cw.world.loadTemplate("Test/Gem");
  // Both entries hold the same template, so it does not matter which one the cell picks.
  b.gemPrefab = {gem, gem};
  b.gemValue = 4;
  b.delayToDestroy = 0.2f;
  b.OpenClose();
  cw.run(0.1f);
  EXPECT_FALSE(b.gemInstance);
  cw.run(0.15f);
  ASSERT_TRUE(b.gemInstance);
  EXPECT_EQ(b.gemInstance->getComponent<Gem>()->value, 4);
  EXPECT_EQ(b.gemInstance->parent(), &b.gameObject());
}

// Covers the four combinations of hidden or visible, with or without a piece. The outcome follows
// visibility alone: a piece does not bring back the effects of a hidden cell.
TEST(BlockEffects, AnOccludedCellIsDestroyedWithoutSoundOrParticle) {
  struct Case {
    bool occluded;
    bool piece;
    bool effects;
  };
  for (const Case c : {Case{true, false, false}, Case{true, true, false}, Case{false, false, true},
                       Case{false, true, true}}) {
    CellWorld cw;
    RecordingPresentation rec;
    Block& b = cw.place(1, 2, 2);
    if (c.piece) cw.attach(b, Kind::moneyBox);
    b.ocluded = c.occluded;
    b.destroyBlock();
    EXPECT_EQ(!rec.sounds.empty(), c.effects) << c.occluded << c.piece;
    EXPECT_EQ(!rec.effects.empty(), c.effects) << c.occluded << c.piece;
  }
}

// destroyBlock switches the object on again and marks it as occluded, which silences the break by
// the same rule as for a hidden cell. The mark must go with the pool reset, or the reused block
// would break silently too.
TEST(BlockEffects, DestroyingAnInactiveBlockActivatesItHiddenAndSilent) {
  CellWorld cw;
  RecordingPresentation rec;
  cw.addMarker();
  Block& b = cw.place(1, 2, 2);
  b.gameObject().setActive(false);
  b.destroyBlock();
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_TRUE(b.ocluded);
  EXPECT_TRUE(rec.sounds.empty() && rec.effects.empty());
  cw.run(0.05f);
  EXPECT_FALSE(b.ocluded);  // back in the pool, reset
}

struct EffectRow {
  const char* name;
  bool piece;
  Kind kind;
  std::string_view openSound;     ///< empty: none
  std::string_view destroySound;  ///< empty: none
  std::string_view destroyEffect;
};

// Asks the cell for its cues without playing them, so no recorder is needed. The kind in the plain
// row has no effect because no piece is attached.
TEST(BlockEffects, KindsChooseTheirOpenAndDestroyCues) {
  const std::vector<EffectRow> rows = {
      {"plain", false, Kind::ball, "", "destroyBlockSound", "VFX_InGame_Block_Break"},
      {"ball", true, Kind::ball, "openCondition1Sound", "yarnPop", "VFX_InGame_Pillow_Feathers"},
      {"jail", true, Kind::jail, "", "destroyBlockSound", "particleOnDestroyBlock"},
      {"moneyBox", true, Kind::moneyBox, "openCondition2Sound", "glassBoxPop", "VFX_InGame_ConcreteBlock_Destroy"},
      {"ballon", true, Kind::ballon, "ballonBurst", "", ""},
      {"reward", true, Kind::reward, "rewardOpen", "rewardDestroy", "particleDestroyReward"},
      {"clam", true, Kind::clam, "chicken", "destroyBlockSound", "particleOnDestroyBlock"},
  };
  for (const EffectRow& r : rows) {
    CellWorld cw;
    Block& b = cw.place(1, 2, 2);
    if (r.piece) cw.attach(b, r.kind);
    // A cue method returns null when there is nothing to play; the null is turned into an empty
    // view so that one comparison fits both outcomes.
    EXPECT_EQ(b.openSoundCue() ? b.openSoundCue()->clip : std::string_view{}, r.openSound) << r.name;
    EXPECT_EQ(b.destroySoundCue() ? b.destroySoundCue()->clip : std::string_view{}, r.destroySound) << r.name;
    EXPECT_EQ(b.destroyEffectCue() ? b.destroyEffectCue()->effect : std::string_view{}, r.destroyEffect) << r.name;
  }
}

// A plain cell passes its own colour, here 3, to the break effect, and alternativeParticles swaps
// the effect for another one.
TEST(BlockEffects, ThePlainBreakTakesTheCellsColourAndTheRewardSoundIsDirect) {
  CellWorld cw;
  Block& b = cw.place(3, 2, 2);
  EXPECT_EQ(b.destroyEffectCue()->colour, 3);
  b.alternativeParticles = true;
  EXPECT_EQ(b.destroyEffectCue()->effect, "particleOpenBchameleon");
  Block& r = cw.place(1, 2, 3);
  cw.attach(r, Kind::reward);
  EXPECT_EQ(r.destroySoundCue()->route, SoundRoute::Direct);
}

// A break's particles face out of the cell's own side of the tower, however
// many cells of the same or other columns broke before it.
TEST(BlockEffects, BreakEffectsTurnWithTheirCell) {
  struct Case {
    bool jail;  ///< its plain destroy is laid flat, turned -90 about x
    float column;
  };
  const std::vector<Case> cases = {{false, 15.f}, {true, 15.f}, {false, 120.f}, {true, 285.f},
                                   {false, 15.f}, {true, 120.f}, {false, 285.f}, {true, 15.f}};
  // Angles that differ by full turns count as equal: 285 and -75 are 360 apart, so the remainder
  // is 0. Without this, a correct turn could fail because of the way it is written.
  auto sameAngle = [](float a, float b) { return std::abs(std::remainder(a - b, 360.f)) < 1e-2f; };
  CellWorld cw;
  RecordingPresentation rec;
  // Sixteen breaks run in one world, with jail and plain cells and the columns mixed, so a turn
  // left over from an earlier break would show up in a later one.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      Block& b = cw.place(1, 2, 2);
      b.transform().setLocalEulerAngles({0.f, c.column, 0.f});
      if (c.jail) cw.attach(b, Kind::jail);
      // Drops the earlier breaks, so that the count of one and effects[0] refer to this cell.
      rec.clear();
      b.SpawnParticleOnDestroy();
      ASSERT_EQ(rec.effects.size(), 1u);
      const RecordingPresentation::Effect& e = rec.effects[0];
      EXPECT_EQ(e.name, c.jail ? "particleOnDestroyBlock" : "VFX_InGame_Block_Break");
      EXPECT_TRUE(sameAngle(e.turn.x, c.jail ? -90.f : 0.f)) << e.turn.x << " " << c.column;
      EXPECT_TRUE(sameAngle(e.turn.y, c.column)) << e.turn.y << " " << c.column;
      EXPECT_TRUE(sameAngle(e.turn.z, 0.f)) << e.turn.z << " " << c.column;
      // Removes the cell, since the next case places a new one in the same slot.
      cw.world.destroy(&b.gameObject());
    }
}

// The busy flag decides whether contact hurts: the resting cell leaves the hit points at 2, the
// falling one takes them to 1. The hit also sets gemValue to -1, and the cell stays in its slot
// instead of going back to the pool.
TEST(BlockContacts, OnlyAFallingCellHitsACharacterAndItLandsAfterwards) {
  CellWorld cw;
  cw.addMarker();
  Block& b = cw.place(1, 0, 3);
  engine::GameObject& root = cw.world.createObject("Soldier");
  NPC& npc = root.addComponent<NPC>();
  npc.hitPoints = 2;
  // The tagged collider sits on a child while the NPC component is on its parent, so the cell has
  // to look upwards from what it touched.
  engine::GameObject& body = cw.world.createObject("Body", &root);
  body.setTag("NPC");
  auto& bodyCollider = body.addComponent<engine::SphereCollider>();
  bodyCollider.isTrigger = true;
  b.onTriggerEnter(bodyCollider);  // a resting cell beside the character
  EXPECT_EQ(npc.hitPoints, 2);
  b.gemValue = 3;
  b.isBussyFalling = true;
  b.onTriggerEnter(bodyCollider);
  EXPECT_EQ(npc.hitPoints, 1);
  EXPECT_EQ(b.gemValue, -1);
  cw.run(0.05f);
  EXPECT_EQ(indexIn(cw.tower->initialBlockList, &b), -1);  // not sent back to the pool
  EXPECT_EQ(cw.tower->blockAt(0, 3), &b);
}

}  // namespace
