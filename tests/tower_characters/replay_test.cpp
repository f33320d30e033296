// Golden replays of a climbing level and of an invader level, played headless
// by the scripted player: the same seed gives the same game, frame for frame.
// A change to planning, waves, hits or the end rules moves these lines.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "test_paths.h"

namespace {

/// The level's JSON line without its wall time; empty when there is none.
std::string playedLine(const std::string& args) {
  const auto log = std::filesystem::path(::testing::TempDir()) /
                   ("corvalin_replay_" + std::to_string(getpid()) + ".log");
  const std::string command =
      std::string(CORVALIN_BINARY_DIR) + "/corvalin autoplay --headless " + args + " >" + log.string() + " 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(log);
  std::string line, found;
  while (std::getline(in, line))
    if (line.rfind("{\"level\"", 0) == 0) found = line;
  std::filesystem::remove(log);
  return std::regex_replace(found, std::regex(",\"wall_ms\":[0-9.]+"), "");
}

struct Replay {
  const char* name;
  const char* args;
  const char* line;
};

class GoldenReplay : public testing::TestWithParam<Replay> {};

TEST_P(GoldenReplay, PlaysTheSameGame) { EXPECT_EQ(playedLine(GetParam().args), GetParam().line); }
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenReplay);

#ifndef CORVALIN_SHORT_RUNS  // the sanitizer build keeps to the short scripted run
INSTANTIATE_TEST_SUITE_P(
    Characters, GoldenReplay,
    testing::Values(Replay{"ClimbingLevelWon", "--type conquer --level 70 --seed 6",
                           R"({"level":70,"type":"conquer","result":"win","stars":1,"points":1228,"moves_used":0,"game_seconds":31.1,"frames":1866})"},
                    Replay{"InvaderLevelWon", "--type defend --level 61 --seed 4",
                           R"({"level":61,"type":"defend","result":"win","stars":1,"points":2776,"moves_used":6,"game_seconds":18.0,"frames":1041})"}),
    [](const testing::TestParamInfo<Replay>& i) { return std::string(i.param.name); });
#endif

}  // namespace
