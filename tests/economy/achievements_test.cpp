// Achievement counters: which events raise which counters, the notices at the
// goals, the stored array, the gate and the progress queries.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/achievements.h"
#include "engine/array_prefs.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "level/level_data.h"

namespace {

// Drives the achievement counters of a real Achievements component over a real DataBase and checks
// three places after each event: the counters in memory, the stored array, and the notices in the
// order they came. The fixture installs its own preference store before it builds the world,
// because DataBase loads its arrays from the current store. Achievements reaches DataBase through
// the counters callback and reports goals through onNotice, which appends to the notices vector.
// Parameterised cases raise one event many times, and the remaining tests cover padding, gating,
// queries, claims and the service lookup.
class AchievementsTest : public ::testing::Test {
 protected:
  AchievementsTest() {
    engine::setCurrentPrefs(&store);
    world = std::make_unique<engine::World>();
    makeCounters();
  }
  // The world goes first, so its components are destroyed while the preference store is still
  // installed.
  ~AchievementsTest() override {
    world.reset();
    engine::setCurrentPrefs(nullptr);
  }
  /// The level data (which loads the stored arrays) and the service over it.
  void makeCounters() {
    db = &world->createObject("GameControl").addComponent<DataBase>();
    ach = &world->createObject("CloudTools").addComponent<Achievements>();
    // The callback reads db when it is called, not when it is set, and hands out a pointer that
    // the world owns.
    ach->counters = [this] { return db; };
    ach->onNotice = [this](int i) { notices.push_back(i); };
  }
  std::vector<int> stored() const { return engine::ArrayPrefs::getIntArray("Achivements"); }
  int at(int i) const { return db->achivements[static_cast<std::size_t>(i)]; }

  engine::PreferenceStore store;
  std::unique_ptr<engine::World> world;
  DataBase* db = nullptr;
  Achievements* ach = nullptr;
  std::vector<int> notices;
};

TEST_F(AchievementsTest, AFreshInstallStoresZerosAndAShortArrayIsPaddedNotWiped) {
  EXPECT_EQ(stored(), std::vector<int>(52, 0));
  EXPECT_EQ(engine::ArrayPrefs::getIntArray("AchivementsClaim"), std::vector<int>(52, 0));

  // An array of 40 stands for a shorter save. Loading it must keep 120 and 17 in place, add zeros
  // up to 52 entries, and write the longer array back.
  std::vector<int> older(40, 0);
  older[3] = 120;
  older[28] = 17;
  engine::ArrayPrefs::setIntArray("Achivements", older);
  db->initAchivements();
  ASSERT_EQ(db->achivements.size(), 52u);
  EXPECT_EQ(at(3), 120);
  EXPECT_EQ(at(28), 17);
  EXPECT_EQ(at(51), 0);
  EXPECT_EQ(stored(), db->achivements);
}

TEST_F(AchievementsTest, LevelMilestonesAreSetAndNoticedOnce) {
  ach->achivementReachLevel(75);
  EXPECT_EQ(notices, (std::vector<int>{22, 24, 25, 29, 35, 0, 39}));  // levels 5, 10, 20, 30, 40, 50, 75
  EXPECT_EQ(at(39), 75);
  EXPECT_EQ(at(1), 0);  // level 100 is untouched
  EXPECT_EQ(stored(), db->achivements);
  notices.clear();
  // The same level again finds each reached counter already at its goal, so no notice comes a
  // second time.
  ach->achivementReachLevel(75);
  EXPECT_TRUE(notices.empty());
}

// One row of the event table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct EventCase {
  std::string name;
  std::function<void(Achievements&)> raise;
  int times;
  std::vector<int> noticed;                   ///< in order, over all the raises
  std::vector<std::pair<int, int>> counters;  ///< index, value afterwards
};

class AchievementEventTest : public AchievementsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AchievementEventTest, RaisesItsCountersUpToTheirGoals) {
  const EventCase& c = GetParam();
  // The notices build up over the whole loop, so a counter that gave its notice again past its
  // goal would lengthen the list and fail the comparison.
  for (int i = 0; i < c.times; ++i) c.raise(*ach);
  EXPECT_EQ(notices, c.noticed);
  for (const auto& [index, value] : c.counters) EXPECT_EQ(at(index), value) << "counter " << index;
  EXPECT_EQ(stored(), db->achivements);
}

// Two calls make one raise. The second call takes counter 11 from 0 to 4 at once, and ten raises
// still leave it at 4.
void hammer(Achievements& a) {
  a.achivementAddHammer();
  a.achivementFourPowerUps();
}

// Most rows raise past a goal to show where counting stops. With 460 kills, counter 41 ends at
// 100, counter 3 at 200 and counter 4 at 450. With two raises of 27 stars, counter 28 stops at 30
// while 36 and 20 reach 54.
INSTANTIATE_TEST_SUITE_P(
    Events, AchievementEventTest,
    ::testing::Values(
        EventCase{"FirstHammer", hammer, 1, {31, 11}, {{9, 1}, {31, 1}, {11, 4}}},
        EventCase{"TenthHammer", hammer, 10, {31, 11, 9}, {{9, 10}, {31, 1}, {11, 4}}},
        EventCase{"TenthKill", [](Achievements& a) { a.achivementAddVoodie(); }, 10, {26}, {{26, 10}, {4, 10}}},
        EventCase{"KillsToTheLast", [](Achievements& a) { a.achivementAddVoodie(); }, 460, {26, 37, 38, 41, 3, 4},
                  {{4, 450}, {3, 200}, {41, 100}}},
        EventCase{"Prisoners", [](Achievements& a) { a.achivementAddPlushie(); }, 100, {27, 5}, {{7, 100}, {27, 10}}},
        EventCase{"FirstUses",
                  [](Achievements& a) {
                    a.achivementAddAirDrier();
                    a.achivementAddAirplane();
                    a.achivementAddTNT();
                    a.achivementAddUnicorn();
                  },
                  2, {30, 34, 33, 32}, {{10, 2}, {8, 2}, {30, 1}, {33, 1}}},
        EventCase{"Shares", [](Achievements& a) { a.achivementShareScore(); }, 6, {15}, {{15, 5}}},
        EventCase{"StarsStopAtEachGoal", [](Achievements& a) { a.achivementAddStar(27); }, 2, {28},
                  {{28, 30}, {36, 54}, {20, 54}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(AchievementsTest, StarsFillACounterToItsGoalWithANotice) {
  // Three short of the goal, so adding 5 would make 32; the counter is cut to 30 and still gives
  // its notice. Counter 19 starts at 0 and takes the full 5.
  db->achivements[28] = 27;
  ach->achivementAddStar(5);
  EXPECT_EQ(at(28), 30);
  EXPECT_EQ(notices, std::vector<int>{28});
  EXPECT_EQ(at(19), 5);
}

TEST_F(AchievementsTest, NothingMovesWhileTheTutorialForbidsItOrBeforeTheCountersLoad) {
  bool allowed = false;
  // The gate is asked at each event, so changing the local flag takes effect without setting the
  // callback again.
  ach->allowAchievements = [&allowed] { return allowed; };
  ach->achivementAddVoodie();
  ach->achivementReachLevel(10);
  EXPECT_EQ(db->achivements, std::vector<int>(52, 0));
  allowed = true;
  ach->achivementAddVoodie();
  EXPECT_EQ(at(26), 1);

  // An empty array means the counters are not loaded. The event must neither fill it nor store it:
  // the 1 saved just before has to survive, and the queries fall back to an empty text and a
  // maximum of 1.
  db->achivements.clear();
  ach->achivementAddVoodie();
  EXPECT_TRUE(db->achivements.empty());
  EXPECT_EQ(stored()[26], 1);
  EXPECT_EQ(ach->achivementStatus(26), "");
  EXPECT_EQ(ach->achivementMaxVal(26), 1);
}

TEST_F(AchievementsTest, QueriesShowProgressAndClaimsGoInOrder) {
  ach->achivementReachLevel(12);
  for (int i = 0; i < 12; ++i) ach->achivementAddPlushie();
  EXPECT_EQ(ach->achivementStatus(5), "(12/100)");
  // Level 12 shows as 10 of 10 because the counter holds its goal, not the level reached.
  EXPECT_EQ(ach->achivementStatus(24), "(10/10)");
  EXPECT_EQ(ach->achivementCurrentVal(5), 12);
  EXPECT_EQ(ach->achivementMaxVal(5), 100);
  EXPECT_TRUE(ach->achivementGranted(24));
  EXPECT_TRUE(ach->achivementGranted(27));
  EXPECT_FALSE(ach->achivementGranted(5));
  // The valid indices run from 0 to 51, so 52 is the first one past the end and counts as not
  // granted.
  EXPECT_FALSE(ach->achivementGranted(52));
  EXPECT_EQ(ach->achivementStatus(-1), "");

  EXPECT_EQ(ach->getNextAchivementIndex(), -1);
  // A claim entry of 1 is waiting and 2 is done. The lowest waiting index comes first, so 3 is
  // claimed before 7 although 7 was marked earlier.
  db->achivementsClaim[7] = 1;
  db->achivementsClaim[3] = 1;
  EXPECT_EQ(ach->getNextAchivementIndex(), 3);
  ach->claimNextAchivement();
  EXPECT_EQ(ach->getNextAchivementIndex(), 7);
  EXPECT_EQ(engine::ArrayPrefs::getIntArray("AchivementsClaim")[3], 2);
}

TEST_F(AchievementsTest, ItIsTheLevelsAchievementServiceWhileItLives) {
  services::achievements().achivementAddVoodie();
  EXPECT_EQ(at(26), 1);
  // Only the service's object goes. The counters belong to another object, so at() may still read
  // them below.
  world->destroy(&ach->gameObject());
  world->tick(0.f);
  services::achievements().achivementAddVoodie();  // the silent default
  EXPECT_EQ(at(26), 1);
}

}  // namespace
