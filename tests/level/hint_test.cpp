// Goal widgets: the first assignment, the animated decrease and its guard,
// the goal met, invalid ids, and the panel's checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/hint.h"
#include "level/level_data.h"
#include "level/zelvo_tween.h"
#include "recording_level_view.h"

namespace {

constexpr float kStep = 0.05f;

class GoalPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    view = &level_test::RecordingLevelView::installIn(world);

    // Built inactive, as a scene is: the widgets are created once their values are set.
    engine::GameObject& panelObject = world.createObject("Goals");
    panelObject.setActive(false);
    panel = &panelObject.addComponent<HintsManager>();
    for (int i = 0; i < 4; ++i) {
      engine::GameObject& w = world.createObject("Hint" + std::to_string(i), &panelObject);
      w.addComponent<ZelvoTween>();
      Hint& h = w.addComponent<Hint>();
      h.m_icon = &world.createObject("Icon", &w).addComponent<engine::Image>();
      h.m_amountText = &world.createObject("Amount", &w).addComponent<engine::Text>();
      h.m_achievedIcon = &world.createObject("Tick", &w).addComponent<engine::Image>();
      // Scene values of a widget that shows a goal until the level assigns its own.
      h.m_id = 8 + i;
      h.m_amount = 1;
      hints.push_back(&h);
      panel->m_hintsArray.emplace_back(&h);
    }
    panelObject.setActive(true);
  }

  void advance(float seconds) {
    for (float t = 0.f; t < seconds - 1e-4f; t += kStep) world.tick(kStep);
  }
  static bool shown(const engine::Component* c) { return c->gameObject().activeSelf(); }
  /// The goal-reached announcements (the view's sound and mascot).
  std::size_t goalSounds() const { return view->count("goalReached"); }

  engine::World world;
  level_test::RecordingLevelView* view = nullptr;
  HintsManager* panel = nullptr;
  std::vector<Hint*> hints;
};

TEST_F(GoalPanel, ADecreaseShowsAfterItsWaitAndIgnoresCallsMadeMeanwhile) {
  Hint& h = *hints[0];
  h.setNewVal(8, 5);  // first assignment of the level: shown at once
  EXPECT_EQ(h.m_amountText->text, "5");
  EXPECT_EQ(h.m_path, "GUI_Hints/UI_gameblock_04");

  h.setNewVal(8, 2);
  EXPECT_TRUE(h.readyForParticle);
  advance(0.2f);
  h.setNewVal(8, 1);  // during the decrease: ignored, not queued
  EXPECT_EQ(h.m_amountText->text, "5");
  advance(0.1f);
  EXPECT_EQ(h.m_amount, 2);
  EXPECT_EQ(h.m_amountText->text, "2");
  EXPECT_FALSE(h.readyForParticle);
  EXPECT_EQ(engine::tweens(world).activeCount(), 1) << "one punch per decrease";

  advance(0.5f);
  h.setNewVal(8, 1);
  advance(0.3f);
  EXPECT_EQ(h.m_amountText->text, "1");
}

TEST_F(GoalPanel, APanelShownForAnotherLevelShowsThatLevelsGoals) {
  // The level-start window's preview of one level, then of the next.
  GoalSlots first{};
  first[0] = {8, 5};
  first[1] = {15, 3};
  panel->showGoals(first);
  GoalSlots next{};
  next[0] = {8, 9};  // more of the same goal
  next[1] = {9, 2};  // another goal in the second place
  panel->showGoals(next);
  advance(0.5f);
  EXPECT_EQ(hints[0]->m_amountText->text, "9");
  EXPECT_EQ(hints[1]->m_id, 9);
  EXPECT_EQ(hints[1]->m_path, std::string(Hint::getPath(9)));
  EXPECT_EQ(hints[1]->m_amountText->text, "2");
  EXPECT_FALSE(hints[0]->readyForParticle) << "nothing flies: it is not a decrease";
  for (std::size_t i = 2; i < hints.size(); ++i) EXPECT_FALSE(shown(hints[i])) << "no goal in place " << i;
}

TEST_F(GoalPanel, IncreasesAndEqualAmountsAreIgnored) {
  Hint& h = *hints[0];
  h.setNewVal(8, 4);
  h.setNewVal(8, 6);
  h.setNewVal(8, 4);
  advance(0.5f);
  EXPECT_EQ(h.m_amount, 4);
  EXPECT_FALSE(h.readyForParticle);
}

TEST_F(GoalPanel, AGoalThatReachesZeroShowsTheTickAndSoundsOnce) {
  Hint& h = *hints[1];
  h.setNewVal(15, 3);
  h.setNewVal(15, 0);
  advance(0.3f);
  EXPECT_TRUE(h.m_achieved);
  EXPECT_EQ(h.m_amount, 0);
  EXPECT_TRUE(shown(h.m_achievedIcon.get()));
  EXPECT_FALSE(shown(h.m_amountText.get()));
  EXPECT_EQ(goalSounds(), 1u);

  h.setNewVal(15, 0);
  advance(0.5f);
  EXPECT_EQ(goalSounds(), 1u);
}

struct InvalidIdCase {
  int id;
  bool viaSetId;  ///< setId logs; set(id, amount) hides silently
};

class InvalidIds : public GoalPanel, public ::testing::WithParamInterface<InvalidIdCase> {};

TEST_P(InvalidIds, HideTheWidget) {
  const InvalidIdCase c = GetParam();
  engine::LogCapture log;
  Hint& h = *hints[2];
  if (c.viaSetId)
    h.setId(c.id);
  else
    h.set(c.id, 3);
  EXPECT_FALSE(shown(&h));
  EXPECT_EQ(log.contains("Id is not a valid element for Hint2"), c.viaSetId);
}

INSTANTIATE_TEST_SUITE_P(SeventhColourAndUnknown, InvalidIds,
                         ::testing::Values(InvalidIdCase{109, false}, InvalidIdCase{109, true},
                                           InvalidIdCase{0, false}, InvalidIdCase{581, true}));

TEST_F(GoalPanel, AWidgetWithoutIdOrAmountIsHiddenWhenCreated) {
  engine::GameObject& w = world.createObject("Empty");
  engine::LogCapture log;
  w.addComponent<Hint>();
  EXPECT_FALSE(w.activeSelf());
  EXPECT_TRUE(log.contains("Id or amount in Empty is equal or less than zero"));
}

TEST_F(GoalPanel, RepeatedActiveIdsAreReportedWhenThePanelStarts) {
  for (std::size_t i = 0; i < hints.size(); ++i) hints[i]->m_id = 20 + static_cast<int>(i);
  hints[3]->m_id = hints[0]->m_id;
  {
    engine::LogCapture log;
    hints[3]->gameObject().setActive(false);  // an inactive duplicate is not compared
    EXPECT_TRUE(panel->idHintsDifferent());
    hints[3]->gameObject().setActive(true);
    EXPECT_FALSE(panel->idHintsDifferent());
    world.tick(kStep);
    EXPECT_TRUE(log.contains("Existen IDs de Hints repetidos en la escena actual."));
  }
}

TEST_F(GoalPanel, AllAchievedCountsTheInactiveWidgetsToo) {
  for (Hint* h : hints) h->m_achieved = true;
  EXPECT_TRUE(panel->allHintsAchieved());
  hints[3]->gameObject().setActive(false);
  EXPECT_FALSE(panel->allHintsAchieved());
  EXPECT_EQ(panel->getActiveHints().size(), 3u);
}

TEST_F(GoalPanel, TheSharedBroadcastReachesOnlyTheMatchingWidget) {
  hints[0]->set(8, 5);
  hints[1]->set(9, 5);
  panel->_id = 9;
  panel->_amount = 2;
  panel->decreaseHints();
  EXPECT_EQ(hints[0]->m_amount, 5);
  EXPECT_EQ(hints[1]->m_amount, 3);
  hints[1]->gameObject().setActive(false);  // a disabled widget no longer listens
  panel->decreaseHints();
  EXPECT_EQ(hints[1]->m_amount, 3);
  // Shown again, as the pause window shows the panel: it listens once more, once.
  hints[1]->gameObject().setActive(true);
  panel->decreaseHints();
  EXPECT_EQ(hints[1]->m_amount, 1);
  EXPECT_EQ(hints[0]->m_amount, 5);
}

}  // namespace
