// The scripted player's long runs in one process, where levels meet what the
// levels before them left: the whole campaign in a row, and a run that
// changes type and data (tap, swipe, a level playing its fallback parameters,
// swap, tap, a level past the campaign, the endless level). Each level starts
// as a fresh start of it does (the player compares them through the game's
// executable), ends by play, and the run logs no warning it should not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace {

// The short span (the sanitizer build's) is the levels about the first
// climbing level, where a tap level's leftovers met a swipe start.
#ifdef CORVALIN_SHORT_RUNS
constexpr int kFirstLevel = 66;
constexpr int kLevels = 5;
#else
constexpr int kFirstLevel = 1;
constexpr int kLevels = 104;
#endif

app::AutoplayOptions comparedRun() {
  app::AutoplayOptions o;
  o.seed = 1;
  o.freshStartExecutable = std::string(CORVALIN_BINARY_DIR) + "/corvalin";
  return o;
}

int count(const std::vector<std::string>& lines, const std::string& fragment) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

TEST(CampaignRun, EveryLevelInARowIsWonOrLostByPlayAndStartsAsItselfAlone) {
  app::AutoplayOptions o = comparedRun();
  o.level = kFirstLevel;
  o.count = kLevels;
  engine::LogCapture log;
  const std::vector<app::LevelReport> reports = app::runAutoplay(o);
  ASSERT_EQ(reports.size(), static_cast<std::size_t>(kLevels));
  for (const app::LevelReport& r : reports) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    // An idle swipe level runs on; the player leaving it is a give-up, not a fault.
    EXPECT_TRUE(r.result == "win" || r.result == "loss" || r.result == "gave_up") << r.result;
    EXPECT_EQ(r.broken, "");
  }
  EXPECT_EQ(log.warnings(), std::vector<std::string>{});
}

// A copy of the shipped assets without level 4's template: it plays its
// fallback parameters, the only ones with goals.
class CrossTypeRun : public ::testing::Test {
 protected:
  CrossTypeRun() {
    const fs::path shipped = engine::resources().root();
    assets = fs::path(::testing::TempDir()) / ("corvalin_cross_" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::copy(shipped, assets, fs::copy_options::recursive);
    fs::remove(assets / "TowerTemplates" / "td1 - 4.csv");
    // A build keeps the story database beside its assets, not among them.
    const fs::path story = shipped.lexically_normal().parent_path() / "BrisvaneDataBase.sqlite";
    if (!fs::exists(assets / story.filename()) && fs::exists(story)) fs::copy_file(story, assets / story.filename());
    engine::resources().setRoot(assets);
    restoreTo = shipped;
  }
  ~CrossTypeRun() override {
    engine::resources().setRoot(restoreTo);
    std::error_code ec;
    fs::remove_all(assets, ec);
  }
  fs::path assets;
  fs::path restoreTo;
};

TEST_F(CrossTypeRun, EachLevelStartsAsItselfWhateverThePlayedBefore) {
  app::AutoplayOptions o = comparedRun();
  // Level 4 right after the swipe level: it plays its tap fallback, as alone.
  o.levels = {68, 69, 4, 101, 3, 105, 10000};
  engine::LogCapture log;
  const std::vector<app::LevelReport> reports = app::runAutoplay(o);
  ASSERT_EQ(reports.size(), o.levels.size());
  const std::vector<app::PlayType> types = {app::PlayType::Defend, app::PlayType::Conquer, app::PlayType::Defend,
                                            app::PlayType::Match, app::PlayType::Defend};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const app::LevelReport& r = reports[i];
    SCOPED_TRACE("level " + std::to_string(r.level));
    EXPECT_EQ(r.level, o.levels[i]);
    EXPECT_EQ(r.broken, "");
    if (r.level == 105) {
      EXPECT_EQ(r.result, "refused") << "past the campaign: no template, no fallback";
      continue;
    }
    // An idle swipe level runs on; the player leaving it is a give-up, not a fault.
    EXPECT_TRUE(r.result == "win" || r.result == "loss" || r.result == "gave_up") << r.result;
    if (i < types.size()) {
      EXPECT_EQ(r.type, types[i]);
    }
  }
  EXPECT_EQ(reports.back().result, "loss") << "the endless level ends as it ends: left, or its moves spent";
  EXPECT_EQ(count(log.lines(), "level 4 plays its fallback parameters"), 1);
  EXPECT_EQ(count(log.lines(), "LEVEL ENDLESS"), 1);
  EXPECT_EQ(log.warnings(), (std::vector<std::string>{"home: level 105 cannot be built; Play is not offered"}));
}

// A level played right after another plays as it does first in a fresh
// process on the same seed: same moves, same end on the same frame. Each case
// is a pair where something of the level before reached the next: the random
// stream the level before drew from, a finger still down when the level
// before ended mid-touch, and the end check's half-second beat counted from
// the game's start instead of the level's (a climber at the crown was seen a
// move later).
struct AfterCase {
  const char* name;
  int before;
  int level;
  std::uint64_t seed;
};

// One test over the table, not a parameterised suite: those run after every
// plain test of the program, and the window tests end it with a quit request.
TEST(AfterAnotherLevel, ALevelPlaysAsItDoesAlone) {
  for (const AfterCase& c : {AfterCase{"the random stream", 49, 50, 1},
                             AfterCase{"a finger down at a tap level's end", 66, 67, 1},
                             AfterCase{"the end check's beat", 69, 70, 4}}) {
    SCOPED_TRACE(c.name);
    app::AutoplayOptions alone = comparedRun();
    alone.seed = c.seed;
    alone.levels = {c.level};
    const std::vector<app::LevelReport> first = app::runAutoplay(alone);
    app::AutoplayOptions inARow = alone;
    inARow.levels = {c.before, c.level};
    const std::vector<app::LevelReport> after = app::runAutoplay(inARow);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(after.size(), 2u);
    const app::LevelReport& a = first.front();
    const app::LevelReport& b = after.back();
    EXPECT_EQ(b.level, c.level);
    EXPECT_EQ(b.result, a.result);
    EXPECT_EQ(b.points, a.points);
    EXPECT_EQ(b.movesUsed, a.movesUsed);
    EXPECT_EQ(b.frames, a.frames) << "the level ends on the same frame after its start";
    EXPECT_EQ(b.broken, "");
  }
}

}  // namespace
