// The shipped game's whole story played by the scripted player: every day's
// tasks are paid, their staged scenes play without one ending early, and no
// line at warning level or above is logged.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_paths.h"

namespace {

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

TEST(WholeStory, EveryTaskIsPaidAndItsSceneEndsWithoutAWarning) {
  const auto log = std::filesystem::path(::testing::TempDir()) /
                   ("corvalin_story_" + std::to_string(getpid()) + ".log");
  const std::string command = std::string(CORVALIN_BINARY_DIR) + "/corvalin autoplay --game --days " +
                              std::to_string(kDays) + " --seed 1 --headless >" + log.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::vector<std::string> lines;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::filesystem::remove(log);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << lines.size() << " lines";

  int days = 0;
  std::vector<int> tasks(kDays + 1, 0);
  for (const std::string& line : lines) {
    if (line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos ||
        line.find("[critical]") != std::string::npos)
      ADD_FAILURE() << line;
    if (line.rfind("{\"task\":", 0) == 0) {
      const int day = nlohmann::json::parse(line).value("day", 0);
      if (day >= 1 && day <= kDays) ++tasks[static_cast<std::size_t>(day)];
    }
    if (line.rfind("{\"day\":", 0) != 0) continue;
    const nlohmann::json d = nlohmann::json::parse(line);
    const int day = d.value("day", 0);
    ASSERT_TRUE(day >= 1 && day <= kDays) << line;
    ++days;
    const Day& want = kStory[day - 1];
    EXPECT_EQ(tasks[static_cast<std::size_t>(day)], want.tasks) << line;
    EXPECT_EQ(d.value("scenes", 0), want.scenes) << line;
    EXPECT_EQ(d.value("scenesEndedEarly", -1), 0) << line;
  }
  EXPECT_EQ(days, kDays);
}

}  // namespace
