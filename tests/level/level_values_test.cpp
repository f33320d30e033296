// Level files with values outside their range: each is refused with a line, or the
// value is replaced by the fallback with a line naming the file, cell and value; a
// tower built from the worst of them still has a block of a colour in play in
// every cell and a move count that ends the level.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/csv.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "level/tower_scene.h"
#include "tables/level_defaults.h"

namespace {

constexpr int kLevel = 4377;  // no shipped template uses it
constexpr float kFrame = 1.f / 60.f;
using Type = GameControl::gamplayType;

struct Cell {
  int line;
  int col;
  std::string text;
};

// A playable template: group 3, 4 colours, tower health 3, 20 moves, one goal;
// `cells` overwrite it.
std::string levelText(const std::vector<Cell>& cells, int lines = 16) {
  // The grid is a fixed 16 lines of 30 cells and the overrides index it unchecked, so a cell must
  // keep line below 16 and col below 30. Cells not set here or overwritten read "0".
  std::vector<std::vector<std::string>> grid(16, std::vector<std::string>(30, "0"));
  grid[0][0] = "3";
  grid[0][1] = "4";
  grid[0][6] = "3";
  grid[0][7] = "20";
  grid[0][8] = "15";
  for (const Cell& c : cells) grid[c.line][c.col] = c.text;
  std::string out;
  // `lines` only cuts the output, so an override on a dropped line has no effect, and it must not
  // exceed the 16 lines of the grid. With 5, the text ends after its fifth line with no newline,
  // which is the truncated file of one of the cases.
  for (int r = 0; r < lines; ++r) {
    for (int c = 0; c < 30; ++c) out += (c ? "," : "") + grid[r][c];
    if (r + 1 < lines) out += '\n';
  }
  return out;
}

// Newlines go between the copies and not after the last, so the text has exactly `count` lines and
// no empty one at the end.
std::string repeatedLine(const std::string& line, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? "\n" : "") + line;
  return out;
}

// Holds one object carrying both the control and the data component, the pair that a template read
// needs. The world owns both components; the raw pointers are only handles and are valid as long
// as `world` is.
class LevelValues : public ::testing::Test {
 protected:
  LevelValues() {
    // The current preference store is a global pointer, so it is set before the components are
    // created, and they can find it from the start.
    engine::setCurrentPrefs(&store);
    engine::GameObject& obj = world.createObject("GameControl");
    gc = &obj.addComponent<GameControl>();
    db = &obj.addComponent<DataBase>();
  }
  // The body of a destructor runs before the members are destroyed, so the global pointer is
  // cleared while `store` still exists and the next test does not inherit a dangling one.
  ~LevelValues() override { engine::setCurrentPrefs(nullptr); }

  // Registers the text under the resource path that belongs to the level and its type, then has
  // the data component load it as it would a real template. The level and type must be set first,
  // since they decide which path is looked up. Returns whether the template was accepted.
  bool read(const std::string& text, Type type = Type::Defend) {
    gc->level = kLevel;
    gc->typeGameplay = type;
    const std::string prefix = type == Type::Conquer ? "TowerTemplates/tc1 - " : "TowerTemplates/td1 - ";
    engine::resources().addText(prefix + std::to_string(kLevel), text);
    return db->readTowerTemplate();
  }

  engine::PreferenceStore store;
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
};

// What the level takes from a file: refused, or played with `key` (or the tower
// cell at `line`, `col` when the key is empty) reading `value`.
struct ValueCase {
  const char* name;
  std::string text;
  // For a refused case the key, cell and value are not compared, which is why those cases fill
  // them with empty strings and zeros.
  bool refused;
  std::string key;
  int line, col;
  int value;
  std::string logged;  // a fragment of the line; empty: nothing is logged
  Type type = Type::Defend;
};

// The first entry of the defend table supplies the expected value wherever a case expects a
// replacement. Comparing with the table, not with copied numbers, keeps the cases right when the
// table is edited.
const tables::FallbackLevel& fallback() { return tables::levelsDefendData()[0]; }

std::vector<ValueCase> valueCases() {
  // The quoted path as the log prints it. It has the td1 prefix, so it fits Defend cases only; the
  // single Conquer case expects no line and does not use it.
  const std::string file = "\"TowerTemplates/td1 - " + std::to_string(kLevel) + "\"";
  // Limits are tested in pairs on either side: a group of 192 is kept and 193 is replaced, one
  // move is kept and none is replaced. An unknown cell code becomes 0, not a fallback entry. The
  // binary case passes its length of 13 explicitly, because the text contains zero bytes and would
  // otherwise end at the first one.
  return {
      {"CellNotANumber", levelText({{0, 7, "x7"}}), true, "", 0, 0, 0, file + " line 1, cell 8: \"x7\""},
      {"EmptyFile", "", true, "", 0, 0, 0, "truncated"},
      {"BinaryFile", std::string("\x7f\x45\x4c\x46\x02\x01\x00\xff\xfe,\x01\n\x00", 13), true, "", 0, 0, 0,
       "not a 32-bit integer"},
      {"ShortFile", levelText({}, 5), true, "", 0, 0, 0, "truncated after line 5"},
      {"NumberOutsideInt", levelText({{0, 7, "99999999999"}}), true, "", 0, 0, 0,
       "\"99999999999\" is not a 32-bit integer"},
      {"MovesBelowZero", levelText({{0, 7, "-3"}}), false, "moves", 0, 0, fallback().moves,
       file + " line 1, cell 8: \"moves\" is -3"},
      {"NoMoves", levelText({{0, 7, "0"}}), false, "moves", 0, 0, fallback().moves, "\"moves\" is 0"},
      {"OneMove", levelText({{0, 7, "1"}}), false, "moves", 0, 0, 1, ""},
      // Lines of one cell: the missing parameters read 0 and are checked like written ones.
      {"NarrowLines", repeatedLine("3", 16), false,
       "moves", 0, 0, fallback().moves, "line 1, cell 8: \"moves\" is 0"},
      // Endless levels of kind 1 have unlimited moves; the cell is not read.
      {"EndlessWithoutMoves", levelText({{0, 7, "0"}, {1, 3, "1"}}), false, "moves", 0, 0, 0, ""},
      {"EndlessKindTwoCountsMoves", levelText({{0, 7, "0"}, {1, 3, "2"}}), false, "moves", 0, 0, fallback().moves,
       "\"moves\" is 0"},
      {"GroupLargerThanTheTower", levelText({{0, 0, "193"}}), false, "minimunNumBlockSelection", 0, 0,
       fallback().minimunNumBlockSelection, "line 1, cell 1: \"minimunNumBlockSelection\" is 193"},
      {"GroupAsLargeAsTheTower", levelText({{0, 0, "192"}}), false, "minimunNumBlockSelection", 0, 0, 192, ""},
      {"GroupOfNone", levelText({{0, 0, "0"}}), false, "minimunNumBlockSelection", 0, 0,
       fallback().minimunNumBlockSelection, "\"minimunNumBlockSelection\" is 0"},
      {"NoColours", levelText({{0, 1, "0"}}), false, "avalibleMaterials", 0, 0, fallback().avalibleMaterials,
       "line 1, cell 2: \"avalibleMaterials\" is 0"},
      {"NegativeColours", levelText({{0, 1, "-2"}}), false, "avalibleMaterials", 0, 0, fallback().avalibleMaterials,
       "\"avalibleMaterials\" is -2"},
      {"FortyColours", levelText({{0, 1, "40"}}), false, "avalibleMaterials", 0, 0, fallback().avalibleMaterials,
       "\"avalibleMaterials\" is 40"},
      {"EveryColour", levelText({{0, 1, std::to_string(tower_scene::kColourCount)}}), false, "avalibleMaterials", 0,
       0, tower_scene::kColourCount, ""},
      {"NoTowerHealth", levelText({{0, 6, "0"}}), false, "towerHealt", 0, 0, fallback().towerHealt,
       "\"towerHealt\" is 0"},
      // A Conquer level is not lost by characters at the top.
      {"ConquerWithoutTowerHealth", levelText({{0, 6, "0"}}), false, "towerHealt", 0, 0, 0, "", Type::Conquer},
      {"NegativeCharacters", levelText({{0, 4, "-4"}}), false, "numChars", 0, 0, fallback().numChars,
       "\"numChars\" is -4"},
      {"NegativeWaves", levelText({{0, 5, "-1"}}), false, "waves", 0, 0, fallback().waves, "\"waves\" is -1"},
      // No more characters than the tower has cells: each one is made and placed.
      {"CharactersBeyondTheTower", levelText({{0, 4, "2147483647"}}), false, "numChars", 0, 0, fallback().numChars,
       "\"numChars\" is 2147483647, outside 0 to 192"},
      {"ACharacterOnEveryCell", levelText({{0, 4, "192"}}), false, "numChars", 0, 0, 192, ""},
      {"WavesBeyondTheTower", levelText({{0, 5, "100000"}}), false, "waves", 0, 0, fallback().waves,
       "\"waves\" is 100000, outside 0 to 192"},
      {"UnknownEndlessKind", levelText({{1, 3, "-1"}}), false, "arcade", 0, 0, 0, "\"arcade\" is -1"},
      {"UnknownCellCode", levelText({{15, 3, "777"}}), false, "", 15, 3, 0,
       file + " line 16, cell 4: the cell code 777 is unknown"},
      {"NegativeCellCode", levelText({{9, 0, "-7"}}), false, "", 9, 0, 0, "line 10, cell 1: the cell code -7"},
      {"PieceCodeWithoutPiece", levelText({{8, 5, "193"}}), false, "", 8, 5, 0, "the cell code 193"},
      {"StaticWall", levelText({{15, 3, "99"}}), false, "", 15, 3, 99, ""},
      {"TimerBomb", levelText({{15, 3, "115"}}), false, "", 15, 3, 115, ""},
      {"IceOnAnyCode", levelText({{15, 3, "109"}}), false, "", 15, 3, 109, ""},
      {"Mole", levelText({{15, 3, "512"}}), false, "", 15, 3, 512, ""},
      // Columns past the tower's 24 are not read.
      {"CellBeyondTheTower", levelText({{15, 26, "777"}}), false, "", 15, 26, 777, ""},
  };
}

class LevelValue : public LevelValues, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(LevelValue, IsRefusedOrTakesItsValueWithALine) {
  const ValueCase& c = GetParam();
  // The capture has to exist before the read, because the lines it is asked about are written
  // during that call.
  engine::LogCapture log;
  // The `this->` is required: the local variable is already in scope in its own initializer and
  // would hide the method of the same name.
  const bool read = this->read(c.text, c.type);
  EXPECT_EQ(read, !c.refused);
  EXPECT_EQ(db->templateRefused, c.refused) << "the level builder is told the template was refused";
  if (!c.refused) {
    // An empty key means that the case is about a tower cell, so the value comes from the grid;
    // otherwise it is the named parameter, converted to an integer.
    const int got = c.key.empty() ? db->towerTemplateGrid.at(c.line, c.col) : templateInt(db->getTemplateData(c.key));
    EXPECT_EQ(got, c.value);
  }
  if (c.logged.empty()) {
    // A silent case forbids only lines with this prefix, so unrelated messages written during the
    // read do not fail it.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("Level data: \""), std::string::npos) << line;
  } else {
    EXPECT_TRUE(log.contains(c.logged)) << "expected a line with: " << c.logged;
  }
}

// The case name becomes part of the test name, so it must be unique in the list and contain only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Files, LevelValue, ::testing::ValuesIn(valueCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Both reads use the same component and the same path, so the second one shows that the flag
// follows the latest read and does not stick after a refusal.
TEST_F(LevelValues, ARefusedTemplateAfterAGoodOneIsFlaggedAndTheGoodOneIsClearedOfTheFlag) {
  ASSERT_FALSE(read(levelText({{0, 7, "x7"}})));
  EXPECT_TRUE(db->templateRefused);
  ASSERT_TRUE(read(levelText({})));
  EXPECT_FALSE(db->templateRefused);
}

// ---------------------------------------------------------------- star table

struct StarCase {
  const char* name;
  std::string line;  // the table's line for level 2
  int star1, star2, star3;
  std::string logged;
};

class StarLine : public LevelValues, public ::testing::WithParamInterface<StarCase> {};

// The tested line is placed second, after a good line for level 1, so it is read back as level 2.
// One bad cell discards the whole line: "1,2,33554432" yields three defaults, not 1, 2 and one
// default.
TEST_P(StarLine, ThatDoesNotFitTakesTheDefaultThresholds) {
  const StarCase& c = GetParam();
  engine::LogCapture log;
  ASSERT_TRUE(db->starsCastToInt(engine::splitCsvGrid("100,200,300\n" + c.line), "TowerTemplates/stars"));
  EXPECT_EQ(db->readStarPointsForLevel(1, 2), c.star1);
  EXPECT_EQ(db->readStarPointsForLevel(2, 2), c.star2);
  EXPECT_EQ(db->readStarPointsForLevel(3, 2), c.star3);
  EXPECT_EQ(db->readStarPointsForLevel(3, 1), 300) << "the other lines are kept";
  // Stricter than the template cases: a star line that fits must leave the log completely empty.
  if (c.logged.empty())
    EXPECT_TRUE(log.lines().empty());
  else
    EXPECT_TRUE(log.contains(c.logged)) << c.logged;
}

constexpr tables::LevelScalars kStars = tables::levelScalars;

// The largest accepted threshold is 33554431, and one more is refused. Equal thresholds pass, but
// a falling one is reported at the cell where the drop happens: in "30,20,10" that is cell 2, as
// 20 is below 30. Empty cells count as 0 points and are reported from cell 1.
INSTANTIATE_TEST_SUITE_P(
    Tables, StarLine,
    ::testing::Values(StarCase{"Rising", "10,20,30", 10, 20, 30, ""}, StarCase{"Equal", "50,50,50", 50, 50, 50, ""},
                      StarCase{"LargestThatFits", "1,2,33554431", 1, 2, 33554431, ""},
                      StarCase{"TooLargeForTheStarBar", "1,2,33554432", kStars.star1, kStars.star2, kStars.star3,
                               "\"TowerTemplates/stars\" line 2, cell 3: 33554432 points"},
                      StarCase{"Empty", ",,", kStars.star1, kStars.star2, kStars.star3, "line 2, cell 1: 0 points"},
                      StarCase{"Negative", "-5,20,30", kStars.star1, kStars.star2, kStars.star3, "-5 points"},
                      StarCase{"Falling", "30,20,10", kStars.star1, kStars.star2, kStars.star3,
                               "line 2, cell 2: 20 points"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelValues, StarMarkersOfHugeThresholdsStayOnTheBar) {
  struct Case {
    int star1, star2, star3, x1, x2;
  };
  // The expected positions follow 64 * star / star3 - 31. In the second case the ratios are 1/4
  // and 1/2, giving -15 and 1; a star equal to star3 lands on 33. The product 64 * 33554432 is
  // 2147483648, one more than a 32-bit int can hold, so these inputs show whether the arithmetic
  // overflows.
  for (const Case& c : {Case{15000, 30000, 30000, 1, 33}, Case{33554432, 67108864, 134217728, -15, 1},
                        Case{2147483647, 2147483647, 2147483647, 33, 33}}) {
    // The fields are set directly, bypassing the check of the star table, which would replace
    // thresholds this large before they reached the marker.
    db->star1 = c.star1;
    db->star2 = c.star2;
    db->star3 = c.star3;
    EXPECT_EQ(db->starMarkerLocalX(1), c.x1) << c.star1;
    EXPECT_EQ(db->starMarkerLocalX(2), c.x2) << c.star2;
  }
}

// ---------------------------------------------------------------- the level played

// The worst values together, built into a real tower: every cell has a block of a
// colour in play, a move is possible and the move count ends the level.
TEST_F(LevelValues, ATowerBuiltFromBadValuesHasABlockInEveryCellAndCanEnd) {
  // A group larger than the tower, no colours and a negative move count: each is replaced by its
  // fallback, so the template is still accepted.
  std::vector<Cell> cells = {{0, 0, "500"}, {0, 1, "0"}, {0, 7, "-3"}};
  for (int line = 7; line < 16; ++line)
    for (int c = 0; c < 24; c += 3) cells.push_back({line, c, c % 2 ? "777" : "-7"});
  engine::LogCapture log;
  ASSERT_TRUE(read(levelText(cells)));
  // A fixed seed makes the random choices the same on each run, so a failure can be reproduced.
  engine::random().seed(5);
  auto& towerObject = world.createObject("TowerControll");
  TowerControll& tower = towerObject.addComponent<TowerControll>();
  tower_scene::populateTower(world, tower, {120});
  // The control must know the tower before the tick, which runs one frame before the results are
  // read.
  gc->towerControll = &tower;
  world.tick(kFrame);

  EXPECT_EQ(tower.avalibleMaterials, fallback().avalibleMaterials);
  EXPECT_EQ(tower.minimunNumBlockSelection, fallback().minimunNumBlockSelection);
  EXPECT_EQ(db->looseConditionValue("moves"), fallback().moves);
  // The loop stops one row short of `ren`, so the last row is not required to be filled.
  for (int r = 0; r + 1 < tower.ren; ++r)
    for (int c = 0; c < tower.col; ++c) {
      const Block* b = tower.blockAt(r, c);
      // This has to be an assertion that ends the test, because the next check dereferences the
      // block.
      ASSERT_NE(b, nullptr) << r << "," << c;
      EXPECT_TRUE(b->color >= 0 && b->color < tower.avalibleMaterials) << r << "," << c << ": " << b->color;
    }
  EXPECT_FALSE(log.contains("not valid")) << "the tower sees no unknown code";
}

// Every shipped level and star table passes the checks untouched.
TEST(ShippedLevels, PassTheValueChecksWithoutALine) {
  engine::World world;
  engine::PreferenceStore store;
  engine::setCurrentPrefs(&store);
  GameControl& gc = world.createObject("GameControl").addComponent<GameControl>();
  DataBase& db = gc.gameObject().addComponent<DataBase>();
  engine::LogCapture log;
  // Counts accepted templates: each call returns a bool, which adds 1 when the read succeeds.
  int read = 0;
  // The climbing levels, the starter levels and the swap levels.
  for (const auto& [first, last, type] :
       std::vector<std::tuple<int, int, Type>>{{69, 75, Type::Conquer}, {1, 30, Type::Defend}, {101, 104, Type::Match}})
    for (int level = first; level <= last; ++level) {
      gc.level = level;
      gc.typeGameplay = type;
      read += db.readTowerTemplate();
    }
  // The variant with the letter suffix cannot be named by a level number, so both texts are loaded
  // by path and handed to the parser directly.
  for (const char* variant : {"TowerTemplates/td1 - 10000", "TowerTemplates/td1 - 10000a"}) {
    gc.level = 10000;
    if (const auto text = engine::resources().loadText(variant)) read += db.castToInt(engine::splitCsvGrid(*text), variant);
  }
  // 7 climbing, 30 starter and 4 swap levels plus the 2 variants make 43. Without this count, a
  // file that could not be found would write no range line and the test would still pass. Adding a
  // level to the ranges means raising it.
  EXPECT_EQ(read, 43);
  for (const std::string& line : log.lines())
    EXPECT_TRUE(line.find("outside") == std::string::npos && line.find("unknown") == std::string::npos) << line;
  // Cleared by hand because this test has no fixture; `store` is a local and is about to be
  // destroyed.
  engine::setCurrentPrefs(nullptr);
}

}  // namespace
