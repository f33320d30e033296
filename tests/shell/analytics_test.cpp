// Analytics: the JSON-lines receiver (waiting events, the client's late start)
// and the events the game controller sends, compared as recorded lines.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "level/game_control_fixture.h"
#include "level/game_services.h"
#include "shell/services/analytics_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Parses the file one line at a time, so a line that is not valid JSON throws and fails the test,
// while a missing file gives an empty vector. The ordered JSON type keeps keys in the order they
// were written, which the comparisons of dumped text rely on.
std::vector<ordered_json> readLines(const fs::path& file) {
  std::vector<ordered_json> out;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) out.push_back(ordered_json::parse(l));
  return out;
}

// Owns a directory named after the process and the running test, so parallel test processes do not
// share a log. It must be created inside a test, since the name comes from the current test info.
// Use one per test: a second would get the same path and delete the first one's directory.
class TempFile {
 public:
  TempFile() {
    path_ = fs::temp_directory_path() /
            ("corvalin-analytics-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) /
            "analytics.jsonl";
    // Clears leftovers but does not create the directory, so the sink's start has to cope with a
    // parent that does not exist yet.
    fs::remove_all(path_.parent_path());
  }
  ~TempFile() { fs::remove_all(path_.parent_path()); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Engine events wait for start and client events for startClient, each queue keeping what was sent
// before. EarlyClient is therefore sent before Later but written after it.
TEST(AnalyticsFile, EventsBeforeTheStartAreWrittenFirstAndTheClientsWaitForIt) {
  TempFile file;
  shell::AnalyticsFile sink;
  sink.event("Early", {{"Level", std::int64_t{3}}});
  sink.vendorEvent("EarlyClient", {{"level", std::int64_t{3}}});
  ASSERT_TRUE(sink.start(file.path()));
  sink.event("Later", {{"SecondsPlayed", 12.5}, {"IsFree", true}, {"Status", std::string("WIN")}});
  // The sink is still open, so its lines must be flushed before the file is read back.
  sink.flush();
  std::vector<ordered_json> lines = readLines(file.path());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].dump(), R"({"to":"engine","event":"Early","values":{"Level":3}})");
  EXPECT_EQ(lines[1].dump(), R"({"to":"engine","event":"Later","values":{"SecondsPlayed":12.5,"IsFree":true,"Status":"WIN"}})");

  // Releases the held client event first, then Now follows as the fourth line.
  sink.startClient();
  sink.vendorEvent("Now", {});
  sink.flush();
  lines = readLines(file.path());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2]["event"], "EarlyClient");
  EXPECT_EQ(lines[2]["to"], "client");
  EXPECT_EQ(lines[3]["event"], "Now");
}

// The byte ff can never occur in UTF-8, and c3 opens a two-byte sequence that is cut off here.
// Each becomes one U+FFFD, the bytes EF BF BD, so the line still parses as JSON.
TEST(AnalyticsFile, TextsThatAreNotUtf8AreWrittenWithReplacementCharacters) {
  const std::string line =
      shell::AnalyticsFile::line("engine", "name\xff", {{"player", std::string("Ana\xc3")}, {"n", std::int64_t{3}}});
  const ordered_json j = ordered_json::parse(line);
  EXPECT_EQ(j["event"], "name\xEF\xBF\xBD");
  EXPECT_EQ(j["values"]["player"], "Ana\xEF\xBF\xBD");
  EXPECT_EQ(j["values"]["n"], 3);
}

TEST(AnalyticsFile, ARunAppendsToTheLinesOfEarlierRuns) {
  TempFile file;
  for (int run = 0; run < 2; ++run) {
    // The sink lives for one pass only; its destruction replaces an explicit flush, and the second
    // pass opens a file that already holds a line.
    shell::AnalyticsFile sink;
    ASSERT_TRUE(sink.start(file.path()));
    sink.event("Run", {{"n", std::int64_t{run}}});
  }  // the writer finishes its lines before it stops
  const std::vector<ordered_json> lines = readLines(file.path());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["values"]["n"], 1);
}

// ---- the controller's events ----

/// Records each event as "to event {values}".
class RecordingAnalytics : public services::Analytics {
 public:
  void event(std::string_view name, services::EventFields fields) override {
    // Formats with the same function the file sink offers, so a recorded line has the real key
    // order and value conversion.
    lines.push_back(shell::AnalyticsFile::line("engine", name, fields));
  }
  void vendorEvent(std::string_view name, services::EventFields fields) override {
    lines.push_back(shell::AnalyticsFile::line("client", name, fields));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      const ordered_json j = ordered_json::parse(l);
      out.push_back(j["to"].get<std::string>() + " " + j["event"].get<std::string>());
    }
    return out;
  }
  // Returns the values of the first match only. A level end with KPI events holds two "client
  // LevelStats" lines, and this finds the earlier one. With no match the result is JSON null,
  // which callers can test for.
  ordered_json find(const std::string& to, const std::string& name) const {
    for (const std::string& l : lines) {
      const ordered_json j = ordered_json::parse(l);
      if (j["to"] == to && j["event"] == name) return j["values"];
    }
    return nullptr;
  }
  std::vector<std::string> lines;
};

class RecordingAchievements : public services::AchievementEvents {
 public:
  void achivementReachLevel(int maxLevel) override { reached.push_back(maxLevel); }
  std::vector<int> reached;
};

class ControllerEventsTest : public gc_test::ControllerFixture, public ::testing::Test {
 protected:
  ControllerEventsTest() {
    store.setInt("allowDataCollection", 1);
    gc = &controllerObject(*world);
    services::install(&sink);
    services::install(&achievements);
  }
  ~ControllerEventsTest() override {
    // The members are destroyed after this body, so the services are uninstalled here to leave no
    // pointer to a dead recorder. The cast selects which service is cleared.
    services::install(static_cast<services::Analytics*>(nullptr));
    services::install(static_cast<services::AchievementEvents*>(nullptr));
  }
  /// The level end's reports, in the order the level camera sends them.
  void levelEnd(int level, int maxLevel, const std::string& status, float seconds = 60.f) {
    // The reports take their numbers from the controller's fields, so these are set before either
    // call.
    gc->level = level;
    gc->maxLevel = maxLevel;
    gc->runTime = seconds;
    gc->GA_levelFinished();
    gc->GA_reportStats(status);
  }
  RecordingAnalytics sink;
  RecordingAchievements achievements;
  GameControl* gc = nullptr;
};

// One level end and what it must send. The name becomes the test's suffix, so it must be unique
// and hold only letters, digits and underscores; events is the complete list, in order.
struct EndCase {
  std::string name;
  int level;
  bool specialEvent;
  bool dlc;
  std::string status;
  std::vector<std::string> events;
  std::string statusSent;
  std::string mission;  ///< "" when none
};

class LevelEndEventsTest : public ControllerEventsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LevelEndEventsTest, SendsTheEventsOfTheTableInOrder) {
  const EndCase& c = GetParam();
  gc->specialEvent = c.specialEvent;
  gc->dlcMap = c.dlc;
  levelEnd(c.level, c.level, c.status);
  EXPECT_EQ(sink.names(), c.events);
  EXPECT_EQ(sink.find("engine", "LevelStats")["Status"], c.statusSent);
  EXPECT_EQ(sink.find("engine", "LevelFinished")["Level"], c.level);
  EXPECT_EQ(sink.find("client", "LevelStats")["MaxCombo"], gc->maxCombo);
  // Any status but WIN looks for the failed mission. The bonus map win expects neither, so its
  // lookup gives null.
  const ordered_json mission = sink.find("client", c.status == "WIN" ? "MissionCompleted" : "MissionFailed");
  if (c.mission.empty()) {
    EXPECT_TRUE(mission.is_null());
  } else {
    EXPECT_EQ(mission["MissionName"], c.mission);
    // Levels below 16 count as tutorial: level 7 sends 1, level 25 sends 0.
    EXPECT_EQ(mission["IsTutorial"], c.level < 16 ? 1 : 0);
  }
}

const std::vector<std::string> kWithKpi = {"engine LevelFinished", "client level_end",   "engine LevelStats",
                                           "client LevelStats",    "engine KPILevelStats", "client LevelStats"};
// Takes the list by value, so the shared tables stay unchanged.
std::vector<std::string> plus(std::vector<std::string> v, const std::string& last) {
  v.push_back(last);
  return v;
}
const std::vector<std::string> kNoKpi = {"engine LevelFinished", "client level_end", "engine LevelStats",
                                         "client LevelStats"};

// Level 25 sends the KPI events whether won or lost, and level 26 does not. Special events and
// bonus maps add a suffix to the win status. Mission names are compared letter for letter, prefix
// included.
INSTANTIATE_TEST_SUITE_P(
    Ends, LevelEndEventsTest,
    ::testing::Values(
        EndCase{"WinReachingAReportLevel", 25, false, false, "WIN", plus(kWithKpi, "client MissionCompleted"), "WIN",
                "leverl_25"},
        EndCase{"LossOnAReportLevel", 25, false, false, "LOSE", plus(kWithKpi, "client MissionFailed"), "LOSE",
                "leverl_25"},
        EndCase{"LossOnAnotherLevel", 26, false, false, "LOSE", plus(kNoKpi, "client MissionFailed"), "LOSE",
                "leverl_26"},
        EndCase{"SpecialEventWin", 7, true, false, "WIN", plus(kNoKpi, "client MissionCompleted"), "WIN_SE",
                "leverl_se_7"},
        EndCase{"BonusMapWinHasNoMission", 7, false, true, "WIN", kNoKpi, "WIN_DLC", ""}),
    [](const auto& info) { return info.param.name; });

// 90 s is 1.5 minutes and gives 2, 150 s is 2.5 and also gives 2, 210 s is 3.5 and gives 4. 1200 s
// is 20 minutes, capped at 8, while SecondsPlayed stays 1200.
TEST_F(ControllerEventsTest, MinutesPlayedRoundHalvesToEvenAndStopAtEight) {
  const std::vector<std::pair<float, int>> cases = {{90.f, 2}, {150.f, 2}, {210.f, 4}, {1200.f, 8}};
  for (const auto& [seconds, minutes] : cases) {
    // Without this, find would keep returning the first case's lines.
    sink.lines.clear();
    levelEnd(5, 5, "WIN", seconds);
    EXPECT_EQ(sink.find("engine", "KPILevelStats")["MinutesPlayed"], minutes) << seconds;
    EXPECT_EQ(sink.find("client", "LevelStats")["SecondsPlayed"], static_cast<int>(seconds)) << seconds;
  }
}

TEST_F(ControllerEventsTest, WithoutConsentNothingIsSentButTheDayAndTheAchievementCount) {
  // The fixture starts with consent given, so it is withdrawn here.
  gc->setAllowDataCollection(false);
  levelEnd(30, 30, "WIN");
  gc->GA_View("LOADING", true);
  gc->GA_powerUpUsed("HAMMER");
  EXPECT_TRUE(sink.lines.empty());
  EXPECT_EQ(achievements.reached, std::vector<int>{30});
  EXPECT_EQ(store.getInt("LevelsPlayedToday"), 1);
  EXPECT_EQ(store.getInt("VideosPlayedToday"), 1);
}

TEST_F(ControllerEventsTest, TheDayCountRestartsOnAnotherDateEvenOnTheSameDayOfTheYear) {
  levelEnd(3, 3, "WIN");
  levelEnd(3, 3, "WIN");
  EXPECT_EQ(store.getInt("LevelsPlayedToday"), 2);
  const int dayOfYear = engine::device().now().dayOfYear;
  clock = engine::Device::toTicks(2021, 6, 16, 10, 30);  // 2020 was a leap year
  // Guards the premise: 15 June 2020 and 16 June 2021 are both day 167. A count keyed on the day
  // of the year alone would go on to 3 instead of restarting at 1.
  ASSERT_EQ(engine::device().now().dayOfYear, dayOfYear);
  levelEnd(3, 3, "WIN");
  EXPECT_EQ(store.getInt("LevelsPlayedToday"), 1);
}

TEST_F(ControllerEventsTest, NamesAndValuesOfTheOtherEvents) {
  // Level and highest level differ, so the MaxLevel of 12 expected below cannot have come from the
  // current level.
  gc->level = 3;
  gc->maxLevel = 12;
  gc->GA_tutorial(12, 2);
  gc->GA_reward(true, 16);
  gc->GA_lifesPurchase(false);
  gc->GA_boosterUsed("ARROW");
  gc->GA_Share("PERSON_PICTURE");
  gc->GA_View("LIFE_X_VIDEO", false);
  // Comparing the whole dump also fixes the key order and rules out extra fields. Tutorial 12,
  // step 2 gives the id 122.
  EXPECT_EQ(sink.find("engine", "Tutorial").dump(), R"({"tutorialID":122,"tutorialName":"Tutorial_12_2"})");
  // One free reward sends two client events, SpinSummary with the prize and Roulette with the free
  // flag.
  EXPECT_EQ(sink.find("client", "SpinSummary")["Roulette"], "roulete_16");
  EXPECT_EQ(sink.find("client", "Roulette")["IsFree"], 1);
  EXPECT_EQ(sink.find("client", "ItemCollected").dump(),
            R"({"MaxLevel":12,"Reward":"lives","virtual_currency_name":"GOLD","value":25,"rewardCount":5})");
  EXPECT_EQ(sink.find("client", "ItemActioned")["Booster"], "ARROW");
  EXPECT_EQ(sink.find("client", "Social").dump(), R"({"MaxLevel":12,"SocialType":"share"})");
  EXPECT_EQ(sink.find("client", "ViewAd")["location"], "LIFE_X_VIDEO");
}

}  // namespace
