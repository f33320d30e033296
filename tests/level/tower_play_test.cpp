// The tower in a level: the build from a template, the pools, column gravity
// on real blocks, the three selection modes driven by injected touches, the
// move with its lock and turn end, and a golden replay of whole turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_view.h"
#include "level/small_pieces.h"
#include "level/tower.h"
#include "level/tower_scene.h"
#include "obstacles/win_condition.h"
#include "recording_level_view.h"

namespace {

// A fixed step makes times countable in frames: 0.1 s is about six of them.
constexpr float kFrame = 1.f / 60.f;
constexpr int kLevel = 4321;  // no shipped template uses it

using Gameplay = GameControl::gamplayType;

/// A tower whose neighbours' operations are recorded.
class RecordingTower : public TowerControll {
 public:
  // The arguments of one piece request. The defaulted comparison lets a test search the list for
  // an exact request.
  struct Placed {
    int cond, param, row, col;
    bool operator==(const Placed&) const = default;
  };
  std::vector<Placed> placed;
  std::vector<std::pair<int, int>> eaters;
  std::vector<std::string> turn;
  int middleTurns = 0;
  int touchDowns = 0;
  int touchUps = 0;

  // Both touch handlers count and then run the real one, so the tower plays as usual while a test
  // can see how often it was called.
  void On_TouchDown(engine::Gesture& g) override {
    ++touchDowns;
    TowerControll::On_TouchDown(g);
  }
  void On_TouchUp(engine::Gesture& g) override {
    ++touchUps;
    TowerControll::On_TouchUp(g);
  }

  // Requests for pieces and eaters are noted and not carried out. A cell whose code asks for a
  // piece therefore keeps a plain block, and a test attaches the pieces it needs itself.
  void addCondition(int cond, int color, int ro, int co) override { placed.push_back({cond, color, ro, co}); }
  void addBlockEater(int ro, int co, engine::GameObject*, int) override { eaters.emplace_back(ro, co); }
  // The routine ends without waiting, so it adds no time to a turn.
  engine::Routine middleTurnProcess() override {
    ++middleTurns;
    co_return;
  }
  // The turn steps below record their names and leave the board alone, so a grid changes through
  // the move and the column gravity without any obstacle joining in.
  void expandIce() override { turn.push_back("expandIce"); }
  void expandJelly() override { turn.push_back("expandJelly"); }
  void inflateBallon() override { turn.push_back("inflateBallon"); }
  void inflateVoodieBallon() override { turn.push_back("inflateVoodieBallon"); }
  void changeChameleonsColor() override { turn.push_back("changeChameleonsColor"); }
  void reduceBBombsTimer() override { turn.push_back("reduceBBombsTimer"); }
  void flyingVoodiesFly() override { turn.push_back("flyingVoodiesFly"); }
  void increaseDecreaseFrecuency() override { turn.push_back("increaseDecreaseFrecuency"); }
  void blockEaterEat() override { turn.push_back("blockEaterEat"); }
  void checkDangerousNPC() override { turn.push_back("checkDangerousNPC"); }
  void hideMole() override { turn.push_back("hideMole"); }
  void hideClam() override { turn.push_back("hideClam"); }
  void switchTarget() override { turn.push_back("switchTarget"); }
};

/// Cell codes of one tower row: digits are codes 0 to 9, 'W' a wall (99),
/// 'E' a block eater's cell (98).
std::vector<int> row(const std::string& cells) {
  std::vector<int> out;
  // Digits stay template values, where 1 means colour 0; a test that reads `Block::color` sees one
  // less than the digit written here.
  for (char ch : cells) out.push_back(ch == 'W' ? 99 : ch == 'E' ? 98 : ch - '0');
  return out;
}

/// Colour (column + 2 row) mod 5 as template digits.
std::vector<int> stripes(int r) {
  std::vector<int> out;
  // A step to the right changes the colour by one and a step up by two, so no two neighbours
  // match. The seam holds too: column 23 gives 3 more than column 0 modulo 5.
  for (int c = 0; c < 24; ++c) out.push_back((c + 2 * r) % 5 + 1);
  return out;
}

// The defaults describe a random five-colour level that a test narrows down. `minimum` is the
// smallest group a move clears, and an `ornamentFrecuency` of 0 places no ornaments.
struct LevelSetup {
  Gameplay type = Gameplay::Defend;
  int colours = 5;
  int minimum = 3;
  int moves = 30;
  int ornamentFrecuency = 0;
  /// Tower rows from the spawning row (8) down to row 0; empty for a random tower.
  std::vector<std::vector<int>> rows;
  /// Further template cells: (line, column, value).
  std::vector<std::tuple<int, int, int>> cells;
  // Must cover the 216 cells of the grid and leave some over for refills; a test that wants a dry
  // pool lowers it.
  int blocksPerColour = 120;
};

std::string templateText(const LevelSetup& setup) {
  const int lines = setup.rows.empty() ? 7 : 16;
  std::vector<std::vector<int>> grid(static_cast<std::size_t>(lines), std::vector<int>(30, 0));
  grid[0][0] = setup.minimum;
  grid[0][1] = setup.colours;
  grid[0][2] = setup.ornamentFrecuency;
  grid[0][7] = setup.moves;
  grid[0][6] = 5;    // characters at the top that lose the level
  grid[0][8] = 999;  // an open goal keeps the level running
  // Surplus rows and columns are ignored and short ones leave zeros, which are cells of a random
  // colour.
  for (std::size_t i = 0; i < setup.rows.size() && i < 9; ++i)
    for (std::size_t c = 0; c < setup.rows[i].size() && c < 24; ++c) grid[7 + i][c] = setup.rows[i][c];
  // Written last, so such a cell replaces a default: (0, 8, 10) overrides the open goal of 999.
  // Line and column are not checked and must lie inside the grid.
  for (const auto& [line, column, value] : setup.cells)
    grid[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)] = value;
  std::string text;
  for (const auto& line : grid) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (c) text += ',';
      text += std::to_string(line[c]);
    }
    text += '\n';
  }
  return text;
}

// A level with a recording tower. The world owns the objects and the pointers here only refer to
// them; they are null until start() has run, so a test calls start() before it touches the tower.
class TowerPlay : public ::testing::Test {
 protected:
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
  RecordingTower* tower = nullptr;
  engine::GameObject* target = nullptr;  ///< what the finger is on
  // The position selects no block, because start() puts `target` into the gestures; it matters
  // just as something that can move.
  glm::vec2 finger{300.f, 300.f};

  /// Builds the level and runs its first frame. `before` runs on the tower
  /// before that frame.
  void start(const LevelSetup& setup, std::uint64_t seed = 11,
             const std::function<void(RecordingTower&)>& before = nullptr) {
    // Seeded before anything is created, so that the colours drawn in the build are the same on
    // each run.
    engine::random().seed(seed);
    auto& gcObject = world.createObject("GameControl");
    gc = &gcObject.addComponent<GameControl>();
    db = &gcObject.addComponent<DataBase>();
    gc->typeGameplay = setup.type;
    gc->level = kLevel;
    gc->towerHealt = 5;
    // The level type decides which template name is looked up, so the text has to be filed under
    // the matching prefix before the read.
    const std::string prefix = setup.type == Gameplay::Conquer ? "TowerTemplates/tc1 - " : "TowerTemplates/td1 - ";
    engine::resources().addText(prefix + std::to_string(kLevel), templateText(setup));
    // A failed assertion here leaves start() and not the test, which would then go on with a null
    // `tower`.
    ASSERT_TRUE(db->readTowerTemplate());

    // The picker goes first, so the tower sees the object the test names.
    auto& touch = world.service<engine::TouchGestures>();
    // The handler reads `target` when the event arrives, so changing the member before a frame is
    // enough to move the finger to another block.
    for (auto e : {engine::GestureEvent::TouchHeld, engine::GestureEvent::TouchUp})
      touch.subscribe(e, [this](engine::Gesture& g) { g.setPickedObject(target); });

    auto& towerObject = world.createObject("TowerControll");
    tower = &towerObject.addComponent<RecordingTower>();
    tower_scene::populateTower(world, *tower, {setup.blocksPerColour});
    gc->towerControll = tower;
    // The pools' blocks exist by now but the grid does not: it is built in the tick below. This is
    // the last moment to change what the build reads, such as the number of characters.
    if (before) before(*tower);
    world.tick(kFrame);
    seconds(0.2f);  // the setup step after the build
    gc->gameStarted = true;
  }

  // Preferences outlive a test's world, so an armed booster or a slow speed left by one test would
  // change the next one's level.
  void SetUp() override { engine::prefs().deleteAll(); }

  Block* at(int r, int c) const { return tower->blockAt(r, c); }
  // -99 stands for a cell without a block, so a comparison fails with a message where reading the
  // colour would crash.
  int colourAt(int r, int c) const { return at(r, c) ? at(r, c)->color : -99; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.tick(kFrame);
  }
  // Rounded up to whole frames, so a time that falls between two frames runs to the later one.
  void seconds(float s) { frames(static_cast<int>(std::ceil(s / kFrame))); }
  engine::Input& input() { return world.service<engine::Input>(); }

  // A null block means the finger is on nothing. The touch is queued and takes effect in the frame
  // run here.
  void press(Block* b) {
    target = b ? &b->gameObject() : nullptr;
    input().touchDown(finger);
    frames(1);
  }
  // The finger has to change its place as well as its target, so that the input reports a move.
  void slide(Block* b) {
    target = b ? &b->gameObject() : nullptr;
    finger.x += 40.f;
    input().touchMove(finger);
    frames(1);
  }
  // `target` is cleared after the frame, because the touch-up handler still needs to see what the
  // finger was on.
  void release() {
    input().touchUp(finger);
    frames(1);
    target = nullptr;
  }
  void tap(int r, int c) {
    press(at(r, c));
    release();
  }

  // At rest means that the touch lock is off and each cell holds a real block that neither falls
  // nor is on its way out.
  bool settled() const {
    if (!tower->getTouchCoolDown()) return false;
    // In a swipe level the cells a move opens stay open in the grid, so waiting for them to close
    // would not end.
    const bool conquer = gc->typeGameplay == Gameplay::Conquer;
    for (int r = 0; r < tower->ren; ++r)
      for (int c = 0; c < tower->col; ++c) {
        const Block* b = at(r, c);
        if (!b || b == tower->emptyMarker() || b->isBussyFalling || b->isDetached) return false;
        // An ornament's other cells stand open for good.
        if (!conquer && b->open && !b->staticBlock) return false;
      }
    return true;
  }
  void settle() {
    // A limit of 1200 frames turns a tower that hangs into a failed test instead of an endless
    // loop.
    for (int i = 0; i < 1200 && !settled(); ++i) frames(1);
    ASSERT_TRUE(settled()) << "the tower did not settle within 20 s";
  }

  std::set<const Block*> selection() const {
    return {tower->selectedBlocks.begin(), tower->selectedBlocks.end()};
  }
};

// A board of five colours (codes 0 to 4, template digits 1 to 5):
//  - row 0: colour 0 at columns 0, 1, 22, 23 (a group across the seam), colour 1
//    at columns 2 to 9 and 11 to 21, a wall at column 10;
//  - row 1: colour 1 at columns 0 and 1 (a pair), then a checkerboard;
//  - rows 2 to 5: a checkerboard of colours 3 and 4 (no two alike side by side);
//  - row 6: colour 2 all around; row 7: colour 0 at columns 0 to 2, colour 1 elsewhere;
//  - the spawning row: colour 0.
const std::vector<std::vector<int>> kBoard = {
    row("111111111111111111111111"), row("111222222222222222222222"), row("333333333333333333333333"),
    row("454545454545454545454545"), row("545454545454545454545454"), row("454545454545454545454545"),
    row("545454545454545454545454"), row("224545454545454545454545"), row("11222222222W222222222211"),
};

// --- the build -----------------------------------------------------------------------

TEST_F(TowerPlay, BuildFillsEveryCellFromThePoolsAndHidesTheSpawningRow) {
  LevelSetup setup;
  setup.colours = 4;
  start(setup);
  ASSERT_EQ(tower->getRen(), 9);
  ASSERT_EQ(tower->getCol(), 24);
  const Block* marker = tower->emptyMarker();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(&marker->gameObject(), tower->gameObject().childrenWithTag("Block").front());
  // Element 0 is the marker for empty cells, which belongs to no colour, so the check starts at 1.
  for (std::size_t i = 1; i < tower->initialBlockList.size(); ++i) EXPECT_LT(tower->initialBlockList[i]->color, 4);
  // Colours the level does not use wait in the second list: with four colours in play these are 4
  // and 5.
  for (const Block* b : tower->remanentBlockList) EXPECT_GE(b->color, 4);
  std::set<const Block*> seen;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 24; ++c) {
      const Block* b = at(r, c);
      ASSERT_NE(b, nullptr);
      EXPECT_NE(b, marker);
      EXPECT_TRUE(seen.insert(b).second) << "a block stands in two cells";
      EXPECT_EQ(b->ren, r);
      EXPECT_EQ(b->col, c);
      EXPECT_LT(b->color, 4);
      // The top row is filled like the others but hidden; its blocks appear when they fall into
      // row 7.
      EXPECT_EQ(b->gameObject().activeSelf(), r < 8) << "row " << r;
      EXPECT_EQ(b->gameObject().parent(), &tower->gameObject());
    }
  // The pool began with the marker and 4 x 120 blocks, and the build took 9 x 24 = 216 of them
  // without losing or copying one.
  EXPECT_EQ(tower->initialBlockList.size() + 216, 1 + 4 * 120u);
}

TEST(TowerPools, SplitFollowsTheLevelsColoursAndKeepsTheMarkerFirst) {
  for (int colours : {2, 3, 6}) {
    SCOPED_TRACE(colours);
    engine::World w;
    auto& tw = w.createObject("TowerControll").addComponent<TowerControll>();
    tower_scene::populateTower(w, tw, {10});
    tw.avalibleMaterials = colours;
    // Called directly and without a tick, so no block has been drawn for the grid and the sizes
    // are exact: two of six colours at ten blocks give 1 + 20 active ones and 40 spares.
    tw.fillPools();
    EXPECT_EQ(tw.initialBlockList.size(), 1u + 10u * static_cast<unsigned>(colours));
    EXPECT_EQ(tw.remanentBlockList.size(), 10u * static_cast<unsigned>(6 - colours));
    EXPECT_EQ(&tw.initialBlockList.front()->gameObject(), tw.gameObject().childrenWithTag("Block").front());
    for (std::size_t i = 1; i < tw.initialBlockList.size(); ++i) EXPECT_LT(tw.initialBlockList[i]->color, colours);
    for (const Block* b : tw.remanentBlockList) EXPECT_GE(b->color, colours);
  }
}

TEST_F(TowerPlay, TemplateCellCodesGiveColoursStaticCellsAndPieceRequests) {
  struct Case {
    int code;
    int colour;  ///< -2: any colour of the level
    bool isStatic;
    bool piece;
    int cond, param;
  };
  // Code 6 gives colour 5 although the level plays with colours 0 to 4: the remainder is not taken
  // by the level's five colours, which would give 0.
  const std::vector<Case> cases = {
      {0, -2, false, false, 0, 0},  {1, 0, false, false, 0, 0},  {5, 4, false, false, 0, 0},
      {6, 5, false, true, 0, 6},    {10, -2, false, true, 1, 0}, {13, 2, false, true, 1, 3},
      {115, -2, false, true, 11, 5}, {99, -1, true, false, 0, 0}, {98, -1, true, false, 0, 0},
      {109, -2, false, true, 10, 9},
  };
  LevelSetup setup;
  std::vector<int> bottom(24, 1);
  // The cases stand in the even columns of row 0 with plain cells between them, so case i is found
  // at column 2i.
  for (std::size_t i = 0; i < cases.size(); ++i) bottom[i * 2] = cases[i].code;
  // The eight rows above hold a plain colour digit, so a recorded request can come from the bottom
  // row alone.
  setup.rows = std::vector<std::vector<int>>(8, std::vector<int>(24, 2));
  setup.rows.push_back(bottom);
  engine::LogCapture log;
  start(setup);
  EXPECT_TRUE(log.contains("not valid")) << "the invalid code 109 is reported";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const int column = static_cast<int>(i) * 2;
    SCOPED_TRACE(c.code);
    const Block* b = at(0, column);
    ASSERT_NE(b, nullptr) << "every code leaves a block in its cell";
    EXPECT_EQ(b->staticBlock, c.isStatic);
    if (c.colour == -2) {
      EXPECT_TRUE(b->color >= 0 && b->color < 5);
    } else {
      EXPECT_EQ(b->color, c.colour);
    }
    // The request must match in code, parameter and place; a plain or static cell must have none
    // at its place.
    const auto requested =
        std::find(tower->placed.begin(), tower->placed.end(), RecordingTower::Placed{c.cond, c.param, 0, column});
    EXPECT_EQ(requested != tower->placed.end(), c.piece);
  }
  // Code 98 is case 8 and so stands at column 16. The wall of code 99 beside it is static as well
  // but brings no eater.
  EXPECT_EQ(tower->eaters, (std::vector<std::pair<int, int>>{{0, 16}}));
  for (const auto& p : tower->placed) EXPECT_EQ(p.row, 0) << "plain colour digits ask for no piece";
}

TEST_F(TowerPlay, RingMasksPutMarkersOnTheirRows) {
  LevelSetup setup;
  // The value is a bit mask with bit n for row n: 5 is binary 101, rows 0 and 2, and 2 is binary
  // 10, row 1.
  setup.cells = {{1, 6, 5}, {1, 7, 2}};  // "ringLeft" rows 0 and 2, "ringRight" row 1
  start(setup);
  std::vector<std::pair<int, bool>> rings;
  for (const auto& m : tower->ringSwapperList) {
    ASSERT_TRUE(m);
    const auto* r = m->getComponent<RingSwapper>();
    ASSERT_NE(r, nullptr);
    rings.emplace_back(r->row, r->right);
  }
  // The order is part of the check: the left markers come before the right one, though their rows
  // are 0, 2 and 1.
  EXPECT_EQ(rings, (std::vector<std::pair<int, bool>>{{0, false}, {2, false}, {1, true}}));
}

TEST_F(TowerPlay, OrnamentsStandOnEveryNthCellAboveTheCharacters) {
  LevelSetup setup;
  setup.ornamentFrecuency = 5;
  // Just the number of entries matters here, so the list is enlarged without any character behind
  // it.
  start(setup, 11, [](RecordingTower& t) { t.NpcChars.resize(2); });
  // Ornament rows start at row 2 + 2 characters; cells count from 1.
  for (auto [r, c] : {std::pair{4, 4}, std::pair{4, 9}, std::pair{4, 14}, std::pair{5, 0}}) {
    SCOPED_TRACE(testing::Message() << r << "," << c);
    ASSERT_NE(at(r, c), nullptr);
    EXPECT_TRUE(at(r, c)->staticBlock);
    EXPECT_TRUE(at(r, c)->ornamentInstance);
  }
  for (int c = 0; c < 24; ++c) EXPECT_FALSE(at(2, c)->ornamentInstance) << "no ornament below the first ornament row";
}

TEST_F(TowerPlay, OrnamentFrequencyZeroPlacesNoOrnament) {
  LevelSetup setup;
  // Zero switches the ornaments off and must not be used as a divisor for "every nth cell".
  setup.ornamentFrecuency = 0;
  start(setup);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 24; ++c) EXPECT_FALSE(at(r, c)->staticBlock);
}

// Ornament rows over two characters, one ornament every 23 cells: the first
// stands at (4, 22) with free cells above it.
class TowerOrnament : public TowerPlay {
 protected:
  void SetUp() override {
    TowerPlay::SetUp();
    LevelSetup setup;
    // With 23, the cells after (4, 22) are (5, 21), (6, 20) and (7, 19): each row's ornament
    // stands one column further left, so column 22 holds a single one.
    setup.ornamentFrecuency = 23;
    start(setup, 11, [](RecordingTower& t) { t.NpcChars.resize(2); });
    ornament = at(4, kColumn);
    ASSERT_TRUE(ornament && ornament->ornamentInstance);
    ASSERT_TRUE(ornament->ornamentInstance->compareTag("Ornament"));
    const auto* size = ornament->ornamentInstance->getComponentInChildren<OrnamentSize>(true);
    ASSERT_NE(size, nullptr);
    below = 4 - size->sy;  // the first free cell under the ornament's cells
    // The tests need a free cell below the ornament and free ones above it, so a changed ornament
    // size fails here and not in a puzzling way later.
    ASSERT_FALSE(at(below, kColumn)->staticBlock);
    for (int r = 5; r < 8; ++r) ASSERT_FALSE(at(r, kColumn)->staticBlock);
  }
  static void makeTrigger(Block* b) { b->gameObject().getComponent<engine::Collider>()->isTrigger = true; }
  // Looks through the active blocks alone, which suffices because a random tower is filled with
  // colours of the level.
  bool inPool(const Block* b) const {
    const auto& pool = tower->initialBlockList;
    return std::find(pool.begin(), pool.end(), b) != pool.end();
  }

  static constexpr int kColumn = 22;
  Block* ornament = nullptr;
  int below = 0;
};

TEST_F(TowerOrnament, ACellRestingOnItOrFallingPastItKeepsItsPlace) {
  Block* above = at(5, kColumn);
  makeTrigger(above);  // it touches the ornament while resting and while falling past
  // Opening the block below the ornament makes the hole that the block from row 5 must fall into,
  // passing the static cells on its way.
  at(below, kColumn)->OpenClose();
  settle();
  EXPECT_EQ(at(below, kColumn), above) << "the block from above landed under the ornament";
  EXPECT_FALSE(inPool(above));
  // The ornament must treat a block that still belongs to the grid as a passer-by, even though the
  // two colliders touch.
  EXPECT_EQ(at(4, kColumn), ornament);
  EXPECT_TRUE(ornament->staticBlock && ornament->ornamentInstance);
}

TEST_F(TowerOrnament, ACellThatHasLeftTheGridIsTakenWhereItTouchesIt) {
  Block* leaving = at(5, kColumn);
  Block* next = at(6, kColumn);
  // What its detach does before its own destruction: the column settles without it.
  leaving->open = true;
  // The difference from the test above is this flag: the block touches the ornament in the same
  // place but no longer belongs to the grid, so it may be taken.
  leaving->isDetached = true;
  makeTrigger(leaving);
  tower->detachColumn(5, kColumn, 0);
  settle();
  EXPECT_TRUE(inPool(leaving)) << "the ornament took the cell";
  EXPECT_EQ(at(5, kColumn), next) << "the block above took its slot";
  EXPECT_EQ(at(4, kColumn), ornament);
  EXPECT_TRUE(ornament->staticBlock && ornament->ornamentInstance);
}

TEST(TowerLevelStart, GameSpeedPreference) {
  struct Case {
    int slow;
    float value;
    float scale;
  };
  // With `slow` at 0 the stored value is ignored. Otherwise it is used as the time scale, and a
  // value of 0 or -1 gives half speed instead, as time must not stop or run backwards.
  for (const Case& c : {Case{0, 0.3f, 1.f}, Case{1, 0.f, 0.5f}, Case{1, 0.25f, 0.25f}, Case{2, -1.f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << c.slow << " " << c.value);
    engine::World w;
    engine::prefs().deleteAll();
    engine::prefs().setInt("slow", c.slow);
    engine::prefs().setFloat("slowValue", c.value);
    auto& tw = w.createObject("TowerControll").addComponent<TowerControll>();
    tower_scene::populateTower(w, tw, {40});
    w.tick(kFrame);
    EXPECT_FLOAT_EQ(w.timeScale(), c.scale);
    EXPECT_FLOAT_EQ(tw.baseTimeValue, c.scale);
  }
  // This test has no fixture to clear the preferences, so it removes the slow speed itself.
  engine::prefs().deleteAll();
}

TEST_F(TowerPlay, PreLevelBoostersPlaceTheirPiecesAndAreDisarmed) {
  // Set after SetUp() has cleared the preferences and before start(), because the boosters are
  // taken up while the level starts.
  engine::prefs().setInt("BoxPowerActive", 1);
  engine::prefs().setInt("ArrowPowerActive", 1);
  start(LevelSetup{});
  // The roller, and the arrow booster's rocket and bomb, stand on the tower.
  int pieces = 0;
  for (int r = 0; r < tower->ren; ++r)
    for (int c = 0; c < tower->col; ++c)
      if (const Block* b = at(r, c); b && b->hasPowerUp()) ++pieces;
  EXPECT_EQ(pieces, 3);
  EXPECT_EQ(tower->pup1Counter, 0);
  EXPECT_EQ(tower->pup2Counter, 0);
  EXPECT_EQ(tower->pup3Counter, 0);
  EXPECT_TRUE(gc->initialBooster3);
  EXPECT_EQ(gc->initialPU3, 0);
  // The stored switches have to go back to 0, or the next level would place the same pieces again.
  EXPECT_EQ(engine::prefs().getInt("BoxPowerActive"), 0);
  EXPECT_EQ(engine::prefs().getInt("ArrowPowerActive"), 0);
}

TEST_F(TowerPlay, SwipeLevelStartSetsOnlyTheColourAndBubbleGoals) {
  LevelSetup setup;
  setup.type = Gameplay::Conquer;
  setup.colours = 3;
  setup.cells = {{0, 8, 12}, {0, 9, 7}, {0, 10, 4}, {0, 17, 2}, {0, 15, 6}, {1, 15, 305}};
  start(setup);
  EXPECT_EQ(db->winConditions.at("color1"), 12);
  EXPECT_EQ(db->winConditions.at("color2"), 7);
  EXPECT_EQ(db->winConditions.at("color3"), 4);
  EXPECT_EQ(db->winConditions.at("bubbles"), 2);
  EXPECT_EQ(tower->ballCounter, 0) << "no piece counter in a swipe level";
}

// --- pools -------------------------------------------------------------------------------

TEST_F(TowerPlay, ColouredSpawnHonoursTheColourCoolDown) {
  LevelSetup setup;
  setup.colours = 4;
  start(setup);
  struct Case {
    int coolDown, asked, got;
  };
  // A cooling colour gives way to the next one, 2 to 3, and the last wraps round, (3 + 1) mod 4 =
  // 0. Other colours are unaffected, -1 means nothing cools down, and a spare colour such as 5 is
  // handed out as asked.
  for (const Case& c : {Case{2, 2, 3}, Case{2, 3, 3}, Case{3, 3, 0}, Case{-1, 1, 1}, Case{0, 5, 5}}) {
    SCOPED_TRACE(testing::Message() << c.coolDown << " " << c.asked);
    tower->colorCoolDown = c.coolDown;
    Block* b = tower->spawnBlock(3, 3, c.asked);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->color, c.got);
    EXPECT_EQ(at(3, 3), b);
  }
  tower->colorCoolDown = -1;
}

// A refill of a colour takes the first block of that colour in the pool's
// order, however the pool and its blocks changed while they waited.
TEST_F(TowerPlay, AColouredSpawnTakesThePoolsFirstBlockOfThatColour) {
  LevelSetup setup;
  setup.colours = 4;
  start(setup);
  // Without this a cooling colour would be swapped for the next one and the expected block would
  // have the wrong colour.
  tower->colorCoolDown = -1;
  // References to the tower's own lists, so that the cases below change the pool behind the
  // tower's back.
  auto& pool = tower->initialBlockList;
  auto& spares = tower->remanentBlockList;
  ASSERT_GT(pool.size(), 20u);
  // A plain search from the front serves as the yardstick: however the tower finds its block, the
  // answer has to be the same. `from` is 1 for the active list, to step over the marker.
  auto firstOf = [](const TowerControll::BlockList& list, std::size_t from, int colour) -> Block* {
    for (std::size_t i = from; i < list.size(); ++i)
      if (list[i]->color == colour) return list[i];
    return nullptr;
  };
  // The pool's 11th block, recoloured where it waits, comes before any other of its new colour.
  auto recolourEarly = [&](int colour) {
    Block* b = pool[11];
    b->color = colour;
    return b;
  };
  auto recolourSpare = [&](int colour) {
    ASSERT_GT(spares.size(), 2u);
    // The field is written directly, without telling the tower. A lookup that trusted colours
    // noted when the block was put in would miss it.
    spares[spares.size() / 2]->color = colour;
  };
  struct Case {
    const char* what;
    int colour;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"as built", 2, [] {}},
      {"another colour", 0, [] {}},
      {"a waiting block recoloured", 1, [&] { recolourEarly(1); }},
      {"a waiting spare recoloured", 77, [&] { recolourSpare(77); }},
      {"a waiting spare recoloured beyond a byte", 300, [&] { recolourSpare(300); }},
      {"its material set while waiting", 3, [&] { pool[5]->setMaterial(3); }},
      {"a placed block back through its removal", 2,
       [&] {
         Block* b = tower->spawnBlock(4, 4, 2);
         // The block goes through its own removal back into the pool; its colour is set
         // afterwards, so the case does not depend on what the removal leaves there.
         b->SimulateDestroy(&b->gameObject());
         b->color = 2;
       }},
      {"a block put in front from outside", 1, [&] { pool.insert(pool.begin() + 1, tower->spawnBlock(4, 5, 1)); }},
      {"one appended from outside, recoloured", 3,
       [&] {
         // With the waiting blocks of colour 3 recoloured, the one appended below is the sole
         // match. It gets its colour after it was appended, so the colour at that moment was still
         // 0.
         for (std::size_t i = 1; i < pool.size(); ++i)
           if (pool[i]->color == 3) pool[i]->color = 0;
         Block* b = tower->spawnBlock(4, 6, 0);
         pool.push_back(b);
         b->color = 3;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // Colours below the level's count come from the active list, others such as 77 and 300 from
    // the spares.
    const bool active = c.colour < tower->avalibleMaterials;
    Block* expected = firstOf(active ? pool : spares, active ? 1 : 0, c.colour);
    ASSERT_NE(expected, nullptr);
    Block* b = tower->spawnBlock(3, 3, c.colour);
    EXPECT_EQ(b, expected);
    EXPECT_EQ(at(3, 3), expected);
    const auto& from = active ? pool : spares;
    // The block must leave the list it was taken from, or a later spawn could put it into a second
    // cell.
    EXPECT_EQ(std::count(from.begin(), from.end(), expected), 0);
  }
}

TEST_F(TowerPlay, ABlockRemovedTwiceWaitsInItsPoolOnce) {
  LevelSetup setup;
  setup.colours = 4;
  start(setup);
  tower->colorCoolDown = -1;
  // With four colours, 2 belongs to the active list and 5 to the spares, so both ways back are
  // covered.
  for (int colour : {2, 5}) {
    SCOPED_TRACE(colour);
    auto& pool = colour < tower->avalibleMaterials ? tower->initialBlockList : tower->remanentBlockList;
    const std::size_t before = pool.size();
    Block* b = tower->spawnBlock(3, 3, colour);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->color, colour);
    EXPECT_EQ(pool.size(), before - 1);
    b->SimulateDestroy(&b->gameObject());
    // The second removal finds the block already waiting. A second entry would let one block be
    // handed out for two cells.
    b->SimulateDestroy(&b->gameObject());
    EXPECT_EQ(std::count(pool.begin(), pool.end(), b), 1);
    EXPECT_EQ(pool.size(), before);
  }
}

// A removal of a block that already waits leaves the pool as it is, also for a
// block that never left it since the tower filled its pools and for one put
// there from outside.
TEST_F(TowerPlay, ABlockThatAlreadyWaitsIsNotPutInItsPoolAgain) {
  LevelSetup setup;
  setup.colours = 4;
  start(setup);
  tower->colorCoolDown = -1;
  struct Case {
    const char* what;
    int colour;
    bool fromOutside;
  };
  const Case cases[] = {
      {"an active block waiting since the fill", 2, false},
      {"a spare waiting since the fill", 5, false},
      {"an active block put back from outside", 2, true},
      {"a spare put back from outside", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& pool = c.colour < tower->avalibleMaterials ? tower->initialBlockList : tower->remanentBlockList;
    ASSERT_GT(pool.size(), 2u);
    // From the middle of the list, well away from the marker at the front.
    Block* b = pool[pool.size() / 2];
    if (c.fromOutside) {
      b = tower->spawnBlock(3, 3, c.colour);
      ASSERT_NE(b, nullptr);
      // Appended directly, without the block's own removal, so a record of waiting blocks kept by
      // that road alone would not know of it.
      pool.push_back(b);
    }
    const std::size_t before = pool.size();
    // Called on a block that already stands in the list; neither its entry nor the list's size may
    // change.
    b->SimulateDestroy(&b->gameObject());
    EXPECT_EQ(std::count(pool.begin(), pool.end(), b), 1);
    EXPECT_EQ(pool.size(), before);
  }
}

// A block is named for the column it was last placed in, one suffix however
// often the pool hands it out again, also when the new column's number ends
// the old one's (13 then 3, 11 then 1).
TEST_F(TowerPlay, APlacedBlockIsNamedForItsLatestColumnOnly) {
  LevelSetup setup;
  setup.colours = 4;
  start(setup);
  tower->colorCoolDown = -1;
  auto named = [](const Block* b, const std::string& stem, int column) {
    return b->gameObject().name() == stem + " COL" + std::to_string(column);
  };
  Block* b = tower->spawnBlock(3, 3, 2);
  ASSERT_NE(b, nullptr);
  const std::string& name = b->gameObject().name();
  // The part before the suffix is kept, since the name must come out as this stem plus one suffix
  // each time.
  const std::string stem = name.substr(0, name.find(" COL"));
  EXPECT_EQ(stem.find("COL"), std::string::npos) << name;
  // 17 twice tests an unchanged column. 13 then 3 and 11 then 1 test an ending that looks right
  // already: "COL13" ends in 3 but is not "COL3".
  for (int column : {3, 17, 17, 4, 23, 13, 3, 11, 1}) {
    tower->initialBlockList.insert(tower->initialBlockList.begin() + 1, b);  // back in the pool, drawn first
    ASSERT_EQ(tower->spawnBlock(3, column, 2), b);
    EXPECT_TRUE(named(b, stem, column)) << b->gameObject().name();
  }
  for (int column : {0, 9, 23}) {
    Block* any = tower->spawnBlock(3, column);
    ASSERT_NE(any, nullptr);
    // The stem ends in a blank and the suffix begins with one, so two blanks in a row are expected
    // here.
    EXPECT_TRUE(named(any, "OnGrid ", column)) << any->gameObject().name();
  }
}

// A placed block is turned to its column exactly as turning it by the
// column's angle would; turns worked out for one column count are not reused
// for another.
TEST_F(TowerPlay, APlacedBlockIsTurnedToItsColumnToTheBit) {
  start(LevelSetup{});
  const auto turnedTo = [](const Block* b, int column, int columns) {
    // The angle comes from an integer division: 360 / 24 is 15 degrees a column and 360 / 20 is
    // 18.
    const glm::quat want = engine::eulerToQuat({0.f, static_cast<float>(column * (360 / columns)), 0.f});
    const glm::quat got = b->transform().localRotation();
    // Compared byte by byte, which is stricter than the same rotation: a quaternion with its signs
    // flipped turns the same way and still fails.
    return std::memcmp(&got, &want, sizeof got) == 0;
  };
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 24; ++c) EXPECT_TRUE(turnedTo(at(r, c), c, 24)) << "row " << r << " column " << c;
  // Changed on a tower that already worked out its turns for 24 columns. Column 1 must now give 18
  // degrees and not the earlier 15.
  tower->col = 20;
  for (int c : {1, 7, 19}) {
    Block* b = tower->spawnBlock(3, c);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(turnedTo(b, c, 20)) << "column " << c << " of 20";
  }
}

TEST_F(TowerPlay, ADryPoolIsReportedAndTheCellsTakeSpares) {
  LevelSetup setup;
  setup.colours = 4;
  setup.blocksPerColour = 40;  // 160 active blocks for 216 cells
  // Has to exist before start(), as the message is written during the build.
  engine::LogCapture log;
  start(setup);
  EXPECT_TRUE(log.contains("ran dry"));
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 24; ++c) {
      ASSERT_NE(at(r, c), nullptr);
      EXPECT_NE(at(r, c), tower->emptyMarker()) << "the marker is never spawned";
    }
  // The 160 active blocks are used up and 56 cells are filled from the 80 spares. The marker stays
  // behind because it stands for an empty cell and may not be placed in one as a block.
  EXPECT_EQ(tower->initialBlockList.size(), 1u);
}

// --- column gravity -------------------------------------------------------------------------

class TowerGravity : public TowerPlay {
 protected:
  static constexpr int kColumn = 3;
  // A snapshot from the bottom up, so that before[r] is the block that stood in row r when it was
  // taken.
  std::vector<Block*> column() const {
    std::vector<Block*> out;
    for (int r = 0; r < 9; ++r) out.push_back(at(r, kColumn));
    return out;
  }
  // Marks the block as gone and moves nothing; several holes can be made this way before one call
  // settles them together.
  void leave(int r) { at(r, kColumn)->isDetached = true; }
  void runGravity() {
    // Two seconds leave ample time: a fall of three rows takes 21 frames in the frame tests below.
    tower->detachColumn(0, kColumn, 0);
    seconds(2.f);
  }
  // Hangs a piece on the block in one row. With `gravityOff` it is fixed and holds the column; a
  // `ballon` without it rises.
  WinCondition& attach(int r, WinCondition::conditionType kind, bool gravityOff) {
    Block* b = at(r, kColumn);
    auto& piece = world.createObject("piece", &b->gameObject()).addComponent<WinCondition>();
    piece.typeCondition = kind;
    piece.gravityOff = gravityOff;
    piece.hits = 1;
    b->winConditionInstance = &piece;
    return piece;
  }
};

TEST_F(TowerGravity, OneHoleDropsTheBlocksAboveByOneRow) {
  start(LevelSetup{});
  const auto before = column();
  const int destroyed = tower->totalBlocksDestroyed;
  leave(2);
  runGravity();
  // The block from row r + 1 must be the very same object, so a refill with a look-alike would not
  // pass.
  for (int r = 2; r < 8; ++r) EXPECT_EQ(at(r, kColumn), before[static_cast<std::size_t>(r + 1)]) << "row " << r;
  EXPECT_TRUE(before[8]->gameObject().activeSelf()) << "the spawning block shows in the top playing row";
  EXPECT_FALSE(at(8, kColumn)->gameObject().activeSelf());
  EXPECT_NE(at(8, kColumn), before[8]);
  // The spawning row's block covers the first hole of a column, so a single hole adds nothing to
  // the count; each further one adds one.
  EXPECT_EQ(tower->totalBlocksDestroyed, destroyed);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(at(r, kColumn)->ren, r);
    // The drawn height has to agree with the grid row, as a block could be booked in the right
    // cell and still hang elsewhere.
    EXPECT_NEAR(at(r, kColumn)->transform().localPosition().y, r * tower->colHeight, 1e-4f);
  }
}

TEST_F(TowerGravity, TwoHolesDropANewBlockFromAboveTheSpawningRow) {
  start(LevelSetup{});
  const auto before = column();
  const int destroyed = tower->totalBlocksDestroyed;
  leave(2);
  leave(5);
  runGravity();
  // The row each block came from, for rows 0 to 6. The seven that are left move down without gaps,
  // so row 7 has to take a block that was not in the column.
  const std::vector<int> from = {0, 1, 3, 4, 6, 7, 8};
  for (std::size_t r = 0; r < from.size(); ++r)
    EXPECT_EQ(at(static_cast<int>(r), kColumn), before[static_cast<std::size_t>(from[r])]) << "row " << r;
  const Block* dropped = at(7, kColumn);
  EXPECT_EQ(std::count(before.begin(), before.end(), dropped), 0) << "a new block fills the top playing row";
  EXPECT_TRUE(dropped->gameObject().activeSelf());
  EXPECT_EQ(tower->totalBlocksDestroyed, destroyed + 1);
}

TEST_F(TowerGravity, StaticCellsArePassedAndLengthenTheNextLock) {
  start(LevelSetup{});
  // The snapshot is taken after this, so it holds the static cells as they stand when the hole
  // opens.
  at(2, kColumn)->setStatic(false, false, true);
  at(3, kColumn)->setStatic(false, false, true);
  const auto before = column();
  leave(1);
  runGravity();
  // The block of row 4 moves three rows to reach row 1, and the one of row 5 then needs a single
  // row to take its place.
  EXPECT_EQ(at(1, kColumn), before[4]) << "the block above the static cells falls past them";
  EXPECT_EQ(at(2, kColumn), before[2]);
  EXPECT_EQ(at(3, kColumn), before[3]);
  EXPECT_EQ(at(4, kColumn), before[5]);
  // One for each static cell in the column. The next move's lock adds this number to its steps.
  EXPECT_EQ(tower->emptyBlocksCoolDownCounter, 2);
}

TEST_F(TowerGravity, AFixedPieceHoldsWhatStandsOnIt) {
  start(LevelSetup{});
  attach(3, WinCondition::conditionType::ice, true);
  const auto before = column();
  leave(1);
  runGravity();
  // Below the fixed piece there is one loose block, row 2, and it falls. The hole it leaves cannot
  // be reached from above.
  EXPECT_EQ(at(1, kColumn), before[2]);
  for (int r = 3; r < 9; ++r) EXPECT_EQ(at(r, kColumn), before[static_cast<std::size_t>(r)]);
  EXPECT_EQ(at(2, kColumn), tower->emptyMarker()) << "the refill count stops at the fixed piece";
}

TEST_F(TowerGravity, HolesOnBothSidesOfAFixedPieceFillFromTheirOwnSide) {
  start(LevelSetup{});
  attach(3, WinCondition::conditionType::ice, true);
  const auto before = column();
  // The fixed piece at row 3 splits the column. Below it row 2 falls into row 1; above it rows 6
  // to 8 move down by one and the spawning row is refilled.
  leave(1);
  leave(5);
  runGravity();
  EXPECT_EQ(at(0, kColumn), before[0]);
  EXPECT_EQ(at(1, kColumn), before[2]);
  EXPECT_EQ(at(2, kColumn), tower->emptyMarker()) << "nothing from above the fixed piece falls past it";
  EXPECT_EQ(at(3, kColumn), before[3]);
  EXPECT_EQ(at(4, kColumn), before[4]);
  for (int r = 5; r < 8; ++r) EXPECT_EQ(at(r, kColumn), before[static_cast<std::size_t>(r + 1)]) << "row " << r;
  EXPECT_FALSE(at(8, kColumn)->gameObject().activeSelf()) << "a new block waits in the spawning row";
}

TEST_F(TowerGravity, ABalloonUnderAFixedPieceRisesToItAndTheBlocksAboveItStillFall) {
  start(LevelSetup{});
  attach(1, WinCondition::conditionType::ballon, false);
  attach(3, WinCondition::conditionType::ice, true);
  const auto before = column();
  // Hole 2 lies between the balloon and the fixed piece and is filled from below. Hole 5 lies
  // above both and is filled by an ordinary fall, which the balloon further down must not stop.
  leave(2);
  leave(5);
  runGravity();
  EXPECT_EQ(at(0, kColumn), before[0]);
  EXPECT_EQ(at(2, kColumn), before[1]) << "the balloon rises as far as the fixed piece";
  EXPECT_NE(at(1, kColumn), tower->emptyMarker()) << "the cell the balloon left takes a new block";
  EXPECT_EQ(std::count(before.begin(), before.end(), at(1, kColumn)), 0);
  EXPECT_EQ(at(3, kColumn), before[3]);
  EXPECT_EQ(at(4, kColumn), before[4]);
  for (int r = 5; r < 8; ++r)
    EXPECT_EQ(at(r, kColumn), before[static_cast<std::size_t>(r + 1)]) << "row " << r << ": above the piece all falls";
}

TEST_F(TowerGravity, AnOpenedBlockHoldsItsColumnUntilItsOwnDetachSettlesIt) {
  start(LevelSetup{});
  Block* opened = at(5, kColumn);
  ASSERT_TRUE(opened->isDetachable);
  // Opened but not yet detached: the block still occupies its cell and will settle the column
  // itself later, so another fall must not move it or pass it.
  opened->open = true;
  const auto before = column();
  leave(2);
  runGravity();
  EXPECT_EQ(at(2, kColumn), before[3]);
  EXPECT_EQ(at(3, kColumn), before[4]);
  EXPECT_EQ(at(4, kColumn), tower->emptyMarker()) << "nothing falls past the opened block";
  for (int r = 5; r < 9; ++r) EXPECT_EQ(at(r, kColumn), before[static_cast<std::size_t>(r)]) << "row " << r;

  // Its own detach now leaves rows 4 and 5 free together, so the block from row 6 drops two rows
  // to row 4.
  opened->detachBlock();
  seconds(3.f);
  for (int r = 0; r < 8; ++r) {
    EXPECT_NE(at(r, kColumn), tower->emptyMarker()) << "row " << r;
    EXPECT_NE(at(r, kColumn), opened) << "row " << r;
  }
  EXPECT_EQ(at(4, kColumn), before[6]);
}

TEST_F(TowerGravity, ABalloonRisesWithTheBlocksAboveIt) {
  start(LevelSetup{});
  attach(2, WinCondition::conditionType::ballon, false);
  const auto before = column();
  // The balloon at row 2 carries rows 3 and 4. The highest hole is row 6, so the run of three
  // moves up by two: 2 to 4, 3 to 5 and 4 to 6.
  leave(5);
  leave(6);
  runGravity();
  EXPECT_EQ(at(4, kColumn), before[2]) << "the balloon rises two rows";
  EXPECT_EQ(at(5, kColumn), before[3]);
  EXPECT_EQ(at(6, kColumn), before[4]);
  EXPECT_EQ(at(7, kColumn), before[7]) << "nothing falls past a balloon";
  EXPECT_EQ(at(0, kColumn), before[0]);
}

TEST_F(TowerGravity, TheCellsARisingRunLeavesOrCannotReachTakeNewBlocks) {
  // A balloon at row 2 rises into the two holes above it.
  start(LevelSetup{});
  attach(2, WinCondition::conditionType::ballon, false);
  const auto before = column();
  const int destroyed = tower->totalBlocksDestroyed;
  // Rows 2 and 3 rise by two into the holes and leave their own cells free. No block can fall past
  // the balloon into those, so they have to be filled on the spot.
  leave(4);
  leave(5);
  runGravity();
  EXPECT_EQ(at(4, kColumn), before[2]) << "the balloon rises two rows";
  for (int r : {2, 3}) {
    Block* b = at(r, kColumn);
    SCOPED_TRACE(r);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, tower->emptyMarker()) << "the cell the run left is refilled";
    EXPECT_EQ(std::count(before.begin(), before.end(), b), 0);
    EXPECT_TRUE(b->gameObject().activeInHierarchy());
    EXPECT_EQ(b->ren, r);
    EXPECT_NEAR(b->transform().localPosition().y, r * tower->colHeight, 1e-4f);
  }
  // Neither new block came out of the spawning row, so both count.
  EXPECT_EQ(tower->totalBlocksDestroyed, destroyed + 2);
  for (int r = 0; r < 8; ++r) EXPECT_NE(at(r, kColumn), tower->emptyMarker()) << "row " << r;

  // Later a hole opens under the risen balloon with nothing free above it: the
  // blocks between fall, and the cell under the balloon takes a new block.
  const auto risen = column();
  leave(1);
  runGravity();
  EXPECT_EQ(at(0, kColumn), risen[0]);
  EXPECT_EQ(at(1, kColumn), risen[2]);
  EXPECT_EQ(at(2, kColumn), risen[3]);
  EXPECT_EQ(at(4, kColumn), risen[4]) << "no room above: the balloon stays";
  EXPECT_NE(at(3, kColumn), tower->emptyMarker());
  EXPECT_EQ(std::count(risen.begin(), risen.end(), at(3, kColumn)), 0);
}

TEST_F(TowerGravity, CellBookkeepingLeavesForeignCellsAlone) {
  start(LevelSetup{});
  Block* here = at(2, kColumn);
  Block* other = at(5, kColumn);
  // A cell is cleared just for the block that stands in it. A late call by one that has moved on
  // would otherwise wipe out its successor.
  tower->clearBlockPosition(2, kColumn, other);
  EXPECT_EQ(at(2, kColumn), here);
  // Row 40 and column -1 lie outside the grid and are ignored without an access to memory.
  tower->clearBlockPosition(40, kColumn, here);
  tower->clearBlockPosition(2, -1, here);
  EXPECT_EQ(at(2, kColumn), here);
  tower->clearBlockPosition(2, kColumn, here);
  // An emptied cell holds the marker and not null, so code that walks the grid can read it like
  // any block.
  EXPECT_EQ(at(2, kColumn), tower->emptyMarker());
  EXPECT_TRUE(tower->emptyMarker()->isBussyFalling);
  tower->updateBlockPosition(2, kColumn, here);
  EXPECT_EQ(at(2, kColumn), here);
  seconds(0.5f);
  // Checked after half a second of frames: clearing and refilling a cell must not push the marker
  // into the pool a second time or out of its first place.
  EXPECT_EQ(tower->initialBlockList.front(), tower->emptyMarker()) << "the marker stays element 0";
  EXPECT_EQ(std::count(tower->initialBlockList.begin(), tower->initialBlockList.end(), tower->emptyMarker()), 1);
}

// A column's fall frame by frame as the player sees it: the blocks of the
// column that are shown never overlap on the way, each lands on its row at
// the frame its rows' waits end, drawn exactly there, and the column ends
// full. A second hole may open while the first fall runs or after it.
struct FallCase {
  const char* name;
  std::vector<int> holes;
  std::vector<int> laterHoles;  ///< opened, counted from the fall's start, at `laterFrame`
  int laterFrame;
  std::vector<int> expectedLanding;  ///< per row at the start: the frame it lands on, -1 if it never moves
};

// The test framework finds this by the argument's type and prints the case's name in place of its
// raw bytes.
void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class TowerFallFrames : public TowerGravity, public ::testing::WithParamInterface<FallCase> {
 protected:
  // Each part of a block is drawn where the chain of local poses above it puts it.
  static void expectDrawnOnItsChain(const engine::GameObject& g, int frame) {
    glm::mat4 chain = g.transform().localMatrix();
    // The matrices are multiplied from the part up to the root without using any stored result, so
    // a stale world matrix shows as a difference in the last column, the position.
    for (const engine::GameObject* p = g.parent(); p; p = p->parent()) chain = p->transform().localMatrix() * chain;
    const glm::vec3 want(chain[3]);
    const glm::vec3 drawn(g.transform().localToWorldMatrix()[3]);
    ASSERT_LT(glm::distance(drawn, want), 1e-4f) << g.name() << ", frame " << frame;
    for (const engine::GameObject* child : g.children()) expectDrawnOnItsChain(*child, frame);
  }

  // The shown blocks of the column from the bottom up.
  std::vector<const Block*> shownInColumn() const {
    std::vector<const Block*> out;
    // Goes through the tower's children and not through the grid, so a block that is drawn but
    // booked in no cell is found as well.
    for (const engine::GameObject* child : tower->gameObject().children())
      if (const Block* b = child->getComponent<Block>();
          b && b != tower->emptyMarker() && b->col == kColumn && child->activeSelf() && !b->isDetached)
        out.push_back(b);
    // Ordered by drawn height, so that neighbours in the list are the pairs that could overlap.
    std::sort(out.begin(), out.end(), [](const Block* a, const Block* b) {
      return a->transform().localPosition().y < b->transform().localPosition().y;
    });
    return out;
  }
};

TEST_P(TowerFallFrames, BlocksLandOnTheirRowsAtTheirFramesAndNeverOverlap) {
  const FallCase& c = GetParam();
  start(LevelSetup{});
  const auto before = column();
  for (int r : c.holes) leave(r);
  tower->detachColumn(0, kColumn, 0);
  std::vector<int> landed(before.size(), -1);
  for (int f = 1; f <= 120; ++f) {
    if (f == c.laterFrame) {
      for (int r : c.laterHoles) {
        // Taken from the snapshot, so the hole is made by the block that started in that row,
        // wherever it is by now.
        Block* b = before[static_cast<std::size_t>(r)];
        b->isDetached = true;
      }
      tower->detachColumn(0, kColumn, 0);
    }
    frames(1);
    // Read now and then, so that several moves pass unread in between.
    if (f % 3 == 0)
      for (const engine::GameObject* child : tower->gameObject().children())
        if (const Block* b = child->getComponent<Block>(); b && b->col == kColumn) expectDrawnOnItsChain(*child, f);
    // A hole opened while blocks fall draws one block too many above them;
    // the one that lands on a taken cell goes back to its pool.
    const auto shown = c.laterHoles.empty() ? shownInColumn() : std::vector<const Block*>{};
    // Neighbours must be a full row height apart, less a small tolerance for rounding.
    for (std::size_t i = 1; i < shown.size(); ++i)
      ASSERT_GE(shown[i]->transform().localPosition().y - shown[i - 1]->transform().localPosition().y,
                tower->colHeight - 1e-4f)
          << "frame " << f << ": two blocks overlap";
    for (std::size_t r = 0; r < before.size(); ++r) {
      const Block* b = before[r];
      // Notes the first frame in which a block has stopped in a row other than its own. One that
      // falls again later keeps its first number, and one that stays where it was keeps -1.
      if (landed[r] >= 0 || b->isDetached || b->isBussyFalling || b->ren == static_cast<int>(r)) continue;
      landed[r] = f;
      EXPECT_NEAR(b->transform().localPosition().y, b->ren * tower->colHeight, 1e-4f) << "row " << r;
    }
  }
  EXPECT_EQ(landed, c.expectedLanding);
  for (int r = 0; r < 8; ++r) {
    const Block* b = at(r, kColumn);
    ASSERT_NE(b, tower->emptyMarker()) << "row " << r;
    EXPECT_EQ(b->ren, r);
    EXPECT_FALSE(b->isBussyFalling);
    EXPECT_NEAR(b->transform().localPosition().y, r * tower->colHeight, 1e-4f) << "row " << r;
  }
  EXPECT_EQ(shownInColumn().size(), 8u) << "one block a playing row, the spawning row hidden";
  // The spawning row's block waits hidden with its face on, seen once it falls.
  const Block* spawning = at(8, kColumn);
  ASSERT_NE(spawning, nullptr);
  EXPECT_FALSE(spawning->gameObject().activeSelf());
  const engine::GameObject* face = spawning->blockMesh.get();
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->activeSelf());
}

// A row takes 7 frames: one hole gives 7, two give 14 and three give 21. A call before frame 4
// lands its block at 3 + 7 = 10, and one before frame 12 at 11 + 7 = 18.
INSTANTIATE_TEST_SUITE_P(
    Column, TowerFallFrames,
    ::testing::Values(FallCase{"OneHole", {2}, {}, 0, {-1, -1, -1, 7, 7, 7, 7, 7, 7}},
                      FallCase{"TwoHoles", {2, 5}, {}, 0, {-1, -1, -1, 7, 7, -1, 14, 14, 14}},
                      FallCase{"BottomThree", {0, 1, 2}, {}, 0, {-1, -1, -1, 21, 21, 21, 21, 21, 21}},
                      FallCase{"AnotherHoleMidFall", {2}, {0}, 4, {-1, 10, -1, 7, 7, 7, 7, 7, 7}},
                      FallCase{"AnotherHoleAfterLanding", {5}, {1}, 12, {-1, -1, 18, 18, 18, -1, 7, 7, 7}}),
    [](const ::testing::TestParamInfo<FallCase>& i) { return std::string(i.param.name); });

// --- selection -------------------------------------------------------------------------------

TEST_F(TowerPlay, TapSelectsTheSameColouredGroupUnderTheFinger) {
  LevelSetup setup;
  setup.rows = kBoard;
  start(setup);
  struct Case {
    const char* what;
    int r, c;
    std::size_t size;
    int width, height;  ///< hSelectSize, vSelectSize
  };
  // The width counts steps, not blocks: four blocks over the seam are 3 wide. In the string of row
  // 0 the wall follows nine cells of colour 1 at columns 2 to 10, and ten more start at column 12.
  const std::vector<Case> cases = {
      {"a group across the seam", 0, 0, 4, 3, 0},
      {"the same group from its far side", 0, 23, 4, 3, 0},
      {"a wall splits a row", 0, 5, 9, 8, 0},
      {"the longer part of it", 0, 15, 10, 9, 0},
      {"the spawning row is never taken", 7, 1, 3, 2, 0},
      {"a ring all around the tower", 6, 5, 24, 23, 0},
      {"a pair", 1, 0, 2, 1, 0},
      {"a lone block", 3, 3, 1, 0, 0},
  };
  // The finger slides from case to case, so no move changes the board.
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (first)
      press(at(c.r, c.c));
    else
      slide(at(c.r, c.c));
    first = false;
    EXPECT_EQ(tower->selectedBlocks.size(), c.size);
    EXPECT_EQ(tower->hSelectSize, c.width);
    EXPECT_EQ(tower->vSelectSize, c.height);
    for (const Block* b : tower->selectedBlocks) {
      EXPECT_EQ(b->color, at(c.r, c.c)->color);
      // Row 8 is filled with colour 0 like the group at row 7, so a search that climbed too far
      // would collect it.
      EXPECT_LT(b->ren, 8);
    }
  }
}

TEST_F(TowerPlay, SlidingToAnotherGroupReplacesTheSelection) {
  LevelSetup setup;
  setup.rows = kBoard;
  start(setup);
  press(at(0, 5));
  ASSERT_EQ(tower->selectedBlocks.size(), 9u);
  slide(at(6, 0));
  EXPECT_EQ(tower->selectedBlocks.size(), 24u);
  // Back to the first group on purpose: a mark left on its blocks would make the search skip them
  // and return fewer than nine.
  slide(at(0, 4));
  EXPECT_EQ(tower->selectedBlocks.size(), 9u) << "the visited marks of the first group were cleared";
  slide(at(0, 11));
  EXPECT_EQ(tower->selectedBlocks.size(), 9u) << "a wall under the finger keeps the selection";
}

TEST_F(TowerPlay, AGroupBelowTheMinimumClearsNothing) {
  LevelSetup setup;
  setup.rows = kBoard;
  start(setup);
  // Two blocks are below the minimum of three, so the touch-up has to leave the blocks, the move
  // counter and the touch lock as they were and still drop the selection.
  const int moves = db->looseConditionValue("moves");
  const Block* a = at(1, 0);
  const Block* b = at(1, 1);
  tap(1, 0);
  seconds(1.f);
  EXPECT_EQ(at(1, 0), a);
  EXPECT_EQ(at(1, 1), b);
  EXPECT_TRUE(tower->getTouchCoolDown());
  EXPECT_EQ(db->looseConditionValue("moves"), moves);
  EXPECT_TRUE(tower->selectedBlocks.empty());
}

TEST_F(TowerPlay, ArmedBoosterOnAPrisonerSelectsNothing) {
  LevelSetup setup;
  setup.rows = kBoard;
  start(setup);
  Block* b = at(3, 3);
  auto& piece = world.createObject("prisoner", &b->gameObject()).addComponent<WinCondition>();
  piece.typeCondition = WinCondition::conditionType::prisoner;
  b->winConditionInstance = &piece;
  // Arms the booster that picks a single block. The prisoner is refused, while the block pressed
  // next is accepted without a search for its group.
  gc->executeBlockPU = true;
  press(b);
  EXPECT_TRUE(tower->selectedBlocks.empty());
  press(at(4, 4));
  EXPECT_EQ(tower->selectedBlocks.size(), 1u) << "any other block alone";
}

// Solid rows: every block has a same-coloured neighbour, so the swipe
// level's fragmentation pass changes nothing.
const std::vector<std::vector<int>> kRows = {
    row("111111111111111111111111"), row("222222222222222222222222"), row("333333333333333333333333"),
    row("444444444444444444444444"), row("111111111111111111111111"), row("222222222222222222222222"),
    row("333333333333333333333333"), row("444444444444444444444444"), row("111111111111111111111111"),
};

class TowerSwipe : public TowerPlay {
 protected:
  void SetUp() override {
    TowerPlay::SetUp();
    LevelSetup setup;
    setup.type = Gameplay::Conquer;
    setup.colours = 4;
    setup.rows = kRows;
    start(setup);
    // Set after the start, so the moves left are a known number for this kind of level too.
    db->setLooseCondition("moves", 10);
  }
  // Takes the first cell with a press and the rest with slides, one frame each, and leaves the
  // finger down; a test that wants the touch-up calls release().
  void chain(std::initializer_list<std::pair<int, int>> cells) {
    bool first = true;
    for (auto [r, c] : cells) {
      if (first)
        press(at(r, c));
      else
        slide(at(r, c));
      first = false;
    }
  }
};

TEST_F(TowerSwipe, ChainFollowsSideNeighboursAcrossTheSeam) {
  // Columns 23 and 0 are neighbours on the cylinder, so the chain runs on over the seam as one of
  // four blocks.
  chain({{0, 22}, {0, 23}, {0, 0}, {0, 1}});
  EXPECT_EQ(tower->selectedBlocks.size(), 4u);
  EXPECT_EQ(tower->lastSelectedBlock, at(0, 1));
}

TEST_F(TowerSwipe, ADiagonalStepEndsTheChainAndFiresIt) {
  const int moves = db->looseConditionValue("moves");
  // From (3, 6) to (2, 7) both row and column change. The three blocks chosen so far are enough
  // for a move, so it is made while the finger is still down.
  chain({{3, 4}, {3, 5}, {3, 6}, {2, 7}});
  EXPECT_TRUE(tower->selectedBlocks.empty());
  EXPECT_EQ(db->looseConditionValue("moves"), moves - 1);
  EXPECT_TRUE(tower->getTouchCoolDown()) << "a chain fired this way takes no lock";
}

TEST_F(TowerSwipe, LeavingTheTowerWithAShortChainFiresNothing) {
  const int moves = db->looseConditionValue("moves");
  // Two blocks, one short of a move: leaving the tower has to drop the chain without spending
  // anything.
  chain({{3, 4}, {3, 5}});
  slide(nullptr);
  EXPECT_TRUE(tower->selectedBlocks.empty());
  EXPECT_EQ(db->looseConditionValue("moves"), moves);
}

TEST_F(TowerSwipe, EachBlockTheChainTakesSoundsTheNextNoteOfTheScale) {
  // Installed after the level has started, so calls made during the build are not in the count.
  level_test::RecordingLevelView& view = level_test::RecordingLevelView::installIn(world);
  chain({{3, 4}, {3, 5}, {3, 6}});
  EXPECT_EQ(view.count("selectionGrew"), 3u);
  slide(at(3, 5));  // a step back takes a block off the chain
  EXPECT_EQ(view.count("selectionGrew"), 3u);
  // Takes the recorder out of the world again before the test ends.
  LevelView::install(world, nullptr);
}

TEST_F(TowerSwipe, AColourChangeSpendsAChainChargeAndSteppingBackReturnsIt) {
  gc->actualChainCounter = 1;
  // Rows 3 and 4 have different colours, so the upward step needs the one charge that is there.
  chain({{3, 4}, {3, 5}, {4, 5}});
  EXPECT_EQ(tower->selectedBlocks.size(), 3u);
  EXPECT_EQ(gc->actualChainCounter, 0);
  slide(at(3, 5));
  EXPECT_EQ(tower->selectedBlocks.size(), 2u);
  EXPECT_EQ(gc->actualChainCounter, 1);
  // The mark has to go together with the block, or the chain could not take it again.
  EXPECT_FALSE(at(4, 5)->alreadySelected);
}

TEST_F(TowerSwipe, ASwipeMoveOpensItsCellsAndTheyStayInTheGrid) {
  const Block* a = at(3, 4);
  chain({{3, 4}, {3, 5}, {3, 6}});
  release();
  seconds(1.5f);
  // In this kind of level a cleared block is opened in place. Nothing falls, so the same object is
  // still in its cell after the move.
  EXPECT_EQ(at(3, 4), a);
  for (int c = 4; c <= 6; ++c) EXPECT_TRUE(at(3, c)->open) << c;
  EXPECT_TRUE(tower->getTouchCoolDown());
}

class TowerSwap : public TowerPlay {
 protected:
  void SetUp() override {
    TowerPlay::SetUp();
    LevelSetup setup;
    setup.type = Gameplay::Match;
    // Colour (column + 2 row) mod 5: no two alike side by side, and no swap
    // of two neighbours lines any up, except the one planted at row 0:
    // swapping (0, 2) and (1, 2) lines up three of colour 0.
    for (int r = 8; r >= 0; --r) setup.rows.push_back(stripes(r));
    // rows[8] is row 0 and rows[7] is row 1, since the list starts at the spawning row. Row 0
    // begins with the digits 1 1 2 and a 1 stands over the 2.
    setup.rows[8][0] = 1;
    setup.rows[8][1] = 1;
    setup.rows[8][2] = 2;
    setup.rows[7][2] = 1;
    start(setup);
  }
};

TEST_F(TowerSwap, ASwapThatLinesUpAGroupSelectsItAndMakesTheMove) {
  Block* low = at(0, 2);
  Block* high = at(1, 2);
  const int moves = db->looseConditionValue("moves");
  press(low);
  slide(high);
  // State 1 means the swap has lined up a group and 2 that it has not. The grid is exchanged as
  // soon as the finger reaches the second block, before the touch-up.
  EXPECT_EQ(tower->matchState, 1);
  EXPECT_EQ(at(0, 2), high);
  EXPECT_EQ(at(1, 2), low);
  EXPECT_EQ(tower->selectedBlocks.size(), 3u);
  release();
  EXPECT_FALSE(tower->getTouchCoolDown()) << "a swap locks for 2 s";
  EXPECT_EQ(db->looseConditionValue("moves"), moves - 1);
  settle();
  EXPECT_NE(at(0, 0)->color, -99);
  // A second touch-up with nothing selected does nothing.
  const std::uint64_t frame = world.frameCount();
  // Down and up fall into the same frame with the finger on nothing, so the touch-up finds an
  // empty selection and must neither lock the tower nor spend a move.
  input().touchDown(finger);
  input().touchUp(finger);
  frames(1);
  EXPECT_GT(world.frameCount(), frame);
  EXPECT_TRUE(tower->getTouchCoolDown());
  EXPECT_EQ(db->looseConditionValue("moves"), moves - 1);
}

TEST_F(TowerSwap, ASwapThatFormsNothingIsTakenBack) {
  Block* a = at(3, 5);
  Block* b = at(3, 6);
  ASSERT_NE(a->color, b->color);
  press(a);
  slide(b);
  // The two blocks are exchanged for the moment; the touch-up sends them back, which takes some
  // frames.
  EXPECT_EQ(tower->matchState, 2);
  release();
  seconds(0.5f);
  EXPECT_EQ(at(3, 5), a);
  EXPECT_EQ(at(3, 6), b);
  // The blocks' own columns are checked beside the grid, as the two records have to agree after
  // the way back.
  EXPECT_EQ(a->col, 5);
  EXPECT_EQ(b->col, 6);
  EXPECT_EQ(tower->firstMatch, nullptr);
  release();  // a repeated touch-up after the take-back
  EXPECT_EQ(at(3, 5), a);
}

// After a swap that forms nothing the finger moves on: to a third block, or
// onto the block it sent away, which comes in under it while the swap plays.
class TowerSwapThenOn : public TowerSwap, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(TowerSwapThenOn, TheSwapGoesBackAndCostsNoMove) {
  Block* a = at(3, 5);
  Block* b = at(3, 6);
  Block* c = at(3, 7);
  const int moves = db->looseConditionValue("moves");
  press(a);
  slide(b);
  ASSERT_EQ(tower->matchState, 2);
  // The second value of the parameter is a column: 7 chooses the next block along the row, 5 the
  // one that was swapped away.
  slide(GetParam().second == 7 ? c : a);
  release();
  seconds(0.5f);
  EXPECT_EQ(at(3, 5), a);
  EXPECT_EQ(at(3, 6), b);
  EXPECT_EQ(at(3, 7), c);
  EXPECT_EQ(a->col, 5);
  EXPECT_EQ(b->col, 6);
  EXPECT_EQ(db->looseConditionValue("moves"), moves);
}

INSTANTIATE_TEST_SUITE_P(Finger, TowerSwapThenOn,
                         ::testing::Values(std::pair{"ToTheNextNeighbour", 7}, std::pair{"OntoTheBlockItSentAway", 5}),
                         [](const auto& i) { return std::string(i.param.first); });

TEST_F(TowerSwap, ATouchTwoCellsAwayDropsTheChoice) {
  press(at(3, 5));
  // A press alone remembers the first block and exchanges nothing. Column 7 is not a neighbour of
  // column 5, so the slide cannot be a swap and the memory is cleared.
  ASSERT_EQ(tower->firstMatch, at(3, 5));
  slide(at(3, 7));
  EXPECT_EQ(tower->firstMatch, nullptr);
  EXPECT_EQ(tower->matchState, 0);
  EXPECT_EQ(at(3, 5)->col, 5);
}

// --- the move ---------------------------------------------------------------------------

TEST_F(TowerPlay, AnLOfThreeLocksThreeStepsSpendsAMoveAndScores) {
  LevelSetup setup;
  // Row 0: colour 0 at columns 4 and 5, colour 0 above column 4; the rest a checkerboard.
  setup.rows = {row("333333333333333333333333"), row("454545454545454545454545"),
               row("545454545454545454545454"), row("454545454545454545454545"),
               row("545454545454545454545454"), row("454545454545454545454545"),
               row("545454545454545454545454"), row("454515454545454545454545"),
               row("545411454545454545454545")};
  // A finite goal in place of the open one, so that its count can be followed: 10 less the three
  // blocks of the move is 7.
  setup.cells = {{0, 8, 10}};  // ten blocks of colour 0 to clear
  start(setup);
  const int moves = db->looseConditionValue("moves");
  press(at(0, 4));
  ASSERT_EQ(tower->selectedBlocks.size(), 3u);
  Block* tapped = at(0, 4);
  Block* right = at(0, 5);
  Block* above = at(1, 4);
  release();
  // The tapped block goes at once and the others wait 0.1 s for each step away from it, which
  // makes the group vanish outwards from the finger.
  EXPECT_FLOAT_EQ(tapped->delayToDestroy, 0.f);
  EXPECT_FLOAT_EQ(right->delayToDestroy, 0.1f);
  EXPECT_FLOAT_EQ(above->delayToDestroy, 0.1f);
  // The move, the points and the goal are booked in the frame of the touch-up, while the blocks
  // are still waiting to go.
  EXPECT_EQ(db->looseConditionValue("moves"), moves - 1);
  EXPECT_EQ(gc->actualPoints, 72);
  EXPECT_EQ(db->winConditions.at("color1"), 7);
  EXPECT_FALSE(tower->getTouchCoolDown());
  // The lock lasts 0.3 s: it still holds after a quarter of a second and is off a tenth later.
  seconds(0.25f);
  EXPECT_FALSE(tower->getTouchCoolDown());
  seconds(0.1f);
  EXPECT_TRUE(tower->getTouchCoolDown()) << "(1 + 2) steps of 0.1 s";
  EXPECT_EQ(tower->middleTurns, 1);
  settle();
  for (const Block* b : {tapped, right, above})
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 24; ++c) EXPECT_NE(at(r, c), b) << "a cleared block is back in its pool";
}

struct LockCase {
  const char* what;
  int rowsSpanned;  ///< a vertical group of this many blocks from row 2
  bool wallBelow;   ///< a static cell at the bottom of the group's column
  float locked;     ///< seconds
};

class TowerLockLength : public TowerPlay, public ::testing::WithParamInterface<LockCase> {};

// Steps are the rows between the lowest and highest block plus two: three rows give 2 + 2 = 4, or
// 0.4 s, and four give 0.5 s. A static cell in the column adds one step.
TEST_P(TowerLockLength, RowSpanPlusTwoStepsAndOneMorePerStaticCellOfTheColumn) {
  const LockCase& c = GetParam();
  LevelSetup setup;
  for (int r = 8; r >= 0; --r) setup.rows.push_back(stripes(r));
  // Index 8 - 2 - k turns the tower row 2 + k into its place in the list, which starts at row 8.
  // The digit 1 is colour 0.
  for (int k = 0; k < c.rowsSpanned; ++k) setup.rows[static_cast<std::size_t>(8 - 2 - k)][6] = 1;
  // Any colour 0 in the columns beside the group is changed, or the group would spread sideways
  // and have more blocks than the case says.
  for (int r = 0; r < 8; ++r)
    for (int col : {5, 7})
      if (setup.rows[static_cast<std::size_t>(8 - r)][static_cast<std::size_t>(col)] == 1)
        setup.rows[static_cast<std::size_t>(8 - r)][static_cast<std::size_t>(col)] = 2;
  if (c.wallBelow) setup.rows[8][6] = 99;
  start(setup);
  press(at(2, 6));
  ASSERT_EQ(tower->selectedBlocks.size(), static_cast<std::size_t>(c.rowsSpanned));
  release();
  // Checked three frames before the expected end and again shortly after it, so a lock that is a
  // whole step too short or too long fails.
  seconds(c.locked - 3 * kFrame);
  EXPECT_FALSE(tower->getTouchCoolDown());
  seconds(4 * kFrame);
  EXPECT_TRUE(tower->getTouchCoolDown());
  // The count of static cells is used up by the lock it lengthened, so the following move starts
  // from zero.
  EXPECT_EQ(tower->emptyBlocksCoolDownCounter, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TowerLockLength,
                         ::testing::Values(LockCase{"three rows", 3, false, 0.4f}, LockCase{"four rows", 4, false, 0.5f},
                                           LockCase{"a static cell in the column", 3, true, 0.5f}));

TEST_F(TowerPlay, ATowerDisabledAndEnabledAgainHearsEachTouchOnce) {
  LevelSetup setup;
  setup.rows = kBoard;
  start(setup);
  // Done twice, so handlers that were added on enabling and not removed on disabling would pile
  // up.
  for (int i = 0; i < 2; ++i) {
    tower->setEnabled(false);
    tower->setEnabled(true);
  }
  tower->touchDowns = tower->touchUps = 0;
  tap(0, 5);
  EXPECT_EQ(tower->touchDowns, 1);
  EXPECT_EQ(tower->touchUps, 1);
  // One move of the 30 is gone; a touch handled more than once could show here too.
  EXPECT_EQ(db->looseConditionValue("moves"), 29);
}

TEST_F(TowerPlay, TouchesWhileLockedAreDropped) {
  LevelSetup setup;
  setup.rows = kBoard;
  start(setup);
  tap(0, 5);
  ASSERT_FALSE(tower->getTouchCoolDown());
  const int moves = db->looseConditionValue("moves");
  // The ring of row 6 would be a valid group, so it is the lock alone that keeps it from being
  // selected.
  press(at(6, 3));
  EXPECT_TRUE(tower->selectedBlocks.empty());
  release();
  EXPECT_EQ(db->looseConditionValue("moves"), moves);
}

TEST_F(TowerPlay, ObstaclesTakeTheirTurnInOrderUnlessABoosterIsArmed) {
  LevelSetup setup;
  setup.rows = kBoard;
  start(setup);
  tap(0, 5);
  const std::vector<std::string> order = {"expandIce",
                                          "expandJelly",
                                          "inflateBallon",
                                          "inflateVoodieBallon",
                                          "changeChameleonsColor",
                                          "reduceBBombsTimer",
                                          "flyingVoodiesFly",
                                          "increaseDecreaseFrecuency",
                                          "blockEaterEat",
                                          "checkDangerousNPC",
                                          "hideMole",
                                          "hideClam",
                                          "switchTarget"};
  // The whole list is there straight after the tap: the steps are called in the frame of the
  // touch-up and do not wait for the blocks to fall.
  EXPECT_EQ(tower->turn, order);
  settle();
  // Cleared after the tower has come to rest, so that what is recorded next belongs to the second
  // move.
  tower->turn.clear();
  tower->isLaserReady = true;
  const int moves = db->looseConditionValue("moves");
  tap(6, 15);  // the part of the ring the first move left alone
  // The move still costs one; it is the obstacles' answer to it that is left out.
  EXPECT_EQ(db->looseConditionValue("moves"), moves - 1);
  EXPECT_TRUE(tower->turn.empty()) << "an automatic laser shot skips the turn";
}

TEST_F(TowerPlay, ADefendTurnClearsTheGroupAndRefillsEveryCell) {
  LevelSetup setup;
  setup.rows = kBoard;
  start(setup);
  tap(6, 0);  // the ring of 24
  settle();
  EXPECT_EQ(tower->totalBlocksDestroyed, 0) << "one block per column: the spawning row covers it";
  for (int c = 0; c < 24; ++c) EXPECT_FALSE(at(8, c)->gameObject().activeSelf());
  // Row 7 was colour 0 at columns 0 to 2 and colour 1 elsewhere, and the spawning row was colour
  // 0, so the colours now at columns 0 and 5 show which row each block came from.
  EXPECT_EQ(colourAt(6, 0), 0) << "row 7 fell into row 6";
  EXPECT_EQ(colourAt(6, 5), 1);
  EXPECT_EQ(colourAt(7, 5), 0) << "the spawning row fell into row 7";
}

// Whole turns from a fixed seed: any change to the road of a move shows as a
// different grid.
std::uint64_t gridHash(const TowerControll& t) {
  // A running 64-bit hash: each value is mixed in by xor and then multiplied, so the order counts
  // and the same blocks in other cells give another number.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](int v) {
    // Cast to 32 bits first, so that a negative value such as -99 is not widened with leading
    // ones.
    h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(v));
    h *= 1099511628211ull;
  };
  for (int r = 0; r < t.getRen(); ++r)
    for (int c = 0; c < t.getCol(); ++c) {
      const Block* b = t.blockAt(r, c);
      mix(b ? b->color : -99);
      // Open adds 1 and static adds 2, so the four combinations stay apart; -1 marks a cell
      // without a block.
      mix(b ? (b->open ? 1 : 0) + (b->staticBlock ? 2 : 0) : -1);
    }
  return h;
}

TEST_F(TowerPlay, GoldenReplayOfScriptedTaps) {
  LevelSetup setup;
  setup.colours = 4;
  setup.moves = 50;
  start(setup, 20240611);
  // Each tap aims at a cell; the move clears whatever group stands there.
  const std::vector<std::pair<int, int>> script = {{0, 0}, {3, 7}, {1, 12}, {5, 20}, {2, 2},
                                                   {0, 18}, {4, 9}, {6, 14}, {1, 5}, {3, 23}};
  int moves = 0;
  for (auto [r, c] : script) {
    const int before = db->looseConditionValue("moves");
    tap(r, c);
    // Whether a tap made a move is read from the counter, since the script does not know what
    // group stands at its cell.
    if (db->looseConditionValue("moves") < before) ++moves;
    // The next tap has to wait for this, as touches during the lock are dropped and the cells are
    // still changing.
    settle();
  }
  EXPECT_EQ(moves, 5) << "taps on groups below the minimum make no move";
  // The number depends on the seed and on the order of the random draws, so an additional draw
  // anywhere in the build or a refill changes it even if the rules stay the same.
  EXPECT_EQ(gridHash(*tower), 2244829339724777504ull);
}

// Level data that gives no size or colours (no template read, no fallback
// parameters) never builds an empty tower.
TEST(TowerWithoutLevelData, BuildsTheSmallestFullTower) {
  engine::World world;
  engine::random().seed(5);
  auto& gcObject = world.createObject("GameControl");
  GameControl& gc = gcObject.addComponent<GameControl>();
  // The data object exists, but nothing has read a template into it, so the size and the colours
  // have to come from the tower's own lower limits.
  gcObject.addComponent<DataBase>();
  gc.level = 60;
  auto& towerObject = world.createObject("TowerControll");
  auto& tower = towerObject.addComponent<TowerControll>();
  tower_scene::populateTower(world, tower, {120});
  gc.towerControll = &tower;
  // Created before the tick, because the build reports the size it falls back to during that
  // frame.
  engine::LogCapture log;
  world.tick(kFrame);
  EXPECT_TRUE(log.contains("the tower is 8 x 24 of 4"));
  EXPECT_EQ(tower.avalibleMaterials, 4);
  // Eight playing rows and the spawning row above them.
  EXPECT_EQ(tower.blockGrid.rows(), 9);
  EXPECT_EQ(tower.blockGrid.cols(), 24);
  for (int c = 0; c < tower.col; ++c) EXPECT_NE(tower.blockAt(0, c), nullptr) << c;
}

}  // namespace
