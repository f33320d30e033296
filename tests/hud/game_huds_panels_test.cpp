// The HUD's first frame, its goal panels and the moves counter's punch.
#include <string>

#include "engine/resources.h"
#include "engine/tween.h"
#include "game_huds_fixture.h"

namespace huds_test {
namespace {

// Checks the level HUD's captions, prices, goal slots, star markers and two animations against the
// game state behind them. Each test builds its own LevelWorld; state the HUD needs from the start
// is written in the constructor's callback, and anything else is changed afterwards, followed by a
// call on the HUD or the database. Animated cases step the level with run and look on both sides
// of a delay. Expected captions come through inGame from the level's own text database, with "?"
// for a missing key, so their wording is not fixed here.
std::string inGame(const LevelWorld& l, const char* key) { return std::string(l.db->getInGameText(key).value_or("?")); }

struct FirstFrameCase {
  const char* name;
  int arcadeMode;
  int maxLevel;
  const char* firstCost;
  bool endlessPicture;
};

class FirstFrame : public ::testing::TestWithParam<FirstFrameCase> {};

TEST_P(FirstFrame, CaptionsAndTheFirstPrice) {
  const FirstFrameCase c = GetParam();
  LevelWorld level(GameControl::gamplayType::Defend, c.maxLevel, [&](LevelWorld& l) {
    // The two switches are set opposite ways so that a mix-up shows: SoundOff 1 must light xSound
    // while MusicOff 0 leaves xMusic dark.
    l.store.setInt("SoundOff", 1);
    l.store.setInt("MusicOff", 0);
    l.gc->arcadeMode = c.arcadeMode;
  });
  const GameHuds& h = *level.huds;
  if (c.arcadeMode > 0) {
    EXPECT_EQ(LevelWorld::text(h.statusText), "");
  } else {
    EXPECT_EQ(LevelWorld::text(h.statusText), inGame(level, "status") + " " + std::to_string(c.maxLevel));
  }
  // These sit in windows that are closed now: their own flags say what the windows will show.
  EXPECT_EQ(h.EndlessRewardImg->activeSelf(), c.endlessPicture);
  EXPECT_EQ(LevelWorld::text(h.newMovesCost), c.firstCost);
  EXPECT_EQ(LevelWorld::text(h.firstMovesCost), c.firstCost);
  EXPECT_EQ(LevelWorld::text(h.titleText), inGame(level, "pause"));
  EXPECT_EQ(LevelWorld::text(h.buyLabelOne), std::string(level.db->getGUI_Text("comprar").value_or("")) + " 1");
  EXPECT_TRUE(h.xSound->activeSelf());
  EXPECT_FALSE(h.xMusic->activeSelf());
}

// The two normal rows differ in input only by maxLevel, 30 against 12, so the change of price from
// 1000 to 0 comes from the level alone.
INSTANTIATE_TEST_SUITE_P(Modes, FirstFrame,
                         ::testing::Values(FirstFrameCase{"NormalPaid", 0, 30, "1000", false},
                                           FirstFrameCase{"NormalFree", 0, 12, "0", false},
                                           FirstFrameCase{"Endless", 1, 10005, "12", true}),
                         [](const ::testing::TestParamInfo<FirstFrameCase>& i) { return std::string(i.param.name); });

// Both labels start at 12, as the Endless row above shows; the request rewrites newMovesCost
// alone.
TEST(FirstFrame, InEndlessModeTheFirstOfferReplacesTheTwelveButTheFirstPriceStays) {
  LevelWorld level(GameControl::gamplayType::Defend, 10005, [](LevelWorld& l) { l.gc->arcadeMode = 1; });
  level.huds->requestExtraMoves();
  EXPECT_EQ(LevelWorld::text(level.huds->newMovesCost), "1000");
  EXPECT_EQ(LevelWorld::text(level.huds->firstMovesCost), "12");
}

TEST(GoalPanels, EveryPanelShowsTheGoalsInTheirOrderAndEmptySlotsHide) {
  // A level's goals are known before its HUD's widgets are first set.
  LevelWorld level(GameControl::gamplayType::Defend, 30, [](LevelWorld& l) {
    l.db->resetConditions();
    l.db->setWinCondition("balls", 5);
    l.db->setWinCondition("color2", 10);
  });
  level.huds->setConditions();
  // Slot order is not call order: balls was set first, yet color2 with its amount 10 takes slot 0
  // and balls with 5 takes slot 1.
  for (const HintsManager* panel :
       {level.huds->mainContionManager.get(), level.huds->initialContionManager.get(), level.huds->introContionManager.get()}) {
    const Hint& first = *panel->m_hintsArray[0];
    const Hint& second = *panel->m_hintsArray[1];
    EXPECT_EQ(first.m_id, 9);
    EXPECT_EQ(first.m_amount, 10);
    EXPECT_EQ(second.m_id, 15);
    EXPECT_EQ(second.m_amount, 5);
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_FALSE(panel->m_hintsArray[2]->gameObject().activeSelf());
    EXPECT_FALSE(panel->m_hintsArray[3]->gameObject().activeSelf());
  }
}

TEST(GoalsIntro, PopsInThenShrinksAndIsParked) {
  LevelWorld level;
  engine::GameObject& intro = *level.huds->initialWindowConditions;
  level.huds->windowConditionEnter();
  EXPECT_FLOAT_EQ(intro.transform().localScale().x, 0.f);
  // 0.45 s falls inside the wait; the next 0.7 s bring the total to 1.15 s, by when the pop must
  // be complete.
  level.run(0.45f);
  EXPECT_FLOAT_EQ(intro.transform().localScale().x, 0.f) << "it waits 0.5 s";
  level.run(0.7f);
  EXPECT_FLOAT_EQ(intro.transform().localScale().x, 1.f);
  level.huds->windowConditionOut();
  level.run(0.5f);
  // Parking puts the scale back to 1 after the shrink, so a parked window is told by its position
  // and not by a zero scale.
  EXPECT_EQ(intro.transform().localPosition(), glm::vec3(-4096.f, 1024.f, 0.f));
  EXPECT_FLOAT_EQ(intro.transform().localScale().x, 1.f);
}

TEST(MovesCounter, ASecondPunchDuringTheFirstIsDropped) {
  LevelWorld level;
  engine::Tweens& tweens = engine::tweens(*level.world);
  const int before = tweens.tweensOf(&level.huds->timeText->transform());
  level.huds->hitMoves();
  level.huds->hitMoves();
  EXPECT_EQ(tweens.tweensOf(&level.huds->timeText->transform()), before + 1);
  // The flag is false while a punch runs and true once another may start.
  EXPECT_FALSE(level.huds->hitCoolDown);
  level.run(0.6f);
  EXPECT_TRUE(level.huds->hitCoolDown);
  level.huds->hitMoves();
  EXPECT_EQ(tweens.tweensOf(&level.huds->timeText->transform()), before + 1);
}


TEST(StarBar, ReadingALevelScalesTheBarAndPlacesTheFirstTwoMarkers) {
  LevelWorld level;
  // A template and star table of this test's own: level 2 needs 1000, 2500 and 4000 points.
  engine::resources().addText("TowerTemplates/stars", "100,200,300\n1000,2500,4000");
  engine::resources().addText("TowerTemplates/td1 - 2", std::string(16, '\n'));
  const float markerY = level.huds->starSlider1->transform().localPosition().y;
  level.gc->level = 2;
  ASSERT_TRUE(level.db->readTowerTemplate());
  EXPECT_EQ(level.huds->starSliderBar->maxValue(), 4000.f);
  // The marker's x is points * 64 / maximum - 31: 1000 gives 16 - 31 = -15, and 2500 gives 40 - 31
  // = 9.
  EXPECT_EQ(level.huds->starSlider1->transform().localPosition().x, 1000.f * 64 / 4000 - 31);
  EXPECT_EQ(level.huds->starSlider2->transform().localPosition().x, 2500.f * 64 / 4000 - 31);
  EXPECT_EQ(level.huds->starSlider1->transform().localPosition().y, markerY);
}

}  // namespace
}  // namespace huds_test
