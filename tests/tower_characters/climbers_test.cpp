// Conquer climbers: the step rule, planning on small fixed towers, the path's
// letters and way-points, the idle hint's shapes and where climbers start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics.h"
#include "level/block_fixture.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/win_box.h"
#include "tower_characters/climber_paths.h"
#include "tower_characters/hint_blink.h"
#include "tower_characters/npc.h"

using testing_cells::CellWorld;
using tower_characters::ClimberPlanner;

namespace {

using Cell = std::pair<int, int>;  // row, column

/// A Conquer tower of closed blocks one unit apart, each with climbing points
/// a little to its left and right; `open` lists the opened cells.
struct ClimbTower {
  ClimbTower(int rows, int cols, const std::vector<Cell>& open = {}, int colours = 1)
      : cw(GameControl::gamplayType::Conquer, rows, cols) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        Block& b = cw.place((r + c) % colours, r, c);
        b.transform().setLocalPosition({static_cast<float>(c), static_cast<float>(r), 0.f});
        b.walkPoint->transform().setLocalPosition({0.f, 0.f, 0.f});
        b.climbPointL = &cw.world.createObject("ClimbPointL", &b.gameObject());
        b.climbPointL->transform().setLocalPosition({-0.3f, 0.f, 0.f});
        b.climbPointR = &cw.world.createObject("ClimbPointR", &b.gameObject());
        b.climbPointR->transform().setLocalPosition({0.3f, 0.f, 0.f});
      }
    for (const Cell& o : open) cw.tower->blockAt(o.first, o.second)->open = true;
    tower_characters::registerCharacterTemplates(cw.world, *cw.tower);
  }
  Block& at(int r, int c) { return *cw.tower->blockAt(r, c); }
  /// A climber of a kind standing at a cell, made the one being planned.
  NPC& climber(int r, int c, NPC::npcType kind = NPC::npcType::archer) {
    cw.tower->NpcChars.emplace_back();
    const int i = static_cast<int>(cw.tower->NpcChars.size()) - 1;
    cw.tower->spawnNewChar(i, r, c, 1, 1);
    NPC* n = cw.tower->NpcChars.back().get();
    n->typeNpc = kind;
    cw.tower->npcChar = n;
    return *n;
  }
  std::vector<Cell> cells(const std::vector<Block*>& list) const {
    std::vector<Cell> out;
    for (const Block* b : list) out.emplace_back(b->ren, b->col);
    return out;
  }

  CellWorld cw;
};

TEST(ClimberRules, StepRuleAndApproachSide) {
  struct Step {
    int a, b, c, expected;
  };
  for (const Step& s : {Step{5, 5, 3, 0}, Step{2, 0, 2, 1}, Step{2, 1, 2, 0}, Step{3, 3, 3, 0}, Step{1, 2, 3, 1},
                        Step{4, 2, 3, -1}, Step{0, 0, 0, 0}, Step{3, 1, 3, 0}})
    EXPECT_EQ(tower_characters::bigger(s.a, s.b, s.c), s.expected) << s.a << " " << s.b << " " << s.c;
  struct Side {
    int n, h;
    char expected;
  };
  // 24 columns: the shorter way round decides.
  for (const Side& s : {Side{2, 5, 'l'}, Side{2, 20, 'r'}, Side{10, 5, 'r'}, Side{22, 2, 'l'}, Side{5, 5, 'r'}})
    EXPECT_EQ(tower_characters::directionForNpcOnTop(s.n, s.h, 24), s.expected) << s.n << " -> " << s.h;
}

TEST(ClimberPlanning, AClimberInAnOpenedCellGrabsItAndClimbsOntoIt) {
  ClimbTower t(4, 6, {{0, 2}});
  NPC& n = t.climber(0, 2);
  ClimberPlanner p(*t.cw.tower, -1);
  t.cw.tower->resetPath();
  EXPECT_EQ(p.lookForGoal(), (std::array<int, 2>{0, 2}));
  ASSERT_TRUE(p.flood(1, 2, 24, n.typeNpc));
  // The start value is rows x columns, one less per step of the flood.
  EXPECT_EQ(t.at(1, 2).pathValue, 24);
  EXPECT_EQ(t.at(0, 2).pathValue, 23);
  EXPECT_EQ(t.cells(p.walk(0, 2)), (std::vector<Cell>{{0, 2}, {0, 2}, {1, 2}, {1, 2}}));

  const auto points = p.shortestPath(0, 2, n.typeNpc);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0].get(), t.at(0, 2).walkPoint.get());
  EXPECT_EQ(points[0]->tag(), "Grab");
  EXPECT_EQ(points[1].get(), t.at(0, 2).climbPointC.get());
  // The walk ends with its last cell listed twice: one cell, marked last as the end.
  EXPECT_EQ(points[2].get(), t.at(1, 2).walkPoint.get());
  EXPECT_EQ(points[3].get(), t.at(1, 2).walkPoint.get());
  EXPECT_EQ(points[3]->tag(), "Stand");
}

TEST(ClimberPlanning, NoGoalLeavesTheClimberWhereItIsAndTheKillRowIsNeverAGoal) {
  ClimbTower t(4, 6, {{0, 2}});
  NPC& n = t.climber(0, 1);
  {
    ClimberPlanner below(*t.cw.tower, 0);  // row 0 is at the kill row
    t.cw.tower->resetPath();
    EXPECT_EQ(below.lookForGoal(), std::nullopt);
    EXPECT_FALSE(t.at(0, 2).visited);
  }
  ClimberPlanner p(*t.cw.tower, 0);
  p.planOne(0);
  // One repeated point: on a closed cell the climber lives and stands.
  ASSERT_FALSE(n.walkPath.empty());
  for (const auto& pt : n.walkPath) EXPECT_EQ(pt.get(), t.at(0, 1).walkPoint.get());
  EXPECT_FALSE(n.dying());
}

// A goal in row 0 that one climber cannot reach is one goal tried, not the end
// of the search: the next row-0 goal may reach it.
TEST(ClimberPlanning, AFailedRowZeroGoalLetsTheNextGoalBeTried) {
  ClimbTower t(9, 24, {{0, 18}, {0, 19}, {0, 20}});
  for (int c = 18; c <= 20; ++c) t.at(0, c).staticBlock = true;  // opened cells stay in Conquer
  t.climber(0, 0);
  NPC& second = t.climber(0, 20);
  ClimberPlanner(*t.cw.tower, -1).planAll();
  ASSERT_FALSE(second.walkPath.empty());
  const bool moves = std::any_of(second.walkPath.begin(), second.walkPath.end(),
                                 [&](const auto& p) { return p.get() != t.at(0, 20).walkPoint.get(); });
  EXPECT_TRUE(moves) << "the climber standing in its opened cell has a way up";
  t.cw.run(2.f);
  EXPECT_FALSE(second.dying());
}

TEST(ClimberPlanning, FootingDependsOnTheKind) {
  // (1, 2) has no floor; its right neighbour's floor is open and (1, 3) closed: an edge.
  ClimbTower t(5, 6, {{0, 3}});
  ClimberPlanner p(*t.cw.tower, -1);
  struct Case {
    NPC::npcType kind;
    bool valid;
  };
  // Row 1 has a floor two down everywhere, so an edge is footing for all kinds.
  for (const Case& c : {Case{NPC::npcType::soldier, true}, Case{NPC::npcType::spider, true}})
    EXPECT_EQ(p.isValidBlock(1, 2, c.kind), c.valid);
  // Row 3, column 2: an edge over (2, 3) only when it is open and (3, 3) closed.
  t.at(2, 3).open = true;
  for (const Case& c : {Case{NPC::npcType::soldier, false}, Case{NPC::npcType::archer, false},
                        Case{NPC::npcType::spider, true}})
    EXPECT_EQ(p.isValidBlock(3, 2, c.kind), c.valid) << static_cast<int>(c.kind);
  t.at(1, 2).open = true;  // now a floor two down: a soldier may stand on the edge
  EXPECT_TRUE(p.isValidBlock(3, 2, NPC::npcType::soldier));
  EXPECT_FALSE(p.isValidBlock(2, 3, NPC::npcType::spider));  // an open cell is never stood in
}

TEST(ClimberPlanning, TheGoalRowExtensionFollowsTheApproachSide) {
  for (char dir : {'r', 'l', 'c'}) {
    // Row 0 is open from column 0 to 5: row 1 has floors there only.
    ClimbTower t(4, 8, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    ClimberPlanner p(*t.cw.tower, -1);
    t.cw.tower->resetPath();
    t.at(1, 3).pathValue = 10;
    t.cw.tower->dir = dir;
    p.patchPath(1, 3);
    const std::vector<int> expected = dir == 'r' ? std::vector<int>{13, 12, 11, 10, 0, 0, 0, 0}
                                                 : std::vector<int>{0, 0, 0, 10, 11, 12, 0, 0};
    std::vector<int> got;
    for (int c = 0; c < 8; ++c) got.push_back(t.at(1, c).pathValue);
    EXPECT_EQ(got, expected) << dir;
  }
}

TEST(ClimberPlanning, AWholeOpenRingStopsTheExtensionAfterOneTurn) {
  std::vector<Cell> open;
  for (int c = 0; c < 6; ++c) open.emplace_back(0, c);
  ClimbTower t(4, 6, open);
  ClimberPlanner p(*t.cw.tower, -1);
  t.cw.tower->resetPath();
  t.cw.tower->dir = 'c';
  p.patchPath(1, 0);
  for (int c = 1; c < 6; ++c) EXPECT_EQ(t.at(1, c).pathValue, c);
  EXPECT_EQ(t.at(1, 0).pathValue, 0);  // not written over on the way round
}

TEST(ClimberPlanning, AClimberOnAnOpeningBlockIsCarriedThenPlannedAgain) {
  ClimbTower t(4, 6, {{0, 2}});
  NPC& n = t.climber(0, 2);
  t.at(0, 2).delayToDestroy = 0.3f;
  tower_characters::followPath(*t.cw.tower, n, ClimberPlanner(*t.cw.tower, -1));
  t.cw.frame();
  EXPECT_TRUE(n.isCaptured());
  t.cw.run(0.5f);
  EXPECT_FALSE(n.isCaptured());
  // Once set down on its opened cell it climbs: the block carries it once.
  t.cw.run(0.5f);
  EXPECT_FALSE(n.isCaptured());
  EXPECT_EQ(n.walkPath.front().get(), t.at(0, 2).walkPoint.get());
}

// ----------------------------------------------------------------- letters

struct LetterCase {
  const char* name;
  NPC::npcType kind;
  std::vector<Cell> path;
  std::vector<Cell> open;
  std::string letters;      ///< one per listed cell after marking
  std::vector<std::string> tags;  ///< of the way-points
};

class PathLetters : public testing::TestWithParam<LetterCase> {};

TEST_P(PathLetters, MarksEachCellAndTagsItsPoint) {
  const LetterCase& c = GetParam();
  ClimbTower t(5, 8, c.open);
  std::vector<Block*> cells;
  for (const Cell& p : c.path) cells.push_back(&t.at(p.first, p.second));
  tower_characters::markPath(cells, c.kind);
  std::string letters;
  std::vector<std::string> tags;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    letters += cells[i]->actionToTriger;
    Block* next = i + 1 < cells.size() ? cells[i + 1] : cells[i];
    if (engine::GameObject* pt = tower_characters::correctPoint(*cells[i], next, c.kind)) tags.push_back(pt->tag());
  }
  EXPECT_EQ(letters, c.letters);
  EXPECT_EQ(tags, c.tags);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathLetters,
    testing::Values(
        LetterCase{"OneCellStands", NPC::npcType::archer, {{1, 1}}, {{0, 1}}, "S", {"Stand"}},
        // along row 1 over open floors, then the end
        LetterCase{"WalksOverFloors", NPC::npcType::archer, {{1, 1}, {1, 2}, {1, 3}}, {{0, 1}, {0, 2}, {0, 3}}, "WWS",
                   {"Walk", "Walk", "Stand"}},
        // (2, 2) has no floor and the path stays in its row: a jump, a soldier's crossing
        LetterCase{"AnArcherJumpsAGap", NPC::npcType::archer, {{2, 1}, {2, 2}, {2, 3}}, {{1, 1}, {1, 3}}, "WJS",
                   {"Jump", "Fall", "Stand"}},
        LetterCase{"ASoldierDropsIntoTheGapAndClimbsOut", NPC::npcType::soldier, {{2, 1}, {2, 2}, {2, 3}},
                   {{1, 1}, {1, 3}}, "WPQQS", {"Walk", "Fall", "Climb", "Walk", "Stand"}},
        // leaving a floorless cell by going up: a fall letter
        LetterCase{"LeavingAGapUpward", NPC::npcType::archer, {{2, 1}, {2, 2}, {3, 2}}, {{1, 1}, {2, 2}}, "WFS",
                   {"Walk", "Fall", "Stand"}},
        // up one row, then along: a climb
        LetterCase{"ClimbsThenWalks", NPC::npcType::archer, {{1, 1}, {2, 1}, {2, 2}}, {{0, 1}}, "WCS",
                   {"Climb", "Walk", "Stand"}}),
    [](const testing::TestParamInfo<LetterCase>& i) { return std::string(i.param.name); });

TEST(PathLetters, ASpiderPreparesAWebUnderTheGapItCrosses) {
  ClimbTower t(5, 8, {{1, 1}, {1, 3}});
  std::vector<Block*> cells{&t.at(2, 1), &t.at(2, 2), &t.at(2, 3)};
  tower_characters::markPath(cells, NPC::npcType::spider);
  EXPECT_TRUE(t.at(1, 2).webReady);
  EXPECT_TRUE(t.at(1, 2).open);
}

// ----------------------------------------------------------------- the hint

TEST(ClimbingHint, OnRowZeroOnlyTheFlatShapesAndLeftBeforeRight) {
  // One colour everywhere: every shape's colours match.
  ClimbTower t(6, 8);
  auto g = tower_characters::minimunBlockCombination(*t.cw.tower, 0, 3, NPC::npcType::archer);
  ASSERT_TRUE(g);
  // Shape 1 to the left: the climber's cell, its left neighbour and the one above that.
  EXPECT_EQ((*g)[0], &t.at(0, 3));
  EXPECT_EQ((*g)[1], &t.at(0, 2));
  EXPECT_EQ((*g)[2], &t.at(1, 2));
  // With the cell above the climber open no shape of its own cell fits (they
  // need it closed): the walk goes one column left and finds shape 1 there.
  t.at(1, 3).open = true;
  g = tower_characters::minimunBlockCombination(*t.cw.tower, 0, 3, NPC::npcType::archer);
  ASSERT_TRUE(g);
  EXPECT_EQ((*g)[0], &t.at(0, 2));
  EXPECT_EQ((*g)[2], &t.at(1, 1));
}

TEST(ClimbingHint, ColoursMustMatchAndAFixedAnchorIsNoShape) {
  {
    ClimbTower t(6, 8, {}, 2);  // a chequerboard of two colours: no shape is of one colour
    EXPECT_FALSE(tower_characters::minimunBlockCombination(*t.cw.tower, 2, 3, NPC::npcType::goblin));
  }
  ClimbTower one(6, 8);
  one.at(0, 3).staticBlock = true;
  // Row 0's own-cell shapes need a non-fixed anchor; the below shapes need r >= 1.
  EXPECT_FALSE(tower_characters::minimunBlockCombinationSide(*one.cw.tower, 0, 3, -1, false));
}

TEST(ClimbingHint, TheSearchSkipsClimbersInTheTopRow) {
  ClimbTower t(6, 8);
  t.climber(5, 2);
  EXPECT_FALSE(tower_characters::findNpcsNextMove(*t.cw.tower));
  t.climber(1, 2);
  EXPECT_TRUE(tower_characters::findNpcsNextMove(*t.cw.tower));
  EXPECT_EQ(t.cw.tower->blinkingBlocks.size(), 3u);
}

TEST(ClimbingHint, TheFoundBlocksPulseUntilAMoveClearsThemAndTakeBackTheirSize) {
  ClimbTower t(6, 8);
  t.climber(1, 2);
  auto* blink = t.cw.tower->gameObject().getComponent<tower_characters::HintBlink>();
  ASSERT_TRUE(blink);  // the templates bring the hint's display
  ASSERT_TRUE(tower_characters::findNpcsNextMove(*t.cw.tower));
  const std::vector<Block*> found = t.cw.tower->blinkingBlocks;
  std::vector<glm::vec3> before;
  for (Block* b : found) before.push_back(b->blockMesh->transform().localScale());
  float largest = 0.f;
  for (int i = 0; i < 30; ++i) {  // half a second: well into the pulse
    t.cw.frame(1.f / 60.f);
    largest = std::max(largest, found[0]->blockMesh->transform().localScale().x / before[0].x);
  }
  for (Block* b : found) EXPECT_TRUE(blink->blinking(*b));
  EXPECT_GT(largest, 1.05f);
  EXPECT_LE(largest, 1.f + tower_characters::HintBlink::kGrowth + 1e-4f);
  // An opened block stops at once; the others when the list is cleared.
  found[1]->open = true;
  t.cw.frame();
  EXPECT_FALSE(blink->blinking(*found[1]));
  EXPECT_EQ(found[1]->blockMesh->transform().localScale(), before[1]);
  t.cw.tower->clearLastBlinkingBlocks();
  t.cw.frame();
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_FALSE(blink->blinking(*found[i]));
    EXPECT_EQ(found[i]->blockMesh->transform().localScale(), before[i]);
  }
}

TEST(ClimbingHint, TheRecolouringSoundsOncePerRowAndChangesOnlyClosedLooseCells) {
  struct Case {
    int rows;
    std::size_t sounds;
  };
  for (const Case c : {Case{2, 0}, Case{3, 1}, Case{6, 4}}) {
    testing_cells::RecordingPresentation rec;
    ClimbTower t(c.rows, 4, {{0, 0}}, 3);
    t.at(0, 1).staticBlock = true;
    std::vector<int> colours;
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < 4; ++k) colours.push_back(t.at(r, k).color);
    tower_characters::reconfigureTower(*t.cw.tower);
    std::size_t swaps = 0;
    for (const auto& s : rec.sounds) swaps += s.clip == "swapSound" && s.route == SoundRoute::Direct ? 1 : 0;
    EXPECT_EQ(swaps, c.sounds) << c.rows << " rows";
    for (int r = 0; r < c.rows; ++r)
      for (int k = 0; k < 4; ++k) {
        const bool recoloured = r <= c.rows - 3 && !(r == 0 && k <= 1);
        EXPECT_EQ(t.at(r, k).color != colours[static_cast<std::size_t>(r * 4 + k)], recoloured)
            << c.rows << " rows, cell " << r << "," << k;
      }
  }
}

TEST(ClimbingHint, KillingTheRemainingClimbersSparesTheWinners) {
  ClimbTower t(6, 8);
  NPC& up = t.climber(1, 1);
  NPC& down = t.climber(1, 4);
  up.winner = true;
  tower_characters::killRemainingNPCs(*t.cw.tower);
  EXPECT_FALSE(up.dying());
  EXPECT_TRUE(down.dying());
}

// ----------------------------------------------------------------- placement

struct PlacementCase {
  const char* name;
  int numChars;
  std::vector<int> spawners;
  std::vector<int> columns;
};

class ClimberPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(ClimberPlacement, NumCharsClimbersStandOnRowZero) {
  const PlacementCase& c = GetParam();
  ClimbTower t(4, 24);
  t.cw.gc->numChars = c.numChars;
  if (!c.spawners.empty()) t.cw.db->charSpawners = c.spawners;
  t.cw.tower->spawnCharsFloor();
  std::vector<int> columns;
  for (const auto& ref : t.cw.tower->NpcChars) {
    ASSERT_TRUE(ref.get());
    EXPECT_EQ(ref->ren, 0);
    columns.push_back(ref->col);
  }
  EXPECT_EQ(columns, c.columns);
  EXPECT_EQ(t.cw.tower->NpcChars.size(), static_cast<std::size_t>(c.numChars));
}

INSTANTIATE_TEST_SUITE_P(
    Conquer, ClimberPlacement,
    testing::Values(PlacementCase{"SpreadEvenly", 3, {}, {0, 8, 16}},
                    PlacementCase{"OnTheSpawnerColumns", 2, {4, 16}, {4, 16}},
                    // fewer spawners than climbers: every climber still comes, spread
                    PlacementCase{"TooFewSpawners", 4, {4}, {0, 6, 12, 18}}, PlacementCase{"None", 0, {}, {}}),
    [](const testing::TestParamInfo<PlacementCase>& i) { return std::string(i.param.name); });

TEST(WinBox, ACharacterEnteringTheBoxIsUpOnceAndOtherCollidersAreIgnored) {
  ClimbTower t(4, 6);
  engine::GameObject& crown = t.cw.world.createObject("Crown");
  t.cw.tower->crownInstance = &crown;
  tower_characters::registerCharacterTemplates(t.cw.world, *t.cw.tower);
  WinBox* box = crown.getComponentInChildren<WinBox>(true);
  ASSERT_TRUE(box);
  NPC& n = t.climber(1, 1);
  engine::Collider* body = n.npcModel->getComponent<engine::Collider>();
  t.cw.gc->winChars = 0;
  box->onTriggerEnter(*body);
  box->onTriggerEnter(*body);
  EXPECT_TRUE(n.winner);
  EXPECT_EQ(t.cw.gc->winChars, 1);
  engine::GameObject& other = t.cw.world.createObject("Other");
  other.setTag("Block");
  box->onTriggerEnter(other.addComponent<engine::SphereCollider>());
  EXPECT_EQ(t.cw.gc->winChars, 1);
  box->looseSecuence();
  EXPECT_TRUE(box->executeOnce);
}

}  // namespace

namespace {

TEST(DangerCheck, ACharacterFourRowsBelowTheTopIsDangerButADyingOneIsNot) {
  struct Case {
    int row;
    bool dying, danger;
  };
  for (const Case& c : {Case{6, false, true}, Case{5, false, false}, Case{8, true, false}}) {
    ClimbTower t(10, 6);  // rows 0 to 9: row 6 is four below the top
    NPC& n = t.climber(c.row, 1);
    if (c.dying) n.killNPC();
    t.cw.tower->checkDangerousNPC();
    EXPECT_EQ(t.cw.tower->danger, c.danger) << "row " << c.row;
  }
}

}  // namespace
