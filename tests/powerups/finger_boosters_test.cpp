// The in-level boosters as a player uses them: armed on the HUD's button and
// fired by a finger on the tower, so the preview of the touch-down comes
// before the shot of the touch-up. What the preview passed over is still hit;
// the bulldozer counts the lasers it fills without firing them; the wrecking
// ball lands after its wait, and the paint sounds.
#include <algorithm>
#include <map>
#include <string>

#include "engine/audio.h"
#include "engine/resources.h"
#include "hud/counting_allocator.h"
#include "hud/touch_level.h"
#include "powerups/boosters.h"

namespace {

using touch_level::kFront;
using touch_level::TouchLevel;

struct PieceCase {
  const char* name;
  void (GameHuds::*arm)();
  int GameControl::*stock;
  int pieceColumn;  ///< on row 3, where the tap is at the front column
  int code;         ///< the piece's template code
  float seconds;    ///< the use's length
};

class BoosterOverAPiece : public TouchLevel, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(BoosterOverAPiece, HitsThePieceItsPreviewShowedOnce) {
  const PieceCase& c = GetParam();
  start(Gameplay::Defend, {{3, c.pieceColumn, c.code}});
  WinCondition* w = piece(3, c.pieceColumn);
  ASSERT_NE(w, nullptr);
  const bool laser = w->isLaserManual();
  const int matchBefore = laser ? 0 : w->getMatch();
  gc->*c.stock = 1;
  // Through a local: GCC 12's vptr check of a member-pointer call on a
  // fixture member reads an unset register and reports a misaligned fixture.
  GameHuds& hud = *huds;
  (hud.*c.arm)();
  ASSERT_TRUE(gc->powerUps());
  tap(3, kFront);
  ASSERT_FALSE(HasFailure());
  seconds(c.seconds);
  WinCondition* after = piece(3, c.pieceColumn);
  if (laser) {
    ASSERT_EQ(after, w);
    EXPECT_EQ(w->timerCounter, 1) << "one charge from the shot";
  } else {
    // A matcher turns on by one symbol, or goes when the matchers agree.
    EXPECT_TRUE(after != w || w->getMatch() != matchBefore) << "the matcher did not turn";
  }
  EXPECT_EQ(gc->*c.stock, 0) << "the use is spent";
}

INSTANTIATE_TEST_SUITE_P(
    Boosters, BoosterOverAPiece,
    ::testing::Values(
        PieceCase{"WreckingBallBesideAManualLaser", &GameHuds::onAreaPU, &GameControl::areaPUCounter, kFront + 1, 260, 0.5f},
        PieceCase{"WreckingBallBesideACupcake", &GameHuds::onAreaPU, &GameControl::areaPUCounter, kFront + 1, 241, 0.5f},
        PieceCase{"BulldozerOverACupcake", &GameHuds::onRowPU, &GameControl::rowPUCounter, kFront + 4, 241, 4.f}),
    [](const ::testing::TestParamInfo<PieceCase>& i) { return std::string(i.param.name); });

TEST_F(TouchLevel, TheBulldozerCountsAChargedColumnLaserWithoutFiringItsColumn) {
  const int laserColumn = kFront + 4;
  // A column laser on the bulldozer's row, one charge short of firing, and its goal.
  start(Gameplay::Defend, {{3, laserColumn, 460}}, {{2, 24, 5}});
  WinCondition* laser = piece(3, laserColumn);
  ASSERT_NE(laser, nullptr);
  laser->laserCharge(2);
  std::map<int, Block*> below;
  for (int r = 0; r < 3; ++r) below[r] = at(r, laserColumn);
  gc->rowPUCounter = 1;
  huds->onRowPU();
  tap(3, kFront);
  ASSERT_FALSE(HasFailure());
  seconds(5.f);
  EXPECT_EQ(db->winConditions.at("laserManuals"), 4) << "the filled laser counts";
  EXPECT_EQ(laser->timerCounter, 0) << "and starts over";
  for (const auto& [r, b] : below) EXPECT_EQ(at(r, laserColumn), b) << "row " << r << " of the laser's column stays";
}

TEST_F(TouchLevel, TheWreckingBallLandsAfterItsWaitWithAShakeOfTheCamera) {
  start(Gameplay::Defend);
  int bursts = 0;
  world->registerTemplate("Test/OpenBbomb", [&bursts](engine::GameObject&) { ++bursts; });
  vfx->particleOpenBbomb = world->loadTemplate("Test/OpenBbomb");
  const glm::vec3 rest = camera->transform().localPosition();
  float moved = 0.f;
  const auto watch = [&](float s) {
    for (int i = 0; i < static_cast<int>(s / touch_level::kFrame); ++i) {
      frames(1);
      moved = std::max(moved, glm::length(camera->transform().localPosition() - rest));
    }
  };
  gc->areaPUCounter = 1;
  huds->onAreaPU();
  tap(3, kFront);
  ASSERT_FALSE(HasFailure());
  watch(0.8f);
  EXPECT_EQ(bursts, 0) << "the ball is still in the air";
  EXPECT_EQ(moved, 0.f);
  watch(0.15f);
  EXPECT_EQ(bursts, 1) << "it bursts on landing";
  EXPECT_GT(moved, 0.f) << "and the camera shakes";
}

TEST_F(TouchLevel, ThePaintPlaysItsSound) {
  start(Gameplay::Defend);
  gc->colorPUCounter = 1;
  huds->onColorPU();
  const std::size_t before = world->service<engine::Audio>().countPlays("megaphonePU");
  tap(3, kFront);
  ASSERT_FALSE(HasFailure());
  seconds(0.2f);
  EXPECT_EQ(world->service<engine::Audio>().countPlays("megaphonePU"), before + 1);
}

struct BoosterTapCase {
  const char* name;
  powerups::PowerUpType type;
  void (GameHuds::*arm)();
  engine::Ref<engine::Button> GameHuds::*button;
  engine::Ref<engine::GameObject> GameHuds::*frame;
};

class BoosterTaps : public TouchLevel, public ::testing::WithParamInterface<BoosterTapCase> {};

// A player's taps on a booster, from the level's first arming on: arming it
// shows its frame and the description window with the button's picture,
// cancelling puts it away, and firing it on the tower spends one use. None of
// these taps, nor the use they fire, makes a heap block.
TEST_P(BoosterTaps, MakeNoHeapBlockFromTheLevelsFirstArming) {
  const BoosterTapCase& c = GetParam();
  const powerups::BoosterRow& row = powerups::boosterRow(c.type);
  start(Gameplay::Defend);
  // As in a new process: no picture has been read yet.
  engine::resources().setRoot(engine::resources().root());
  // The stock as the game keeps it.
  store.setInt(std::string(row.key), 2);
  gc->*row.stock = 2;
  GameHuds& hud = *huds;
  engine::Button* button = (hud.*c.button).get();
  ASSERT_NE(button, nullptr);
  const std::string picture = button->gameObject().getComponent<engine::Image>()->sprite;
  const glm::vec3 in = hud.powerUpDescriptionWindowInPosition->transform().position();
  const auto tapButton = [&] {
    counting_allocator::begin();
    (hud.*c.arm)();
    seconds(0.5f);  // the description window slides
    return counting_allocator::end();
  };
  const auto armed = [&] {
    EXPECT_TRUE(gc->*row.armed);
    EXPECT_TRUE((hud.*c.frame)->activeInHierarchy());
    EXPECT_EQ(hud.powerUpImage2->sprite, picture);
    EXPECT_EQ(hud.powerUpDescriptionWindow->transform().position(), in);
  };

  EXPECT_EQ(tapButton(), 0) << "the level's first arming";
  armed();
  EXPECT_EQ(tapButton(), 0) << "cancelling";
  EXPECT_FALSE(gc->*row.armed);
  EXPECT_FALSE((hud.*c.frame)->activeInHierarchy());
  EXPECT_NE(hud.powerUpDescriptionWindow->transform().position(), in);
  EXPECT_EQ(tapButton(), 0) << "a later arming";
  armed();

  const glm::vec2 where = cell(3, kFront);
  const Block* tapped = at(3, kFront);
  bool broke = false;
  counting_allocator::begin();
  press(where);
  release();
  for (float t = 0.f; t < 4.f; t += touch_level::kFrame) {  // the use runs to its end
    frames(1);
    broke = broke || at(3, kFront) != tapped;
  }
  EXPECT_EQ(counting_allocator::end(), 0) << "firing";
  EXPECT_TRUE(broke) << "the tapped block stays";
  EXPECT_FALSE(gc->*row.armed);
  EXPECT_FALSE((hud.*c.frame)->activeInHierarchy());
  EXPECT_NE(hud.powerUpDescriptionWindow->transform().position(), in);
  EXPECT_EQ(gc->*row.stock, 1) << "one use spent";
  EXPECT_EQ(store.getInt(std::string(row.key)), 1);
}

using powerups::PowerUpType;

INSTANTIATE_TEST_SUITE_P(
    EachBooster, BoosterTaps,
    ::testing::Values(
        BoosterTapCase{"Drill", PowerUpType::Drill, &GameHuds::onBlockPU, &GameHuds::blockPUButton,
                       &GameHuds::blockPUSeection},
        BoosterTapCase{"Bulldozer", PowerUpType::Bulldozer, &GameHuds::onRowPU, &GameHuds::rowPUButton,
                       &GameHuds::rowPUSeection},
        BoosterTapCase{"Vacuum", PowerUpType::Vacuum, &GameHuds::onColPU, &GameHuds::colPUButton,
                       &GameHuds::colPUSeection},
        BoosterTapCase{"WreckingBall", PowerUpType::WreckBall, &GameHuds::onAreaPU, &GameHuds::areaPUButton,
                       &GameHuds::areaPUSeection},
        BoosterTapCase{"Paint", PowerUpType::Paint, &GameHuds::onColorPU, &GameHuds::colorPUButton,
                       &GameHuds::colorPUSeection}),
    [](const ::testing::TestParamInfo<BoosterTapCase>& i) { return std::string(i.param.name); });

}  // namespace
