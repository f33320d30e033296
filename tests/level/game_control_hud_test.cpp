// What the controller asks of the level HUD: the Back key unwinds the HUD's
// window stack, five moves left starts the mascot's last-moves reaction, and
// the stars light the star slots, the share marker and the star bar.
#include <gtest/gtest.h>

#include <string>

#include "engine/input.h"
#include "engine/ui.h"
#include "game_control_fixture.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/tiger_control.h"

namespace {

using gc_test::ControllerFixture;

// Counts its close calls, so a test with two of these on the stack can tell which one the Back key
// reached.
struct WindowStandIn : engine::Component {
  int closed = 0;
  void close() { ++closed; }
};

// ControllerFixture is the first base, so the world exists before this constructor body builds
// objects in it. The raw pointers below refer to components the world holds and are valid only
// while it lives.
class HudWiringTest : public ControllerFixture, public ::testing::Test {
 protected:
  HudWiringTest() {
    gc = &controllerObject(*world);
    db = gc->dataBase.get();
    gc->towerControll = &inactiveTower();
    gc->towerHealt = 3;
    db->setWinCondition("color1", 5);
    db->setLooseCondition("moves", 10);
    // The share cases are measured against these thresholds: 250 points pass 200 but not 300 and
    // give two stars, 320 points give three.
    db->star1 = 100;
    db->star2 = 200;
    db->star3 = 300;
    // The rig, the HUD and the mascot on an inactive object: only their data is used.
    engine::GameObject& rigObject = world->createObject("CameraControll");
    // Switched off before the components are added, so none of them is ever added to an active
    // object.
    rigObject.setActive(false);
    rig = &rigObject.addComponent<CameraControll>();
    huds = &rigObject.addComponent<GameHuds>();
    tiger = &rigObject.addComponent<TigerControl>();
    rig->gameHuds = huds;
    rig->tigerControl = tiger;
    gc->cameraControll.reset(&rigObject);
    engine::GameObject& bar = world->createObject("StarBar");
    huds->starSliderBar = &bar.addComponent<engine::Slider>();
    huds->starSliderBar->setMaxValue(1000.f);
    engine::GameObject& share = world->createObject("SharePlus");
    // Starts hidden, so a visible marker after calcStars can only have been switched on by that
    // call.
    share.setActive(false);
    huds->sharePlus.reset(&share);
  }
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  CameraControll* rig = nullptr;
  GameHuds* huds = nullptr;
  TigerControl* tiger = nullptr;
};

TEST_F(HudWiringTest, TheBackKeyClosesTheNewestLevelWindow) {
  WindowStandIn& older = world->createObject("Older").addComponent<WindowStandIn>();
  WindowStandIn& newest = world->createObject("Newest").addComponent<WindowStandIn>();
  // The stack grows at the back, so the window pushed last is the newest and must be the one
  // closed.
  huds->windowStackCloseFunctions.push_back(closeAction<WindowStandIn, &WindowStandIn::close>(older));
  huds->windowStackCloseFunctions.push_back(closeAction<WindowStandIn, &WindowStandIn::close>(newest));
  world->tick(0.05f);
  world->service<engine::Input>().pressBack();
  world->tick(0.05f);
  EXPECT_EQ(newest.closed, 1);
  EXPECT_EQ(older.closed, 0);
  // A press that leads home leaves u'G' here, as BackKeyTest shows; u'I' means the press was spent
  // on the window.
  EXPECT_EQ(gc->comingFrom, u'I');
}

struct LastMovesCase {
  int moves;
  bool reaction;
};

// WithParamInterface is used instead of TestWithParam because HudWiringTest already brings the
// Test base, and a second one would be ambiguous.
class LastMovesTest : public HudWiringTest, public ::testing::WithParamInterface<LastMovesCase> {};

TEST_P(LastMovesTest, FiveMovesLeftStartsTheMascotsReaction) {
  db->setLooseCondition("moves", GetParam().moves);
  gc->checkConditions();
  // The reaction belongs to exactly five moves, not to five or fewer: 6 and 4 both leave the flag
  // false.
  EXPECT_EQ(tiger->lastMovesAchived, GetParam().reaction) << GetParam().moves << " moves";
  EXPECT_FALSE(gc->stop);
}

INSTANTIATE_TEST_SUITE_P(Moves, LastMovesTest,
                         ::testing::Values(LastMovesCase{6, false}, LastMovesCase{5, true}, LastMovesCase{4, false}));

struct ShareCase {
  std::string name;
  int points;
  int maxLevel;
  int sharesToday;  // -1: none
  bool marker;
};

class ShareMarkerTest : public HudWiringTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareMarkerTest, ThreeStarsFromLevelTenShowTheShareBonusWhileItIsValid) {
  const ShareCase& c = GetParam();
  gc->maxLevel = c.maxLevel;
  // With -1 both keys stay missing. Otherwise day and count are stored together, so the count is
  // read as today's.
  if (c.sharesToday >= 0) {
    store.setInt("ShareDay", engine::device().now().dayOfYear);
    store.setInt("ShareNumber", c.sharesToday);
  }
  gc->actualPoints = c.points;
  gc->calcStars();
  EXPECT_EQ(huds->sharePlus->activeSelf(), c.marker);
  EXPECT_FLOAT_EQ(huds->starSliderBar->value(), static_cast<float>(c.points));
}

// Each refusal breaks one condition: level 9 instead of 10, 250 points instead of 300, or a fifth
// share where four still pass.
INSTANTIATE_TEST_SUITE_P(Cases, ShareMarkerTest,
                         ::testing::Values(ShareCase{"ThreeStarsAtLevelTen", 320, 10, -1, true},
                                           ShareCase{"BelowLevelTen", 320, 9, -1, false},
                                           ShareCase{"TwoStars", 250, 20, -1, false},
                                           ShareCase{"FourSharesToday", 320, 20, 4, true},
                                           ShareCase{"FiveSharesToday", 320, 20, 5, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
