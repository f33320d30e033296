// The level template reader: cell readings, grid geometry, asset choice
// (gameplay type, map, first attempts, endless variants), star tables and bad
// input. Templates that only a test needs are registered in memory under level
// numbers that no shipped asset uses; levels 3 and 7 and the star table come
// from the tests' own fixture files.
#include <gtest/gtest.h>

#include <filesystem>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/csv.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "level/fixture_assets.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"

namespace {

using Type = GameControl::gamplayType;

// A level's tower on an inactive object: the controller sees a level loaded,
// and the tower itself never starts.
TowerControll& inactiveTower(engine::World& world) {
  engine::GameObject& obj = world.createObject("TowerControll");
  // The object is switched off before the component is added: on an active object the component
  // could be started on arrival.
  obj.setActive(false);
  return obj.addComponent<TowerControll>();
}

struct Cell {
  int row;
  int col;
  std::string text;
};

// A template `lines` lines long and 30 cells wide: empty cells but the given ones.
std::string templateText(const std::vector<Cell>& cells, int lines = 16, bool finalBreak = false,
                         std::string_view eol = "\n") {
  // Cells are placed without a bounds check, so a row must be below `lines` and a col below 30.
  // When two cells name the same place, the later one wins.
  std::vector<std::vector<std::string>> grid(static_cast<std::size_t>(lines), std::vector<std::string>(30));
  for (const Cell& c : cells) grid[c.row][c.col] = c.text;
  std::string out;
  for (int r = 0; r < lines; ++r) {
    for (int c = 0; c < 30; ++c) {
      // Separators go between cells, so an empty line is 29 commas and still reads as 30 cells.
      if (c > 0) out += ',';
      out += grid[r][c];
    }
    // The last line gets its break only on request, because a final break counts as one more row
    // to the reader: 12 lines with it read as 13.
    if (r + 1 < lines || finalBreak) out += eol;
  }
  return out;
}

// The text stays registered after the test ends, since the fixture's destructor does not remove
// it. That is why tests use separate level numbers, and why a number meant to be missing must not
// be registered elsewhere under the same prefix.
void registerTemplate(const std::string& name, std::string text) {
  engine::resources().addText("TowerTemplates/" + name, std::move(text));
}

// Puts a controller and a DataBase on one object, with a tower that counts as loaded. Each test
// gets fresh preferences, so attempt counters start from nothing, while registered assets are
// shared by the whole program.
class TemplateReaderTest : public ::testing::Test {
 protected:
  TemplateReaderTest() {
    testing_level::registerFixtureAssets();
    engine::setCurrentPrefs(&store);
    engine::device().setSystemLanguage(engine::SystemLanguage::English);
    engine::GameObject& obj = world.createObject("GameControl");
    gc = &obj.addComponent<GameControl>();
    db = &obj.addComponent<DataBase>();
    gc->towerControll = &inactiveTower(world);
  }
  // This body runs before the members are destroyed, so the global preferences pointer is cleared
  // while `store` still exists.
  ~TemplateReaderTest() override { engine::setCurrentPrefs(nullptr); }

  // readTowerTemplate takes no arguments: it picks its asset from the controller, so level and
  // type must be set first. Type goes back to Defend unless given, but specialEvent, dlcMap and
  // maxLevel keep what the test set.
  bool readLevel(int level, Type type = Type::Defend) {
    gc->level = level;
    gc->typeGameplay = type;
    return db->readTowerTemplate();
  }
  int moves() const { return templateInt(db->getTemplateData("moves")); }

  // Declared before `world`, so it is destroyed after it.
  engine::PreferenceStore store;
  engine::World world;
  GameControl* gc = nullptr;
  DataBase* db = nullptr;
};

// ---------------------------------------------------------------- cell readings

struct ReadingCase {
  // One metadata number packs two values: 305 is an initial count of 5 (305 % 100) and a frequency
  // of 3 (305 / 100). Integer division drops toward zero, so -205 gives -5 and -2, and the -1 that
  // means no metadata gives -1 and 0.
  std::string key;
  int data;
  int meta;
  int initial;    // metadata % 100
  int frequency;  // metadata / 100
};

class CellReadingTest : public TemplateReaderTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(CellReadingTest, KeyReadsItsCellAndMetadata) {
  // Lines work in pairs: a value in row 0 has its metadata in the same column of row 1, and row 2
  // has its metadata in row 3. Prisoners, for instance, are 6 at {0, 13} with 305 at {1, 13}. Keys
  // such as arcade and ironclad use row 1 cells as plain values and report no metadata. Bubbles
  // get metadata but no value, to show that the two are read apart.
  registerTemplate("td1 - 901", templateText({
                                    {0, 4, "6"},      // numChars
                                    {0, 9, "14"},     // c2
                                    {0, 13, "6"},     // prisoners
                                    {1, 3, "1"},      // arcade
                                    {1, 5, "3"},      // ironclad
                                    {1, 13, "305"},   // prisoners' metadata
                                    {1, 17, "-205"},  // bubbles' metadata
                                    {2, 16, "4"},     // pool8s
                                    {3, 16, "1201"},  // pool8s' metadata
                                    {2, 28, "2"},     // flyingVoodies
                                    {3, 29, "7"},     // flyingVoodieSpawnRate
                                }));
  // Without a successful read the getters would answer from the fallback tables, and the checks
  // below would test something else.
  ASSERT_TRUE(readLevel(901));
  const ReadingCase& c = GetParam();
  EXPECT_EQ(templateInt(db->getTemplateData(c.key)), c.data);
  EXPECT_EQ(db->getTemplateMetaData(c.key), c.meta);
  EXPECT_EQ(db->getInitialConditionForLevelDefend(c.key), c.initial);
  EXPECT_EQ(db->getFrecuencyConditionForLevelDefend(c.key), c.frequency);
}

// The key becomes the test's name, so each case needs a different key made of letters and digits.
// The template has no cell for ren and col: their 8 and 24 are the tower's own size.
INSTANTIATE_TEST_SUITE_P(
    Template, CellReadingTest,
    ::testing::Values(ReadingCase{"moves", 0, -1, -1, 0},  // unlimited moves (arcade 1): 0 reads 0, no metadata
                      // A 0 smallest group or tower health would break the level: the fallback's value.
                      ReadingCase{"minimunNumBlockSelection", 3, -1, -1, 0},
                      ReadingCase{"towerHealt", 2, -1, -1, 0}, ReadingCase{"numChars", 6, -1, -1, 0},
                      ReadingCase{"c1", -1, -1, -1, 0},  // a 0 goal cell is no goal
                      ReadingCase{"c2", 14, -1, -1, 0}, ReadingCase{"ironclad", 3, -1, -1, 0},
                      ReadingCase{"arcade", 1, -1, -1, 0},
                      ReadingCase{"prisoners", 6, 305, 5, 3},  // frequency 3, initial count 5
                      ReadingCase{"bubbles", -1, -205, -5, -2},
                      ReadingCase{"balls", -1, -1, -1, 0},  // a 0 metadata cell
                      ReadingCase{"pool8s", 4, 1201, 1, 12}, ReadingCase{"flyingVoodies", 2, -1, -1, 0},
                      ReadingCase{"flyingVoodieSpawnRate", 7, -1, -1, 0},
                      ReadingCase{"c6", -1, -1, -1, 0},  // row 2 goal without metadata
                      ReadingCase{"ren", 8, -1, -1, 0}, ReadingCase{"col", 24, -1, -1, 0},
                      ReadingCase{"noSuchKey", -1, -1, -1, 0}),
    [](const auto& info) { return info.param.key; });

TEST_F(TemplateReaderTest, FloatConstantsIgnoreTheGrid) {
  ASSERT_TRUE(readLevel(7));
  for (auto [key, value] : std::vector<std::pair<std::string, float>>{
           {"rotationSpeed", 6.0f}, {"upSpeed", 3.0f}, {"npcBaseSpeed", 0.22f}}) {
    const TemplateValue v = db->getTemplateData(key);
    // Checked first because std::get throws when the variant holds another type.
    ASSERT_TRUE(std::holds_alternative<float>(v)) << key;
    EXPECT_FLOAT_EQ(std::get<float>(v), value) << key;
  }
}

TEST_F(TemplateReaderTest, QuotedCellsAndCrlfLineEndsReadAsPlainCells) {
  // The quotes are part of the file's text here, and each line ends in two characters; a carriage
  // return left behind would stick to the 30th cell of its line.
  registerTemplate("td1 - 902", templateText({{0, 7, "\"12\""}, {0, 8, "\"5\""}, {1, 13, "203"}}, 16, true, "\r\n"));
  ASSERT_TRUE(readLevel(902));
  EXPECT_EQ(moves(), 12);
  EXPECT_EQ(templateInt(db->getTemplateData("c1")), 5);
  EXPECT_EQ(db->getTemplateMetaData("prisoners"), 203);
  // The final break would make a 17th row, but reading stops at 16.
  EXPECT_EQ(db->rowCountTmp, 16);
}

// ---------------------------------------------------------------- grid geometry

struct GeometryCase {
  int level;
  int lines;
  bool finalBreak;
  int rowCount;       // rowCountTmp
  int firstValidRow;  // lowest tower row (of 9) that the template describes
};

class GridGeometryTest : public TemplateReaderTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GridGeometryTest, RowCountDecidesWhichTowerRowsAreValid) {
  const GeometryCase& c = GetParam();
  registerTemplate("td1 - " + std::to_string(c.level), templateText({{0, 7, "20"}}, c.lines, c.finalBreak));
  ASSERT_TRUE(readLevel(c.level));
  EXPECT_EQ(db->rowCountTmp, c.rowCount);
  // Starts one below and ends one above the tower, so rows -1 and 9 must be refused even with a
  // full template.
  for (int row = -1; row <= 9; ++row)
    EXPECT_EQ(db->validRowTemplate(row, 9), row >= c.firstValidRow && row <= 8) << "tower row " << row;
}

INSTANTIATE_TEST_SUITE_P(Template, GridGeometryTest,
                         ::testing::Values(GeometryCase{910, 16, false, 16, 0}, GeometryCase{911, 12, false, 12, 4},
                                           GeometryCase{912, 12, true, 13, 3},  // the final break adds a row
                                           GeometryCase{913, 20, true, 16, 0},  // only 16 lines are read
                                           GeometryCase{914, 8, false, 8, 8}));

TEST_F(TemplateReaderTest, TowerRowsMapToTemplateLinesFromTheTopDown) {
  std::vector<Cell> cells;
  // Plain cell codes 1 to 9 mark the lines.
  for (int line = 7; line < 16; ++line) cells.push_back({line, 5, std::to_string(line - 6)});
  registerTemplate("td1 - 915", templateText(cells));
  ASSERT_TRUE(readLevel(915));
  struct Case {
    int ren, row, line;
  };
  for (const Case& c : {Case{9, 0, 15}, Case{9, 8, 7}, Case{9, 4, 11}, Case{8, 0, 14}, Case{8, 7, 7}})
    EXPECT_EQ(db->getGridData(c.row, 5, c.ren), c.line - 6) << "ren " << c.ren << " row " << c.row;
  // Column 40 of a grid 30 wide gives 0, an empty cell, and does not run on into the next line's
  // cells.
  EXPECT_EQ(db->getGridData(0, 40, 9), 0);  // beyond the template's width
}

TEST_F(TemplateReaderTest, SpawnersAreTheMarkedColumnsOfRowFour) {
  ASSERT_TRUE(readLevel(7));
  // The argument is the tower's width in columns. The call follows the read, as it takes its marks
  // from the grid just loaded.
  db->loadSpawners(24);
  ASSERT_TRUE(db->charSpawners.has_value());
  EXPECT_EQ(*db->charSpawners, (std::vector<int>{0, 8, 16}));

  registerTemplate("td1 - 916", templateText({{4, 2, "1"}, {4, 3, "2"}, {4, 25, "1"}}));
  ASSERT_TRUE(readLevel(916));
  db->loadSpawners(24);  // column 25 lies beyond the tower, 2 is no mark
  EXPECT_EQ(*db->charSpawners, (std::vector<int>{2}));

  registerTemplate("td1 - 917", templateText({}));
  ASSERT_TRUE(readLevel(917));
  // With no mark the list is emptied, so level 916's column 2 does not carry over into this level.
  db->loadSpawners(24);
  EXPECT_FALSE(db->charSpawners.has_value());
}

TEST_F(TemplateReaderTest, ArcadeCellSetsTheControllersEndlessMode) {
  struct Case {
    int level;
    const char* arcade;
    int mode;
  };
  for (const Case& c : {Case{920, "1", 1}, Case{921, "2", 2}, Case{922, "3", 0}, Case{923, "", 0}}) {
    registerTemplate("td1 - " + std::to_string(c.level), templateText({{1, 3, c.arcade}}));
    // A value no template can produce, so the two cases expecting 0 show that the read writes the
    // mode even for an empty or unknown cell.
    gc->arcadeMode = 9;
    ASSERT_TRUE(readLevel(c.level));
    EXPECT_EQ(gc->arcadeMode, c.mode) << "arcade cell \"" << c.arcade << "\"";
  }
}

// ---------------------------------------------------------------- asset choice

struct AssetCase {
  // The type chooses between the tc and td families, and the two flags choose the variant within
  // it. With both flags set, specialEvent is the one that counts.
  std::string name;
  Type type;
  bool specialEvent;
  bool dlcMap;
  std::string asset;
};

class AssetNameTest : public TemplateReaderTest, public ::testing::WithParamInterface<AssetCase> {};

TEST_P(AssetNameTest, GameplayTypeAndMapChooseThePrefix) {
  const AssetCase& c = GetParam();
  // Every prefix holds a template of level 930; only the chosen one says 31 moves.
  for (const char* prefix : {"tc1 - ", "tcse1 - ", "tcdlc1 - ", "td1 - ", "tdse1 - ", "tddlc1 - "})
    registerTemplate(std::string(prefix) + "930",
                     templateText({{0, 7, "TowerTemplates/" + std::string(prefix) + "930" == c.asset ? "31" : "5"}}));
  // Both flags must be set before the read, which is when the prefix is chosen.
  gc->specialEvent = c.specialEvent;
  gc->dlcMap = c.dlcMap;
  engine::LogCapture log;
  ASSERT_TRUE(readLevel(930, c.type));
  EXPECT_EQ(moves(), 31);
  // The surrounding quotes make this a match on the whole name; without the closing one, the name
  // of a "930b" asset would match as well.
  EXPECT_TRUE(log.contains("\"" + c.asset + "\"")) << c.asset;
}

INSTANTIATE_TEST_SUITE_P(
    Template, AssetNameTest,
    ::testing::Values(AssetCase{"ConquerNormal", Type::Conquer, false, false, "TowerTemplates/tc1 - 930"},
                      AssetCase{"ConquerSpecial", Type::Conquer, true, false, "TowerTemplates/tcse1 - 930"},
                      AssetCase{"ConquerBonus", Type::Conquer, false, true, "TowerTemplates/tcdlc1 - 930"},
                      AssetCase{"ConquerSpecialWinsOverBonus", Type::Conquer, true, true,
                                "TowerTemplates/tcse1 - 930"},
                      AssetCase{"DefendNormal", Type::Defend, false, false, "TowerTemplates/td1 - 930"},
                      AssetCase{"DefendSpecial", Type::Defend, true, false, "TowerTemplates/tdse1 - 930"},
                      AssetCase{"DefendBonus", Type::Defend, false, true, "TowerTemplates/tddlc1 - 930"},
                      AssetCase{"MatchNormal", Type::Match, false, false, "TowerTemplates/td1 - 930"}),
    [](const auto& info) { return info.param.name; });

TEST_F(TemplateReaderTest, FirstAttemptsPlayTheBTemplateUntilItsCountIsReached) {
  // "td1 - 3b" says 2 attempts and 30 moves; "td1 - 3" has 22 moves.
  const std::vector<std::pair<int, int>> loads = {{30, 1}, {30, 2}, {22, 2}, {22, 2}};
  for (std::size_t i = 0; i < loads.size(); ++i) {
    ASSERT_TRUE(readLevel(3)) << "load " << i + 1;
    EXPECT_EQ(moves(), loads[i].first) << "load " << i + 1;
    // The counter is kept in the preferences under the b template's own name and goes up with each
    // load that plays it: 1, then 2. At 2 the limit is reached, so loads 3 and 4 take the normal
    // template and leave the counter alone.
    EXPECT_EQ(store.getInt("td1 - 3b"), loads[i].second) << "load " << i + 1;
  }
}

TEST_F(TemplateReaderTest, ConquerLevelsNeverPlayTheBTemplate) {
  // Row 2, cell 0 holds the number of first attempts. Five are still open here, so a tap level
  // would play this template.
  registerTemplate("td1 - 931b", templateText({{0, 7, "30"}, {2, 0, "5"}}));
  registerTemplate("tc1 - 931", templateText({{0, 7, "18"}}));
  ASSERT_TRUE(readLevel(931, Type::Conquer));
  EXPECT_EQ(moves(), 18);
  // The counter is not even created, so swipe play uses up none of the tap level's first attempts.
  EXPECT_FALSE(store.hasKey("td1 - 931b"));
}

// ---------------------------------------------------------------- endless variants

TEST_F(TemplateReaderTest, EndlessVariantBoundFollowsTheHighestLevel) {
  // Each pair is a highest level and the largest variant number the draw may give; the levels sit
  // on both sides of each band's edge. Bound 2, for example, allows the plain template, "a" and
  // "b".
  const std::vector<std::pair<int, int>> bands = {{1, 0},   {20, 0},  {21, 1},  {60, 1},  {61, 2},  {160, 2},
                                                  {161, 3}, {220, 3}, {221, 4}, {700, 4}, {701, 5}, {750, 5},
                                                  {751, 6}, {5000, 6}};
  for (auto [maxLevel, bound] : bands) {
    // Stays at -1 when nothing is drawn: with bound 0 there is just the plain template, and the
    // draw function is not called.
    float asked = -1.f;
    db->drawEndlessVariant = [&](float m) {
      asked = m;
      // Drawing 0 picks the plain template, so the read succeeds in all bands, whichever lettered
      // variants exist.
      return 0.f;
    };
    gc->maxLevel = maxLevel;
    ASSERT_TRUE(readLevel(10000));
    EXPECT_EQ(asked, bound == 0 ? -1.f : static_cast<float>(bound)) << "maxLevel " << maxLevel;
  }
}

struct DrawCase {
  float draw;
  int ornament;  // tells the variants apart: 5 for "", 6 for "a", 7 for "b"
  std::string logLine;
};

class EndlessVariantTest : public TemplateReaderTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(EndlessVariantTest, DrawRoundsHalfToEvenToPickTheVariant) {
  const DrawCase& c = GetParam();
  // Replaces the random draw and ignores the bound it is given, so a case must keep its draw
  // within 0 to 2 itself.
  db->drawEndlessVariant = [&](float) { return c.draw; };
  // Level 61 is the first with bound 2, which makes variants "", "a" and "b" possible. Halves go
  // to the even number: 0.5 becomes 0 and 1.5 becomes 2.
  gc->maxLevel = 61;
  engine::LogCapture log;
  ASSERT_TRUE(readLevel(10000));
  EXPECT_EQ(templateInt(db->getTemplateData("ornamentFrecuency")), c.ornament);
  // "LEVEL ENDLESS" is also the start of the lettered lines, so for the plain variant it is the
  // ornament value above that tells them apart.
  EXPECT_TRUE(log.contains(c.logLine));
  EXPECT_GE(gc->arcadeMode, 1);
}

INSTANTIATE_TEST_SUITE_P(Template, EndlessVariantTest,
                         ::testing::Values(DrawCase{0.f, 5, "LEVEL ENDLESS"}, DrawCase{0.5f, 5, "LEVEL ENDLESS"},
                                           DrawCase{0.51f, 6, "LEVEL ENDLESS A"}, DrawCase{1.49f, 6, "LEVEL ENDLESS A"},
                                           DrawCase{1.5f, 7, "LEVEL ENDLESS B"}, DrawCase{2.f, 7, "LEVEL ENDLESS B"}));

TEST_F(TemplateReaderTest, EndlessMiddleVariantComesTwiceAsOftenAsEachEnd) {
  // The default draw is left in place here; the fixed seed gives the same counts on each run.
  engine::random().seed(20240611);
  gc->maxLevel = 61;
  std::map<int, int> seen;
  constexpr int kLoads = 2000;
  for (int i = 0; i < kLoads; ++i) {
    ASSERT_TRUE(readLevel(10000));
    ++seen[templateInt(db->getTemplateData("ornamentFrecuency"))];
  }
  // A draw spread evenly over 0 to 2 rounds to 0 below 0.5, to 1 across a stretch of length 1, and
  // to 2 above 1.5: shares of 1/4, 1/2 and 1/4. Of 2000 loads that is about 500, 1000 and 500,
  // each allowed to be 100 off. A variant that did not come up counts as 0 and fails the check.
  EXPECT_NEAR(seen[5], kLoads / 4, kLoads / 20);
  EXPECT_NEAR(seen[6], kLoads / 2, kLoads / 20);
  EXPECT_NEAR(seen[7], kLoads / 4, kLoads / 20);
}

// Only the fixtures' endless templates are seen: "", "a" and "b".
TEST_F(TemplateReaderTest, AMissingOrRefusedEndlessVariantPlaysThePlainEndlessTemplate) {
  // The asset root belongs to the whole program, so it is remembered here and put back at the end
  // for the tests that follow.
  const std::filesystem::path shipped = engine::resources().root();
  engine::resources().setRoot(std::filesystem::path(CORVALIN_TESTS_DIR) / "level/fixtures");
  registerTemplate("td1 - 10000e", "x,y\n");
  // High enough for bound 6, so draws of 5 and 6 are in range and stand for "e" and "f".
  gc->maxLevel = 800;
  for (float draw : {6.f, 5.f}) {  // "f" is not there, "e" does not read
    // Loads another level first, so the grid, source and arcade mode checked below must come from
    // the plain endless template and cannot be left over from the previous round.
    ASSERT_TRUE(readLevel(7));
    // The draw is captured by value because the database keeps the function after this round of
    // the loop ends.
    db->drawEndlessVariant = [draw](float) { return draw; };
    engine::LogCapture log;
    EXPECT_TRUE(readLevel(10000)) << draw;
    EXPECT_EQ(db->levelSource, "TowerTemplates/td1 - 10000") << draw;
    EXPECT_EQ(templateInt(db->getTemplateData("ornamentFrecuency")), 5) << "the plain template's grid";
    EXPECT_EQ(gc->arcadeMode, 1);
    // The two causes leave different lines: a missing variant is named as such, a refused one with
    // the line that does not read.
    EXPECT_TRUE(log.contains(draw == 6.f ? "no endless variant \"TowerTemplates/td1 - 10000f\""
                                         : "\"TowerTemplates/td1 - 10000e\" line 1"));
  }
  engine::resources().setRoot(shipped);
}

// ---------------------------------------------------------------- star tables

TEST_F(TemplateReaderTest, StarPointsComeFromTheTableBelowLevel10000) {
  // Level L reads table line L - 1: level 2 has 1500 + 500 = 2000 for one star, so 12000 for
  // three. Level 9999 is below the limit but past the table's 30 lines, so it keeps the starting
  // 5000. From 10000 on the table is not consulted and the points are 7000, 14000 and 21000.
  struct Case {
    int star, level, points;
  };
  // The fixture table: line k holds 1500 + 500 k, three and six times that.
  for (const Case& c : {Case{1, 1, 1500}, Case{3, 2, 12000}, Case{2, 30, 48000}, Case{1, 9999, 5000},
                        Case{2, 10000, 14000}, Case{1, 10000, 7000}, Case{3, 12345, 21000}})
    EXPECT_EQ(db->readStarPointsForLevel(c.star, c.level), c.points) << "star " << c.star << " level " << c.level;
  EXPECT_TRUE(db->findTowerTemplate);  // reading the star table counts as a read
}

TEST_F(TemplateReaderTest, ReadingATemplateSetsTheThresholdsOfItsLevel) {
  ASSERT_TRUE(readLevel(7));
  EXPECT_EQ(std::tie(db->star1, db->star2, db->star3), std::make_tuple(4500, 13500, 27000));
  // The position is scaled by the three-star points, with integer division: 4500 * 64 / 27000 is
  // 10, so the first marker is at -21, and the second is at 32 - 31 = 1. Multiplying comes first,
  // since 4500 / 27000 alone would be 0.
  EXPECT_EQ(db->starMarkerLocalX(1), 4500 * 64 / 27000 - 31);
  EXPECT_EQ(db->starMarkerLocalX(2), 13500 * 64 / 27000 - 31);

  db->drawEndlessVariant = [](float) { return 0.f; };
  ASSERT_TRUE(readLevel(10000));
  EXPECT_EQ(std::tie(db->star1, db->star2, db->star3), std::make_tuple(7000, 14000, 21000));
}

TEST_F(TemplateReaderTest, MissingStarTableOrLineKeepsTheThresholds) {
  engine::LogCapture log;
  EXPECT_EQ(db->readStarPointsForLevel(2, 31), 15000);  // the table has 30 lines
  EXPECT_TRUE(log.contains("level 31"));

  gc->dlcMap = true;  // no bonus-map star table ships
  // A second DataBase, because `db` already holds the normal star table from the read above; this
  // one has to look for its own.
  DataBase& other = world.createObject("other").addComponent<DataBase>();
  log.clear();
  EXPECT_EQ(other.readStarPointsForLevel(3, 1), 30000);
  EXPECT_TRUE(log.contains("TowerTemplates/starsdlc"));
  // A table that is not found does not count as a read, so the fallback tables stay in use.
  EXPECT_FALSE(other.findTowerTemplate);
}

// ---------------------------------------------------------------- before any template

TEST_F(TemplateReaderTest, FallbackTablesAnswerUntilTheFirstRead) {
  // Before any read both getters return the table's number whole: level 4's bubbles give 15 twice,
  // where splitting would make the frequency 0. Levels 0 and 51 lie just outside the table and
  // give -1 like a level without that goal.
  struct Case {
    int level;
    std::string key;
    int value;
  };
  for (const Case& c : {Case{4, "bubbles", 15}, Case{3, "bubbles", -1}, Case{5, "bubbles", -1},
                        Case{4, "balls", -1}, Case{51, "bubbles", -1}, Case{0, "bubbles", -1}}) {
    gc->level = c.level;
    EXPECT_EQ(db->getInitialConditionForLevelDefend(c.key), c.value) << c.key << " level " << c.level;
    EXPECT_EQ(db->getFrecuencyConditionForLevelDefend(c.key), c.value) << c.key << " level " << c.level;
  }
  gc->level = 4;
  // Level 4's fallback parameters hold 30 moves, but they answer once useFallbackLevel has chosen
  // them; until then the value is 0.
  EXPECT_EQ(templateInt(db->getDataForLevelDefend("moves")), 0);
  EXPECT_EQ(templateInt(db->getDataForLevelConquer("rotationSpeed")), 0);
  EXPECT_EQ(db->getConditionForLevelDefend("c1"), 0);

  db->loadStarPoints();  // the star table alone ends the fallback
  // From here the getters look at metadata, and with no template read there is none: -1 splits
  // into -1 and 0.
  EXPECT_EQ(db->getInitialConditionForLevelDefend("bubbles"), -1);
  EXPECT_EQ(db->getFrecuencyConditionForLevelDefend("bubbles"), 0);
}

// ---------------------------------------------------------------- missing and bad assets

TEST_F(TemplateReaderTest, MissingTemplateKeepsThePreviousLevelsGridAndSaysSo) {
  engine::LogCapture log;
  EXPECT_FALSE(readLevel(777));
  EXPECT_FALSE(db->findTowerTemplate);
  EXPECT_TRUE(log.contains("td1 - 777"));
  EXPECT_TRUE(log.contains("fallback tables"));

  ASSERT_TRUE(readLevel(7));
  gc->arcadeMode = 0;
  // Dropping the first failure's lines makes the checks below speak for the second one.
  log.clear();
  EXPECT_FALSE(readLevel(778));
  EXPECT_TRUE(log.contains("td1 - 778"));
  EXPECT_TRUE(log.contains("previous level's grid"));
  // After a failed read the getters go on answering for level 7 although the controller is already
  // at 778, so a caller must go by the returned false and not by the values.
  EXPECT_EQ(moves(), 25);
  EXPECT_EQ(db->star1, 4500);  // still level 7's thresholds
  EXPECT_EQ(db->getTemplateMetaData("prisoners"), 203);
}

struct BadTemplateCase {
  std::string name;
  int level;
  std::string text;
  std::string line;  // the log line names this
};

class BadTemplateTest : public TemplateReaderTest, public ::testing::WithParamInterface<BadTemplateCase> {};

TEST_P(BadTemplateTest, ReadFailsWithTheAssetAndLineAndKeepsTheGrid) {
  const BadTemplateCase& c = GetParam();
  // A good level comes first, so there is a grid, a row count and thresholds that a refused
  // template could damage.
  ASSERT_TRUE(readLevel(7));
  // A copy, so a partly overwritten grid would show up as a difference below.
  const IntGrid before = db->towerTemplateGrid;
  const std::string asset = "TowerTemplates/td1 - " + std::to_string(c.level);
  engine::resources().addText(asset, c.text);
  gc->arcadeMode = 0;
  engine::LogCapture log;
  EXPECT_FALSE(readLevel(c.level));
  EXPECT_TRUE(log.contains(asset)) << log.lines().size();
  EXPECT_TRUE(log.contains(c.line));
  EXPECT_EQ(db->towerTemplateGrid.cells, before.cells);
  EXPECT_EQ(db->rowCountTmp, 16);
  EXPECT_EQ(db->star1, 4500);
  EXPECT_EQ(gc->arcadeMode, 0);
}

// A cell must be a whole number that fits an int, with no space around it. A file may be shorter
// than 16 lines, as the 8-line geometry case shows, but 5 lines are too few; the log then gives
// the number of lines it found.
INSTANTIATE_TEST_SUITE_P(
    Template, BadTemplateTest,
    ::testing::Values(BadTemplateCase{"WordCell", 940, templateText({{2, 4, "x"}}), "line 3, cell 5"},
                      BadTemplateCase{"DecimalCell", 941, templateText({{0, 7, "2.5"}}), "line 1, cell 8"},
                      BadTemplateCase{"SpacedCell", 942, templateText({{9, 0, " 4"}}), "line 10, cell 1"},
                      BadTemplateCase{"OverflowCell", 943, templateText({{1, 13, "99999999999"}}), "line 2, cell 14"},
                      BadTemplateCase{"TruncatedFile", 944, templateText({{0, 7, "20"}}, 5), "after line 5"},
                      BadTemplateCase{"EmptyFile", 945, "", "after line 0"}),
    [](const auto& info) { return info.param.name; });

TEST_F(TemplateReaderTest, BadFirstAttemptsTemplateFallsBackToTheNormalOne) {
  registerTemplate("td1 - 946b", templateText({{0, 7, "oops"}, {2, 0, "3"}}));
  registerTemplate("td1 - 946", templateText({{0, 7, "17"}}));
  engine::LogCapture log;
  ASSERT_TRUE(readLevel(946));
  EXPECT_EQ(moves(), 17);
  EXPECT_TRUE(log.contains("td1 - 946b\" line 1"));
  // A b template that does not read uses up no attempt, so it will be tried again on the next
  // load.
  EXPECT_FALSE(store.hasKey("td1 - 946b"));
}

TEST_F(TemplateReaderTest, BadStarTableIsRefusedWithItsLine) {
  engine::LogCapture log;
  // One bad cell refuses the whole table, including the good first line; "2x0" is not read as 2.
  EXPECT_FALSE(db->starsCastToInt(engine::splitCsvGrid("100,200,300\n150,2x0,450"), "TowerTemplates/stars"));
  EXPECT_FALSE(db->starTemplateGrid.has_value());
  EXPECT_TRUE(log.contains("\"TowerTemplates/stars\" line 2, cell 2"));

  // Cells past the third are not part of the table.
  ASSERT_TRUE(db->starsCastToInt(engine::splitCsvGrid("100,200,300,note\n150,250,400"), "TowerTemplates/stars"));
  EXPECT_EQ(db->starTemplateGrid->cols, 3);
  // Star 2 of level 1 is the second cell of the first line, and star 3 of level 2 the third cell
  // of the second.
  EXPECT_EQ(db->readStarPointsForLevel(2, 1), 200);
  EXPECT_EQ(db->readStarPointsForLevel(3, 2), 400);
}

// ---------------------------------------------------------------- goal preview

TEST_F(TemplateReaderTest, GoalPreviewFillsTheWidgetsWithThePreviewedGoals) {
  // The level being played must differ from the previewed one for the threshold check to mean
  // anything: level 1 has 1500 for one star, level 7 has 4500.
  gc->level = 1;
  GoalSlots widgets{};
  ASSERT_TRUE(db->readConditionsForLevel(7, &widgets));
  // Each slot is a goal id and its amount, and the order counts too: the first goal found goes to
  // the first widget.
  EXPECT_EQ(widgets, (GoalSlots{{{8, 20}, {17, 12}, {13, 3}, {110, 2}}}));
  EXPECT_EQ(db->star1, 1500);  // the thresholds of the level being played, not the previewed one
  EXPECT_TRUE(db->findTowerTemplate);
  EXPECT_EQ(db->rowCountTmp, 16);

  engine::LogCapture log;
  EXPECT_FALSE(db->readConditionsForLevel(779, &widgets));
  EXPECT_TRUE(log.contains("td1 - 779"));
  // The successful preview put level 7's grid in the database, and the failed one left it there.
  // Moves therefore answer for level 7 while the controller is at level 1, so a level must be read
  // again before it is played.
  EXPECT_EQ(moves(), 25);
}

TEST_F(TemplateReaderTest, GoalPreviewOfAClimbingLevelReadsItsSwipeTemplate) {
  // Registered under the swipe prefix alone. The controller's type is left unset here, so the
  // preview has to work out from the level which prefix to read.
  registerTemplate("tc1 - 778", templateText({{0, 0, "3"}, {0, 1, "2"}, {0, 4, "6"}, {0, 5, "1"}, {0, 7, "30"}}));
  GoalSlots widgets{};
  engine::LogCapture log;
  ASSERT_TRUE(db->readConditionsForLevel(778, &widgets));
  // Reports each warning as a failure with its own text, so a failed lookup under the tap prefix
  // would not pass unnoticed.
  for (const std::string& line : log.warnings()) ADD_FAILURE() << line;
  // The 6 comes from the text registered above, which shows that the swipe template is what filled
  // the grid.
  EXPECT_EQ(db->towerTemplateGrid.at(0, 4), 6);
}

}  // namespace
