// The tower's idle help: the countdown's timeline, what holds and resets it,
// the search for a suggested group and its marking, and the debug dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "engine/log.h"
#include "level/level_tutorial.h"
#include "recording_level_view.h"

namespace {

using level_test::RecordingLevelView;
using testing_cells::CellWorld;

// Row 8 is filled like the others but is never a candidate for help, which is why the searches
// below use kRows - 1 and kRows - 2 as their limits.
constexpr int kRows = 9;
constexpr int kCols = 24;
constexpr const char* kMarker = "Test/SelectionMarker";

// Counts the hints it is asked to show and to stop, and answers `helpDrag` from the same state.
// The tower therefore gets a consistent reply after each of its own calls.
class RecordingTutorial : public engine::Component, public LevelTutorial {
 public:
  // On by default so that the tutorial does not hold the countdown; the held cases turn it off.
  bool off = true;
  bool dragHint = false;
  int drags = 0;
  int hands = 0;
  bool disableTutorial() const override { return off; }
  int tutorialIndex() const override { return 1; }
  bool helpDrag() const override { return dragHint; }
  void markDragTower() override {
    ++drags;
    dragHint = true;
  }
  void stopHand() override {
    ++hands;
    dragHint = false;
  }
  void tutorialMarkPowerUp() override {}
  void tutorialCleanDragTower() override {}
  void disableTutorialDragDefend() override {}
  void tutorialMarkHealth() override {}
};

/// A full tower, the level tutorial, and a level view that records the mascot's calls.
class IdleHelp : public ::testing::Test {
 protected:
  IdleHelp() {
    cells.gc->towerHealt = 10;
    cells.db->setLooseCondition("moves", 20);
    // The template has to be registered before it is loaded below. Its name is how a test later
    // recognises a marker made from it.
    cells.world.registerTemplate(kMarker, [](engine::GameObject& root) { root.setName("Marker"); });
    cells.tower->selectionPrefab = cells.world.loadTemplate(kMarker);

    engine::GameObject& t = cells.world.createObject("UI_WI_AN_GameTutorial");
    tutorial = &t.addComponent<RecordingTutorial>();
    cells.gc->gameTutorial = &t;

    view = &RecordingLevelView::installIn(cells.world);
  }

  /// Every cell of colour `c`.
  void fill(int c) {
    for (int r = 0; r < kRows; ++r)
      for (int col = 0; col < kCols; ++col) cells.place(c, r, col);
  }
  /// Columns in stripes of two, colours 0 to 4 in turn: every colour has moves.
  void stripes() {
    // Columns 0 and 1 get colour 0, 2 and 3 colour 1, and so on; 10 and 11 start again with 0. The
    // last pair, 22 and 23, has colour 1, so it does not join colour 0 across the wrap to column
    // 0.
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) cells.place((c / 2) % 5, r, c);
  }
  void recolour(int r, int c, int colour) {
    // Sets both colour fields, so the block keeps nothing of the colour it was placed with. The
    // cell must hold a block, as the pointer is not checked.
    Block* b = cells.tower->blockAt(r, c);
    b->color = colour;
    b->originalColor = colour;
  }
  /// The mascot's calls for attention.
  std::size_t knocks() const { return view->count("helpWanted"); }
  int markers() const {
    int n = 0;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c)
        if (const Block* b = cells.tower->blockAt(r, c); b && b->selectionMarker) ++n;
    return n;
  }
  /// Frames of 1/32 s: a second is a whole number of exact frames, so the ticks never drift.
  void seconds(float s) { cells.run(s, 1.f / 32.f); }

  CellWorld cells;
  RecordingTutorial* tutorial = nullptr;
  RecordingLevelView* view = nullptr;
};

// --- the countdown ------------------------------------------------------------------------------

TEST_F(IdleHelp, MarksAtTenIdleSecondsAndShowsTheDragHintAtTwenty) {
  stripes();
  // Goal names count colours from 1 and blocks count them from 0, so "color2" asks for blocks of
  // colour 1.
  cells.db->setWinCondition("color2", 10);
  cells.tower->helpSystem();
  // The counter starts at 20 and loses one each second, so 9 ticks leave 11. Stopping on the half
  // second keeps the checks midway between two ticks.
  seconds(9.5f);
  EXPECT_EQ(cells.tower->helpRequestIn, 11);
  EXPECT_EQ(markers(), 0);
  EXPECT_EQ(knocks(), 0u);

  seconds(1.f);
  EXPECT_EQ(cells.tower->helpRequestIn, 10);
  EXPECT_GT(markers(), 1);
  for (const Block* b : cells.tower->nextMoveBlocks) EXPECT_EQ(b->color, 1) << "the goal colour";
  EXPECT_EQ(knocks(), 1u) << "the mascot calls";

  seconds(9.f);
  EXPECT_EQ(tutorial->drags, 0);
  EXPECT_GT(markers(), 1) << "the marks stay";
  // At 20.5 seconds the counter has just reached 0, the value at which the drag hint is shown.
  seconds(1.f);
  EXPECT_EQ(tutorial->drags, 1);
  seconds(3.f);
  // The counter goes on below 0, but the hint belongs to the value 0 alone and is not repeated.
  EXPECT_EQ(tutorial->drags, 1);
  EXPECT_EQ(cells.tower->helpRequestIn, -3);
  EXPECT_EQ(knocks(), 1u);

  cells.tower->resetHelpSystem(false);
  EXPECT_EQ(cells.tower->helpRequestIn, 20);
  EXPECT_TRUE(cells.tower->nextMoveBlocks.empty());
  // The list is empty at once, but the markers on the blocks are counted only after a frame has
  // run.
  cells.frame();
  EXPECT_EQ(markers(), 0);
  EXPECT_EQ(tutorial->hands, 1);
}

TEST_F(IdleHelp, DraggingOnlyPushesTheDragHintNineSecondsBackAndNeverMarksAgain) {
  stripes();
  cells.db->setWinCondition("color1", 10);
  cells.tower->helpSystem();
  seconds(10.5f);
  const int marked = markers();
  ASSERT_GT(marked, 1);
  cells.tower->resetHelpSystem(true);
  EXPECT_EQ(cells.tower->helpRequestIn, 10) << "a counter above 9 is left alone";

  // Two more ticks bring the counter from 10 to 8, and the drag then lifts it to 9.
  seconds(2.f);
  cells.tower->resetHelpSystem(true);
  EXPECT_EQ(cells.tower->helpRequestIn, 9);
  // Eight ticks from 9 leave 1, so the hint is still one second away.
  seconds(8.3f);
  EXPECT_EQ(tutorial->drags, 0);
  seconds(1.f);
  EXPECT_EQ(tutorial->drags, 1);
  seconds(2.f);
  cells.tower->resetHelpSystem(true);
  // Exactly one stop: the two earlier resets came while no hint was showing and did not ask for
  // one.
  EXPECT_EQ(tutorial->hands, 1);
  seconds(9.5f);
  EXPECT_EQ(tutorial->drags, 2);
  // The counter restarts at 9, below the 10 at which blocks are marked, so it can reach 0 again
  // but neither mark nor call a second time.
  EXPECT_EQ(knocks(), 1u);
  EXPECT_EQ(markers(), marked) << "the marks of the first call stay";
}

struct HeldCase {
  const char* name;
  bool tutorialRunning, endSecuence, paused, winSequence;
  int start;
  int counterAfter;  ///< after three ticks
  int knocks;
  int drags;
};

class IdleHelpHeld : public IdleHelp, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(IdleHelpHeld, AHeldCounterRepeatsItsActionEverySecond) {
  const HeldCase& k = GetParam();
  stripes();
  cells.db->setWinCondition("color1", 10);
  tutorial->off = !k.tutorialRunning;
  cells.tower->endSecuence = k.endSecuence;
  view->isPaused = k.paused;
  cells.gc->winSecuenceFire = k.winSequence;
  // Set before `helpSystem`, which counts on from the value it finds here. After 3.5 seconds three
  // ticks have passed.
  cells.tower->helpRequestIn = k.start;
  cells.tower->helpSystem();
  seconds(3.5f);
  EXPECT_EQ(cells.tower->helpRequestIn, k.counterAfter);
  EXPECT_EQ(knocks(), static_cast<std::size_t>(k.knocks));
  EXPECT_EQ(tutorial->drags, k.drags);
}

// The running tutorial and the end sequence hold the counter, so the action for its value is
// repeated at each tick: three calls at 10, three hints at 0. A pause or the win sequence does not
// hold it: from 1 it runs to 0, -1, -2, and the hint skipped at 0 is not made up for.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleHelpHeld,
    ::testing::Values(HeldCase{"TutorialAtTen", true, false, false, false, 10, 10, 3, 0},
                      HeldCase{"EndSequenceAtZero", false, true, false, false, 0, 0, 0, 3},
                      HeldCase{"EndSequenceAtZeroPaused", false, true, true, false, 0, 0, 0, 0},
                      HeldCase{"PausedWhenReachingZero", false, false, true, false, 1, -2, 0, 0},
                      HeldCase{"WinSequenceWhenReachingZero", false, false, false, true, 1, -2, 0, 0},
                      HeldCase{"ReachingZero", false, false, false, false, 1, -2, 0, 1}),
    [](const ::testing::TestParamInfo<HeldCase>& i) { return std::string(i.param.name); });

TEST_F(IdleHelp, WithoutAColourGoalOfTwoOrMoreNothingIsMarkedButTheMascotCalls) {
  stripes();
  // One block is too few to suggest a group for, and "balls" is not a colour goal, so neither
  // gives the search a colour.
  cells.db->setWinCondition("color1", 1);
  cells.db->setWinCondition("balls", 8);
  // The first tick brings this to 10, the value at which the search and the call happen.
  cells.tower->helpRequestIn = 11;
  cells.tower->helpSystem();
  seconds(1.5f);
  EXPECT_EQ(markers(), 0);
  EXPECT_TRUE(cells.tower->nextMoveBlocks.empty());
  EXPECT_EQ(knocks(), 1u);
}

// --- the suggestion ----------------------------------------------------------------------------

struct ColourCase {
  std::vector<std::pair<const char*, int>> goals;
  int startColumn;  ///< beside a stripe of the colour expected
  int suggested;    ///< -1: none
};

class IdleHelpColour : public IdleHelp, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(IdleHelpColour, TheFirstGoalColourWithAMoveIsSuggested) {
  stripes();
  // Colour 5 is not in the stripes. Columns 22 and 23 lie next to column 0 round the tower, which
  // puts the new stripe within reach of a start there.
  for (int r = 0; r < kRows; ++r) recolour(r, 22, 5), recolour(r, 23, 5);
  for (const auto& [key, value] : GetParam().goals) cells.db->setWinCondition(key, value);
  cells.tower->markNextMoves({4, GetParam().startColumn});
  if (GetParam().suggested < 0) {
    EXPECT_TRUE(cells.tower->nextMoveBlocks.empty());
    return;
  }
  ASSERT_GT(cells.tower->nextMoveBlocks.size(), 1u);
  for (const Block* b : cells.tower->nextMoveBlocks) {
    EXPECT_EQ(b->color, GetParam().suggested);
    EXPECT_TRUE(b->visited);
    EXPECT_TRUE(b->selectionMarker);
  }
}

// Goals below 2 are passed over: with "color1" at 1 the suggestion is for "color3", colour 2,
// found in columns 4 and 5 beside the start column 6. "color6" at 2 is just enough, and -1 gives
// none.
INSTANTIATE_TEST_SUITE_P(Goals, IdleHelpColour,
                         ::testing::Values(ColourCase{{{"color1", 5}, {"color3", 5}}, 0, 0},
                                           ColourCase{{{"color1", 1}, {"color3", 5}}, 6, 2},
                                           ColourCase{{{"color6", 2}}, 0, 5},
                                           ColourCase{{{"color2", -1}}, 0, -1}));

TEST_F(IdleHelp, ACandidateIsNeverInTheStartColumnAndStaysWithinTheRadius) {
  fill(3);
  // Row and column both follow from i modulo 24, so this makes 24 start points, each searched from
  // at least twelve times. The step of 7 shares no factor with 24, so every column is a start.
  for (int i = 0; i < 300; ++i) {
    const int ro = i % (kRows - 1);
    const int co = (i * 7) % kCols;
    const glm::ivec2 p = cells.tower->findNextMove(ro, co, 3);
    EXPECT_NE(p.y, co);
    // Counts round the tower: from column 22 to column 1 is (1 - 22 + 24) % 24 = 3 to the right.
    // One to the left gives 23, and 24 - 23 = 1.
    const int right = (p.y - co + kCols) % kCols;  // 1..4 to the right, or 1..3 to the left
    EXPECT_TRUE((right >= 1 && right <= 4) || (kCols - right >= 1 && kCols - right <= 3)) << co << " -> " << p.y;
    // Four rows down and three up, cut off at the grid: from row 6 the candidates are rows 2 to 7.
    EXPECT_GE(p.x, std::max(0, ro - 4));
    EXPECT_LE(p.x, std::min(kRows - 2, ro + 3));
    EXPECT_EQ(cells.tower->tryBlocksNM, 0);
  }
}

TEST_F(IdleHelp, AfterSixteenFailedTriesLaterSearchesTryOnceEachUntilOneSucceeds) {
  fill(1);
  // No block has colour 0, so every try fails, and (0, 0) is the answer for nothing found.
  EXPECT_EQ(cells.tower->findNextMove(4, 4, 0), glm::ivec2(0, 0));
  EXPECT_EQ(cells.tower->tryBlocksNM, 16);
  EXPECT_EQ(cells.tower->findNextMove(4, 4, 0), glm::ivec2(0, 0));
  // The count is kept after a failure. Having passed the limit already, the next search makes a
  // single try, 17, before giving up.
  EXPECT_EQ(cells.tower->tryBlocksNM, 17);
  EXPECT_EQ(cells.tower->findNextMove(4, 4, 0), glm::ivec2(0, 0));
  EXPECT_EQ(cells.tower->tryBlocksNM, 18);
  // A search for a colour that is there must succeed and set the count back to 0. Column 0 is four
  // to the left of the start and out of reach, so (0, 0) cannot be a real find here.
  EXPECT_NE(cells.tower->findNextMove(4, 4, 1), glm::ivec2(0, 0));
  EXPECT_EQ(cells.tower->tryBlocksNM, 0);
}

struct CornerCase {
  int firstColumn;  ///< the pair stands in row 0 at this column and the next
  int startColumn;
  bool marked;
};

class IdleHelpCorner : public IdleHelp, public ::testing::WithParamInterface<CornerCase> {};

TEST_P(IdleHelpCorner, AMoveFoundAtRowZeroColumnZeroIsNeverMarked) {
  fill(1);
  // Lowered so that two blocks are enough for a group; otherwise the pair might be refused for its
  // size.
  cells.tower->minimunNumBlockSelection = 2;
  recolour(0, GetParam().firstColumn, 0);
  recolour(0, GetParam().firstColumn + 1, 0);
  bool marked = false;
  // One search may miss the pair, so it is repeated until it marks. With the pair at columns 0 and
  // 1 and the start at 1, only (0, 0) can be found, and that reads as nothing found. With columns
  // 1 and 2 and the start at 2, the find is (0, 1) and both blocks are marked.
  for (int i = 0; i < 60 && !marked; ++i) marked = cells.tower->markNextMove(0, {0, GetParam().startColumn});
  EXPECT_EQ(marked, GetParam().marked);
  EXPECT_EQ(markers(), GetParam().marked ? 2 : 0);
}

// The start column is never a candidate, so only the pair's first cell can be found.
INSTANTIATE_TEST_SUITE_P(Pairs, IdleHelpCorner,
                         ::testing::Values(CornerCase{0, 1, false}, CornerCase{1, 2, true}));

TEST_F(IdleHelp, ALoneBlockOnTheTopRowIsNoPlayAndLeavesNothingListed) {
  fill(1);
  cells.tower->minimunNumBlockSelection = 2;
  recolour(kRows - 2, 5, 0);  // its own upper neighbour through the clamp
  // The row above 7 is clamped back to 7, so the neighbour of the same colour is the block itself.
  // It must not count twice and make up the minimum of 2.
  EXPECT_FALSE(cells.tower->isValidPlay(kRows - 2, 5, 0));
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(cells.tower->markNextMove(0, {7, 6}));
  EXPECT_TRUE(cells.tower->nextMoveBlocks.empty());
  EXPECT_EQ(markers(), 0);
}

// Colour 0 stands in pairs only: rows alternate 0034 0034... and 3400 3400...
struct PairsCase {
  const char* name;
  int minimum;
  bool withGroup;  ///< colour 0 on rows 3 and 4, columns 1 to 3: one group of 13 beside the first start point
  int marked;      ///< blocks marked once the hint shows, both start points together
};

class IdleHelpPairs : public IdleHelp, public ::testing::WithParamInterface<PairsCase> {};

TEST_P(IdleHelpPairs, TheHintMarksOnlyGroupsTheLevelPlays) {
  const PairsCase& k = GetParam();
  // Pairs of colour 0 stand in columns 0 and 1 on even rows and 2 and 3 on odd rows, so they touch
  // only at corners. 24 columns are six whole patterns, so no pairs join across the wrap either.
  constexpr int kPattern[2][4] = {{0, 0, 3, 4}, {3, 4, 0, 0}};
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) cells.place(kPattern[r % 2][c % 4], r, c);
  // The group is 13 blocks: three in row 3, columns 1 to 3; six in row 4, where the recoloured
  // cells link the pairs at 0 and 1 and at 4 and 5; two in row 2, columns 0 and 1; and two in row
  // 5, columns 2 and 3.
  if (k.withGroup)
    for (int r = 3; r <= 4; ++r)
      for (int c = 1; c <= 3; ++c) recolour(r, c, 0);
  cells.tower->minimunNumBlockSelection = k.minimum;
  cells.db->setWinCondition("color1", 999);
  cells.tower->helpSystem();
  seconds(10.5f);
  EXPECT_EQ(knocks(), 1u);
  EXPECT_EQ(markers(), k.marked);
  EXPECT_EQ(cells.tower->nextMoveBlocks.size(), static_cast<std::size_t>(k.marked));
}

// With a minimum of 2, each of the two start points marks one pair, so 4 blocks. With 3 no pair
// counts and nothing is marked, although the mascot still calls.
INSTANTIATE_TEST_SUITE_P(
    Minimums, IdleHelpPairs,
    ::testing::Values(PairsCase{"PairsOnATwoLevel", 2, false, 4}, PairsCase{"PairsOnAThreeLevel", 3, false, 0},
                      PairsCase{"AGroupAmongPairsOnAThreeLevel", 3, true, 13}),
    [](const ::testing::TestParamInfo<PairsCase>& i) { return std::string(i.param.name); });

TEST_F(IdleHelp, OnlyRestingPlayableBlocksOfTheColourAreUsable) {
  fill(2);
  EXPECT_TRUE(cells.tower->isValidBlock(3, 3, 2));
  EXPECT_FALSE(cells.tower->isValidBlock(3, 3, 1));
  cells.tower->blockAt(3, 4)->isBussyFalling = true;
  EXPECT_FALSE(cells.tower->isValidBlock(3, 4, 2));
  cells.attach(*cells.tower->blockAt(3, 5), WinCondition::conditionType::ball);
  // With the ball attached, the cell is refused for 98 as well as for the colour it was filled
  // with.
  EXPECT_FALSE(cells.tower->isValidBlock(3, 5, 98));
  EXPECT_FALSE(cells.tower->isValidBlock(3, 5, 2));
  // Row 9 is one past the last row, and the answer must be false, not a read outside the grid.
  EXPECT_FALSE(cells.tower->isValidBlock(kRows, 0, 2)) << "outside the grid";
}

// --- the debug dump ---------------------------------------------------------------------------------

TEST(IdleHelpDump, PrintsEachRowFromTheTopWithColourTagsFromTheLastColumn) {
  CellWorld cells(GameControl::gamplayType::Defend, 2, 3);
  cells.place(98, 0, 0);
  cells.place(4, 0, 1);
  cells.place(5, 0, 2);
  cells.place(0, 1, 0);
  cells.place(1, 1, 1);
  cells.place(-1, 1, 2);
  // Started after the blocks are placed, so that only the dump's three lines are captured: a rule
  // and two rows.
  engine::LogCapture log;
  cells.tower->printMatrix();
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find(std::string(128, '-')), std::string::npos);
  // Row index 1 is printed as "r02", and its columns run backwards: -1, 1, 0. A cell shows only
  // the last digit without a sign, so -1 reads 1 here and 98 reads 8 in the row below.
  EXPECT_NE(lines[1].find("r02: | <color=gray>1</color> | <color=red>1</color> | <color=yellow>0</color> | "),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("r01: | <color=orange>5</color> | <color=green>4</color> | <color=black>8</color> | "),
            std::string::npos)
      << lines[2];
}

}  // namespace

// The marks come from the tower's marker pool: marks taken off are hidden and
// are the ones the next marking shows, made from the marker template in use.
TEST_F(IdleHelp, MarksTakenOffAreTheOnesTheNextMarkingShows) {
  stripes();
  // Clears the previous list first, then searches up to 200 times, as a single search may find
  // nothing. From column 0 it can find colour 1 in columns 2 and 3 or, round the wrap, in 22 and
  // 23, so two calls may mark different stripes.
  auto mark = [&] {
    cells.tower->resetNextMoveBlocks();
    for (int i = 0; i < 200; ++i)
      if (cells.tower->markNextMove(1, {4, 0})) return true;
    return false;
  };
  ASSERT_TRUE(mark());
  // The markers are held apart from the blocks, so they can still be checked after the blocks have
  // given them up.
  std::vector<engine::Ref<engine::GameObject>> first;
  for (const Block* b : cells.tower->nextMoveBlocks) first.emplace_back(b->selectionMarker.get());
  ASSERT_GT(first.size(), 1u);
  cells.tower->deselectMoveBlocks();
  for (const auto& m : first) {
    ASSERT_TRUE(m) << "a mark taken off was destroyed";
    EXPECT_EQ(m->name(), "Marker");
    EXPECT_FALSE(m->activeSelf());
  }

  ASSERT_TRUE(mark());
  // Equal sizes matter: a larger second group would need more markers than were taken off, and a
  // new one would then be no error.
  ASSERT_EQ(cells.tower->nextMoveBlocks.size(), first.size()) << "every group of the stripes is as large";
  for (const Block* b : cells.tower->nextMoveBlocks) {
    engine::GameObject* m = b->selectionMarker.get();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->activeInHierarchy());
    // A marker used again must move to its new block and not stay under the one it marked before.
    EXPECT_EQ(m->parent(), &b->gameObject());
    // Compares the objects themselves in any order, since a marker need not return to the same
    // place in the list.
    EXPECT_NE(std::find_if(first.begin(), first.end(), [m](const auto& r) { return r.get() == m; }), first.end())
        << "a new marker was made";
  }
}
