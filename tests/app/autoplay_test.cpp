// The scripted player: its reading of the board (groups, the idle help's
// suggestion, swaps, swipe paths), its report lines, and whole runs through the
// game's road on the shipped campaign and on levels made for a case.
#include "app/autoplay.h"
#include "app/autoplay_tutorial.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"

namespace {

using app::Board;
using app::Cell;
using app::Group;

/// A board from text rows, the top row first: '0' to '5' a colour, '.' no block.
Board boardOf(const std::vector<std::string>& rowsFromTop) {
  const int rows = static_cast<int>(rowsFromTop.size());
  const int cols = rows ? static_cast<int>(rowsFromTop.front().size()) : 0;
  Board b(rows, cols);
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < cols; ++c) {
      const char ch = rowsFromTop[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
      b.setColour({rows - 1 - i, c}, ch == '.' ? -1 : ch - '0');
    }
  return b;
}

std::set<std::pair<int, int>> cellsOf(const Group& g) {
  std::set<std::pair<int, int>> out;
  for (const Cell& c : g) out.insert({c.row, c.col});
  return out;
}

bool sideNeighbours(const Board& b, Cell x, Cell y) {
  return y == b.left(x) || y == b.right(x) || y == b.up(x) || y == b.down(x);
}

// ---------------------------------------------------------------- groups

struct GroupCase {
  std::string name;
  std::vector<std::string> rows;
  Cell start;
  std::set<std::pair<int, int>> expected;
};

class GroupAtTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupAtTest, FloodFillFollowsTheTowersNeighbours) {
  const GroupCase& c = GetParam();
  EXPECT_EQ(cellsOf(boardOf(c.rows).groupAt(c.start)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Board, GroupAtTest,
    ::testing::Values(GroupCase{"WrapsAcrossTheSeam", {"1..1", "1..."}, {1, 3}, {{1, 3}, {1, 0}, {0, 0}}},
                      GroupCase{"StopsAtOtherColoursAndEmptyCells", {"1121.", "1.11."}, {0, 0},
                                {{0, 0}, {1, 0}, {1, 1}}},
                      // Above the top row and below row 0 lies the cell itself: no wrap upward.
                      GroupCase{"RowsDoNotWrap", {"2", "1", "2"}, {2, 0}, {{2, 0}}},
                      GroupCase{"NoBlockNoGroup", {"1.1"}, {0, 1}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(BoardTest, GroupsAreListedLargestFirstFromTheMinimumOn) {
  const Board b = boardOf({"000.11.3", "2.....33", "2......3"});
  const std::vector<Group> three = b.groups(3);
  ASSERT_EQ(three.size(), 2u);
  EXPECT_EQ(cellsOf(three[0]), (std::set<std::pair<int, int>>{{0, 7}, {1, 6}, {1, 7}, {2, 7}}));
  EXPECT_EQ(cellsOf(three[1]), (std::set<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}}));
  EXPECT_EQ(b.groups(2).size(), 4u);
  EXPECT_TRUE(b.groups(5).empty());
}

// ---------------------------------------------------------------- the idle help's suggestion

/// An 8 x 24 board: colour `near` in the search window of the first start
/// point (row 4, column 0; columns 20 to 4), `elsewhere` everywhere else.
Board windowBoard(int near, int elsewhere) {
  Board b(8, 24);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 24; ++c) b.setColour({r, c}, c >= 20 || c <= 4 ? near : elsewhere);
  return b;
}

struct HintCase {
  std::string name;
  Board board;
  std::array<int, 6> goals;
  std::vector<int> colours;  // of the suggested groups, one per start point that found one
};

class HintSearchTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintSearchTest, SuggestsTheFirstGoalColourWithAPlayNearEachStart) {
  const HintCase& c = GetParam();
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    app::HintSearch search(seed);
    std::vector<int> colours;
    for (const Group& g : search.suggest(c.board, c.goals)) {
      ASSERT_FALSE(g.empty());
      colours.push_back(c.board.colour(g.front()));
      for (const Cell& cell : g) EXPECT_EQ(c.board.colour(cell), colours.back()) << "one colour per group";
    }
    EXPECT_EQ(colours, c.colours) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hint, HintSearchTest,
    ::testing::Values(
        // Colour 0 is tried first; near the second start it finds nothing, and
        // the tries it used up leave colour 2 one try, which the full board passes.
        HintCase{"FirstGoalColourInCodeOrder", windowBoard(0, 2), {5, -1, 5, -1, -1, -1}, {0, 2}},
        // A colour that needs one more block is never suggested; the colour-2
        // region is one group, so the second start has nothing left to mark.
        HintCase{"GoalOfOneIsSkipped", windowBoard(0, 2), {1, -1, 5, -1, -1, -1}, {2}},
        HintCase{"NoColourGoalNoSuggestion", windowBoard(0, 2), {-1, -1, -1, -1, -1, -1}, {}},
        HintCase{"GoalColourAbsentFromTheBoard", windowBoard(0, 2), {-1, -1, -1, 4, -1, -1}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(HintSearchTest, NeverLooksInTheStartColumn) {
  // The only pairs stand in columns 0 and 15, the start points' own columns.
  Board b(8, 24);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 24; ++c) b.setColour({r, c}, (r + c) % 2 ? 1 : 2);
  for (int r = 2; r <= 6; ++r) {
    b.setColour({r, 0}, 3);
    b.setColour({r, 15}, 3);
  }
  app::HintSearch search(7);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(search.suggest(b, {-1, -1, -1, 9, -1, -1}).empty());
}

// ---------------------------------------------------------------- swaps and swipes

struct SwapCase {
  std::string name;
  std::vector<std::string> rows;
  std::optional<std::pair<Cell, Cell>> swap;
  int cleared;
};

class BestSwapTest : public ::testing::TestWithParam<SwapCase> {};

TEST_P(BestSwapTest, PicksTheExchangeThatClearsMost) {
  const SwapCase& c = GetParam();
  const std::optional<app::SwapMove> m = app::bestSwap(boardOf(c.rows), 3);
  ASSERT_EQ(m.has_value(), c.swap.has_value());
  if (!m) return;
  EXPECT_EQ(m->first, c.swap->first);
  EXPECT_EQ(m->second, c.swap->second);
  EXPECT_EQ(m->cleared, c.cleared);
}

INSTANTIATE_TEST_SUITE_P(
    Swap, BestSwapTest,
    ::testing::Values(SwapCase{"InARow", {"0010...."}, std::pair{Cell{0, 2}, Cell{0, 3}}, 3},
                      SwapCase{"InAColumn", {"1...", "0...", "1...", "1..."}, std::pair{Cell{2, 0}, Cell{3, 0}}, 3},
                      SwapCase{"BothGroupsCount", {"001011.."}, std::pair{Cell{0, 2}, Cell{0, 3}}, 6},
                      SwapCase{"NothingToClear", {"0123...."}, std::nullopt, 0}),
    [](const auto& info) { return info.param.name; });

struct PathCase {
  std::string name;
  std::vector<std::string> rows;
  Cell start;
  std::size_t length;
};

class ChainPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ChainPathTest, RunsOverSideNeighboursOfTheGroupOnce) {
  const PathCase& c = GetParam();
  const Board b = boardOf(c.rows);
  const Group group = b.groupAt(c.start);
  const std::vector<Cell> path = app::chainPath(b, group);
  ASSERT_EQ(path.size(), c.length);
  EXPECT_EQ(path.front(), c.start);
  for (std::size_t i = 1; i < path.size(); ++i) EXPECT_TRUE(sideNeighbours(b, path[i - 1], path[i])) << i;
  EXPECT_EQ(cellsOf(path).size(), path.size()) << "no cell twice";
  const auto inGroup = cellsOf(group);
  for (const Cell& cell : path) EXPECT_TRUE(inGroup.contains({cell.row, cell.col}));
}

INSTANTIATE_TEST_SUITE_P(Swipe, ChainPathTest,
                         ::testing::Values(PathCase{"SnakeFromItsEnd", {"000..", "..0..", "000.."}, {2, 0}, 7},
                                           // From an arm of a cross the finger can cover two arms only.
                                           PathCase{"CrossFromAnArm", {".0..", "000.", ".0.."}, {2, 1}, 3},
                                           PathCase{"SingleBlock", {"1.0"}, {0, 0}, 1}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- report lines

TEST(ReportLineTest, KeysInAFixedOrderAndTheWallTimeOnlyWhenAsked) {
  app::LevelReport r;
  r.level = 12;
  r.type = app::PlayType::Match;
  r.result = "loss";
  r.stars = 1;
  r.points = 5321;
  r.movesUsed = 20;
  r.gameSeconds = 61.2500004;
  r.frames = 3675;
  r.wallMs = 48.1239;
  EXPECT_EQ(app::toJsonLine(r),
            R"({"level":12,"type":"match","result":"loss","stars":1,"points":5321,"moves_used":20,)"
            R"("game_seconds":61.25,"frames":3675,"wall_ms":48.124})");
  EXPECT_EQ(app::toJsonLine(r, false).find("wall_ms"), std::string::npos);
  EXPECT_EQ(app::toJsonLine(r).find("save_failed"), std::string::npos) << "a stored level says nothing";
  r.saveFailed = true;
  EXPECT_NE(app::toJsonLine(r, false).find(R"(,"save_failed":true})"), std::string::npos)
      << "a level whose progress was not stored says so";
  for (app::PlayType t : {app::PlayType::Conquer, app::PlayType::Defend, app::PlayType::Match})
    EXPECT_EQ(app::parsePlayType(app::playTypeName(t)), t);
  EXPECT_FALSE(app::parsePlayType("swipe").has_value());
}

// ---------------------------------------------------------------- whole runs

class AutoplayRunTest : public ::testing::Test {
 protected:
  AutoplayRunTest() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(::testing::TempDir()) /
          ("autoplay_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
  }
  ~AutoplayRunTest() override { std::filesystem::remove_all(dir); }

  std::vector<app::LevelReport> play(int level, int count, std::uint64_t seed, bool keepData = true) {
    app::AutoplayOptions o;
    o.level = level;
    o.count = count;
    o.seed = seed;
    if (keepData) o.dataDir = dir.string();
    return app::runAutoplay(o, [this](const app::LevelReport& r) { announced.push_back(r.level); });
  }
  /// A stored value of the run's saved progress.
  int stored(const std::string& key) {
    engine::PreferenceStore store(dir / "prefs.sqlite");
    return store.getInt(key, -1);
  }

  std::filesystem::path dir;
  std::vector<int> announced;
};

TEST_F(AutoplayRunTest, ThreeCampaignLevelsAreWonThroughTheRoadAndSaved) {
  const std::vector<app::LevelReport> reports = play(1, 3, 3);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
  // Level 3 plays its first-attempts variant on a fresh store.
  const int moves[] = {20, 20, 30};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const app::LevelReport& r = reports[i];
    SCOPED_TRACE("level " + std::to_string(r.level));
    EXPECT_EQ(r.level, static_cast<int>(i) + 1);
    EXPECT_EQ(r.type, app::PlayType::Defend);
    EXPECT_EQ(r.result, "win");
    EXPECT_GE(r.stars, 1);
    EXPECT_GT(r.points, 0);
    EXPECT_GE(r.movesUsed, 1);
    EXPECT_LE(r.movesUsed, moves[i]);
    EXPECT_GT(r.frames, 0u);
    // A fixed step of 1/60 s; the win sequence runs the clock faster.
    EXPECT_GE(r.gameSeconds, static_cast<double>(r.frames) / 60.0 - 1e-6);
  }
  // Each win raised the highest level and was counted on the way home.
  EXPECT_EQ(stored("maxLevelPP"), 4);
  EXPECT_EQ(stored("starsWon"), 3);
  EXPECT_EQ(stored("td1 - 3b"), 1);
}

// The power-up lessons: each lesson's power-up is armed from the hand, fired on
// the cell the 3D hand marks and finishes there; no level breaks the check.
TEST_F(AutoplayRunTest, ThePowerUpLessonsAreUsedOnTheirMarkedCells) {
  const std::vector<app::LevelReport> reports = play(10, 10, 1);
  ASSERT_EQ(reports.size(), 10u);
  for (const app::LevelReport& r : reports) {
    EXPECT_NE(r.result, "error") << "level " << r.level;
    EXPECT_EQ(r.broken, "") << "level " << r.level;
  }
}

struct LessonCase {
  const char* name;
  app::tutorial_play::LessonRecord record;
  std::string fault;
};

class LessonVerdict : public ::testing::TestWithParam<LessonCase> {};

TEST_P(LessonVerdict, NamesWhatTheLessonLacked) {
  EXPECT_EQ(app::tutorial_play::lessonFault(GetParam().record), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Lessons, LessonVerdict,
    ::testing::Values(
        LessonCase{"NoLesson", {12, -1, -1, 0, 0}, ""},
        LessonCase{"UsedOnItsCell", {10, 0, 0, 0, 1}, ""},
        LessonCase{"NeverTappedOnItsCell", {10, 0, -1, 0, 0}, "level 10: the lesson's drill was never used on its marked cell"},
        LessonCase{"AnotherBoosterTapped", {13, 1, 4, 0, 1},
                   "level 13: the lesson's bulldozer was not used on its marked cell; the paint was"},
        LessonCase{"TappedButPutAway", {19, 4, 4, 2, 2}, "level 19: the lesson's paint was tapped on its marked cell but never used"},
        // The only use came from a booster armed again after the lesson's tap.
        LessonCase{"UsedOnlyByALaterBooster", {19, 4, 4, 2, 3, 2},
                   "level 19: the lesson's paint was tapped on its marked cell but never used"}),
    [](const ::testing::TestParamInfo<LessonCase>& info) { return std::string(info.param.name); });

// The game leaves an idle swipe level running; the player that walks away
// from it reports a give-up, which a campaign table counts apart from losses.
TEST_F(AutoplayRunTest, ASwipeLevelLeftForClimbersThatRiseNoMoreIsGivenUpNotLost) {
  engine::LogCapture log;
  const std::vector<app::LevelReport> reports = play(69, 1, 2);
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_TRUE(log.contains("level 69: the climbers rise no more")) << "this seed no longer stalls; pick one that does";
  EXPECT_EQ(reports[0].type, app::PlayType::Conquer);
  EXPECT_EQ(reports[0].result, "gave_up");
  EXPECT_NE(app::toJsonLine(reports[0], false).find(R"("result":"gave_up")"), std::string::npos);
  EXPECT_EQ(stored("maxLevelPP"), 69) << "nothing was won";
}

TEST_F(AutoplayRunTest, TheSameSeedPlaysTheSameLevelTheSameWay) {
  const std::vector<app::LevelReport> first = play(11, 1, 5, false);
  const std::vector<app::LevelReport> second = play(11, 1, 5, false);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(first[0].result, "error");
  EXPECT_GT(first[0].movesUsed, 0);
  EXPECT_EQ(app::toJsonLine(first[0], false), app::toJsonLine(second[0], false));
}

/// Registers a level template in memory: `rows` are the tower rows from the
/// hidden top row (8) down to row 0, 24 cell codes each; `gameplay` 2 makes a
/// swap level.
void registerLevel(int level, int colours, int moves, int redGoal, const std::vector<std::vector<int>>& rows,
                   int gameplay = 0) {
  std::vector<std::vector<std::string>> grid(16, std::vector<std::string>(30, ""));
  if (gameplay) grid[5][0] = std::to_string(gameplay);
  grid[0][0] = "3";
  grid[0][1] = std::to_string(colours);
  grid[0][6] = "3";
  grid[0][7] = std::to_string(moves);
  grid[0][9] = std::to_string(redGoal);
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t c = 0; c < 30; ++c) grid[7 + i][c] = c < rows[i].size() ? std::to_string(rows[i][c]) : "0";
  std::string text;
  for (const auto& line : grid) {
    for (std::size_t c = 0; c < line.size(); ++c) text += (c ? "," : "") + line[c];
    text += '\n';
  }
  engine::resources().addText("TowerTemplates/td1 - " + std::to_string(level), text);
}

TEST_F(AutoplayRunTest, ALostLevelRefusesTheExtraMovesAndTheNextLevelIsPlayedAfterIt) {
  // Goals that two moves, and one, cannot meet.
  registerLevel(941, 4, 2, 150, {});
  registerLevel(942, 4, 1, 150, {});
  engine::LogCapture log;
  const std::vector<app::LevelReport> reports = play(941, 2, 1);
  EXPECT_TRUE(log.contains("level 941: the extra-move offer is refused"));
  EXPECT_TRUE(log.contains("level 942: the extra-move offer is refused"));
  ASSERT_EQ(reports.size(), 2u);
  for (const app::LevelReport& r : reports) {
    SCOPED_TRACE("level " + std::to_string(r.level));
    EXPECT_EQ(r.result, "loss");
    EXPECT_EQ(r.stars, 0);
  }
  EXPECT_EQ(reports[0].level, 941);
  EXPECT_EQ(reports[0].movesUsed, 2);
  EXPECT_EQ(reports[1].level, 942);
  EXPECT_EQ(reports[1].movesUsed, 1);
  EXPECT_EQ(stored("maxLevelPP"), 942) << "a loss leaves the highest level where Play found it";
}

TEST_F(AutoplayRunTest, ALevelTheHomeRefusesIsReportedWithoutTheLastLevelsFigures) {
  registerLevel(951, 4, 20, 12, {});  // 952 has neither a template nor fallback parameters
  const std::vector<app::LevelReport> reports = play(951, 2, 2);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].result, "win");
  ASSERT_GT(reports[0].points, 0);
  ASSERT_GT(reports[0].movesUsed, 0);
  EXPECT_EQ(reports[1].level, 952);
  EXPECT_EQ(reports[1].result, "refused");
  EXPECT_EQ(reports[1].stars, 0);
  EXPECT_EQ(reports[1].points, 0);
  EXPECT_EQ(reports[1].movesUsed, 0);
}

TEST_F(AutoplayRunTest, ASwapLevelIsPlayedBySwapsAndTheTapLevelAfterItByTaps) {
  registerLevel(961, 4, 20, 12, {}, 2);
  registerLevel(962, 4, 20, 12, {});
  const std::vector<app::LevelReport> reports = play(961, 2, 2);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].type, app::PlayType::Match);
  EXPECT_EQ(reports[0].result, "win");
  EXPECT_GT(reports[0].movesUsed, 0);
  EXPECT_EQ(reports[1].type, app::PlayType::Defend);
  EXPECT_EQ(reports[1].result, "win");
}

TEST_F(AutoplayRunTest, TheTowerIsTurnedToAGroupThatFacesAway) {
  // Four colours in a pattern without two equal side neighbours (codes 1 to
  // 4), and one vertical triple of code 4 on column 3, away from the camera:
  // its side neighbours there hold codes 1 to 3 only.
  std::vector<std::vector<int>> rows(9, std::vector<int>(24));
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 24; ++c)
      rows[static_cast<std::size_t>(8 - r)][static_cast<std::size_t>(c)] = 1 + (r + 2 * c) % 4;
  for (int r = 0; r < 3; ++r) rows[static_cast<std::size_t>(8 - r)][3] = 4;
  registerLevel(951, 4, 3, 150, rows);
  const std::vector<app::LevelReport> reports = play(951, 1, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_GE(reports[0].movesUsed, 1) << reports[0].result;
}

}  // namespace
