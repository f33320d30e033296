// Block eater segments, the exploding burst and the gem.
#include "level/small_pieces.h"

#include <gtest/gtest.h>

#include "level/block_fixture.h"

using testing_cells::CellWorld;
using testing_cells::RecordingPresentation;

namespace {

struct TurnCase {
  int lastDir;
  int dir;
  int piece;
};

// Directions run from 0 to 3 and wrap round. One step up gives piece 3 (0 to 1, or 3 to 0), one
// step down gives piece 2 (0 to 3, or 2 to 1), and no change or a half turn gives piece 1.
TEST(BlockEaterSegment, TheBodyPieceFollowsTheTurn) {
  const std::vector<TurnCase> cases = {
      {0, 0, 1}, {1, 1, 1},                                          // straight on
      {0, 2, 1}, {2, 0, 1}, {1, 3, 1}, {3, 1, 1},                    // reversals
      {0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {1, 0, 2}, {2, 1, 2}, {2, 3, 3}, {3, 2, 2}, {3, 0, 3},
  };
  for (const TurnCase& c : cases) {
    CellWorld cw;
    BlockEater& head = cw.world.createObject("Head").addComponent<BlockEater>();
    // This first call uses up the special first piece; without it the check below would get 4
    // whatever the directions.
    EXPECT_EQ(head.chooseNextPiece(), 4) << "the first piece, whatever the directions";
    head.LastDir(c.lastDir);
    head.dir = c.dir;
    EXPECT_EQ(head.chooseNextPiece(), c.piece) << c.lastDir << " -> " << c.dir;
  }
}

TEST(BlockEaterSegment, ChangeDirectionTurnsTheModelAndIgnoresUnknownDirections) {
  CellWorld cw;
  engine::GameObject& obj = cw.world.createObject("Head");
  BlockEater& head = obj.addComponent<BlockEater>();
  engine::GameObject& model = cw.world.createObject("Model", &obj);
  head.model = &model;
  head.changedirection(2);
  EXPECT_EQ(head.dir, 2);
  const glm::quat turned = model.transform().localRotation();
  // A dot product close to 1 means that the two unit quaternions describe the same rotation.
  EXPECT_NEAR(glm::dot(turned, engine::eulerToQuat({0.f, 90.f, 90.f})), 1.f, 1e-5f);
  // The values just outside 0 to 3 must leave both the stored direction and the model untouched.
  for (int bad : {4, -1}) {
    head.changedirection(bad);
    EXPECT_EQ(head.dir, 2);
    EXPECT_EQ(model.transform().localRotation(), turned);
  }
  head.backupDir();
  EXPECT_EQ(head.LastDir(), 2);
}

// Coins go from 10 to 10 + 3 * 2 = 16, while the character's own collection grows by the bare
// value 3, without the multiplier.
TEST(GemPickup, CoinsGrowByValueTimesMultiplierAndTheCoinSoundFollowsTheValue) {
  CellWorld cw;
  RecordingPresentation rec;
  cw.gc->coinsCount = 10;
  cw.gc->coinMultiplier = 2;
  engine::GameObject& gemObj = cw.world.createObject("Gem");
  Gem& gem = gemObj.addComponent<Gem>();
  gem.value = 3;
  engine::GameObject& root = cw.world.createObject("Climber");
  NPC& npc = root.addComponent<NPC>();
  engine::GameObject& body = cw.world.createObject("Body", &root);
  body.setTag("NPC");
  auto& bodyCollider = body.addComponent<engine::SphereCollider>();
  engine::Ref<engine::GameObject> gemRef = &gemObj;
  gem.onTriggerEnter(bodyCollider);
  // The gem is gone by the end of this frame, which the reference taken before the pickup shows.
  cw.frame();
  EXPECT_EQ(cw.gc->coinsCount, 16);
  EXPECT_EQ(npc.tmpCollection, 3);
  ASSERT_EQ(rec.sounds.size(), 1u);
  EXPECT_EQ(rec.sounds[0].clip, "playCoinSound");
  EXPECT_EQ(rec.sounds[0].variant, 3) << "the sound controller picks the clip of the value";
  EXPECT_FALSE(gemRef);
}

// Brackets the lifetime: at 0.7 s the burst still exists but has shrunk below half size, and by
// 0.9 s it is gone.
TEST(BombBurst, PunchesShrinksAndRemovesItself) {
  CellWorld cw;
  engine::GameObject& obj = cw.world.createObject("Burst");
  obj.addComponent<BombExplode>();
  engine::Ref<engine::GameObject> ref = &obj;
  cw.run(0.7f);
  ASSERT_TRUE(ref);
  EXPECT_LT(obj.transform().localScale().x, 0.5f);
  cw.run(0.2f);
  EXPECT_FALSE(ref);
}

}  // namespace
