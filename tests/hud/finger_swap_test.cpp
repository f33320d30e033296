// Swaps made by the finger on a swap level, with the camera rig taking the
// drag that every slide to a neighbour starts: a swap that forms no group
// goes back whatever the finger does next, and one that forms a group is the
// move.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "touch_level.h"

namespace {

using touch_level::kFront;
using touch_level::TouchLevel;

struct Cell {
  int r, c;
};

struct SwapCase {
  const char* name;
  std::vector<Cell> path;  ///< the cells the finger goes over, the first pressed
  glm::vec2 dragOn;        ///< pixels the finger moves on after the last cell
};

class FingerSwap : public TouchLevel, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(FingerSwap, ASwapThatFormsNoGroupGoesBackAndCostsNoMove) {
  const SwapCase& c = GetParam();
  start(Gameplay::Match);
  // Every block near the path and where it stands.
  std::map<std::pair<int, int>, std::pair<Block*, glm::vec3>> before;
  for (int r = 1; r <= 5; ++r)
    for (int col = kFront - 2; col <= kFront + 3; ++col)
      before[{r, col}] = {at(r, col), at(r, col)->transform().position()};
  const int movesBefore = moves();

  std::vector<glm::vec2> points;
  for (const Cell& p : c.path) {
    points.push_back(cell(p.r, p.c));
    ASSERT_FALSE(HasFailure());
  }
  press(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) slideTo(points[i], 1);
  const Cell first = c.path.front();
  Block* const firstBefore = before[std::make_pair(first.r, first.c)].first;
  EXPECT_NE(at(first.r, first.c), firstBefore) << "the swap shows while the finger is down";
  EXPECT_TRUE(touch().dragging()) << "a slide to a neighbour passes the drag threshold";
  if (c.dragOn != glm::vec2(0.f)) slideTo(points.back() + c.dragOn, 3);
  release();
  seconds(0.5f);

  for (const auto& [cellAt, was] : before) {
    const auto [r, col] = cellAt;
    Block* b = at(r, col);
    EXPECT_EQ(b, was.first) << "cell (" << r << ", " << col << ")";
    if (b != was.first) continue;
    EXPECT_EQ(b->ren, r);
    EXPECT_EQ(b->col, col);
    EXPECT_LT(glm::length(b->transform().position() - was.second), 1e-3f) << "cell (" << r << ", " << col << ")";
  }
  EXPECT_EQ(moves(), movesBefore);
  EXPECT_TRUE(tower->getTouchCoolDown());
}

INSTANTIATE_TEST_SUITE_P(
    FingerRoads, FingerSwap,
    ::testing::Values(SwapCase{"PressSlideRelease", {{3, kFront}, {3, kFront + 1}}, {0.f, 0.f}},
                      SwapCase{"TheFingerTurnsTheTowerBeforeItLetsGo", {{3, kFront}, {3, kFront + 1}}, {0.f, 160.f}},
                      SwapCase{"OverTwoNeighbours", {{3, kFront}, {3, kFront + 1}, {3, kFront + 2}}, {0.f, 0.f}},
                      SwapCase{"UpThenAcross", {{2, kFront}, {3, kFront}, {3, kFront + 1}}, {0.f, 0.f}}),
    [](const ::testing::TestParamInfo<SwapCase>& i) { return std::string(i.param.name); });

TEST_F(TouchLevel, ASwapThatFormsAGroupIsTheMoveEvenThoughTheSlideStartedADrag) {
  // Colour 0 beside (0, front) on its right, and above it: swapping the two
  // lines up three in row 0.
  start(Gameplay::Match, {{0, kFront + 1, 1}, {0, kFront + 2, 1}, {1, kFront, 1}});
  Block* low = at(0, kFront);
  Block* high = at(1, kFront);
  Block* right = at(0, kFront + 1);
  const int movesBefore = moves();
  press(cell(0, kFront));
  slideTo(cell(1, kFront), 1);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(tower->matchState, 1);
  release();
  EXPECT_EQ(moves(), movesBefore - 1);
  seconds(3.f);
  EXPECT_NE(at(0, kFront), high) << "the group's blocks are cleared";
  EXPECT_NE(at(0, kFront + 1), right);
  EXPECT_EQ(at(0, kFront), low) << "the block swapped up falls into the cleared cell";
}

}  // namespace
