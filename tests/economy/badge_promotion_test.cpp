// The calendar's tier badge: the picture of each stored tier, and the badge
// the shipped calendar shows when it opens.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "economy/badge_promotion.h"
#include "economy/daily_reward_controller.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "home/home_fixture.h"
#include "level/game_control.h"

namespace {

// Checks that the badge picture follows the tier stored under DailyLevel. The table test wires a
// lone badge by hand, activates it and reads the sprite after one tick. The second test opens the
// calendar of the home world at tier 3, makes a week's last claim and opens it again to see the
// badge of tier 4.
struct TierCase {
  int tier;  ///< "DailyLevel"
  const char* shown;
};

class BadgeTiers : public ::testing::TestWithParam<TierCase> {
 protected:
  BadgeTiers() { engine::setCurrentPrefs(&store); }
  ~BadgeTiers() override {
    // Components must be gone before their preference store is taken away.
    world.reset();
    engine::setCurrentPrefs(nullptr);
  }
  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
};

TEST_P(BadgeTiers, ShowTheirOwnPictureFromTheSecondToTheSixthElseTheFirst) {
  store.setInt("DailyLevel", GetParam().tier);
  engine::GameObject& g = world->createObject("Badge");
  // The object stays inactive while the icons and the image are wired, since the badge has to find
  // both when it wakes.
  g.setActive(false);
  engine::Image& image = g.addComponent<engine::Image>();
  BadgePromotion& badge = g.addComponent<BadgePromotion>();
  badge.badgeIcons = {"B1", "B2", "B3", "B4", "B5", "B6"};
  badge.bagdeImage.reset(&image);
  g.setActive(true);
  world->tick(0.f);
  EXPECT_EQ(image.sprite, GetParam().shown);
  // The level keeps the stored number even when the picture falls back: tier 7 shows B1 but still
  // reads 7.
  EXPECT_EQ(badge.level, GetParam().tier);
}

INSTANTIATE_TEST_SUITE_P(Calendar, BadgeTiers,
                         ::testing::Values(TierCase{1, "B1"}, TierCase{2, "B2"}, TierCase{3, "B3"}, TierCase{4, "B4"},
                                           TierCase{5, "B5"}, TierCase{6, "B6"}, TierCase{7, "B1"},
                                           TierCase{0, "B1"}));

TEST(BadgeAtHome, TheCalendarShowsTheBadgeOfTheTierItOpensWith) {
  home_test::HomeWorld home;
  // The calendar stays closed below level 6, so the test sets a higher one.
  GameControl::Instance()->maxLevel = 8;
  engine::prefs().setInt("DailyLevel", 3);
  DailyRewardController* calendar = home.find<DailyRewardController>();
  ASSERT_TRUE(calendar);
  calendar->gameObject().setActive(true);
  home.game.tick();
  engine::GameObject* badge = home.game.world().find("DailyWindow")->findChild("Badge");
  ASSERT_TRUE(badge && badge->activeInHierarchy());
  EXPECT_EQ(badge->getComponent<engine::Image>()->sprite, "GUI/Badges/Badge3");

  // A week's last claim moves to the next tier; the next opening shows it.
  engine::prefs().setInt("DailyLevelProgress", 6);
  // Switching off and on opens the calendar afresh, so that it reads the progress of 6 just
  // stored.
  calendar->gameObject().setActive(false);
  calendar->gameObject().setActive(true);
  home.game.tick();
  calendar->Claim();
  home.game.runSeconds(1.f);
  ASSERT_EQ(engine::prefs().getInt("DailyLevel"), 4);
  // Clearing the flag stands in for the next day, so the calendar can open again without moving
  // the clock.
  engine::prefs().setInt("AlreadyClaimed", 0);
  calendar->gameObject().setActive(true);
  home.game.tick();
  EXPECT_EQ(badge->getComponent<engine::Image>()->sprite, "GUI/Badges/Badge4");
}

}  // namespace
