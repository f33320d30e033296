// The shipped game's whole story played by the scripted player: every day's
// tasks are paid, their staged scenes play without one ending early, and no
// line at warning level or above is logged.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "test_paths.h"

namespace {

/// The story's days and the tasks they hold.
constexpr int kDays = 4;
constexpr int kTasks = 30;
/// Those that stage no scene: the four days' ends, the taking, the starting
/// and the photo moment.
constexpr int kWithoutScene = 7;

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

  int tasks = 0, days = 0, scenes = 0;
  for (const std::string& line : lines) {
    if (line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos ||
        line.find("[critical]") != std::string::npos)
      ADD_FAILURE() << line;
    if (line.rfind("{\"task\":", 0) == 0) ++tasks;
    if (line.rfind("{\"day\":", 0) != 0) continue;
    const nlohmann::json day = nlohmann::json::parse(line);
    ++days;
    scenes += day.value("scenes", 0);
    EXPECT_EQ(day.value("scenesEndedEarly", -1), 0) << line;
  }
  EXPECT_EQ(days, kDays);
  EXPECT_EQ(tasks, kTasks);
  EXPECT_EQ(scenes, kTasks - kWithoutScene);
}

}  // namespace
