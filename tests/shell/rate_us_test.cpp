// The rate prompt: milestone levels only, 2 s after it is asked, never again
// after "Rate", and "Later" only until the rule runs at a level off the list.
#include <memory>

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/rate_us_system.h"

namespace {

class RatePrompt : public ::testing::Test {
 protected:
  RatePrompt() {
    engine::setCurrentPrefs(&store);
    world = std::make_unique<engine::World>();
    engine::GameObject& g = world->createObject("GameControl");
    g.addComponent<DataBase>();
    gc = &g.addComponent<GameControl>();
    rate = &world->createObject("Rate").addComponent<RateUsSystem>();
    rate->dialog.reset(&world->createObject("RateDialog"));
    rate->dialog->setActive(false);
    world->tick(0.f);
  }
  ~RatePrompt() override {
    world.reset();
    engine::setCurrentPrefs(nullptr);
  }
  /// Asked at that highest level; whether the dialog is open `seconds` later.
  bool askedAt(int level, float seconds = 2.1f) {
    gc->maxLevel = level;
    rate->ShowRateWindow();
    for (float t = 0.f; t < seconds; t += 0.05f) world->tick(0.05f);
    return rate->dialog->activeSelf();
  }
  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  GameControl* gc = nullptr;
  RateUsSystem* rate = nullptr;
};

TEST_F(RatePrompt, OpensTwoSecondsAfterAMilestone) {
  EXPECT_FALSE(askedAt(20, 1.9f));
  EXPECT_TRUE(askedAt(20, 0.2f));
  EXPECT_EQ(rate->title, "Like the game?");
}

TEST_F(RatePrompt, OffTheListNothingOpens) {
  for (const int level : {1, 5, 7, 21, 301}) EXPECT_FALSE(askedAt(level)) << level;
}

TEST_F(RatePrompt, LaterHoldsUntilALevelOffTheList) {
  ASSERT_TRUE(askedAt(20));
  rate->Later();
  EXPECT_FALSE(askedAt(20));
  EXPECT_FALSE(askedAt(21));
  EXPECT_TRUE(askedAt(35));
}

TEST_F(RatePrompt, AfterRateItNeverOpensAgain) {
  ASSERT_TRUE(askedAt(6));
  rate->Rate();
  EXPECT_FALSE(rate->dialog->activeSelf());
  EXPECT_FALSE(askedAt(7));
  EXPECT_FALSE(askedAt(20));
}

}  // namespace
