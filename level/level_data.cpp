/*
 * Turns level template text into checked integer grids and answers the level's questions about
 * parameters, tower cells, goals, losses, spawn periods, stars and texts. readTowerTemplate picks
 * and installs a level's grid; useFallbackLevel selects built-in parameters instead, and a
 * fallbackLevel above 0 tells the getters to answer from those. Values are copied into condition
 * tables that play counts down, and a counter reaching zero makes the controller check for the end
 * of the level. Template lookups are remembered for a single frame.
 */
#include "level/level_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/array_prefs.h"
#include "engine/csv.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "level/csv_to_data.h"
#include "level/game_control.h"
#include "level/level_tutorial.h"
#include "level/level_view.h"
#include "level/tower_scene.h"
#include "tables/gui_texts.h"
#include "tables/in_game_texts.h"
#include "tables/npc_dialogs.h"
#include "tables/tutorial_dialogs.h"

namespace {

using gamplayType = GameControl::gamplayType;

// The template is read before the tower's first frame, while the tower still
// answers its construction width.
constexpr int kTowerColumnsBeforeBuild = 30;
// Levels from this number up take their star points from a formula instead of the star table and
// may draw a lettered variant of their template.
constexpr int kEndlessLevel = 10000;
constexpr int kEndlessStarPoints = 7000;  // points per star of an endless level
constexpr int kStarColumns = 3;
constexpr int kSpawnerRow = 4;
constexpr int kAttemptsRow = 2;  // cell [2, 0] of a "b" template: first attempts it plays
constexpr int kGameplayRow = 5;  // cell [5, 0]: the level's gameplay (a line the reader left unread)
constexpr int kGameplayColumn = 0;
constexpr int kSwapGameplay = 2;

// ZeroIsNone turns 0 into -1. The difference matters in the condition tables, where -1 means "not
// used" while 0 means a goal met or a loss counter run out.
enum class Reading : std::uint8_t { AsIs, ZeroIsNone };

// Rows and columns count from 0. The metadata cell shares the key's column, so metaRow alone is
// enough to find it.
struct TemplateKey {
  std::string_view key;
  std::int8_t row;
  std::int8_t col;
  Reading reading;
  std::int8_t metaRow;  // row of the key's metadata cell, -1 for none
};

constexpr Reading kAsIs = Reading::AsIs;
constexpr Reading kNone = Reading::ZeroIsNone;

constexpr TemplateKey kTemplateKeys[] = {
    {"minimunNumBlockSelection", 0, 0, kAsIs, -1},
    {"avalibleMaterials", 0, 1, kAsIs, -1},
    {"ornamentFrecuency", 0, 2, kAsIs, -1},
    {"numChars", 0, 4, kAsIs, -1},
    {"waves", 0, 5, kAsIs, -1},
    {"towerHealt", 0, 6, kAsIs, -1},
    {"moves", 0, 7, kAsIs, -1},
    {"c1", 0, 8, kNone, -1},
    {"c2", 0, 9, kNone, -1},
    {"c3", 0, 10, kNone, -1},
    {"c4", 0, 11, kNone, -1},
    {"c5", 0, 12, kNone, -1},
    {"prisoners", 0, 13, kNone, 1},
    {"moneyBoxs", 0, 14, kNone, 1},
    {"balls", 0, 15, kNone, 1},
    {"ices", 0, 16, kNone, 1},
    {"bubbles", 0, 17, kNone, 1},
    {"legos", 0, 18, kNone, 1},
    {"colorLegos", 0, 19, kNone, 1},
    {"jails", 0, 20, kNone, 1},
    {"pup1", 0, 22, kNone, 1},
    {"pup2", 0, 23, kNone, 1},
    {"pup3", 0, 24, kNone, 1},
    {"rewards", 0, 25, kNone, 1},
    {"moles", 0, 26, kNone, 1},
    {"star1", 1, 0, kNone, -1},
    {"star2", 1, 1, kNone, -1},
    {"star3", 1, 2, kNone, -1},
    {"arcade", 1, 3, kAsIs, -1},
    {"chars", 1, 4, kNone, -1},
    {"ironclad", 1, 5, kNone, -1},
    {"ringLeft", 1, 6, kNone, -1},
    {"ringRight", 1, 7, kNone, -1},
    {"flyingVoodieSpawnCondition3", 1, 28, kNone, -1},
    {"flyingVoodieSpawnCondition2", 1, 29, kNone, -1},
    {"clams", 2, 1, kNone, 3},
    {"targets", 2, 2, kNone, 3},
    {"jellys", 2, 3, kNone, 3},
    {"ufos", 2, 4, kNone, 3},
    {"curtains", 2, 5, kNone, 3},
    {"honeyCombs", 2, 6, kNone, 3},
    {"lightSeries", 2, 7, kNone, 3},
    {"c6", 2, 8, kNone, -1},
    {"c7", 2, 9, kNone, -1},
    {"bbombs", 2, 10, kNone, 3},
    {"bchameleons", 2, 11, kNone, 3},
    {"randBlocks", 2, 12, kNone, 3},
    {"randObjects", 2, 13, kNone, 3},
    {"toasters", 2, 14, kNone, 3},
    {"poolColors", 2, 15, kNone, 3},
    {"pool8s", 2, 16, kNone, 3},
    {"voodieJails", 2, 17, kNone, 3},
    {"sewingMachines", 2, 18, kNone, 3},
    {"sandClocks", 2, 19, kNone, 3},
    {"secuencers", 2, 20, kNone, 3},
    {"magnets", 2, 21, kNone, 3},
    {"matchers", 2, 22, kNone, 3},
    {"ballons", 2, 23, kNone, 3},
    {"laserManuals", 2, 24, kNone, 3},
    {"voodieBallons", 2, 25, kNone, 3},
    {"randomSecuencers", 2, 26, kNone, 3},
    {"randBObjects", 2, 27, kNone, 3},
    {"flyingVoodies", 2, 28, kNone, 3},
    {"flyingVoodieSpawnCondition1", 2, 29, kNone, -1},
    {"flyingVoodieSpawnRate", 3, 29, kNone, -1},
};

// These keys are looked up before the template's own, so a fallback level gets the same answers
// for them as a template level.
struct ConstantKey {
  std::string_view key;
  TemplateValue value;
};

// Answered by key whatever the template holds.
const ConstantKey kConstantKeys[] = {
    {"rotationSpeed", 6.0f}, {"upSpeed", 3.0f}, {"npcBaseSpeed", 0.22f}, {"ren", 8}, {"col", 24},
};

const TemplateKey* findTemplateKey(std::string_view key) {
  for (const TemplateKey& k : kTemplateKeys)
    if (k.key == key) return &k;
  return nullptr;
}

std::int32_t readCell(const IntGrid& grid, int row, int col, Reading reading) {
  const std::int32_t v = grid.at(row, col);
  return reading == Reading::ZeroIsNone && v == 0 ? -1 : v;
}

// Upper bound of the endless variant by the highest level reached.
int endlessVariantBound(int maxLevel) {
  // The bound is inclusive: a highest level of 100 gives 2, so the draw can end in the plain
  // template, "a" or "b". Below 21 there is nothing to draw.
  if (maxLevel < 21) return 0;
  if (maxLevel <= 60) return 1;
  if (maxLevel <= 160) return 2;
  if (maxLevel <= 220) return 3;
  if (maxLevel <= 700) return 4;
  if (maxLevel <= 750) return 5;
  return 6;
}

void fill(ConditionTable& table, tables::ConditionDefaults defaults) {
  // The extra room is for keys that the setters add later. A key listed twice in the defaults
  // keeps its first value, since emplace does not overwrite.
  table.reserve(defaults.size() + 8);
  for (const tables::ConditionDefault& d : defaults) table.emplace(std::string(d.key), d.value);
}

void set(ConditionTable& table, std::string_view key, std::int32_t value) {
  // A known key is overwritten in place, so the value pointers kept by spawnPeriods see the new
  // number. Only a new key changes the table's size, which is what makes spawnPeriods look its
  // pointers up again.
  if (auto it = table.find(key); it != table.end())
    it->second = value;
  else
    table.emplace(std::string(key), value);
}

// The integer cells of `rowLimit` rows and `colLimit` columns (all when -1);
// none, with a log line naming the asset, line and cell, when one is not an
// integer.
std::optional<IntGrid> integerGrid(const std::vector<std::vector<std::string>>& cells, std::string_view asset,
                                   int rowLimit, int colLimit, std::string_view what) {
  IntGrid grid;
  grid.rows = static_cast<int>(cells.size());
  // Rows are cut before the width is measured, so a long line below the limit neither widens the
  // grid nor gets parsed.
  if (rowLimit >= 0) grid.rows = std::min(grid.rows, rowLimit);
  for (int r = 0; r < grid.rows; ++r) grid.cols = std::max(grid.cols, static_cast<int>(cells[r].size()));
  if (colLimit >= 0) grid.cols = colLimit;
  // Cells are stored row after row and start at 0, so short lines read as if padded with zeros.
  grid.cells.assign(static_cast<std::size_t>(grid.rows * grid.cols), 0);
  for (int r = 0; r < grid.rows; ++r) {
    const int width = std::min(grid.cols, static_cast<int>(cells[r].size()));
    for (int c = 0; c < width; ++c) {
      const std::string& cell = cells[r][c];
      // An empty cell is no error; it keeps the 0 from the fill above.
      if (cell.empty()) continue;
      const std::optional<int> value = CSVtoData::parseInteger(cell);
      if (!value) {
        engine::log().error("Level data: \"{}\" line {}, cell {}: \"{}\" is not a 32-bit integer; the {} was not read",
                            asset, r + 1, c + 1, cell.size() > 40 ? cell.substr(0, 40) + "..." : cell, what);
        // One bad cell refuses the whole grid, so a caller never gets a half-read one.
        return std::nullopt;
      }
      grid.cells[static_cast<std::size_t>(r * grid.cols + c)] = *value;
    }
  }
  return grid;
}

// ---- value checks ----
// A value outside its range takes the level's fallback value, with a line naming the
// file, line, cell and value, so that no template can build a level that cannot end
// (moves below 1, a smallest group larger than the tower) or a cell without a block.

constexpr int kTowerRows = 8;     // playing rows of a template tower ("ren")
constexpr int kTowerColumns = 24;  // columns read from a tower row ("col")
// Characters stand on the tower's cells: a level cannot hold more than it has.
constexpr int kTowerCells = kTowerRows * kTowerColumns;
constexpr int kFirstTowerRow = 7;
constexpr int kLastTowerRow = 15;
// Thresholds stay below the point where the star bar's `points * 64` leaves int.
constexpr int kMaxStarPoints = std::numeric_limits<int>::max() / 64;

// NotConquer skips the check for swipe templates, and CountedMoves skips it when the arcade cell
// is 1.
enum class Applies : std::uint8_t { Always, NotConquer, CountedMoves };

// The fallback is a pointer to a member, so this static table can name the field while
// checkTemplateValues supplies the entry of the level being read.
struct ValueRange {
  std::string_view key;
  std::int8_t row;
  std::int8_t col;
  std::int32_t min;
  std::int32_t max;
  std::int32_t tables::FallbackLevel::*fallback;  // nullptr: the value becomes 0
  Applies applies;
};

constexpr std::int32_t kNoMax = std::numeric_limits<std::int32_t>::max();

// The limits are inclusive. A numChars of 193 is outside 0 to 192 (8 rows of 24 columns) and takes
// the level's fallback value, while an arcade of 3 has no fallback field and becomes 0.
const ValueRange kValueRanges[] = {
    {"minimunNumBlockSelection", 0, 0, 1, kTowerRows * kTowerColumns, &tables::FallbackLevel::minimunNumBlockSelection,
     Applies::Always},
    {"avalibleMaterials", 0, 1, 1, tower_scene::kColourCount, &tables::FallbackLevel::avalibleMaterials, Applies::Always},
    {"ornamentFrecuency", 0, 2, 0, kNoMax, nullptr, Applies::Always},
    {"numChars", 0, 4, 0, kTowerCells, &tables::FallbackLevel::numChars, Applies::Always},
    {"waves", 0, 5, 0, kTowerCells, &tables::FallbackLevel::waves, Applies::Always},
    // Defend and Match levels are lost once this many characters reach the top.
    {"towerHealt", 0, 6, 1, kNoMax, &tables::FallbackLevel::towerHealt, Applies::NotConquer},
    // Endless levels of kind 1 have unlimited moves and do not read the cell.
    {"moves", 0, 7, 1, kNoMax, &tables::FallbackLevel::moves, Applies::CountedMoves},
    {"arcade", 1, 3, 0, 2, nullptr, Applies::Always},
    // 2 a swap level, 1 a tap level, 0 as the file's name says (older files).
    {"gameplay", kGameplayRow, kGameplayColumn, 0, 2, nullptr, Applies::Always},
};

constexpr bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Piece codes the piece placement knows (value / 10 of a tower cell).
bool knownPieceCode(int k) {
  // Gaps such as 5, 10 and 19 are unknown codes. A code that the piece placement learns has to be
  // added here as well, or its cells are replaced by random blocks.
  return within(k, 1, 4) || within(k, 6, 9) || within(k, 11, 18) || within(k, 20, 39) || k == 46 || k == 48 ||
         within(k, 51, 53) || within(k, 55, 58);
}

// Whether a tower cell value means something: 0 to 9 plain and coloured cells, 98 and
// 99 static cells, else a piece code and its parameter.
bool knownCellCode(int v) {
  if (within(v, 0, 9) || v == 98 || v == 99) return true;
  // Values 0 to 9 have been answered above, so this rejects the negative ones before the division
  // and remainder split them into a code and a digit.
  if (v < 10) return false;
  // 463 splits into code 46 and digit 3 and is known; 195 splits into code 19 and digit 5 and is
  // not, whereas 199 passes through its final 9.
  const int k = v / 10;
  const int d = v % 10;
  if (within(v, 110, 119) || within(v, 140, 149) || within(v, 320, 329)) return true;
  if (d == 9) return true;  // an ice piece, whatever the code
  if (!knownPieceCode(k)) return false;
  // Code 9 takes only the digits 0, 1 and 2 at this point, so 92 is known and 93 is not; 98 and 99
  // were accepted at the top.
  return k != 9 || d == 0 || d == 1 || d == 2;
}

// Columns that hold the checked parameters: a narrower file is widened (its missing
// cells read 0 as before), so that a missing value is checked too. Fewer than 8 columns
// never make tower rows valid, so the widening leaves the tower's rows as they were.
constexpr int kParameterColumns = 8;

void widen(IntGrid& grid, int cols) {
  // The cells are copied one by one because a cell's index depends on the width: [1, 3] is at 8 in
  // a grid of 5 columns and at 11 in one of 8.
  std::vector<std::int32_t> cells(static_cast<std::size_t>(grid.rows * cols), 0);
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.cols; ++c)
      cells[static_cast<std::size_t>(r * cols + c)] = grid.cells[static_cast<std::size_t>(r * grid.cols + c)];
  grid.cells = std::move(cells);
  grid.cols = cols;
}

// Replaces bad values in the grid itself, parameters first and tower cells second. The cell()
// helper does no bounds check: widen supplies missing columns, and templateGrid has already
// refused a grid without tower rows.
void checkTemplateValues(IntGrid& grid, std::string_view asset, bool conquer, const tables::FallbackLevel& fallback) {
  if (grid.cols < kParameterColumns) widen(grid, kParameterColumns);
  auto cell = [&grid](int r, int c) -> std::int32_t& { return grid.cells[static_cast<std::size_t>(r * grid.cols + c)]; };
  // Taken before the loop can change it. An arcade cell of 5 therefore still has its moves
  // checked, although the cell itself ends up as 0.
  const std::int32_t arcade = grid.at(1, 3);
  for (const ValueRange& v : kValueRanges) {
    if (v.applies == Applies::NotConquer && conquer) continue;
    if (v.applies == Applies::CountedMoves && arcade == 1) continue;
    std::int32_t& value = cell(v.row, v.col);
    if (within(value, v.min, v.max)) continue;
    // The fallback value is written without being checked against the range, so the built-in
    // entries must keep to these ranges themselves.
    const std::int32_t replacement = v.fallback ? fallback.*v.fallback : 0;
    const std::string range = v.max == kNoMax ? fmt::format("at least {}", v.min) : fmt::format("{} to {}", v.min, v.max);
    engine::log().warn("Level data: \"{}\" line {}, cell {}: \"{}\" is {}, outside {}; the level uses {}", asset,
                       v.row + 1, v.col + 1, v.key, value, range, replacement);
    value = replacement;
  }
  // Only the part of the tower that lies both in the grid and within 24 columns is checked; a
  // shorter or narrower file just ends the loops earlier.
  const int lastRow = std::min(kLastTowerRow, grid.rows - 1);
  const int lastCol = std::min(kTowerColumns, grid.cols) - 1;
  for (int r = kFirstTowerRow; r <= lastRow; ++r)
    for (int c = 0; c <= lastCol; ++c) {
      std::int32_t& value = cell(r, c);
      if (knownCellCode(value)) continue;
      engine::log().warn("Level data: \"{}\" line {}, cell {}: the cell code {} is unknown; the cell takes a random "
                         "block",
                         asset, r + 1, c + 1, value);
      value = 0;
    }
}

std::optional<std::vector<std::vector<std::string>>> loadCells(const std::string& asset) {
  std::optional<std::string> text = engine::resources().loadText(asset);
  if (!text) return std::nullopt;
  return engine::splitCsvGrid(*text);
}

}  // namespace

const tables::TextTable DataBase::emptyTable;

namespace {

// The built-in text tables are indexed once; every controller's copy shares the index.
template <tables::TextList (*Rows)()>
const tables::TextTable& indexed() {
  // Each row function gives its own instantiation and so its own static table, built on the first
  // call and shared by later DataBase objects.
  static const tables::TextTable table(Rows());
  return table;
}

}  // namespace

DataBase::DataBase()
    : drawEndlessVariant([](float m) { return engine::random().range(0.f, m); }),
      inGameText(indexed<&tables::inGameTextRowsES>()),
      inGameTextENG(indexed<&tables::inGameTextRowsENG>()),
      inGameTextRU(indexed<&tables::inGameTextRowsRU>()),
      inGameTextFR(indexed<&tables::inGameTextRowsFR>()),
      inGameTextPR(indexed<&tables::inGameTextRowsPR>()),
      inGameTextIT(indexed<&tables::inGameTextRowsIT>()),
      inGameTextDE(indexed<&tables::inGameTextRowsDE>()),
      inGameTextZH(indexed<&tables::inGameTextRowsZH>()),
      inGameTextHI(indexed<&tables::inGameTextRowsHI>()),
      inGameTextJAP(indexed<&tables::inGameTextRowsJAP>()),
      inGameTextCOR(indexed<&tables::inGameTextRowsCOR>()),
      GUI_Texts(indexed<&tables::guiTextRowsES>()),
      GUI_Texts_ENG(indexed<&tables::guiTextRowsENG>()),
      GUI_Texts_RU(indexed<&tables::guiTextRowsRU>()),
      GUI_Texts_FR(indexed<&tables::guiTextRowsFR>()),
      GUI_Texts_PR(indexed<&tables::guiTextRowsPR>()),
      GUI_Texts_IT(indexed<&tables::guiTextRowsIT>()),
      GUI_Texts_DE(indexed<&tables::guiTextRowsDE>()),
      GUI_TextsZH(indexed<&tables::guiTextRowsZH>()),
      GUI_TextsHI(indexed<&tables::guiTextRowsHI>()),
      GUI_TextsJAP(indexed<&tables::guiTextRowsJAP>()),
      GUI_TextsCOR(indexed<&tables::guiTextRowsCOR>()),
      npcDialogsData(indexed<&tables::npcDialogRowsES>()),
      npcDialogsDataENG(indexed<&tables::npcDialogRowsENG>()),
      tutorialsDialog(indexed<&tables::tutorialDialogRowsES>()),
      tutorialsDialogENG(indexed<&tables::tutorialDialogRowsENG>()) {
  // The object works on its own copy of the tap entries, which overrideData can then change
  // without touching the built-in ones.
  const auto builtIn = tables::levelsDefendData();
  std::copy(builtIn.begin(), builtIn.end(), levelsDefendData.begin());
  // resetLevelTables later restores these same defaults, so a key's starting value is kept in one
  // place.
  fill(winConditions, tables::defaultWinConditions());
  fill(looseConditions, tables::defaultLooseConditions());
  fill(frecuencyConditions, tables::defaultFrecuencyConditions());
  fill(frecuencyInterval, tables::defaultFrecuencyInterval());
}

void DataBase::awake() {
  selectTables();
  initAchivements();
}

GameControl* DataBase::controller() const { return GameControl::Instance(); }

// ============================ level template reader ============================

std::optional<IntGrid> DataBase::templateGrid(const std::vector<std::vector<std::string>>& cells,
                                              std::string_view asset, bool checkValues) const {
  // Parsing stops after the parameter lines and the tallest tower allowed, so text further down in
  // the file cannot get the template refused.
  std::optional<IntGrid> grid = integerGrid(cells, asset, reservedRows + maxGridHeight, -1, "template");
  if (grid && grid->rows <= reservedRows) {
    engine::log().error(
        "Level data: \"{}\" is truncated after line {}: a template needs {} parameter lines and at least one tower "
        "row; the template was not read",
        asset, grid->rows, reservedRows);
    return std::nullopt;
  }
  if (grid && checkValues) {
    const GameControl* gc = controller();
    // A swipe template (the goal preview reads one at home too) has no tower health.
    const bool conquer = asset.find("/tc") != std::string_view::npos;
    const int level = gc ? gc->level : 1;
    // Level 5 uses entry 4; a level outside the table, as an endless one may be, borrows entry 0.
    // The tap entries serve swipe templates too.
    const std::size_t entry = level >= 1 && level <= tables::fallbackLevelCount ? static_cast<std::size_t>(level - 1) : 0;
    checkTemplateValues(*grid, asset, conquer, levelsDefendData[entry]);
  }
  return grid;
}

bool DataBase::castToInt(const std::vector<std::vector<std::string>>& cells, std::string_view asset) {
  std::optional<IntGrid> grid = templateGrid(cells, asset);
  // The old grid is replaced only after a complete read, so a refused template leaves the previous
  // one in use.
  if (!grid) return false;
  towerTemplateGrid = std::move(*grid);
  return true;
}

// Finds or creates the remembered lookup of an asset. The reference should be used before the next
// lookup, which may clear or extend the list.
DataBase::TemplateRead& DataBase::templateRead(const std::string& asset) const {
  // Answers last only the frame they were given in: a file changed between
  // two loads (or two frames at home) is looked up and read again.
  const GameControl* gc = controller();
  const engine::World* world = gc ? &gc->world() : nullptr;
  const std::uint64_t frame = world ? world->frameCount() : 0;
  const std::uint64_t resources = engine::resources().changes();
  // Any difference in world, frame or resource state drops all answers. Without a controller there
  // is no world to compare, so each call starts from an empty list.
  if (!world || world != readsWorld_ || frame != readsFrame_ || resources != readsResources_) {
    reads_.clear();
    readsWorld_ = world;
    readsFrame_ = frame;
    readsResources_ = resources;
  }
  for (TemplateRead& r : reads_)
    if (r.asset == asset) return r;
  TemplateRead& r = reads_.emplace_back();
  r.asset = asset;
  // Existence alone is recorded here; the text is loaded by templateCells, so asking whether a
  // template is there does not read it.
  r.found = engine::resources().exists(asset);
  return r;
}

const std::optional<DataBase::Cells>& DataBase::templateCells(const std::string& asset) const {
  TemplateRead& r = templateRead(asset);
  if (!r.read) {
    // Set before the load, so a file that cannot be read is tried once per frame and not on each
    // call.
    r.read = true;
    if (r.found) r.cells = loadCells(asset);
  }
  return r.cells;
}

std::optional<IntGrid> DataBase::readTemplateAsset(const std::string& asset, bool checkValues) const {
  const std::optional<Cells>& cells = templateCells(asset);
  // A missing asset and an unreadable one both arrive here without cells and log the same line;
  // callers that want to tell them apart ask templateFound first.
  if (!cells) {
    engine::log().error("Level data: \"{}\" cannot be read as text; the template was not read", asset);
    return std::nullopt;
  }
  return templateGrid(*cells, asset, checkValues);
}

// Chooses the asset for the controller's level and mode, reads it and then installs all that
// depends on it. False leaves the previous grid in place, and templateRefused tells a template
// that exists but did not read from one that is missing.
bool DataBase::readTowerTemplate() {
  GameControl* gc = controller();
  if (!gc) {
    engine::log().error("Level data: no game controller, so no level template was read");
    return false;
  }
  const int level = gc->level;
  std::string asset;
  std::optional<IntGrid> grid;
  templateRefused = false;

  if (gc->typeGameplay == gamplayType::Conquer || gc->specialEvent || gc->dlcMap) {
    const bool conquer = gc->typeGameplay == gamplayType::Conquer;
    // A special event wins over the DLC map when both flags are set, and templateAsset keeps the
    // same order. The last prefix is reached only by a swipe level of the normal map.
    const std::string_view prefix = gc->specialEvent ? (conquer ? "tcse1 - " : "tdse1 - ")
                                    : gc->dlcMap     ? (conquer ? "tcdlc1 - " : "tddlc1 - ")
                                                     : "tc1 - ";
    asset = fmt::format("TowerTemplates/{}{}", prefix, level);
  } else if (level >= kEndlessLevel) {
    const int bound = endlessVariantBound(gc->maxLevel);
    // With a bound of 2, an even draw from 0 to 2 is rounded to 0, 1 or 2. The two ends get about
    // half the share of the middle value, as each covers half a unit.
    const int variant =
        bound == 0 ? 0 : engine::clamp(engine::roundToInt(drawEndlessVariant(static_cast<float>(bound))), 0, bound);
    asset = fmt::format("TowerTemplates/td1 - {}", level);
    if (variant == 0) {
      engine::log().info("LEVEL ENDLESS");
    } else {
      // Variant 1 is the letter a and variant 2 the letter b; variant 0 is the plain template and
      // has no letter.
      const char letter = static_cast<char>('a' + variant - 1);
      engine::log().info("LEVEL ENDLESS {}", static_cast<char>(letter - 'a' + 'A'));
      const std::string drawn = asset + letter;
      // A variant that is missing or refused plays the plain endless template.
      if (templateFound(drawn))
        grid = readTemplateAsset(drawn);
      else
        engine::log().warn("Level data: no endless variant \"{}\"; level {} plays \"{}\"", drawn, level, asset);
      // The name changes only when the variant was read. Otherwise the grid is still empty and the
      // common path below loads the plain template.
      if (grid) asset = drawn;
    }
  } else {
    asset = fmt::format("TowerTemplates/td1 - {}", level);
    const std::string firstAttempts = asset + "b";
    // This lookup applies to normal tap levels alone; event, DLC, swipe and endless levels took
    // another branch.
    if (templateFound(firstAttempts)) {
      if (std::optional<IntGrid> first = readTemplateAsset(firstAttempts)) {
        const std::string countKey = fmt::format("td1 - {}b", level);
        const int count = engine::prefs().getInt(countKey, 0);
        // With 3 in the cell, the stored counts 0, 1 and 2 play the "b" template and raise the
        // count; at 3 the plain template takes over for good. A "b" template that does not read
        // leaves the count as it is.
        if (count < first->at(kAttemptsRow, 0)) {
          engine::prefs().setInt(countKey, count + 1);
          asset = firstAttempts;
          grid = std::move(first);
        }
      }
    }
  }

  // Reached without a grid when no special template was chosen or the chosen one was refused.
  if (!grid) {
    if (!templateFound(asset)) {
      engine::log().warn("Level data: no template \"{}\" for level {}; the level keeps the {}", asset, level,
                         findTowerTemplate ? "previous level's grid" : "fallback tables");
      return false;
    }
    grid = readTemplateAsset(asset);
    if (!grid) {
      templateRefused = true;
      return false;
    }
  }
  // Nothing below can fail the load, so the grid, flags, stars and arcade mode change together.
  towerTemplateGrid = std::move(*grid);

  findTowerTemplate = true;
  // Cleared before the getters run: the arcade lookup below would otherwise answer from a fallback
  // level played earlier.
  fallbackLevel = 0;
  levelSource = asset;
  // In a file 30 columns wide this is its number of lines: 15 lines hold 450 cells, and 450 / 30
  // is 15. validRowTemplate works out from it which tower rows the file fills.
  rowCountTmp = towerTemplateGrid.cellCount() / kTowerColumnsBeforeBuild;
  loadStarPoints();
  star1 = readStarPointsForLevel(1, level);
  star2 = readStarPointsForLevel(2, level);
  star3 = readStarPointsForLevel(3, level);
  // Placed after all three thresholds are known, since star3 sets the scale for the other two
  // markers.
  placeStarMarkers();
  const std::int32_t arcade = templateInt(getTemplateData("arcade"));
  gc->arcadeMode = arcade > 2 ? 0 : arcade;
  engine::log().info("Level data: level {} plays \"{}\"", level, asset);
  return true;
}

namespace {

// Gives the plain name of a level's template, without the letter of an endless variant or a "b"
// template. The prefixes must match those in readTowerTemplate, or the existence checks would ask
// about a different file.
std::string templateAsset(const GameControl* gc, int level, bool conquer) {
  const bool specialEvent = gc && gc->specialEvent;
  const bool dlc = gc && gc->dlcMap;
  std::string_view prefix = "td1 - ";
  if (conquer || specialEvent || dlc)
    prefix = specialEvent ? (conquer ? "tcse1 - " : "tdse1 - ") : dlc ? (conquer ? "tcdlc1 - " : "tddlc1 - ") : "tc1 - ";
  return fmt::format("TowerTemplates/{}{}", prefix, level);
}

bool anyGoal(const tables::FallbackLevel& entry) {
  // Just these six fields make a fallback level playable; an entry with other counts but none of
  // these is treated as having no goal.
  for (std::int32_t v : {entry.c1, entry.c2, entry.c3, entry.c4, entry.c5, entry.bubbles})
    if (v > 0) return true;
  return false;
}

}  // namespace

bool DataBase::templateExists(int level, bool conquer) const {
  return templateFound(templateAsset(controller(), level, conquer));
}

bool DataBase::hasOwnTemplate(int level, bool conquer) const {
  const std::string asset = templateAsset(controller(), level, conquer);
  // Read as the level would, without the value checks' lines: a value out of
  // range is replaced when the level loads, a file that does not read is refused.
  return templateFound(asset) && readTemplateAsset(asset, false).has_value();
}

int DataBase::templateGameplay(int level) const {
  const GameControl* gc = controller();
  if (gc && (gc->specialEvent || gc->dlcMap)) return 0;
  const std::string asset = fmt::format("TowerTemplates/td1 - {}", level);
  if (!templateFound(asset)) return 0;
  // The raw cells are used instead of a grid, so this question logs no value checks and a bad
  // number elsewhere does not matter.
  const std::optional<Cells>& cells = templateCells(asset);
  // A file that cannot be read is logged when the level loads it.
  if (!cells || static_cast<int>(cells->size()) <= kGameplayRow) return 0;
  const std::vector<std::string>& line = (*cells)[kGameplayRow];
  if (line.size() <= static_cast<std::size_t>(kGameplayColumn)) return 0;
  const std::optional<int> value = CSVtoData::parseInteger(line[kGameplayColumn]);
  // Only the value 2 is reported. A 1, an empty cell and text that is not a number all give 0, the
  // same as no template.
  return value && *value == kSwapGameplay ? kSwapGameplay : 0;
}

const tables::FallbackLevel* DataBase::fallbackEntry(int level, bool conquer) const {
  // Levels count from 1 and the arrays from 0, so the range test has to come before the
  // subtraction.
  if (level < 1 || level > tables::fallbackLevelCount) return nullptr;
  const auto i = static_cast<std::size_t>(level - 1);
  // A swipe entry is optional and a level may lack one; a tap entry exists for each level in
  // range.
  if (conquer) return levelsConquerData[i] ? &*levelsConquerData[i] : nullptr;
  return &levelsDefendData[i];
}

bool DataBase::canBuildLevel(int level, bool conquer) const {
  // A template is enough by itself. The fallback entry counts only if it sets a goal, the same
  // condition on which useFallbackLevel accepts it.
  if (hasOwnTemplate(level, conquer)) return true;
  const tables::FallbackLevel* entry = fallbackEntry(level, conquer);
  return entry && anyGoal(*entry);
}

bool DataBase::useFallbackLevel(int level) {
  const GameControl* gc = controller();
  const bool conquer = gc && gc->typeGameplay == gamplayType::Conquer;
  const tables::FallbackLevel* entry = fallbackEntry(level, conquer);
  if (!entry) {
    engine::log().error("Level data: level {} has no template and no fallback parameters; it cannot be built", level);
    return false;
  }
  if (!anyGoal(*entry)) {
    engine::log().error(
        "Level data: level {} has no template, and its fallback parameters set no goal (it would be won before a "
        "move); it cannot be built",
        level);
    return false;
  }
  // Set after both refusals, so a failed call changes nothing. The old template grid stays in
  // memory, and a fallbackLevel above 0 is what keeps the getters from reading it.
  fallbackLevel = level;
  // The mode is remembered with the level, so playingFallback keeps answering from the same entry
  // if the controller's gameplay type changes.
  fallbackConquer_ = conquer;
  levelSource = fmt::format("fallback {}", level);
  loadStarPoints();
  // A star table without the level's line keeps the thresholds.
  if (starTemplateGrid && level <= starTemplateGrid->rows) {
    star1 = readStarPointsForLevel(1, level);
    star2 = readStarPointsForLevel(2, level);
    star3 = readStarPointsForLevel(3, level);
  }
  placeStarMarkers();
  if (GameControl* c = controller()) c->arcadeMode = 0;
  engine::log().info("Level data: level {} plays its fallback parameters", level);
  return true;
}

void DataBase::overrideData() {
  const GameControl* gc = controller();
  const int level = gc ? gc->level : 0;
  const bool conquer = gc && gc->typeGameplay == gamplayType::Conquer;
  tables::FallbackLevel* entry = nullptr;
  if (level >= 1 && level <= tables::fallbackLevelCount) {
    const auto i = static_cast<std::size_t>(level - 1);
    entry = conquer ? (levelsConquerData[i] ? &*levelsConquerData[i] : nullptr) : &levelsDefendData[i];
  }
  if (!entry) {
    engine::log().warn("Level data: level {} has no {} fallback entry; nothing was stored", level,
                       conquer ? "swipe" : "tap");
    return;
  }
  *tables::fallbackField(*entry, "ren") = towerTemplateGrid.cols - 1;
}

bool DataBase::starsCastToInt(const std::vector<std::vector<std::string>>& cells, std::string_view asset) {
  // Columns beyond the third are not parsed. A missing cell becomes 0, which is below the lowest
  // threshold and so is replaced in the loop below.
  std::optional<IntGrid> grid = integerGrid(cells, asset, -1, kStarColumns, "star table");
  if (!grid) return false;
  if (grid->rows == 0) {
    engine::log().error("Level data: the star table \"{}\" is empty; it was not read", asset);
    return false;
  }
  // Each level's thresholds are positive, rising and small enough for the star bar.
  const std::int32_t defaults[kStarColumns] = {tables::levelScalars.star1, tables::levelScalars.star2,
                                               tables::levelScalars.star3};
  for (int r = 0; r < grid->rows; ++r) {
    std::int32_t* line = &grid->cells[static_cast<std::size_t>(r * kStarColumns)];
    for (int c = 0; c < kStarColumns; ++c) {
      const std::int32_t lowest = c == 0 ? 1 : line[c - 1];
      if (within(line[c], lowest, kMaxStarPoints)) continue;
      engine::log().warn(
          "Level data: \"{}\" line {}, cell {}: {} points is outside {} to {}; level {} takes the thresholds {}, {}, "
          "{}",
          asset, r + 1, c + 1, line[c], lowest, kMaxStarPoints, r + 1, defaults[0], defaults[1], defaults[2]);
      // All three cells are replaced, because mixing one default with the line's own values could
      // break the rising order. The line then needs no further test.
      std::copy(std::begin(defaults), std::end(defaults), line);
      break;
    }
  }
  starTemplateGrid = std::move(*grid);
  return true;
}

void DataBase::loadStarPoints() {
  // A table that has been read is kept, so the later calls from readStarPointsForLevel cost
  // nothing.
  if (starTemplateGrid) return;
  const GameControl* gc = controller();
  const std::string asset = gc && gc->specialEvent ? "TowerTemplates/starsse"
                            : gc && gc->dlcMap     ? "TowerTemplates/starsdlc"
                                                   : "TowerTemplates/stars";
  if (!engine::resources().exists(asset)) {
    engine::log().error("Level data: no star table \"{}\"; the star thresholds stay {}, {}, {}", asset, star1, star2,
                        star3);
    return;
  }
  std::optional<std::vector<std::vector<std::string>>> cells = loadCells(asset);
  if (cells && starsCastToInt(*cells, asset)) findTowerTemplate = true;
}

int DataBase::readStarPointsForLevel(int starNumber, int level) {
  if (starNumber < 1 || starNumber > kStarColumns) {
    engine::log().error("Level data: there is no star number {}", starNumber);
    return 0;
  }
  // Endless levels need no table: stars 1, 2 and 3 come at 7000, 14000 and 21000 points.
  if (level >= kEndlessLevel) return starNumber * kEndlessStarPoints;
  // The threshold in force is the answer whenever the table is missing or has no line for the
  // level.
  const int current = starNumber == 1 ? star1 : starNumber == 2 ? star2 : star3;
  loadStarPoints();
  if (!starTemplateGrid) return current;
  if (level < 1 || level > starTemplateGrid->rows) {
    engine::log().error("Level data: the star table has no line for level {}; star {} stays at {} points", level,
                        starNumber, current);
    return current;
  }
  // The table has one line per level, so level 1 and star 1 are cell [0, 0].
  return starTemplateGrid->at(level - 1, starNumber - 1);
}

// Looks a key up in order: constants, unknown keys as -1, the playing fallback entry, then the
// template grid. A constant may be a floating-point value, which is why the result is a
// TemplateValue and not an int.
TemplateValue DataBase::getTemplateData(std::string_view key) const {
  for (const ConstantKey& c : kConstantKeys)
    if (c.key == key) return c.value;
  const TemplateKey* k = findTemplateKey(key);
  if (!k) return -1;
  if (const tables::FallbackLevel* entry = playingFallback()) {
    const std::span<const std::string_view> held = tables::levelDefendKeys();
    if (std::find(held.begin(), held.end(), key) != held.end())
      return std::visit([](auto v) -> TemplateValue { return v; }, tables::fallbackValue(*entry, key));
    // A key that the fallback entry does not hold answers as an empty template cell would, with -1
    // or 0 according to its reading.
    return k->reading == Reading::ZeroIsNone ? -1 : 0;
  }
  return readCell(towerTemplateGrid, k->row, k->col, k->reading);
}

std::int32_t DataBase::getTemplateMetaData(std::string_view key) const {
  const TemplateKey* k = findTemplateKey(key);
  // Keys without a metadata cell answer -1, and so does each key while a fallback level plays,
  // since the grid then belongs to another level.
  if (!k || k->metaRow < 0 || fallbackLevel > 0) return -1;
  return readCell(towerTemplateGrid, k->metaRow, k->col, Reading::ZeroIsNone);
}

TemplateValue DataBase::getDataForLevelDefend(std::string_view key) const {
  // Until a template or a fallback level has been chosen every key answers 0, even an unknown one.
  return findTowerTemplate || fallbackLevel > 0 ? getTemplateData(key) : TemplateValue{0};
}

std::int32_t DataBase::getConditionForLevelDefend(std::string_view key) const {
  return templateInt(getDataForLevelDefend(key));
}

const tables::FallbackLevel* DataBase::playingFallback() const {
  return fallbackLevel > 0 ? fallbackEntry(fallbackLevel, fallbackConquer_) : nullptr;
}

std::int32_t DataBase::fallbackCountOf(std::string_view key) const {
  // While a fallback level plays its own entry answers. Otherwise the tap entry of the
  // controller's level is used, whatever the gameplay type, and fallbackNone stands for no entry.
  if (const tables::FallbackLevel* entry = playingFallback()) return tables::fallbackCount(*entry, key);
  const GameControl* gc = controller();
  const tables::FallbackLevel* entry = gc ? fallbackEntry(gc->level, false) : nullptr;
  return entry ? tables::fallbackCount(*entry, key) : tables::fallbackNone;
}

std::int32_t DataBase::getInitialConditionForLevelDefend(std::string_view key) const {
  // One metadata cell packs two numbers. Writing n for booleanIsCondition, a cell of 3n + 2 gives
  // the initial count 2 here, and the division in getFrecuencyConditionForLevelDefend gives 3.
  if (findTowerTemplate && fallbackLevel == 0) return getTemplateMetaData(key) % booleanIsCondition;
  return fallbackCountOf(key);
}

std::int32_t DataBase::getFrecuencyConditionForLevelDefend(std::string_view key) const {
  if (findTowerTemplate && fallbackLevel == 0) return getTemplateMetaData(key) / booleanIsCondition;
  return fallbackCountOf(key);
}

void DataBase::loadSpawners(int col) {
  std::vector<int> spawners;
  // A fallback level has no spawner line: the grid is another level's.
  for (int c = 0; c < col && fallbackLevel == 0; ++c)
    if (towerTemplateGrid.at(kSpawnerRow, c) == 1) spawners.push_back(c);
  // No marked column is stored as no list at all, so a reader of charSpawners need not tell an
  // empty list from a missing one.
  if (spawners.empty())
    charSpawners.reset();
  else
    charSpawners = std::move(spawners);
}

bool DataBase::validRowTemplate(int row, int ren) const {
  // A fallback level has no tower rows: its tower is all random.
  if (fallbackLevel > 0 || rowCountTmp <= reservedRows) return false;
  // With 8 playing rows and 5 tower lines in the file, the lower limit is 8 - 5 = 3, so rows 3 to
  // 7 come from the template and rows 0 to 2 do not.
  return row >= ren + reservedRows - rowCountTmp && row <= ren - 1;
}

std::int32_t DataBase::getGridData(int row, int column, int ren) const {
  if (fallbackLevel > 0) return 0;
  // The file lists the tower in reverse row order: with ren 8, row 7 is the first line after the
  // parameter lines and row 3 the fifth. Callers ask validRowTemplate first.
  return towerTemplateGrid.at(ren - 1 - row + reservedRows, column);
}

// Loads a level's template for its goal preview. This replaces the grid and star thresholds that a
// running level reads, and with widgets given it rewrites the win table too, so it is not a mere
// query.
bool DataBase::readConditionsForLevel(int level, GoalSlots* widgets) {
  const GameControl* gc = controller();
  const std::string_view prefix = gc && gc->specialEvent ? "tdse1 - " : gc && gc->dlcMap ? "tddlc1 - " : "td1 - ";
  std::string asset = fmt::format("TowerTemplates/{}{}", prefix, level);
  // A climbing level of the normal map has only its swipe template.
  if (prefix == "td1 - " && !templateFound(asset) && hasOwnTemplate(level, true))
    asset = fmt::format("TowerTemplates/tc1 - {}", level);
  if (!templateFound(asset)) {
    engine::log().warn("Level data: no template \"{}\" for the goal preview of level {}", asset, level);
    return false;
  }
  std::optional<IntGrid> grid = readTemplateAsset(asset);
  if (!grid) return false;
  towerTemplateGrid = std::move(*grid);
  findTowerTemplate = true;
  // The preview answers from the template it read, not from a fallback level played before.
  fallbackLevel = 0;
  rowCountTmp = towerTemplateGrid.cellCount() / kTowerColumnsBeforeBuild;
  loadStarPoints();
  const int current = gc ? gc->level : level;
  star1 = readStarPointsForLevel(1, current);
  star2 = readStarPointsForLevel(2, current);
  star3 = readStarPointsForLevel(3, current);
  // Null widgets leave the goal table untouched and load just the template.
  if (widgets) {
    loadWinConditions();
    *widgets = mapWinConditions();
  }
  return true;
}

void DataBase::placeStarMarkers() const {
  LevelView::current().starBarLaidOut(star3, starMarkerLocalX(1), starMarkerLocalX(2));
}

int DataBase::starMarkerLocalX(int starNumber) const {
  // Any star number other than 1 is answered with star2's marker.
  const int points = starNumber == 1 ? star1 : star2;
  // Returned before the division below, which a star3 of 0 would break; -31 is the position that 0
  // points would have.
  if (star3 <= 0) {
    engine::log().error("Level data: three stars need {} points, so the star bar has no scale", star3);
    return -31;
  }
  // In 64 bits: a threshold of 2^25 points or more would leave int.
  const long long x = static_cast<long long>(points) * 64 / star3 - 31;
  // With star1 at 500 and star3 at 2000 the marker stands at 500 * 64 / 2000 - 31 = -15. The clamp
  // covers a star3 so small that the result would not fit an int.
  return static_cast<int>(std::clamp<long long>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ========================== goal, loss and spawn tables ==========================

void DataBase::setWinCondition(std::string_view key, std::int32_t value) { set(winConditions, key, value); }
void DataBase::setLooseCondition(std::string_view key, std::int32_t value) { set(looseConditions, key, value); }
void DataBase::setFrecuencyCondition(std::string_view key, std::int32_t value) {
  set(frecuencyConditions, key, value);
}
// An interval of -1, the answer for an empty cell, is stored as 0, which increaseDecreaseFrecuency
// takes as "never change". Kept as -1 it would lengthen the period with each block count.
void DataBase::setArcadeFrecuencyInterval(std::string_view key, std::int32_t value) {
  set(frecuencyInterval, key, value == -1 ? 0 : value);
}

void DataBase::loadWinConditions() {
  // A value above 0 becomes a goal to collect, and -1 from an empty cell means that the element is
  // no goal of this level.
  for (const GoalElement& e : goalElements()) setWinCondition(e.goalKey, getConditionForLevelDefend(e.templateKey));
}

void DataBase::resetConditions() {
  // -1 and not 0, because goalSlots still lists a goal at 0 as one that has been met.
  for (const GoalElement& e : goalElements()) setWinCondition(e.goalKey, -1);
}

namespace {

// Every key of the table back to its built-in value; a key added since reads `absent`.
void resetTable(ConditionTable& table, tables::ConditionDefaults defaults, std::int32_t absent) {
  // Values are changed in place and no key is removed, so the table keeps its size and the
  // pointers held by spawnPeriods stay usable.
  for (auto& [key, value] : table) {
    value = absent;
    for (const tables::ConditionDefault& d : defaults)
      if (d.key == key) {
        value = d.value;
        break;
      }
  }
}

}  // namespace

void DataBase::resetLevelTables() {
  // An added goal or loss key goes to -1, meaning unused. A 0 in the loss table would lose the
  // level at once, whereas for periods and intervals 0 is the idle value.
  resetTable(winConditions, tables::defaultWinConditions(), -1);
  resetTable(looseConditions, tables::defaultLooseConditions(), -1);
  resetTable(frecuencyConditions, tables::defaultFrecuencyConditions(), 0);
  resetTable(frecuencyInterval, tables::defaultFrecuencyInterval(), 0);
}

void DataBase::loadArcadeFrecuency() {
  for (std::string_view key : arcadeFrecuencyKeys()) setArcadeFrecuencyInterval(key, getConditionForLevelDefend(key));
}

bool DataBase::updateWinCondition(std::string_view key, std::int32_t amount) {
  auto it = winConditions.find(key);
  if (it == winConditions.end()) {
    engine::log().warn("MISING CONDITION KEY {}", key);
    return false;
  }
  // False tells the caller that nothing was counted, either because the element is no goal or
  // because the goal was met before.
  if (it->second <= 0) return false;
  // Worked out in 64 bits because a negative amount raises the count and could leave the 32-bit
  // range; the result is then held at the largest value.
  const std::int64_t left = std::int64_t{it->second} - amount;
  it->second = left < 1 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(left, INT32_MAX));
  // With 3 left and 5 collected the count stops at 0 and the controller checks the level. The
  // early return above makes this happen once per goal, unless the goal is set again.
  if (left < 1)
    if (GameControl* gc = controller()) gc->checkConditions();
  return true;
}

bool DataBase::isGoal(std::string_view key) const {
  auto it = winConditions.find(key);
  if (it == winConditions.end()) {
    engine::log().warn("MISING CONDITION KEY {}", key);
    return false;
  }
  // Turns false once the goal is met, so it tells whether the element is still wanted, not whether
  // the level ever asked for it.
  return it->second > 0;
}

void DataBase::updateLooseCondition(std::string_view key, std::int32_t amount) {
  auto it = looseConditions.find(key);
  if (it == looseConditions.end()) {
    engine::log().warn("Level data: no loss counter \"{}\"; nothing counted", key);
    return;
  }
  GameControl* gc = controller();
  // Done before the counter test below, so numCombo also changes when the moves counter is unused
  // or has run out.
  if (amount < 0 && key == "moves" && gc) gc->numCombo += amount;
  // Leaves an unused counter at -1: counting it down would store 0, which looseConditionsAchived
  // takes as a loss.
  if (it->second < 1) return;
  const std::int64_t left = std::int64_t{it->second} - amount;
  it->second = left < 1 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(left, INT32_MAX));
  if (left < 1 && gc) gc->checkConditionsDelayed();
}

std::int32_t DataBase::looseConditionValue(std::string_view key) const {
  auto it = looseConditions.find(key);
  // A missing counter reads like an unused one.
  return it == looseConditions.end() ? -1 : it->second;
}

bool DataBase::winConditionsAchived() const {
  if (const GameControl* gc = controller()) {
    // In arcade mode the goals do not end the level, whatever the table holds.
    if (gc->arcadeMode != 0) return false;
    // A swipe level also needs at least one character in winChars, even when each goal is met.
    if (gc->typeGameplay == gamplayType::Conquer && gc->winChars < 1) return false;
  }
  // Unused goals at -1 and met goals at 0 both pass. A table without a single positive entry
  // therefore counts as won, which is why fallback levels without a goal are refused.
  return std::none_of(winConditions.begin(), winConditions.end(), [](const auto& kv) { return kv.second > 0; });
}

bool DataBase::looseConditionsAchived() const {
  if (const GameControl* gc = controller()) {
    if (gc->typeGameplay != gamplayType::Conquer) {
      // Outside swipe levels the characters counted in winChars work against the player, and the
      // level is lost when they equal towerHealt.
      if (gc->winChars >= gc->towerHealt) return true;
    } else if (gc->winChars < 1 && gc->leftChars == 0) {
      return true;
    }
  }
  // Only an exact 0 loses; counters at -1 are not in play.
  return std::any_of(looseConditions.begin(), looseConditions.end(), [](const auto& kv) { return kv.second == 0; });
}

GoalSlots DataBase::goalSlots(int& beyond) const {
  GoalSlots slots{};
  std::size_t used = 0;
  beyond = 0;
  for (const GoalElement& e : goalElements()) {
    if (e.goalId == noGoalId) continue;
    auto it = winConditions.find(e.goalKey);
    // Goals already at 0 keep their slot, so the slots do not shift when a goal is met.
    if (it == winConditions.end() || it->second < 0) continue;
    if (used < slots.size())
      slots[used++] = {e.goalId, it->second};
    else
      ++beyond;
  }
  return slots;
}

GoalSlots DataBase::mapWinConditions() const {
  int beyond = 0;
  const GoalSlots slots = goalSlots(beyond);
  if (beyond > 0)
    engine::log().error("Level data: {} goals beyond the {} goal widgets are not shown", beyond, kGoalWidgets);
  return slots;
}

bool DataBase::matchFrecuencyForCondition(std::string_view key, int totalBlocksDestroyed) const {
  auto it = frecuencyConditions.find(key);
  if (it == frecuencyConditions.end()) {
    engine::log().warn("Level data: no spawn frequency \"{}\"", key);
    return false;
  }
  return spawnDue(it->second, totalBlocksDestroyed);
}

bool DataBase::matchFrecuencyForCondition(std::span<const std::string_view> keys, std::size_t which,
                                          int totalBlocksDestroyed) const {
  const std::span<const std::int32_t* const> periods = spawnPeriods(keys);
  // A key list too long for the kept array is looked up by name, which gives the same answer more
  // slowly. The caller must pass a which below the number of keys.
  if (periods.empty()) return matchFrecuencyForCondition(keys[which], totalBlocksDestroyed);
  const std::int32_t* period = periods[which];
  if (!period) {
    engine::log().warn("Level data: no spawn frequency \"{}\"", keys[which]);
    return false;
  }
  return spawnDue(*period, totalBlocksDestroyed);
}

// Keeps pointers to the period values of one key list, so repeated calls with the same list need
// no search by name. An empty result means that the list was empty or too long.
std::span<const std::int32_t* const> DataBase::spawnPeriods(std::span<const std::string_view> keys) const {
  if (keys.empty() || keys.size() > keptPeriods_.size()) return {};
  // The list is recognised by its address and length and not by its contents, so callers must pass
  // a lasting array whose keys do not change. A changed table size means that a key was added and
  // forces a new search.
  if (keys.data() != keptKeys_ || keys.size() != keptKeyCount_ || frecuencyConditions.size() != keptTableSize_) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const auto it = frecuencyConditions.find(keys[i]);
      keptPeriods_[i] = it == frecuencyConditions.end() ? nullptr : &it->second;
    }
    keptKeys_ = keys.data();
    keptKeyCount_ = keys.size();
    keptTableSize_ = frecuencyConditions.size();
  }
  return {keptPeriods_.data(), keys.size()};
}

void DataBase::increaseDecreaseFrecuency(std::string_view key, int totalBlocksDestroyed) {
  auto step = frecuencyInterval.find(key);
  auto period = frecuencyConditions.find(key);
  if (step == frecuencyInterval.end() || period == frecuencyConditions.end()) {
    engine::log().warn("Level data: no spawn frequency \"{}\"", key);
    return;
  }
  const std::int32_t v = step->second;
  // Block counts below 1 are excluded because 0 is a multiple of everything and would trigger a
  // step before play starts; an interval of 0 must not reach the remainder.
  if (totalBlocksDestroyed < 1 || v == 0 || totalBlocksDestroyed % v != 0) return;
  // An interval of 50 shortens the period by one at 50, 100, 150 blocks and so on, down to 1. An
  // interval of -50 lengthens it at the same counts, since the remainder with a negative divisor
  // is 0 there too.
  if (v >= 1) {
    if (period->second < 2) return;
    --period->second;
    engine::log().info("{} Frecuency Increased to: {}", key, period->second);
  } else {
    ++period->second;
    engine::log().info("{} Frecuency Decreased to: {}", key, period->second);
  }
}

float DataBase::calcComboValue(int blocks) const {
  // Five blocks give 5 * 8.3 = 41.5 plus four times blockValue; a single block gets no blockValue
  // at all.
  return static_cast<float>(blocks) * 8.3f + static_cast<float>((blocks - 1) * blockValue);
}

void DataBase::SpendCoins(int cost) { engine::prefs().setInt("coins", engine::prefs().getInt("coins") - cost); }

int DataBase::getPlushieName(int level, int portrait) const {
  // Level 7 with portrait 2 gives 9 % 4 = 1 and the answer 2, so neighbouring portraits of a level
  // differ. A negative remainder answers -1.
  const int r = (level + portrait) % 4;
  return r >= 0 && r <= 3 ? r + 1 : -1;
}

int DataBase::getPlushiePoints(int portrait) const {
  // The prices fall with the portrait number: 0 needs all of star3, and 2 lies midway between
  // star1 and star2, rounded down.
  switch (portrait) {
    case 0: return star3;
    case 1: return star2;
    case 2: return (star1 + star2) / 2;
    case 3: return star1;
    default: return 0;
  }
}

// ============================== texts and language ==============================

engine::SystemLanguage DataBase::ReturnLanguage() {
  using L = engine::SystemLanguage;
  // "SelectedLanguage" 0 to 9.
  static constexpr L kSelectable[] = {L::English, L::Spanish,  L::French, L::Portuguese, L::Russian,
                                      L::ChineseSimplified, L::Japanese, L::German, L::Italian, L::Korean};
  const engine::PreferenceStore& store = engine::prefs();
  // A stored selection counts only when "DefaultLanguage" is not 0. A selection outside the list
  // falls through to the system's language instead of indexing past its end.
  if (store.getInt("DefaultLanguage", 0) != 0) {
    engine::log().debug("No tiene default valor: SelectedLanguage");
    const int selected = store.getInt("SelectedLanguage", 0);
    if (selected >= 0 && selected < static_cast<int>(std::size(kSelectable))) return kSelectable[selected];
  }
  engine::log().debug("idioma del sistema");
  return engine::device().systemLanguage();
}

void DataBase::selectTables() {
  osLang = ReturnLanguage();
  // Any language but Spanish selects the English tables here, including those with text tables of
  // their own.
  const bool spanish = osLang == engine::SystemLanguage::Spanish;
  inGameTextBase_ = spanish ? &inGameText : &inGameTextENG;
  GUI_TextsBase_ = spanish ? &GUI_Texts : &GUI_Texts_ENG;
  npcDialogsDataBase_ = spanish ? &npcDialogsData : &npcDialogsDataENG;
  tutorialsDialogBase_ = spanish ? &tutorialsDialog : &tutorialsDialogENG;
  // The step dialogs belong to the level tutorial; without one the choice stays.
  if (const LevelTutorial* t = levelTutorial())
    if (const tables::TextTable* table = t->pombleDialogTable(spanish)) tutorialPombleDialogBase_ = table;
}

void DataBase::updateLang() {
  // Only the table pointers move, so text fetched earlier stays in the old language until it is
  // asked for again.
  selectTables();
  initAchivements();
}

std::optional<std::string_view> DataBase::getInGameText(std::string_view key) const {
  return inGameTextBase_->find(key);
}

std::optional<std::string_view> DataBase::getGUI_Text(std::string_view key) const { return GUI_TextsBase_->find(key); }

std::optional<std::string_view> DataBase::getTextForNPCDialog(std::string_view key) const {
  return npcDialogsDataBase_->find(key);
}

std::optional<std::string_view> DataBase::getTextForTutorial(std::string_view /*key*/) const { return std::nullopt; }

// ================================ achievements ================================

void DataBase::initAchivements() {
  // A shorter stored array (an older table) is padded with zeros: the counters
  // it holds are kept.
  const auto size = static_cast<std::size_t>(achivementAvailable);
  auto load = [size](std::string_view key, std::vector<int>& values) {
    values = engine::ArrayPrefs::getIntArray(key);
    // A longer stored array is kept whole. The padded one is written back at once, so the next
    // load finds it complete.
    if (values.size() >= size) return;
    if (!values.empty()) engine::log().info("\"{}\" holds {} values; padded to {}", key, values.size(), size);
    values.resize(size, 0);
    engine::ArrayPrefs::setIntArray(key, values);
  };
  // Both arrays are padded to the same length, so an index below achivementAvailable is valid in
  // each.
  load("Achivements", achivements);
  load("AchivementsClaim", achivementsClaim);
}
