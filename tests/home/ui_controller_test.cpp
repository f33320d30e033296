// The home view controller's memory of views (current and last, no stack),
// the level button without lives, the element alert and the machine's start.
#include <gtest/gtest.h>

#include <vector>

#include "engine/game_object.h"
#include "engine/world.h"
#include "shell/ui_controller.h"

namespace {

// It is a Component so that it can sit on a game object, and a HomeStory so that it can answer the
// controller's questions. Tests set its flags and read back what was reported.
struct FakeStory : engine::Component, HomeStory {
  bool loaded = false, lives = true;
  std::vector<Views> reports;
  bool storyLoaded() const override { return loaded; }
  void GetNextState(Views v) override { reports.push_back(v); }
  bool livesAvailable() const override { return lives; }
};

class Views_ : public ::testing::Test {
 protected:
  // The controller is given the game object holding the fake, not the fake itself. The four
  // windows start inactive, so a window found active later must have been opened during the test.
  Views_() {
    ui = &world.createObject("UIController").addComponent<UIController>();
    engine::GameObject& s = world.createObject("sateMachine");
    story = &s.addComponent<FakeStory>();
    ui->stateMachineObject.reset(&s);
    for (auto* slot : {&ui->exitView, &ui->buyLives, &ui->AlertNotificationsView, &ui->NotificationView}) {
      engine::GameObject& g = world.createObject("window");
      g.setActive(false);
      slot->reset(&g);
    }
  }
  engine::World world;
  // Both pointers are borrowed from components created through world, so they must not be used
  // after it is gone.
  UIController* ui = nullptr;
  FakeStory* story = nullptr;
};

struct Step {
  // Only makes a row readable: the test body passes on the view alone.
  bool open;
  Views view;
};
struct RecordCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::vector<Step> steps;
  Views current, last;
};

// Views_ is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class Recording : public Views_, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Recording, KeepsCurrentAndLast) {
  for (const Step& s : GetParam().steps) ui->saveLastView(s.view);  // opening and closing record alike
  EXPECT_EQ(ui->currentView, GetParam().current);
  EXPECT_EQ(ui->lastView, GetParam().last);
}

using V = Views;
// Saving the current view again acts as closing it. In ThreeOpenedTwoClosed, closing settingsView
// leaves taskView as both current and last, so closing taskView cannot get back to defaultView.
INSTANTIATE_TEST_SUITE_P(
    Cases, Recording,
    ::testing::Values(RecordCase{"FirstOpen", {{true, V::taskView}}, V::taskView, V::taskView},
                      RecordCase{"FirstOpenThenClose", {{true, V::taskView}, {false, V::taskView}}, V::taskView,
                                 V::taskView},
                      RecordCase{"OpenTwoCloseOne", {{true, V::defaultView}, {true, V::taskView}, {false, V::taskView}},
                                 V::defaultView, V::defaultView},
                      RecordCase{"ThreeOpenedTwoClosed",
                                 {{true, V::defaultView}, {true, V::taskView}, {true, V::settingsView},
                                  {false, V::settingsView}, {false, V::taskView}},
                                 V::taskView, V::taskView},
                      RecordCase{"NoStarsGivesTheDefaultViewBack",
                                 {{true, V::dialogueView}, {true, V::taskView}, {true, V::noStars}, {false, V::noStars}},
                                 V::taskView, V::defaultView},
                      RecordCase{"BoosterStoreGivesTheDefaultViewBack",
                                 {{true, V::playView}, {true, V::boosterStore}, {false, V::boosterStore}},
                                 V::playView, V::defaultView}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST_F(Views_, TheLevelButtonWithoutLivesOpensTheLivesWindow) {
  story->lives = false;
  // Gives closeLives a view to return to.
  ui->saveLastView(Views::defaultView);
  ui->playViewOpen();
  EXPECT_TRUE(ui->buyLives->activeSelf());
  EXPECT_EQ(ui->currentView, Views::livesView);
  ui->closeLives();
  EXPECT_EQ(ui->currentView, Views::defaultView);
}

TEST_F(Views_, ClosingTheDefaultViewAsksToQuit) {
  engine::GameObject& header = world.createObject("DefaultWindow");
  ui->saveLastView(Views::defaultView);
  ui->closeSimpleView(&header, Views::defaultView);
  EXPECT_TRUE(header.activeSelf());
  EXPECT_TRUE(ui->exitView->activeSelf());
  EXPECT_EQ(ui->currentView, Views::defaultView);
}

// The second call comes after 30 frames, about 0.5 s. At frame 62, about 1.03 s after the first
// call but only 0.53 s after the second, the alert must be gone; a timer restarted by the second
// call would still show it.
TEST_F(Views_, TheAlertHidesOneSecondAfterTheFirstOfTwo) {
  ui->propBlock();
  for (int i = 0; i < 30; ++i) world.tick(1.f / 60.f);
  ui->propBlock();
  for (int i = 0; i < 32; ++i) world.tick(1.f / 60.f);
  EXPECT_FALSE(ui->AlertNotificationsView->activeSelf());
}

TEST_F(Views_, TheStateMachineStartsOnceTheStoryIsLoaded) {
  world.tick(1.f / 60.f);
  EXPECT_TRUE(story->reports.empty());
  story->loaded = true;
  // Several frames run so that a report repeated each frame would add entries and fail the
  // comparison with a single initView.
  for (int i = 0; i < 5; ++i) world.tick(1.f / 60.f);
  EXPECT_EQ(story->reports, std::vector<Views>{Views::initView});
}

}  // namespace
