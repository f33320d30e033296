// The reward calendar: which checks open a new day (dates, across New Year and
// a clock set back), what a claim grants and stores, and that a second press
// claims nothing.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "economy/daily_reward_controller.h"
#include "economy/gifts_manager.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "shell/rate_us_system.h"

namespace {

// Runs the reward calendar on a simulated clock and checks when a day opens and what its claim
// pays. The fixture points the device clock at its own now field, and check() sets that field and
// then switches the calendar's object off and on, which makes it compare dates. A claim goes
// through the button's listener to Claim(), and its results are read back from the preference
// store. Tests must run the world for a while after a claim, because the gifts are granted at once
// but the window closes later.
struct Date {
  int year, month, day;
};

class CalendarTest : public ::testing::Test {
 protected:
  CalendarTest() {
    engine::setCurrentPrefs(&store);
    // The clock reads now at each call, so a test moves the date by assigning the field.
    engine::device().setClock([this] { return now; });
    world = std::make_unique<engine::World>();
    engine::GameObject& g = world->createObject("GameControl");
    g.addComponent<DataBase>();
    gc = &g.addComponent<GameControl>();
    gc->maxLevel = 8;
    gifts = &world->createObject("Gifts").addComponent<GiftsManager>();
    rate = &world->createObject("Rate").addComponent<RateUsSystem>();
    rate->dialog.reset(&world->createObject("RateDialog"));
    rate->dialog->setActive(false);
    engine::GameObject& c = world->createObject("Calendar");
    // The calendar stays inactive until its gifts, prompt, window and button are wired. Each test
    // then makes the first opening itself through check().
    c.setActive(false);
    calendar = &c.addComponent<DailyRewardController>();
    calendar->gifts.reset(gifts);
    calendar->rateUs.reset(rate);
    calendar->DailyWindow.reset(&world->createObject("DailyWindow", &c));
    engine::GameObject& b = world->createObject("ClaimButton", calendar->DailyWindow.get());
    b.addComponent<engine::Image>();
    claim = &b.addComponent<engine::Button>();
    calendar->ClaimButton.reset(claim);
    claim->onClick.addListener([this] { calendar->Claim(); });
    world->tick(0.f);
  }
  ~CalendarTest() override {
    world.reset();
    // The device outlives the fixture and its clock captured this, so the clock must be replaced
    // before the fixture is gone.
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }

  /// The calendar's object enabled on that date, as the header does.
  void check(Date d) {
    // The last argument is the same for each date, so cases differ by their date alone.
    now = engine::Device::toTicks(d.year, d.month, d.day, 9);
    // Switching off first makes the next line a real activation even when the calendar is still
    // open from an earlier check.
    calendar->gameObject().setActive(false);
    calendar->gameObject().setActive(true);
  }
  void run(float seconds) {
    // Steps of 0.05 s let timed effects pass through many ticks: run(1.f) makes about 20.
    for (float t = 0.f; t < seconds; t += 0.05f) world->tick(0.05f);
  }
  int get(const char* key) const { return store.getInt(key); }

  engine::PreferenceStore store;
  long long now = 0;
  std::unique_ptr<engine::World> world;
  GameControl* gc = nullptr;
  GiftsManager* gifts = nullptr;
  RateUsSystem* rate = nullptr;
  DailyRewardController* calendar = nullptr;
  engine::Button* claim = nullptr;
};

struct DayCase {
  const char* name;
  std::optional<Date> claimed;  ///< the day of the last claim; none for a first check
  Date next;
  bool shown;
  // Compared only when the window is expected to show.
  bool resetMarked;
};

class DayTransitions : public CalendarTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayTransitions, OpenANewDayByTheDate) {
  const DayCase& c = GetParam();
  if (c.claimed) {
    // The earlier day is opened and claimed through the real path, so the stored day and flag are
    // the ones the calendar writes itself.
    check(*c.claimed);
    ASSERT_TRUE(calendar->windowShown());
    claim->click();
    run(1.f);
  }
  check(c.next);
  EXPECT_EQ(calendar->windowShown(), c.shown);
  if (c.shown) {
    EXPECT_EQ(calendar->needsReset, c.resetMarked);
  }
  // Opening a new day clears the flag. Where nothing opens, the 1 left by the earlier claim must
  // remain.
  EXPECT_EQ(get("AlreadyClaimed"), c.shown ? 0 : 1);
}

// The rows compare full dates, not days of the year. 11 April 2025 has a later day of the year
// than 10 April 2026 but lies before it, so nothing opens. 10 April 2026 has the same day of the
// year as 10 April 2025, yet opens as a gap with a reset.
INSTANTIATE_TEST_SUITE_P(
    Calendar, DayTransitions,
    ::testing::Values(DayCase{"FirstEver", std::nullopt, {2026, 4, 10}, true, false},
                      DayCase{"SameDayAfterAClaim", Date{2026, 4, 10}, {2026, 4, 10}, false, false},
                      DayCase{"NextDay", Date{2026, 4, 10}, {2026, 4, 11}, true, false},
                      DayCase{"AGap", Date{2026, 4, 10}, {2026, 4, 13}, true, true},
                      DayCase{"NewYearOfACommonYear", Date{2025, 12, 31}, {2026, 1, 1}, true, false},
                      DayCase{"NewYearOfALeapYear", Date{2024, 12, 31}, {2025, 1, 1}, true, false},
                      DayCase{"EndOfFebruaryInALeapYear", Date{2024, 2, 29}, {2024, 3, 1}, true, false},
                      DayCase{"ClockSetBack", Date{2026, 4, 10}, {2026, 4, 8}, false, false},
                      DayCase{"ClockSetBackAYear", Date{2026, 4, 10}, {2025, 4, 11}, false, false},
                      DayCase{"AYearLater", Date{2025, 4, 10}, {2026, 4, 10}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalendarTest, TheStreakGoesOnAcrossNewYear) {
  for (const Date d : {Date{2025, 12, 30}, Date{2025, 12, 31}, Date{2026, 1, 1}, Date{2026, 1, 2}}) {
    check(d);
    ASSERT_TRUE(calendar->windowShown());
    EXPECT_FALSE(calendar->needsReset);
    claim->click();
    run(1.f);
  }
  EXPECT_EQ(get("DailyLevelProgress"), 4);
}

TEST_F(CalendarTest, ADayCountOfAnOlderBuildOpensTheDayWithAReset) {
  // 10 April 2026 is day 100 of its year (31 + 28 + 31 + 10), so a bare day-of-year comparison
  // would see the same day, already claimed, and stay shut.
  store.setInt("OldDay", 100);  // a day of the year
  store.setInt("AlreadyClaimed", 1);
  check({2026, 4, 10});
  EXPECT_TRUE(calendar->windowShown());
  EXPECT_TRUE(calendar->needsReset);
}

// Only a day later than the last one opened pays: moving the date back and
// forth pays nothing more, and a jump ahead pays one day, from the streak's start.
TEST_F(CalendarTest, ChangingTheDateBackAndForthPaysOnlyForNewDays) {
  calendar->EnableReset = true;
  const int coins = get("coins");
  int claims = 0;
  // Tries one date, claims if the window shows, and returns whether it did. Only successful claims
  // are counted.
  const auto claimOn = [&](Date d) {
    check(d);
    const bool shown = calendar->windowShown();
    if (shown) {
      run(5.f);  // a streak's reset shows before the claim
      claim->click();
      run(1.f);
      ++claims;
    }
    return shown;
  };
  EXPECT_TRUE(claimOn({2026, 4, 10}));
  EXPECT_TRUE(claimOn({2026, 4, 11}));
  EXPECT_EQ(get("DailyLevelProgress"), 2);
  // None of these dates is later than 11 April, the last day opened, so each must stay closed in
  // whatever order they come.
  for (const Date d : {Date{2026, 4, 9}, Date{2026, 4, 11}, Date{2026, 3, 1}, Date{2025, 12, 31}, Date{2026, 4, 10},
                       Date{2026, 4, 11}})
    EXPECT_FALSE(claimOn(d)) << d.year << "-" << d.month << "-" << d.day;
  // Nine days on, one day opens rather than nine. The reset takes progress from 2 back to 0, and
  // the claim makes it 1.
  EXPECT_TRUE(claimOn({2026, 4, 20}));
  EXPECT_EQ(get("DailyLevelProgress"), 1) << "the missed days started the streak again";
  // 12 April was never opened, but it lies before 20 April, which is now the last day opened.
  EXPECT_FALSE(claimOn({2026, 4, 12}));
  EXPECT_EQ(claims, 3);
  EXPECT_EQ(get("coins"), coins + 100 + 100) << "the first card twice; the second day's is a booster";
}

TEST_F(CalendarTest, RepeatedPressesClaimOnce) {
  check({2026, 4, 10});
  const int coins = get("coins");
  claim->click();
  // A direct call and a second click in the same tick cover both ways into a claim. The call after
  // 0.1 s covers the time before the calendar has closed.
  calendar->Claim();
  claim->click();
  run(0.1f);
  calendar->Claim();
  run(1.f);
  EXPECT_EQ(get("coins"), coins + 100);
  EXPECT_EQ(get("DailyLevelProgress"), 1);
  // The card of the second day is not granted until the next day.
  EXPECT_EQ(get("BlockPowerUp"), 0);
  // After a claim the calendar switches off its own object, so the next check starts from a closed
  // one.
  EXPECT_FALSE(calendar->gameObject().activeSelf());
  check({2026, 4, 11});
  claim->click();
  // Read straight after the click with no tick between, which shows that the grant does not wait
  // for the window to close.
  EXPECT_EQ(get("BlockPowerUp"), 1);
}

TEST_F(CalendarTest, TheSeventhClaimGrantsItsThreeGiftsAndMovesToTheNextTier) {
  // Six claims done make the next one the seventh. It pays three gifts, sets progress back to 0,
  // counts one week and moves the tier on to 2.
  store.setInt("DailyLevelProgress", 6);
  check({2026, 4, 10});
  const int coins = get("coins");
  claim->click();
  EXPECT_EQ(get("ColorPowerUp"), 1);  // the unicorn
  EXPECT_EQ(get("NumberArrowPowers"), 1);
  EXPECT_EQ(get("coins"), coins + 100);
  EXPECT_EQ(get("DailyLevelProgress"), 0);
  EXPECT_EQ(get("WeekCount"), 1);
  EXPECT_EQ(get("DailyLevel"), 2);
}

TEST_F(CalendarTest, AfterTheSixthTierTheCalendarStartsAgain) {
  store.setInt("DailyLevel", 6);
  store.setInt("DailyLevelProgress", 6);
  check({2026, 4, 10});
  claim->click();
  run(1.f);
  // The claim leaves 7 in the store, one past the last tier. The next opening turns it into 1 and
  // records in atMaxDailyLevel that the last tier was passed.
  EXPECT_EQ(get("DailyLevel"), 7);
  check({2026, 4, 11});
  EXPECT_EQ(get("DailyLevel"), 1);
  EXPECT_EQ(get("atMaxDailyLevel"), 1);
  EXPECT_EQ(calendar->Level, 1);
}

TEST_F(CalendarTest, BelowLevelSixNothingShowsAndNothingIsAsked) {
  gc->maxLevel = 6;  // a milestone: the prompt would show if asked
  check({2026, 4, 10});
  claim->click();
  // The prompt comes some time after the claim, so the world runs for 3 s before it is looked for.
  run(3.f);
  ASSERT_TRUE(rate->dialog->activeSelf());  // asked after the claim
  rate->Later();
  // Later() leaves a postponement that could hide the prompt by itself. Without deleting it, the
  // last check would not show that the low level keeps the prompt away.
  store.deleteKey(RateUsSystem::kPostponedKey);
  gc->maxLevel = 5;
  check({2026, 4, 11});
  run(3.f);
  EXPECT_FALSE(calendar->windowShown());
  EXPECT_FALSE(rate->dialog->activeSelf());
}

TEST(CalendarTables, EveryTierHoldsNineGiftsOnSevenCards) {
  // This maxLevel is the calendar's highest tier, not the player's level that the fixture sets on
  // GameControl.
  for (int tier = 1; tier <= DailyRewardController::maxLevel; ++tier) {
    const auto gifts = DailyRewardController::buildGifts(tier);
    ASSERT_EQ(gifts.size(), 9u);
    int onLastCard = 0;
    for (const GiftsManager::Gift& g : gifts) {
      // Cards count from 0, so 6 is the seventh. It holds three of the nine gifts, which leaves
      // six for the cards before it.
      onLastCard += g.boxIndex == 6;
      EXPECT_EQ(*g.desText, g.quantity == 1 ? "x1" : std::to_string(g.quantity));
      // A coin picture index of 0 means none, so it must be non-zero for coin gifts and zero for
      // the others.
      EXPECT_EQ(g.CoinIndex != 0, g.type == GiftsManager::TypeOfPresent::Monedas);
    }
    EXPECT_EQ(onLastCard, 3);
  }
  EXPECT_EQ(DailyRewardController::coinIndex(3, 7), 3);
  EXPECT_EQ(DailyRewardController::coinIndex(4, 8), 3);
  EXPECT_EQ(DailyRewardController::coinIndex(1, 0), 2);
  // A tier outside 2..6 is the first.
  EXPECT_EQ(DailyRewardController::buildGifts(9)[1].type, GiftsManager::TypeOfPresent::Varita);
}

}  // namespace
