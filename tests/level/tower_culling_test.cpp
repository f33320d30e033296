// The far side of the tower is hidden from the camera rig's yaw; the facing
// component turns an object to the tower's axis.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "block_fixture.h"
#include "engine/game_object.h"
#include "level/tower_oclusion_culling.h"

namespace {

using testing_cells::CellWorld;

constexpr int kRows = 9;
constexpr int kCols = 24;
constexpr float kFrame = 1.f / 60.f;

/// A full tower of 9 x 24 blocks, a camera rig object and the culling, set up.
class CullingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) cells.place(r % 4, r, c);
    rig = &cells.world.createObject("CameraControll");
    cells.gc->cameraControll = rig;
    culling = &cells.world.createObject("TowerOclusionCulling").addComponent<TowerOclusionCulling>();
  }

  void setYaw(float y) { rig->transform().setEulerAngles({0.f, y, 0.f}); }
  /// Frames until the culling's delayed set-up has run.
  void startCulling() {
    for (int i = 0; i < 10 && !culling->ready(); ++i) cells.frame(kFrame);
    ASSERT_TRUE(culling->ready());
  }

  Block* at(int r, int c) const { return cells.tower->blockAt(r, c); }
  bool hidden(int r, int c) const {
    const Block* b = at(r, c);
    return b->ocluded && !b->blockMesh->activeSelf();
  }
  bool shown(int r, int c) const {
    const Block* b = at(r, c);
    return !b->ocluded && b->blockMesh->activeSelf();
  }
  /// Columns whose culled rows are all hidden; fails on a half-hidden column.
  std::set<int> hiddenColumns() const {
    std::set<int> out;
    for (int c = 0; c < kCols; ++c) {
      int h = 0;
      for (int r = 0; r < kRows - 1; ++r) h += hidden(r, c) ? 1 : 0;
      EXPECT_TRUE(h == 0 || h == kRows - 1) << "column " << c << " is half hidden";
      if (h == kRows - 1) out.insert(c);
    }
    return out;
  }

  CellWorld cells;
  engine::GameObject* rig = nullptr;
  TowerOclusionCulling* culling = nullptr;
};

std::set<int> range(int from, int to) {
  std::set<int> s;
  for (int c = from; c <= to; ++c) s.insert(c);
  return s;
}

struct YawCase {
  float yaw;
  int first, last;
  std::set<int> hidden;
};

class CullingAngles : public CullingTest, public ::testing::WithParamInterface<YawCase> {};

TEST_P(CullingAngles, HidesTheColumnsStrictlyBetweenTheFirstAndLastVisible) {
  const YawCase& k = GetParam();
  int first = -1;
  int last = -1;
  TowerOclusionCulling::visibleRange(k.yaw, kCols, 15.f, first, last);
  EXPECT_EQ(first, k.first);
  EXPECT_EQ(last, k.last);

  setYaw(k.yaw);
  startCulling();
  EXPECT_EQ(culling->cols, kCols);
  EXPECT_EQ(culling->rens, kRows);
  EXPECT_FLOAT_EQ(culling->degreesUnit, 15.f);
  EXPECT_EQ(hiddenColumns(), k.hidden);
  EXPECT_EQ(hiddenColumns().size(), 10u);
}

std::set<int> wrapped() {
  std::set<int> s = range(15, 23);
  s.insert(0);
  return s;
}

INSTANTIATE_TEST_SUITE_P(Yaws, CullingAngles,
                         ::testing::Values(YawCase{0.f, 1, 12, range(2, 11)},      // far side in one run
                                           YawCase{200.f, 14, 1, wrapped()},        // wraps past column 0
                                           YawCase{100.f, 7, 18, range(8, 17)},
                                           YawCase{350.f, 0, 11, range(1, 10)}));  // first wraps to 0

TEST_F(CullingTest, TheSpawningRowIsNeverTouched) {
  setYaw(0.f);
  startCulling();
  for (int c = 0; c < kCols; ++c) EXPECT_TRUE(shown(kRows - 1, c)) << c;
}

TEST_F(CullingTest, TheHiddenSetFollowsTheRigAsItTurns) {
  setYaw(0.f);
  startCulling();
  setYaw(200.f);
  cells.frame(kFrame);
  EXPECT_EQ(hiddenColumns(), wrapped());
  setYaw(0.f);
  cells.frame(kFrame);
  EXPECT_EQ(hiddenColumns(), range(2, 11));
}

TEST_F(CullingTest, APassRunsOnlyAfterMoreThanOneColumnsTurn) {
  setYaw(100.f);
  startCulling();
  const float y = rig->transform().eulerAngles().y;
  // Column 10 is hidden at this yaw; showing it by hand reveals whether a pass ran.
  culling->hideShowThisCol(10, 100, 100, true);
  ASSERT_TRUE(shown(0, 10));

  culling->lastAngle = y - 15.f;
  cells.frame(kFrame);
  EXPECT_TRUE(shown(0, 10)) << "a turn of exactly one column's angle starts no pass";

  culling->lastAngle = y - 15.1f;
  cells.frame(kFrame);
  EXPECT_TRUE(hidden(0, 10)) << "15.1 degrees start a pass";
}

TEST_F(CullingTest, AFallingBlockInAHiddenColumnStaysVisibleAndUnmarked) {
  at(3, 5)->isBussyFalling = true;
  setYaw(0.f);
  startCulling();
  EXPECT_TRUE(shown(3, 5));
  EXPECT_TRUE(hidden(2, 5));
  EXPECT_TRUE(hidden(4, 5));
  // The column reads hidden from its lowest standing block.
  EXPECT_TRUE(culling->ocludedCol(5));
  for (int r = 0; r < kRows - 1; ++r) at(r, 5)->isBussyFalling = true;
  EXPECT_FALSE(culling->ocludedCol(5)) << "every block falling";
}

struct RewriteCase {
  bool force;
  bool strayHidden;  ///< the stray block of the hidden column is hidden after the pass
  bool strayShown;   ///< the stray block of the shown column is shown after the pass
};

class CullingRewrite : public CullingTest, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(CullingRewrite, OnlyAForcedPassRewritesColumnsAlreadyInTheirState) {
  setYaw(0.f);
  startCulling();
  // Upper blocks put out of line; each column's lowest block still says its state.
  Block* strayInHidden = at(6, 5);
  strayInHidden->ocluded = false;
  strayInHidden->showBlock();
  Block* strayInShown = at(6, 20);
  strayInShown->ocluded = true;
  strayInShown->hideBlock();

  culling->doOclusionCulling(GetParam().force);
  EXPECT_EQ(hidden(6, 5), GetParam().strayHidden);
  EXPECT_EQ(shown(6, 20), GetParam().strayShown);
}

INSTANTIATE_TEST_SUITE_P(Passes, CullingRewrite,
                         ::testing::Values(RewriteCase{false, false, false}, RewriteCase{true, true, true}));

TEST_F(CullingTest, WithoutATowerTheCullingStaysIdle) {
  cells.gc->towerControll.reset();
  engine::LogCapture log;
  for (int i = 0; i < 12; ++i) cells.frame(kFrame);
  EXPECT_FALSE(culling->ready());
  EXPECT_TRUE(log.contains("no tower"));
}

TEST(LookAtTower, FacesTheAxisAtItsOwnHeightUntilSwitchedOff) {
  engine::World world;
  engine::GameObject& g = world.createObject("Marker");
  g.transform().setPosition({2.f, 1.f, 0.f});
  lookAtTower& look = g.addComponent<lookAtTower>();
  world.tick(kFrame);
  const glm::vec3 f = g.transform().forward();
  EXPECT_NEAR(f.x, -1.f, 1e-4f);
  EXPECT_NEAR(f.y, 0.f, 1e-4f);
  EXPECT_NEAR(f.z, 0.f, 1e-4f);

  look.disableLookAtTower(0.5f);
  for (int i = 0; i < 20; ++i) world.tick(kFrame);
  EXPECT_TRUE(look.enable);
  for (int i = 0; i < 20; ++i) world.tick(kFrame);
  EXPECT_FALSE(look.enable);
  g.transform().setPosition({0.f, 1.f, 2.f});
  world.tick(kFrame);
  EXPECT_NEAR(g.transform().forward().x, -1.f, 1e-4f) << "no longer faces the axis";
}

}  // namespace
