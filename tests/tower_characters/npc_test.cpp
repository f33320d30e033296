// The tower character: hits, the helmet, death and the end-of-level flags.
#include "tower_characters/npc.h"

#include <gtest/gtest.h>

#include "economy/achievements.h"
#include "engine/animator.h"
#include "engine/array_prefs.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "level/block_fixture.h"

using testing_cells::CellWorld;

namespace {

// Handles to one character built by hand. The raw pointers hold only while its objects live, so
// after a death a test asks ref, which turns false once the NPC is destroyed. helmet is null for a
// character built without one.
struct Character {
  NPC* npc;
  engine::GameObject* body;
  engine::GameObject* helmet;
  engine::Ref<NPC> ref;
};

// Builds a root carrying the NPC and a child body carrying the tag, trigger collider and animator,
// then links the two through npcModel. The character is not entered in the tower's NpcChars; a
// test that needs the tower to find it adds it there itself.
Character makeCharacter(CellWorld& cw, int hitPoints, bool helmet) {
  engine::GameObject& root = cw.world.createObject("Soldier");
  NPC& npc = root.addComponent<NPC>();
  engine::GameObject& body = cw.world.createObject("Body", &root);
  body.setTag("NPC");
  body.addComponent<engine::SphereCollider>().isTrigger = true;
  auto ctrl = std::make_shared<engine::AnimatorController>();
  // Idle is the controller's one state, so the tests judge a pose by these flags and not by the
  // state playing.
  for (const char* flag : {"climb", "walk", "jump", "fall", "scale", "scaleLR", "scaleIdle", "idle2", "exitIdle2",
                           "combo", "exitCombo", "win", "loose"})
    ctrl->addBool(flag);
  ctrl->addState("Idle", 1.f, true);
  body.addComponent<engine::Animator>(ctrl);
  // A scale other than 1 lets the hit test tell a body that was set back to 1 from one left alone.
  body.transform().setLocalScale(glm::vec3(1.3f));
  npc.npcModel = &body;
  npc.hitPoints = hitPoints;
  engine::GameObject* h = nullptr;
  if (helmet) {
    h = &cw.world.createObject("Helmet", &body);
    npc.ironCladPiece = h;
  }
  return {&npc, &body, h, &npc};
}

// Both rounds take the same two hits, 2 to 1 to 0 points. The helmet changes only what the first
// hit does: with it the body keeps its 1.3 scale and the helmet goes, without it the body itself
// shrinks to 1.
TEST(CharacterHits, AnArmouredSoldierLosesItsHelmetThenDiesOnTheSecondHit) {
  for (bool helmet : {true, false}) {
    CellWorld cw;
    cw.gc->leftChars = 3;
    Character c = makeCharacter(cw, 2, helmet);
    cw.frame();
    c.npc->getHit(1);
    EXPECT_EQ(c.npc->hitPoints, 1);
    EXPECT_FALSE(c.npc->dying());
    auto* anim = c.body->getComponent<engine::Animator>();
    EXPECT_TRUE(anim->getBool("scale") && anim->getBool("scaleIdle"));  // it stands
    EXPECT_FALSE(anim->getBool("walk"));
    if (helmet) {
      EXPECT_EQ(c.body->transform().localScale(), glm::vec3(1.3f));
      cw.frame();
      EXPECT_FALSE(c.helmet->activeSelf());  // no expel way-points: hidden at once
    } else {
      EXPECT_EQ(c.body->transform().localScale(), glm::vec3(1.f));
    }
    c.npc->getHit(1);
    EXPECT_TRUE(c.npc->dying());
    // dying() is true at once, but the object's removal and the count, 3 to 2, are checked after a
    // short run.
    cw.run(0.2f);
    EXPECT_FALSE(c.ref);
    EXPECT_EQ(cw.gc->leftChars, 2);
  }
}

// The helmet does not absorb the extra point: 2 - 2 leaves 0, so there is no armoured stage in
// between.
TEST(CharacterHits, APowerTwoHitKillsATwoPointCharacterAtOnce) {
  CellWorld cw;
  Character c = makeCharacter(cw, 2, true);
  c.npc->getHit(2);
  EXPECT_TRUE(c.npc->dying());
}

TEST(CharacterDeath, ADeathCountsItsGoalChallengeAndCharacterOnceOnly) {
  CellWorld cw;
  cw.gc->leftChars = 2;
  cw.gc->typeOfChallenge = WinCondition::conditionType::voodie;
  cw.db->setWinCondition("chars", 4);
  testing_cells::RecordingPresentation rec;
  Character c = makeCharacter(cw, 1, false);
  // The first hit takes the only point and starts the death; the next two calls land on a
  // character already dying. Each count below must therefore move by one: 2 to 1 left, 0 to 1 for
  // the challenge, 4 to 3 for the win condition.
  c.npc->getHit(1);
  c.npc->killNPC();
  c.npc->getHit(1);
  cw.run(0.2f);
  EXPECT_EQ(cw.gc->leftChars, 1);
  EXPECT_EQ(cw.gc->actualRunChallengeCounter, 1);
  EXPECT_EQ(cw.db->winConditions.at("chars"), 3);
  EXPECT_EQ(rec.goals.size(), 1u);
}

// Achievements 3, 4, 26, 37, 38 and 41 count the characters killed.
TEST(CharacterDeath, AKillRaisesTheKillAchievementsOnce) {
  // The store is a local made current for the whole program, so it has to be unset before the test
  // returns. The inner block ends the world first, while the store is still in place.
  engine::PreferenceStore store;
  engine::setCurrentPrefs(&store);
  {
    CellWorld cw;
    cw.gc->leftChars = 2;
    cw.db->initAchivements();
    Achievements& counters = cw.world.createObject("CloudTools").addComponent<Achievements>();
    // Hands the component this world's own database, the one initialised above.
    counters.counters = [db = cw.db] { return db; };
    Character c = makeCharacter(cw, 1, false);
    c.npc->getHit(1);
    c.npc->killNPC();  // already dying: no second count
    cw.run(0.2f);
    const std::vector<int> kept = engine::ArrayPrefs::getIntArray("Achivements");
    // Stops the test here on a wrong size, as the loop below indexes up to 51.
    ASSERT_EQ(kept.size(), 52u);
    for (int i = 0; i < 52; ++i) {
      const bool kill = i == 3 || i == 4 || i == 26 || i == 37 || i == 38 || i == 41;
      EXPECT_EQ(kept[static_cast<std::size_t>(i)], kill ? 1 : 0) << "counter " << i;
    }
  }
  engine::setCurrentPrefs(nullptr);
}

// Near the end of a path with gems enough the character celebrates: the gold
// burst at its body, then its win chord.
TEST(CharacterCombo, EnoughGemsShowTheBurstAndPlayTheWinChord) {
  // The expected result is worked out from comboMin, so the two rounds cover both outcomes only
  // while that minimum is 6.
  for (const int gems : {6, 5}) {
    CellWorld cw;
    // An empty template is enough: the burst is recognised by the name of its clone.
    cw.world.registerTemplate("Test/Gold", [](engine::GameObject&) {});
    Character c = makeCharacter(cw, 1, false);
    c.npc->winParticles = cw.world.loadTemplate("Test/Gold");
    c.npc->winSound = cw.world.service<engine::Audio>().registerClip("Sounds/Test/Chord", 0.5f);
    std::vector<engine::Ref<engine::GameObject>> points;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject& p = cw.world.createObject("Point");
      p.transform().setPosition({0.f, static_cast<float>(i), 0.f});
      points.emplace_back(&p);
    }
    c.npc->newWalkPath(points);
    c.npc->tmpCollection = gems;
    c.body->transform().setPosition({0.f, 0.9f, 0.f});  // past the first point
    c.npc->reachPathPosition();
    cw.run(0.55f);
    const bool combo = gems >= c.npc->comboMin;
    EXPECT_EQ(cw.world.find("Gold(Clone)") != nullptr, combo) << gems << " gems";
    cw.run(0.6f);
    EXPECT_EQ(cw.world.service<engine::Audio>().countPlays("Chord"), combo ? 1u : 0u) << gems << " gems";
    // The gems are used up in both rounds, whether or not the character celebrated.
    EXPECT_EQ(c.npc->tmpCollection, 0);
  }
}

// An invader up at the top has got away: a block coming down on its body in
// the moment the body still shows neither kills it nor counts it again.
TEST(CharacterEnd, AnInvaderUpAtTheTopIsNotHitNorCountedAgain) {
  CellWorld cw;
  cw.gc->leftChars = 2;
  cw.db->setWinCondition("chars", 4);
  Character c = makeCharacter(cw, 1, false);
  cw.frame();
  // Getting away lowers the characters left at once, 2 to 1, before any frame has run.
  c.npc->reachTop();
  EXPECT_EQ(cw.gc->leftChars, 1);
  cw.run(0.15f);
  ASSERT_TRUE(c.body->activeSelf()) << "the body shows until the win routine hides it";
  Block& falling = cw.place(0, 5, 3);
  // Set by hand so that the block counts as coming down when its trigger meets the body.
  falling.isBussyFalling = true;
  falling.onTriggerEnter(*c.body->getComponent<engine::SphereCollider>());
  // Longer than the 0.2 seconds the death tests allow, so a death wrongly started here would show
  // in the checks below.
  cw.run(0.5f);
  EXPECT_TRUE(c.ref) << "a winner is kept, not destroyed by a death";
  EXPECT_FALSE(c.npc->dying());
  EXPECT_EQ(cw.gc->leftChars, 1);
  EXPECT_EQ(cw.gc->winChars, 1);
  EXPECT_EQ(cw.db->winConditions.at("chars"), 4) << "no kill is counted for it";
}

// The checks at 1.9 and 2.1 seconds bracket the 2 second wait. The loser's flag is read before any
// frame runs, so it must be set inside the call itself.
TEST(CharacterEnd, WinWaitsItsTimeAndLooseIsAtOnce) {
  CellWorld cw;
  Character winner = makeCharacter(cw, 1, false);
  Character loser = makeCharacter(cw, 1, false);
  winner.npc->winSecuenceByTime(2.f);
  loser.npc->looseSecuence();
  auto* w = winner.body->getComponent<engine::Animator>();
  EXPECT_TRUE(loser.body->getComponent<engine::Animator>()->getBool("loose"));
  cw.run(1.9f);
  EXPECT_FALSE(w->getBool("win"));
  cw.run(0.2f);
  EXPECT_TRUE(w->getBool("win"));
}

TEST(CharacterCells, AMovingBlockCarriesTheCharacterAtItsCellAndSetsItDown) {
  CellWorld cw;
  cw.addMarker();
  Block& b = cw.place(1, 3, 4);
  Character c = makeCharacter(cw, 1, false);
  // The cell is set by hand to the block's own, row 3 and column 4, and the character is listed in
  // the tower below, so that the moving block can find it.
  c.npc->ren = 3;
  c.npc->col = 4;
  cw.tower->NpcChars.push_back(c.npc);
  cw.frame();
  c.npc->actualBlock = &b;
  // Two rows down from row 3 gives the row 1 expected at the end; the column stays 4.
  b.rowsToGetDown = 2;
  b.getDown();
  EXPECT_TRUE(c.npc->isCaptured());
  // While carried, the character is a child of the block and so moves with it; once set down it
  // must have another parent, or it would go on following the block.
  EXPECT_EQ(c.npc->gameObject().parent(), &b.gameObject());
  cw.run(0.3f, 0.01f);
  EXPECT_FALSE(c.npc->isCaptured());
  EXPECT_EQ(c.npc->ren, 1);
  EXPECT_EQ(c.npc->col, 4);
  EXPECT_NE(c.npc->gameObject().parent(), &b.gameObject());
}

}  // namespace
