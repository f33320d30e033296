// The shipped game played by the scripted player, as CI runs it: the first
// thirty levels log no warning or error, the middle turn's levels each end,
// and levels the game cannot build are refused cleanly. Each line at warning
// level or above is reported.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_paths.h"

namespace {

struct GameRun {
  int status = -1;
  std::vector<std::string> lines;
};

GameRun runGame(const std::string& args) {
  const auto log = std::filesystem::path(::testing::TempDir()) /
                   ("corvalin_scripted_" + std::to_string(getpid()) + ".log");
  const std::string command = std::string(CORVALIN_BINARY_DIR) + "/corvalin " + args + " >" + log.string() + " 2>&1";
  GameRun run;
  run.status = std::system(command.c_str());
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) run.lines.push_back(line);
  std::filesystem::remove(log);
  return run;
}

std::vector<std::string> troubles(const GameRun& run) {
  std::vector<std::string> out;
  for (const std::string& line : run.lines)
    if (line.find("[warning]") != std::string::npos || line.find("[error]") != std::string::npos ||
        line.find("[critical]") != std::string::npos)
      out.push_back(line);
  return out;
}

int count(const GameRun& run, const std::string& fragment) {
  int n = 0;
  for (const std::string& line : run.lines) n += line.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

// The short span (the sanitizer build's) is a few levels.
#ifdef CORVALIN_SHORT_RUNS
constexpr int kLevels = 3;
#else
constexpr int kLevels = 30;
#endif

TEST(ScriptedRun, TheFirstLevelsLogNoWarningOrError) {
  const GameRun run = runGame("autoplay --level 1 --count " + std::to_string(kLevels) + " --seed 1 --headless");
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.lines.size() << " lines";
  EXPECT_EQ(count(run, "\"result\":"), kLevels);
  EXPECT_EQ(troubles(run), std::vector<std::string>{});
}

TEST(ScriptedRun, LevelsWithoutTemplatesAreRefused) {
  // Past the campaign and the fallback table.
  const GameRun none = runGame("autoplay --level 4091 --count 2 --seed 1 --headless");
  ASSERT_TRUE(WIFEXITED(none.status) && WEXITSTATUS(none.status) == 0);
  EXPECT_EQ(count(none, "\"result\":\"refused\""), 2) << "levels 4091 and 4092";
}

// Rings, lasers, boxes, cakes and eaters keep moving the tower, and the mixed
// levels put many kinds on one tower: each level still comes to an end, won or
// lost, from a template of its own and without a warning.
TEST(ScriptedRun, TheMiddleTurnAndMixedLevelsEachEnd) {
  struct Band {
    int first;
    int levels;
  };
  for (const Band& band : {Band{41, 10}, Band{51, 10}, Band{85, 16}}) {
    const int levels = kLevels < 10 ? 2 : band.levels;
    const GameRun run = runGame("autoplay --level " + std::to_string(band.first) + " --count " +
                                std::to_string(levels) + " --seed 3 --headless");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "from level " << band.first;
    EXPECT_EQ(count(run, "\"result\":\"win\"") + count(run, "\"result\":\"loss\""), levels)
        << "from level " << band.first << ": none times out or gets stuck";
    EXPECT_EQ(count(run, "plays its fallback parameters"), 0) << "from level " << band.first;
    EXPECT_EQ(troubles(run), std::vector<std::string>{}) << "from level " << band.first;
  }
}

}  // namespace
