// The power-up piece: its looks, its spawn animation and idle beat, and the
// power-up vocabulary.
#include "powerups/block_power_up.h"

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "hud/game_huds.h"
#include "level/block_fixture.h"

using testing_cells::CellWorld;
using testing_cells::RecordingPresentation;

namespace {

// Type and pivot are set here, before any cw.run, so the piece has both when its first frame
// comes.
blockPowerUp& makePiece(CellWorld& cw, int type) {
  engine::GameObject& obj = cw.world.createObject("PowerUp");
  auto& p = obj.addComponent<blockPowerUp>();
  p.powerUpType = type;
  p.animationPivot = &cw.world.createObject("Pivot", &obj);
  return p;
}

// The beat must start between 0.05 s before and 0.03 s after beatAt. For the paper plane that
// means still idle at 1.11 s and beating at 1.19 s; type 7 keeps the same 1 s start as the bomb.
TEST(PowerUpPiece, TheIdleBeatStartsAfterTheSpawnAnimation) {
  struct Case {
    int type;
    float beatAt;
  };
  for (const Case c : {Case{powerups::kPaperPlane, 1.16f}, Case{powerups::kBomb, 1.f},
                       Case{powerups::kHorizontalRockets, 1.f}, Case{7, 1.f}}) {
    CellWorld cw;
    blockPowerUp& p = makePiece(cw, c.type);
    cw.run(c.beatAt - 0.05f, 0.01f);
    EXPECT_FALSE(p.beating()) << c.type;
    cw.run(0.08f, 0.01f);
    EXPECT_TRUE(p.beating()) << c.type;
  }
}

int coinBursts(const RecordingPresentation& rec) {
  int n = 0;
  for (const auto& e : rec.effects) n += e.name == "VFX_InGame_CoinsExplosion";
  return n;
}

TEST(PowerUpPiece, APieceSpawnedDuringTheWinSequenceBurstsCoinsOnceAndCountsOnTheHudsRewardIcon) {
  CellWorld cw;
  RecordingPresentation rec;
  GameHuds& huds = cw.world.createObject("LevelHUD").addComponent<GameHuds>();
  engine::Text& count = cw.world.createObject("RewardCount").addComponent<engine::Text>();
  huds.rewardHintHudLabel = &count;
  blockPowerUp& p = makePiece(cw, powerups::kBomb);
  // At 0.2 s the bomb is still in its spawn animation, since its beat starts at 1 s, so the win
  // flag catches it before the beat.
  cw.run(0.2f);
  cw.gc->winSecuenceFire = true;
  cw.run(3.f);
  EXPECT_EQ(coinBursts(rec), 1);
  EXPECT_EQ(count.text, "1");
  EXPECT_TRUE(p.beating());
}

TEST(PowerUpPiece, APieceAlreadyBeatingWhenTheWinSequenceStartsNeverBursts) {
  CellWorld cw;
  RecordingPresentation rec;
  blockPowerUp& p = makePiece(cw, powerups::kBomb);
  cw.run(1.2f);
  // Without this check the zero bursts below could come from a piece that had not reached its beat
  // yet.
  ASSERT_TRUE(p.beating());
  cw.gc->winSecuenceFire = true;
  cw.run(3.f);
  EXPECT_EQ(coinBursts(rec), 0);
}

TEST(PowerUpPiece, OnlyTheMeshOfTheTargetColourShows) {
  CellWorld cw;
  blockPowerUp& p = makePiece(cw, powerups::kBomb);
  for (int i = 0; i < 6; ++i) p.meshByTarget.push_back(&cw.world.createObject("Mesh", &p.gameObject()));
  // Target 3 shows mesh 3 alone. Target 9 lies past the six meshes, so none may show, and mesh 3
  // from the previous round has to be switched off again.
  for (int target : {3, 9}) {
    p.colorTarget = target;
    p.setMeshByTarget();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.meshByTarget[static_cast<std::size_t>(i)]->activeSelf(), i == target);
  }
}

TEST(PowerUpVocabulary, CodesTypesAndPlaneKinds) {
  for (int code : {1, 2, 3, 4, 7, 8, 9, 11, 21, 22, 31, 33, 44, 51, 62, 90, 95, 99})
    EXPECT_TRUE(powerups::isKnownPowerUpCode(code)) << code;
  for (int code : {0, 5, 6, 10, 12, 23, 34, 45, 53, 89, 100}) EXPECT_FALSE(powerups::isKnownPowerUpCode(code)) << code;
  EXPECT_EQ(powerups::templateIndexForType(powerups::kPaperPlane), 4);
  EXPECT_EQ(powerups::decalCodeForType(powerups::kPaperPlane), 5);
  EXPECT_EQ(powerups::decalCodeForType(5), 0);
  EXPECT_EQ(powerups::goalKeyForType(powerups::kVerticalRockets), "pup1");
  EXPECT_EQ(powerups::goalKeyForType(powerups::kColorRoller), "pup3");
  // Zero and -1 are different answers: 'b' is accepted with code 0, while 'x' has no code.
  EXPECT_EQ(powerups::planeKindCode('d'), 44);
  EXPECT_EQ(powerups::planeKindCode('b'), 0);
  EXPECT_EQ(powerups::planeKindCode('x'), -1);
}

}  // namespace
