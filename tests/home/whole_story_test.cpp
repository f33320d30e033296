// The shipped game's whole story played by the scripted player on a few
// seeds: every day's tasks are paid and their staged scenes play without one
// ending early, every line of the story is shown once and in order, every
// story action is dispatched (the entrance from out of view among them), no
// line at warning level or above is logged, and an upgrade from an older
// story version after each played day sets no task back.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "home/data_manager.h"
#include "home/storage/story_database.h"
#include "home_fixture.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

/// Each day's tasks and the staged scenes they play: every task but the
/// day's end, the taking, the starting and the photo moment stages one.
struct Day {
  int tasks, scenes;
};
constexpr Day kStory[] = {{5, 4}, {8, 6}, {8, 7}, {9, 6}};
// The short span (the sanitizer build's) is the first day.
#ifdef CORVALIN_SHORT_RUNS
constexpr int kDays = 1;
#else
constexpr int kDays = static_cast<int>(std::size(kStory));
#endif

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;
};

/// The scripted player's whole game, its output and log in one list.
GameRun play(const std::string& arguments) {
  static int runs = 0;
  const auto log = fs::path(::testing::TempDir()) /
                   ("corvalin_story_" + std::to_string(getpid()) + "_" + std::to_string(runs++) + ".log");
  const std::string command =
      std::string(CORVALIN_BINARY_DIR) + "/corvalin autoplay --game --headless " + arguments + " >" + log.string() + " 2>&1";
  GameRun r;
  r.status = std::system(command.c_str());
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  fs::remove(log);
  return r;
}

bool exitedCleanly(const GameRun& r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

class WholeStory : public ::testing::TestWithParam<int> {};

TEST_P(WholeStory, EveryLineOnceInOrderEveryActionAndEveryTaskWithItsScene) {
  const GameRun run = play("--days " + std::to_string(kDays) + " --seed " + std::to_string(GetParam()));
  ASSERT_TRUE(exitedCleanly(run)) << run.lines.size() << " lines";

  int days = 0;
  std::vector<int> tasks(kDays + 1, 0);
  std::vector<double> shown;
  std::set<int> actions;
  bool fromOutOfView = false;
  for (const std::string& line : run.lines) {
    if (line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos ||
        line.find("[critical]") != std::string::npos)
      ADD_FAILURE() << line;
    fromOutOfView = fromOutOfView || line.find("comes in from out of view") != std::string::npos;
    if (line.rfind("{", 0) != 0) continue;
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_FALSE(j.contains("failure")) << line;
    if (j.contains("task")) {
      const int day = j.value("day", 0);
      if (day >= 1 && day <= kDays) ++tasks[static_cast<std::size_t>(day)];
    }
    if (j.contains("lines")) {
      for (const auto& id : j["lines"]) shown.push_back(id.get<double>());
      for (const auto& a : j["actions"]) actions.insert(a.get<int>());
      EXPECT_TRUE(j["linesRepeated"].empty()) << line;
      EXPECT_TRUE(j["linesSkipped"].empty()) << line;
    }
    if (!j.contains("tasks")) continue;
    const int day = j.value("day", 0);
    ASSERT_TRUE(day >= 1 && day <= kDays) << line;
    ++days;
    const Day& want = kStory[day - 1];
    EXPECT_EQ(tasks[static_cast<std::size_t>(day)], want.tasks) << line;
    EXPECT_EQ(j.value("scenes", 0), want.scenes) << line;
    EXPECT_EQ(j.value("scenesEndedEarly", -1), 0) << line;
  }
  EXPECT_EQ(days, kDays);
  if (kDays < static_cast<int>(std::size(kStory))) return;

  // The whole story: every line of the database, each once; the path's lines
  // in order, each answer right after the line that asks for it.
  SQLite::Database db(DataSqlite::templatePath().string());
  SQLite::Statement q(db, "SELECT dialogueID FROM Dialogue ORDER BY dialogueID");
  std::vector<double> story;
  while (q.executeStep()) story.push_back(std::round(q.getColumn(0).getDouble() * 100.) / 100.);
  std::vector<double> sorted = shown;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, story);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  for (int action = 1; action <= 14; ++action) EXPECT_TRUE(actions.count(action)) << "story action " << action;
  EXPECT_TRUE(fromOutOfView) << "no entrance came in from out of view";
}
INSTANTIATE_TEST_SUITE_P(Seeds, WholeStory, ::testing::Values(1, 2, 3));

#ifndef CORVALIN_SHORT_RUNS
std::map<int, int> marks(const fs::path& file) {
  SQLite::Database db(file.string());
  SQLite::Statement q(db, "SELECT objectiveID, MAX(done) FROM Dialogue_Objectives GROUP BY objectiveID");
  std::map<int, int> out;
  while (q.executeStep()) out[q.getColumn(0).getInt()] = q.getColumn(1).getInt();
  return out;
}

// After each played day the store is taken for an older story version and
// upgraded, as an update of the game would: no task is set back, the stars
// and the coins stay, and the next day plays on.
TEST(StoryUpgrade, AfterEachPlayedDayNoTaskIsSetBack) {
  home_test::TempFolder folder;
  const fs::path copy = folder.path() / DataSqlite::kDatabaseFile;
  for (int day = 1; day <= kDays; ++day) {
    SCOPED_TRACE(day);
    const GameRun run = play("--days 1 --seed 1 --data-dir " + folder.path().string());
    ASSERT_TRUE(exitedCleanly(run)) << run.lines.size() << " lines";
    const std::map<int, int> before = marks(copy);
    {
      engine::PreferenceStore store(folder.path() / "prefs.sqlite");
      engine::setCurrentPrefs(&store);
      EXPECT_EQ(store.getInt("currentDay"), day + 1);
      const int stars = store.getInt("starsWon"), coins = store.getInt("coins");
      store.setFloat("currentVersion", 3.f);
      DataManager::setDataFolder(folder.path());
      {
        DataManager d;
        ASSERT_TRUE(d.open());
        ASSERT_TRUE(d.updateVersionDatabase());
        d.ObjectiveToSave();
        d.getPropRoomtoSave(1);
        d.RewriteDataBase();
        EXPECT_TRUE(d.updateReady);
        EXPECT_FALSE(d.upgradeFailed);
      }
      DataManager::setDataFolder({});
      EXPECT_EQ(store.getInt("starsWon"), stars);
      EXPECT_EQ(store.getInt("coins"), coins);
      engine::setCurrentPrefs(nullptr);
    }
    const std::map<int, int> after = marks(copy);
    int paid = 0;
    for (const auto& [id, done] : before) {
      EXPECT_GE(after.at(id), done) << "objective " << id;
      paid += done > 0;
    }
    EXPECT_GE(paid, kStory[0].tasks);
  }
}
#endif

}  // namespace
