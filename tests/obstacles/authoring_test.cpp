// An authoring check over every shipped tower template: the piece counts fit
// the cells that can take them, digits stay within each kind's pins, ring rows
// lie on the tower, matchers have symbols enough, no cell asks for a block it
// cannot have, and flying enemies have a usable spawn rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "obstacles/piece_templates.h"
#include "obstacles/win_condition.h"
#include "test_paths.h"

using Kind = WinCondition::conditionType;

namespace {

// Row 8 is the hidden one, so the playing rows are 0 to 7. Room is counted over those 8, while the
// digit checks walk all 9.
constexpr int kTowerRows = 9;  // eight playing rows and the hidden one
constexpr int kTowerCols = 24;

using Grid = std::vector<std::vector<int>>;

// Blank cells become -1, which keeps them apart from a written 0. std::getline yields no cell
// after a closing comma, so a row may come out short; cellAt answers -1 there too, and both forms
// of a missing value read alike.
Grid readCsv(const std::filesystem::path& p) {
  Grid g;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<int> row;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) row.push_back(cell.empty() ? -1 : std::atoi(cell.c_str()));
    g.push_back(row);
  }
  return g;
}

// Reading outside the grid gives -1 instead of failing, so faults can ask for any count or goal
// cell of a template with short rows. Callers test for values above 0 before using them as counts.
int cellAt(const Grid& g, int line, int col) {
  if (line < 0 || line >= static_cast<int>(g.size())) return -1;
  const auto& r = g[static_cast<std::size_t>(line)];
  return col >= 0 && col < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(col)] : -1;
}

/// Tower cell code of row r (0 at the bottom), or -1 when the template has no tower.
int towerCell(const Grid& g, int r, int c) { return g.size() >= 16 ? cellAt(g, 15 - r, c) : -1; }

// One row of the table that drives the room checks in faults. A firstRow of 1 keeps the kind off
// the bottom row. An overlay kind may share a cell with a piece, so it is measured against the
// open cells and left out of the sum of pieces.
struct CountedKind {
  const char* key;
  int line;  ///< the count cell's line; its column is `col`
  int col;
  int firstRow;
  bool overlay;
};

// The count cells (F x 100 + N) of the kinds placed at random.
const CountedKind kCounted[] = {
    {"prisoners", 1, 13, 1, false},  {"moneyBoxs", 1, 14, 0, false}, {"balls", 1, 15, 0, false},
    {"ices", 1, 16, 0, false},       {"bubbles", 1, 17, 0, true},    {"legos", 1, 18, 0, false},
    {"colorLegos", 1, 19, 0, false}, {"jails", 1, 20, 0, false},     {"rewards", 1, 25, 0, false},
    {"moles", 1, 26, 0, false},      {"clams", 3, 1, 0, false},      {"targets", 3, 2, 0, false},
    {"jellys", 3, 3, 0, false},      {"ufos", 3, 4, 1, false},       {"curtains", 3, 5, 0, true},
    {"honeyCombs", 3, 6, 0, false},  {"lightSeries", 3, 7, 0, false}, {"bbombs", 3, 10, 0, false},
    {"bchameleons", 3, 11, 0, false}, {"randBlocks", 3, 12, 0, false}, {"randObjects", 3, 13, 0, false},
    {"toasters", 3, 14, 0, false},   {"poolColors", 3, 15, 0, false}, {"pool8s", 3, 16, 1, false},
    {"voodieJails", 3, 17, 0, false}, {"sewingMachines", 3, 18, 0, false}, {"sandClocks", 3, 19, 0, false},
    {"secuencers", 3, 20, 0, false}, {"magnets", 3, 21, 0, false},   {"matchers", 3, 22, 0, false},
    {"ballons", 3, 23, 0, false},    {"voodieBallons", 3, 25, 0, false}, {"randomSecuencers", 3, 26, 0, false},
    {"randBObjects", 3, 27, 0, false},
};

// Static cells can take neither a piece nor an overlay, so they count towards no room at all.
bool staticCell(int v) { return v == 98 || v == 99; }
// A cell whose code already puts a piece there, leaving no room for a random one. Codes 10 to 19,
// 90 to 99 and 560 to 569 leave the cell free, as does anything below 10, including the -1 of a
// missing cell.
bool pieceCell(int v) { return v >= 10 && v != 90 && !staticCell(v) && v / 10 != 1 && v / 10 != 56 && v / 10 != 9; }

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

/// Every fault of one template, one line each.
std::vector<std::string> faults(const Grid& g) {
  // Faults are gathered rather than stopping at the first, so one run reports everything wrong
  // with a template. An empty result means it passed.
  std::vector<std::string> out;
  if (g.size() < 16) return out;  // a template without a tower: only its goals
  const int playing = kTowerRows - 1;
  int freeCells = 0;
  int freeCellsAboveBottom = 0;
  int openCells = 0;
  int openCellsAboveBottom = 0;
  // Sorts the playing cells into open (not static) and free (open and without a fixed piece), each
  // also counted without row 0. Free cells are a subset of the open ones.
  for (int r = 0; r < playing; ++r)
    for (int c = 0; c < kTowerCols; ++c) {
      const int v = towerCell(g, r, c);
      if (staticCell(v)) continue;
      ++openCells;
      if (r >= 1) ++openCellsAboveBottom;
      if (pieceCell(v)) continue;
      ++freeCells;
      if (r >= 1) ++freeCellsAboveBottom;
    }
  int pieceTotal = 0;
  for (const CountedKind& k : kCounted) {
    const int m = cellAt(g, k.line, k.col);
    // Drops the F part and keeps the count: 250 gives 50. A 0 or a missing cell (-1) gives no
    // pieces.
    const int n = m > 0 ? m % 100 : 0;
    const int room = k.overlay ? (k.firstRow ? openCellsAboveBottom : openCells)
                               : (k.firstRow ? freeCellsAboveBottom : freeCells);
    // Each kind is measured alone here. With five rows of walls, 3 rows of 24 cells remain, so 80
    // balls exceed the 72 free cells.
    if (n > room) out.push_back(std::string(k.key) + ": " + std::to_string(n) + " at random, " +
                                std::to_string(room) + " cells can take them");
    if (!k.overlay) pieceTotal += n;
    if (std::string_view(k.key) == "matchers" && n > 0 && obstacles::kMatcherSymbols < 3)
      out.push_back("matchers need three symbols or more");
  }
  // Kinds that fit one by one can still be too many together: 50 balls and 50 legos each fit 72
  // free cells, but their sum of 100 does not.
  if (pieceTotal > freeCells)
    out.push_back(std::to_string(pieceTotal) + " random pieces for " + std::to_string(freeCells) + " free cells");

  const int ballPins = obstacles::templatePinCount(Kind::ball);
  const int boxPins = obstacles::templatePinCount(Kind::moneyBox);
  const int legoPins = obstacles::templatePinCount(Kind::lego);
  const int colours = cellAt(g, 0, 1);
  for (int r = 0; r < kTowerRows; ++r)
    for (int c = 0; c < kTowerCols; ++c) {
      // A cell splits into a kind code and a digit: 87 is code 8, digit 7. A missing cell gives
      // code 0 and digit -1, which matches none of the checks below.
      const int v = towerCell(g, r, c);
      const int code = v / 10;
      const int d = v % 10;
      const std::string at = " at (" + std::to_string(r) + ", " + std::to_string(c) + ")";
      if (v >= 100 && d == 9 && !inRange(v, 110, 119) && !inRange(v, 140, 149) && !inRange(v, 320, 329))
        out.push_back("cell " + std::to_string(v) + at + " has no block to stand on");
      // A digit 9 makes ice, except on the pieces placed whatever their digit.
      const bool placedAnyway = v < 100 && (code == 1 || code == 2 || code == 3 || code == 8);
      // Past this point a digit 9 belongs to code 1, 2, 3 or 8, so 39 is still judged as colour 9
      // and 29 as a lego of 9 hits, while 79 is skipped.
      if (d == 9 && !placedAnyway) continue;
      // Balls and money boxes may ask for one hit more than they have pins; a lego's digit may not
      // exceed its pin count.
      if (code == 8 && d > ballPins + 1) out.push_back("a ball of " + std::to_string(d) + " hits" + at);
      if (code == 7 && d > boxPins + 1) out.push_back("a money box of " + std::to_string(d) + " hits" + at);
      if (code == 2 && d > legoPins) out.push_back("a lego of " + std::to_string(d) + " hits" + at);
      if ((code == 3 || code == 4 || code == 16) && d > 6) out.push_back("colour digit " + std::to_string(d) + at);
      // A colour pin no group can hit leaves the piece to the power-ups alone.
      if ((code == 3 || code == 4 || code == 16) && d > colours)
        out.push_back("a colour piece of colour " + std::to_string(d) + " on " + std::to_string(colours) + " colours" +
                      at);
      // A lego with all its pins in use needs as many colours as pins. The cases below show the
      // edge: 26 fails on 5 colours and passes on 6, while 25 passes on 4.
      if (code == 2 && d >= legoPins && colours < legoPins)
        out.push_back("a full lego on " + std::to_string(colours) + " colours" + at);
      if ((code == 22 || code == 31) && d > 8) out.push_back("sequence place " + std::to_string(d) + at);
      if (code == 24 && d > obstacles::kMatcherSymbols) out.push_back("matcher symbol " + std::to_string(d) + at);
      // Matches the prisoners entry of kCounted, whose random pieces also stay off row 0.
      if (code == 6 && r == 0) out.push_back("a prisoner on the bottom row" + at);
    }
  // The middle turn's pieces: laser charges, cake colours, box contents, and
  // goals that the tower's lasers and boxes can meet.
  int manualLasers = 0;
  int boxes[2] = {0, 0};  // small and big
  for (int r = 0; r < kTowerRows; ++r)
    for (int c = 0; c < kTowerCols; ++c) {
      const int v = towerCell(g, r, c);
      const int code = v / 10;
      const int d = v % 10;
      const std::string at = " at (" + std::to_string(r) + ", " + std::to_string(c) + ")";
      // Three-digit codes alone matter in this pass, and those ending in 9 have been dealt with
      // above.
      if (v < 100 || d == 9) continue;
      if ((code == 28 || code == 48) && d > 2) out.push_back("a laser charged " + std::to_string(d) + " fires unseen" + at);
      if (code == 38 && d > colours) out.push_back("a cake of colour " + std::to_string(d) + " out of play" + at);
      if (code == 26 || code == 46) ++manualLasers;
      if (code == 14) ++boxes[0];
      if (code == 32) ++boxes[1];
    }
  if (cellAt(g, 2, 24) > 0 && manualLasers == 0 && cellAt(g, 3, 24) % 100 <= 0)
    out.push_back("a manual laser goal without manual lasers");
  const struct {
    const char* key;
    int col;
    int placed;
  } boxGoals[] = {{"randObjects", 13, boxes[0]}, {"randBObjects", 27, boxes[1]}};
  for (const auto& b : boxGoals) {
    const int goal = cellAt(g, 2, b.col);
    const int m = cellAt(g, 3, b.col);
    const int random = m > 0 ? m % 100 : 0;
    // A count cell of 100 or more has an F part, and then no goal is held to be out of reach,
    // since the boxes present at the start are not the whole supply.
    const bool spawning = m >= 100;
    // Fixed and random boxes add up: one 140 on the tower plus a random count of 1 makes 2, so a
    // goal of 3 is a fault.
    if (goal > b.placed + random && !spawning)
      out.push_back(std::string(b.key) + ": a goal of " + std::to_string(goal) + " for " +
                    std::to_string(b.placed + random) + " boxes");
  }
  for (int col : {6, 7}) {
    const int bits = cellAt(g, 1, col);
    // Bit r stands for tower row r, so shifting by 8 leaves the hidden row and above. 255 fills
    // the playing rows and passes; 256 is bit 8 and fails.
    if (bits >= 1 && (bits >> (kTowerRows - 1)) != 0)
      out.push_back("ring bits " + std::to_string(bits) + " reach the hidden row or beyond");
  }
  const int enemies = cellAt(g, 3, 28);
  const int rate = cellAt(g, 3, 29);
  // A missing rate reads as -1 and is below 2, so enemies without a rate cell are reported as
  // well.
  if (enemies > 0 && enemies % 100 > 0 && rate < 2)
    out.push_back("flying enemies with a spawn rate of " + std::to_string(rate));
  return out;
}

// Failures are added without stopping, so all templates are checked in one run. Templates are the
// .csv files whose names start with "t"; rfind with position 0 tests just that prefix.
TEST(Authoring, EveryShippedTemplateFitsItsTower) {
  const std::filesystem::path dir = std::filesystem::path(CORVALIN_TESTS_DIR) / ".." / "assets" / "TowerTemplates";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".csv" || name.rfind("t", 0) != 0) continue;
    ++checked;
    for (const std::string& f : faults(readCsv(entry.path()))) ADD_FAILURE() << name << ": " << f;
  }
  // Without a lower bound, a moved or emptied folder would pass with nothing checked.
  EXPECT_GT(checked, 30);
}

// The check itself, on templates written to fail it.
TEST(Authoring, CatchesEachKindOfFault) {
  auto blank = [] {
    Grid g(16, std::vector<int>(30, 0));
    return g;
  };
  // Each case changes a blank template just enough to provoke its fault. The fault text is a
  // fragment to search for, and wallRows defaults to empty so most cases can omit it.
  struct Case {
    const char* name;
    std::vector<std::tuple<int, int, int>> lineCells;  ///< (line, column, value)
    const char* fault;
    std::vector<int> wallRows = {};  ///< tower rows of static cells
  };
  const std::vector<Case> cases = {
      {"too many balls", {{1, 15, 80}}, "balls: 80 at random, 72 cells", {0, 1, 2, 3, 4}},
      {"prisoners above row zero only", {{1, 13, 5}}, "prisoners: 5 at random, 0 cells", {1, 2, 3, 4, 5, 6, 7}},
      {"more pieces than free cells", {{1, 15, 50}, {1, 18, 50}}, "100 random pieces for 72", {0, 1, 2, 3, 4}},
      {"ball past its needles", {{15, 3, 87}}, "a ball of 7 hits"},
      {"lego past its studs", {{15, 3, 28}}, "a lego of 8 hits"},
      {"money box past its pins", {{15, 3, 75}}, "a money box of 5 hits"},
      {"ring on the hidden row", {{1, 6, 256}}, "ring bits 256"},
      {"blockless cell", {{12, 4, 509}}, "has no block"},
      {"enemies without a rate", {{3, 28, 2}}, "spawn rate of -1"},
      {"laser past its charge", {{13, 5, 285}}, "a laser charged 5"},
      {"cake of a colour out of play", {{0, 1, 3}, {12, 5, 385}}, "a cake of colour 5"},
      {"laser goal without lasers", {{2, 24, 2}}, "a manual laser goal"},
      {"more boxes wanted than placed", {{2, 13, 3}, {12, 1, 140}, {3, 13, 1}}, "randObjects: a goal of 3 for 2"},
      {"big boxes wanted, none placed", {{2, 27, 1}}, "randBObjects: a goal of 1 for 0"},
      {"colour lego of a colour out of play", {{0, 1, 3}, {15, 3, 34}}, "a colour piece of colour 4 on 3 colours"},
      {"jail of a colour out of play", {{0, 1, 4}, {14, 3, 45}}, "a colour piece of colour 5 on 4 colours"},
      {"pool colour out of play", {{0, 1, 5}, {13, 3, 166}}, "a colour piece of colour 6 on 5 colours"},
      {"full lego on five colours", {{0, 1, 5}, {15, 3, 26}}, "a full lego on 5 colours"},
      {"colour lego of digit 9", {{0, 1, 6}, {15, 3, 39}}, "a colour piece of colour 9 on 6 colours"},
      {"lego of digit 9", {{15, 3, 29}}, "a lego of 9 hits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g = blank();
    for (int line = 7; line < 16; ++line)
      for (int col = 24; col < 30; ++col) g[static_cast<std::size_t>(line)][static_cast<std::size_t>(col)] = -1;
    g[3][29] = -1;
    for (int r : c.wallRows)
      for (int col = 0; col < kTowerCols; ++col) g[static_cast<std::size_t>(15 - r)][static_cast<std::size_t>(col)] = 99;
    // Written after the walls, so a case can put a piece inside a walled row.
    for (const auto& [line, col, v] : c.lineCells) g[static_cast<std::size_t>(line)][static_cast<std::size_t>(col)] = v;
    const std::vector<std::string> found = faults(g);
    bool hit = false;
    // Other faults may appear beside the expected one: 39 on 6 colours is reported both as a bad
    // colour digit and as a colour out of play.
    for (const std::string& f : found) hit = hit || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(hit) << "expected \"" << c.fault << "\"";
  }
  Grid fine = blank();
  fine[3][29] = -1;
  // Guards against the opposite error, a check that reports faults in a sound template.
  EXPECT_TRUE(faults(fine).empty());
  // Colour pieces within the level's colours, the block's own colour (digit
  // 0), and a lego short of its studs pass; so does a full lego on six colours.
  fine[0][1] = 4;
  for (const auto& [line, col, v] : std::vector<std::tuple<int, int, int>>{
           {15, 3, 34}, {15, 5, 44}, {14, 3, 164}, {14, 5, 40}, {13, 3, 25}})
    fine[static_cast<std::size_t>(line)][static_cast<std::size_t>(col)] = v;
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(faults(fine).empty()) << faults(fine).front();
  fine[0][1] = 6;
  fine[13][5] = 26;
  EXPECT_TRUE(faults(fine).empty()) << faults(fine).front();
}

}  // namespace
