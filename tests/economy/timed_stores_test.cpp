// The two stores kept on the local clock: timed unlimited items and the lives
// with their regeneration and infinite periods. The clock is injected and moved
// by whole seconds.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "economy/lives_system.h"
#include "engine/array_prefs.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "powerups/items_by_time.h"

namespace {

// Both stores read the device clock, so moving `now` is all a test needs to let time pass.
class ClockFixture : public ::testing::Test {
 protected:
  ClockFixture() {
    engine::setCurrentPrefs(&store);
    engine::device().setClock([this] { return now; });
  }
  ~ClockFixture() override {
    engine::device().setClock({});
    engine::setCurrentPrefs(nullptr);
  }
  // Takes seconds while the clock counts ticks; a negative value sets the clock back.
  void advance(long long seconds) { now += seconds * engine::Device::kTicksPerSecond; }

  engine::PreferenceStore store;
  long long now = engine::Device::toTicks(2021, 3, 14, 9, 0);
};

// ------------------------------------------------------------ timed items

struct ItemStep {
  // Counted from the registration, not from the previous step.
  long long elapsed;
  bool available;
  // Goes below zero once the period is over: 121 s into 120 s gives -1.
  int remaining;
};

struct ItemCase {
  std::string name;
  int duration;
  std::vector<ItemStep> steps;
};

class TimedItemTest : public ClockFixture, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(TimedItemTest, AvailableFromOneSecondUpToTheEndOfItsDuration) {
  const ItemCase& c = GetParam();
  ItemsByTime::registerTimeForItem("BlockPowerUp", c.duration);
  long long at = 0;
  for (const ItemStep& s : c.steps) {
    // Moves by the difference to the previous step: for 0, 1, 120 and 121 the clock advances by 0,
    // 1, 119 and 1 seconds.
    advance(s.elapsed - at);
    at = s.elapsed;
    EXPECT_EQ(ItemsByTime::isItemAvailable("BlockPowerUp"), s.available) << "at " << s.elapsed << " s";
    EXPECT_EQ(ItemsByTime::getRamainingTimeForItem("BlockPowerUp"), s.remaining) << "at " << s.elapsed << " s";
  }
}

// An item is available while the elapsed time is at least 1 s and at most the duration, so 120 s
// still counts and 121 s does not. With a duration of zero no moment meets both conditions, which
// makes registering zero a way to close a period.
INSTANTIATE_TEST_SUITE_P(
    Periods, TimedItemTest,
    ::testing::Values(ItemCase{"TwoMinutes", 120, {{0, false, 120}, {1, true, 119}, {120, true, 0}, {121, false, -1}}},
                      ItemCase{"ClosedWithZero", 0, {{0, false, 0}, {1, false, -1}, {30, false, -30}}}),
    [](const auto& info) { return info.param.name; });

// With no start stored the elapsed time is the largest int, so it lies beyond any duration and the
// item reads as expired.
TEST_F(ClockFixture, ItemNeverRegisteredIsNotAvailable) {
  EXPECT_EQ(ItemsByTime::getTimeForItem("giftRoom"), std::numeric_limits<int>::max());
  EXPECT_FALSE(ItemsByTime::isItemAvailable("giftRoom"));
  EXPECT_LT(ItemsByTime::getRamainingTimeForItem("giftRoom"), 0);
}

TEST_F(ClockFixture, ClockSetBackCountsNoTime) {
  ItemsByTime::registerTimeForItem("RowPowerUp", 60);
  advance(-3600);
  // Elapsed time is held at zero, not negative. The item is then unavailable, as in its first
  // second, and the full 60 s remain.
  EXPECT_EQ(ItemsByTime::getTimeForItem("RowPowerUp"), 0);
  EXPECT_FALSE(ItemsByTime::isItemAvailable("RowPowerUp"));
  EXPECT_EQ(ItemsByTime::getRamainingTimeForItem("RowPowerUp"), 60);
}

TEST_F(ClockFixture, StartWithTheTopBitOfItsLowHalfSetReadsBack) {
  // Low 32 bits 0x80000001: stored as a negative integer half.
  now = (now & ~0xFFFFFFFFLL) | 0x80000001LL;
  ItemsByTime::registerTimeForItem("ColPowerUp", 10);
  EXPECT_LT(store.getInt("ColPowerUpByTimeStart_lowBits"), 0);
  EXPECT_EQ(engine::ArrayPrefs::getLong("ColPowerUpByTimeStart"), now);
  advance(5);
  EXPECT_EQ(ItemsByTime::getTimeForItem("ColPowerUp"), 5);
}

// ------------------------------------------------------------------ lives

class LivesTest : public ClockFixture {
 protected:
  // Stores the count, then sets the origin the given number of seconds before now. The origin goes
  // last, so the start asked for is the one that stands.
  void livesWithOriginAgo(int lives, long long secondsAgo) {
    LivesSystem::SetTotalLives(lives);
    LivesSystem::StartTimeForLives(static_cast<int>(secondsAgo));
  }
  // The moment from which the growth of the next life is counted, in ticks.
  long long origin() const { return engine::ArrayPrefs::getLong("livesTimeByTimeStart"); }
};

// Stored lives and the age of the origin go in; the grown count, both waiting times in seconds and
// the new age of the origin are expected.
struct RegenCase {
  std::string name;
  int stored;
  long long secondsAgo;
  int lives;
  int toNext;
  int toFull;
  long long originAgo;  // after the count
};

class RegenerationTest : public LivesTest, public ::testing::WithParamInterface<RegenCase> {};

TEST_P(RegenerationTest, CountAddsTheLivesGrownSinceTheOrigin) {
  const RegenCase& c = GetParam();
  livesWithOriginAgo(c.stored, c.secondsAgo);
  // The count comes first, since the waiting time and the origin below are checked as it leaves
  // them.
  EXPECT_EQ(LivesSystem::GetTotalLives(), c.lives);
  EXPECT_EQ(LivesSystem::remainingSecondsForAnotherLife, c.toNext);
  EXPECT_EQ(LivesSystem::GetRemainingSecondsForCompleteLives(), c.toFull);
  EXPECT_EQ(origin(), now - c.originAgo * engine::Device::kTicksPerSecond);
}

// A life takes 900 s and five are full. From 2 lives and 2000 s, two lives grow in 1800 s; the 200
// s left over become the origin's new age, and 900 - 200 = 700 s remain. From 0 lives and 30 s,
// the next takes 870 s and the other four 4 * 900 more. At full lives both waits are zero and the
// origin stays where it was.
INSTANTIATE_TEST_SUITE_P(Counts, RegenerationTest,
                         ::testing::Values(RegenCase{"FullLivesLeaveTheOrigin", 5, 5000, 5, 0, 0, 5000},
                                           RegenCase{"OneSecondShort", 4, 899, 4, 1, 1, 899},
                                           RegenCase{"LifeGrownToFull", 4, 900, 5, 0, 0, 900},
                                           RegenCase{"RemainderCarriesOver", 2, 2000, 4, 700, 700, 200},
                                           RegenCase{"NothingGrownYet", 0, 30, 0, 870, 870 + 4 * 900, 30}),
                         [](const auto& info) { return info.param.name; });

// At five no life is growing, so the wait begins with the spending. At three one is already under
// way, and its 100 s must not be lost. Spending at zero stays at zero.
TEST_F(LivesTest, SpendingFromFiveRestartsTheOriginButNotFromThree) {
  livesWithOriginAgo(5, 4000);
  LivesSystem::SpendLife();
  EXPECT_EQ(LivesSystem::GetStoredLives(), 4);
  EXPECT_EQ(origin(), now);
  livesWithOriginAgo(3, 100);
  LivesSystem::SpendLife();
  EXPECT_EQ(LivesSystem::GetStoredLives(), 2);
  EXPECT_EQ(origin(), now - 100 * engine::Device::kTicksPerSecond);
  livesWithOriginAgo(0, 10);
  LivesSystem::SpendLife();
  EXPECT_EQ(LivesSystem::GetStoredLives(), 0);
}

TEST_F(LivesTest, AddingIsAllOrNothing) {
  livesWithOriginAgo(4, 0);
  // 4 + 2 would pass five, so nothing is added; the count is not topped up to five.
  LivesSystem::AddLives(2);
  EXPECT_EQ(LivesSystem::GetStoredLives(), 4);
  LivesSystem::AddLives(1);
  EXPECT_EQ(LivesSystem::GetStoredLives(), 5);
  LivesSystem::AddLives(1);
  EXPECT_EQ(LivesSystem::GetStoredLives(), 5);
}

TEST_F(LivesTest, InfinitePeriodsMakeSpendingFreeAndExtendEachOther) {
  livesWithOriginAgo(2, 0);
  LivesSystem::RegisterTimeForInfiniteLives(3600);
  advance(3000);
  EXPECT_TRUE(LivesSystem::IsInfiniteLivesAvailable());
  LivesSystem::SpendLife();
  // Read as stored, without growth: 3000 s would have been enough for three more lives.
  EXPECT_EQ(LivesSystem::GetStoredLives(), 2);
  LivesSystem::RegisterTimeForInfiniteLives(3600);  // 600 s were left
  // The 600 s left are added to the new 3600 s, counted from the second registration.
  EXPECT_EQ(store.getInt("infiniteLivesByTimeDuration"), 4200);
  advance(4199);
  EXPECT_TRUE(LivesSystem::IsInfiniteLivesAvailable());
  // Here the end is exclusive: at exactly 4200 s the period is over, while a timed item is still
  // available at its full duration.
  advance(1);
  EXPECT_FALSE(LivesSystem::IsInfiniteLivesAvailable());
  LivesSystem::SetTotalLives(1);
  LivesSystem::SetInfiniteLives(60);
  // SetInfiniteLives also fills the stored lives, here from 1 to 5.
  EXPECT_EQ(LivesSystem::GetStoredLives(), 5);
  LivesSystem::DeleteInfiniteLivesKey();
  EXPECT_FALSE(store.hasKey("infiniteLivesByTimeDuration"));
  EXPECT_FALSE(store.hasKey("infiniteLivesByTimeStart_lowBits"));
  EXPECT_FALSE(LivesSystem::IsInfiniteLivesAvailable());
}

TEST_F(LivesTest, NoLivesStaysNoLivesDuringAnInfinitePeriod) {
  livesWithOriginAgo(0, 0);
  LivesSystem::RegisterTimeForInfiniteLives(600);
  advance(10);
  EXPECT_TRUE(LivesSystem::IsInfiniteLivesAvailable());
  // The period makes spending free but supplies no life, and in 10 s none has grown.
  EXPECT_FALSE(LivesSystem::AreThereAvailableLives());
}

// The lives are stored without starting their time, so there is no origin to count from and the
// result is the full five.
TEST_F(LivesTest, AMissingOriginFillsTheLives) {
  LivesSystem::SetTotalLives(1);
  EXPECT_EQ(LivesSystem::GetTotalLives(), 5);
}

}  // namespace
