/*
 * Holds the in-level tutorials as two tables: the steps, each a list of actions for a level and
 * step number, and the highlights, each a set of cell changes for a level and code. A step refers
 * to a highlight through the code in its Cells action, which is looked up with highlight(). Both
 * tables are built on first use and never change afterwards, so the pointers and spans handed out
 * stay valid while the program runs. Steps are sorted by level and step, and levels() depends on
 * that; highlights keep the order in which they were built.
 */
#include "tutorial/tutorial_script.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string>

#include "engine/log.h"

namespace tutorial_script {
namespace {

using V = Verb;
using T = Target;

Action a(Verb v, int arg = 0) { return Action{v, arg}; }
// The target shares the integer field that holds plain numbers elsewhere, so whoever reads an
// Action must look at its verb to know which of the two arg is.
Action a(Verb v, Target t) { return Action{v, static_cast<int>(t)}; }

// Shorthands for the script's words.
const Action mask = a(V::Mask), unmask = a(V::Unmask), clear = a(V::Clear), dialog = a(V::Dialog),
             dialogOk = a(V::DialogOk), stop2D = a(V::Stop2D), stop3D = a(V::Stop3D), dragHint = a(V::DragHint),
             advance = a(V::Advance), end = a(V::End);
// The code is the second key of highlight(), not a step number, though the two are equal in the
// rows below.
Action cells(int code) { return a(V::Cells, code); }
Action give(int id) { return a(V::Give, id); }
Action pointAt(Target t) { return a(V::PointAt, t); }
Action pointLeftAt(Target t) { return a(V::PointLeftAt, t); }

// Collects the rows in call order; buildSteps sorts them once all are in.
struct Builder {
  std::vector<Step> out;
  // Pushes one separate Step per listed level, each with its own copy of the actions in the order
  // written. In the table below adv is false exactly for the rows that hold End or WaitAdvance;
  // keep to that when adding a row.
  void add(std::initializer_list<int> levels, int step, std::initializer_list<Action> actions, bool adv = true) {
    for (const int level : levels) out.push_back(Step{level, step, std::vector<Action>(actions), adv});
  }
};

// A call may name several levels, so rows are not pushed in level order: level 9, step 1 goes in
// before level 7, step 1. The sort at the end puts them right, which lets new calls be added
// anywhere. Each pair of level and step must be added once only, since find() returns the first
// match and a second row would never be reached.
std::vector<Step> buildSteps() {
  Builder b;
  b.add({1}, 1, {mask, dialog, cells(1)});
  b.add({1}, 2, {stop3D, unmask, dialog, stop2D, dragHint});
  b.add({2}, 1, {mask, dialog, cells(1)});
  b.add({3}, 1, {mask, dialog, cells(1)});
  b.add({3}, 2, {clear, mask, cells(2)});
  // This step asks for no cells, and level 3 accordingly has highlights for codes 1, 2, 4 and 5
  // but none for 3.
  b.add({3}, 3, {a(V::SetIndex, 4), a(V::WaitAdvance, 10)}, false);
  b.add({3}, 4, {mask, dialog, cells(4)});
  b.add({3}, 5, {clear, mask, cells(5)});
  b.add({4}, 1, {mask, dialog, cells(1)});
  b.add({4}, 2, {cells(2), clear, end}, false);
  b.add({5}, 1, {mask, dialog, cells(1)});
  b.add({5}, 2, {clear, mask, cells(2)});
  // 8999 is a development row no level uses; it is left out.
  b.add({6, 9, 12, 20, 31, 93, 116, 135}, 1, {mask, dialog, cells(1)});
  b.add({7}, 1, {mask, dialog, cells(1)});
  b.add({7}, 2, {clear, mask, cells(2)});
  b.add({7}, 3, {unmask, stop3D, pointLeftAt(T::timeCounter)});
  // A code need not have a highlight: this row asks for cells(1), while the table holds only code
  // 2 for level 10, so highlight(10, 1) is null.
  b.add({10}, 1, {mask, give(1), dialog, pointAt(T::blockPUButton), cells(1)});
  b.add({10}, 2, {clear, mask, stop2D, cells(2)});
  b.add({13}, 1, {give(2), mask, dialog, pointAt(T::rowPUButton)});
  b.add({13}, 2, {clear, mask, stop2D, cells(2)});
  b.add({14}, 1, {give(3), mask, dialog, pointAt(T::colPUButton)});
  b.add({14}, 2, {clear, mask, stop2D, cells(2)});
  b.add({16}, 1, {mask, dialog, cells(1)});
  b.add({16}, 2, {clear, cells(2), advance, end}, false);
  b.add({17}, 1, {give(4), mask, dialog, pointAt(T::areaPUButton)});
  b.add({17}, 2, {clear, mask, stop2D, cells(2)});
  b.add({19}, 1, {give(5), mask, dialog, pointAt(T::colorPUButton)});
  b.add({19}, 2, {stop2D, cells(2)});
  b.add({19}, 3, {cells(3), clear, end}, false);
  // 999212 is a development row no level uses; it is left out.
  b.add({37, 57, 126, 171, 601}, 1, {mask, dialog, cells(1)});
  // Five levels share these actions but not their cells, because highlights are looked up by level
  // as well as by code.
  b.add({37, 57, 126, 171, 601}, 2, {clear, cells(2)});
  b.add({48}, 1, {mask, dialog, cells(1)});
  b.add({48}, 2, {dialogOk, cells(2)});
  b.add({48}, 3, {cells(3), advance, clear, end}, false);
  b.add({68}, 1, {mask, dialog, cells(1)});
  b.add({68}, 2, {clear, stop2D, mask, cells(2)});
  b.add({68}, 3, {clear, cells(3)});
  b.add({141}, 1, {mask, dialogOk, cells(1)});
  b.add({141}, 2, {dialog, cells(2)});
  b.add({141}, 3, {stop2D, stop3D, clear, cells(3)});
  b.add({160}, 1, {mask, dialog, cells(1)});
  b.add({160}, 2, {stop2D, stop3D, clear, cells(2)});
  b.add({184}, 1, {mask, dialog, cells(1)});
  b.add({184}, 2, {stop2D, stop3D, pointLeftAt(T::timeCounter), dialogOk, cells(2)});
  b.add({184}, 3, {stop2D, stop3D, clear, cells(3)});
  // The counter serves as both step number and cell code: s = 2 adds step 2 with cells(2) to
  // levels 194 and 434.
  for (int s = 1; s <= 3; ++s) b.add({194, 434}, s, {mask, dialog, cells(s)});
  b.add({194, 434}, 4, {stop2D, stop3D, clear, cells(4)});
  b.add({206}, 1, {mask, dialogOk, cells(1)});
  b.add({206}, 2, {mask, dialog, cells(2)});
  b.add({206}, 3, {dialogOk, cells(3)});
  b.add({206}, 4, {cells(4), advance, clear, end}, false);
  b.add({236}, 1, {mask, dialog, cells(1)});
  b.add({236}, 2, {stop2D, stop3D, dialog, cells(2)});
  b.add({236}, 3, {mask, dialog, cells(3)});
  b.add({236}, 4, {stop2D, stop3D, clear, cells(4)});
  b.add({248}, 1, {mask, dialog, cells(1)});
  b.add({248}, 2, {stop2D, stop3D, dialog, cells(2)});
  b.add({248}, 3, {mask, dialogOk, stop2D, stop3D, pointLeftAt(T::conditions), cells(3)});
  b.add({248}, 4, {stop2D, stop3D, clear, cells(4)});
  for (int s = 1; s <= 3; ++s) b.add({302}, s, {mask, dialog, cells(s)});
  b.add({302}, 4, {mask, stop2D, stop3D, dialogOk, cells(4)});
  b.add({302}, 5, {stop2D, stop3D, clear, cells(5)});
  b.add({426}, 1, {mask, dialogOk, cells(1)});
  b.add({426}, 2, {mask, dialog, cells(2)});
  b.add({426}, 3, {clear, cells(3)});
  b.add({701}, 1, {mask, dialog, cells(1)});
  b.add({701}, 2, {clear, mask, dialogOk, cells(2)});
  b.add({726}, 1, {mask, dialogOk, cells(1)});
  b.add({726}, 2, {dialog, cells(2)});
  b.add({726}, 3, {dialog, cells(3)});
  b.add({834}, 1, {mask, dialog, cells(1)});
  for (int s = 2; s <= 3; ++s) b.add({834}, s, {clear, mask, dialog, cells(s)});
  b.add({834}, 4, {clear, cells(4), end}, false);
  b.add({876}, 1, {dialogOk, cells(1)});
  for (int s = 2; s <= 3; ++s) b.add({876}, s, {clear, dialogOk, cells(s)});
  b.add({876}, 4, {clear, cells(4), end}, false);
  b.add({1001, 1026}, 1, {mask, dialogOk, cells(1)});
  for (int s = 2; s <= 3; ++s) b.add({1001, 1026}, s, {clear, mask, dialog, cells(s)});
  // Only 1026 goes on to a fourth step; 1001 shares its first three and has no more.
  b.add({1026}, 4, {clear, mask, dialogOk, cells(4)});
  // 999176 is a development row no level uses; it is left out.
  std::stable_sort(b.out.begin(), b.out.end(),
                   [](const Step& x, const Step& y) { return x.level != y.level ? x.level < y.level : x.step < y.step; });
  return b.out;
}

// ------------------------------------------------------------ highlights

/// "r,c r,c ..." as cells; a malformed token is a fault of this table, logged and skipped.
std::vector<Cell> parseCells(std::string_view s) {
  // The view is taken by value and shortened token by token, so the caller's own view is
  // untouched. For "5,23 5,0" the first pass takes "5,23", finds the comma at index 1, and reads 5
  // before it and 23 after it; the second pass gives (5, 0).
  std::vector<Cell> out;
  while (!s.empty()) {
    const std::size_t start = s.find_first_not_of(' ');
    // Only spaces are left. Without this exit, remove_prefix would be given npos, far past the
    // end.
    if (start == std::string_view::npos) break;
    s.remove_prefix(start);
    // The last token has no space after it, so find gives npos; the minimum turns that into the
    // rest of the text.
    const std::size_t stop = std::min(s.find(' '), s.size());
    const std::string_view token = s.substr(0, stop);
    // The token is taken off before it is checked, so the continue below moves on to the next one
    // instead of meeting the same bad token forever.
    s.remove_prefix(stop);
    const std::size_t comma = token.find(',');
    int r = 0;
    int c = 0;
    // The comma test has to come first: the two conversions compute their ranges from its
    // position.
    if (comma == std::string_view::npos ||
        std::from_chars(token.data(), token.data() + comma, r).ec != std::errc{} ||
        std::from_chars(token.data() + comma + 1, token.data() + token.size(), c).ec != std::errc{}) {
      engine::log().error("tutorial highlights: bad cell \"{}\"", token);
      continue;
    }
    out.push_back({r, c});
  }
  return out;
}

// One highlight in compact form. The views point at string literals, which outlive every use, and
// buildHighlights turns each column into cells.
struct Row {
  int level;
  int code;
  std::string_view big;    ///< enlarged to 1.1
  std::string_view bigPU;  ///< enlarged to 1.14
  // Cells that get CellOp::Reset, applied after both enlarging columns.
  std::string_view reset;
  // Only the first cell is used.
  std::string_view hand;
};

// Cells as (row, column); the order of the columns is the order of the changes.
constexpr Row kRows[] = {
    {1, 0, "4,0 5,0", "", "", "5,0"},
    {2, 1, "5,23 5,0 5,1 5,22 4,0 4,1 4,23 4,22", "", "", "5,22"},
    {3, 1, "5,22 5,23 5,0 5,1 5,2", "", "", "5,0"},
    {3, 4, "0,0 1,0 2,0 3,0 4,0", "", "", "4,0"},
    {4, 1, "4,0 3,0 2,0 1,0 0,0", "", "", "3,0"},
    {4, 2, "", "", "4,0", ""},
    {5, 1, "5,23 6,23 4,23 5,0 6,0 4,0 5,1 6,1 4,1", "", "", "4,23"},
    {6, 1, "7,23 7,0 7,1 6,0", "", "", "7,0"},
    {7, 1, "4,23 5,23 6,23 3,23 4,0 5,0 6,0 3,0 4,1 5,1 6,1 3,1", "", "", "3,23"},
    {9, 1, "", "3,23 3,0", "", "3,23"},
    {10, 2, "4,1", "", "", "4,1"},
    {12, 1, "5,23 5,0 5,1 5,22", "", "", "5,0"},
    {13, 2, "4,1", "", "", "4,1"},
    {14, 1, "6,23 6,0 6,1 6,2", "5,0 5,1", "", "6,0"},
    {14, 2, "0,0 1,0 2,0 3,0 4,0 5,0 6,0", "", "", "3,0"},
    {16, 1, "5,0 5,23 5,22", "", "", "5,23"},
    {16, 3, "", "", "5,0 5,23 5,22", ""},
    {17, 2, "4,23 4,0", "", "", "4,0"},
    {19, 2, "5,0", "", "", "5,0"},
    {19, 3, "", "", "5,0", ""},
    {20, 1, "5,23 5,1", "5,0", "", "6,0"},
    {31, 1, "5,23 5,0 5,1 5,2", "4,0 4,1", "", "4,0"},
    {31, 2, "", "1,0 1,1 1,23", "", "1,0"},
    {37, 1, "5,23 5,0 5,1 5,2 6,23 6,0 6,1 6,2", "", "", "5,0"},
    {37, 2, "", "", "5,23 5,0 5,1 5,2", ""},
    {48, 1, "5,23 5,0 5,1 4,23 4,0 4,1", "", "", "4,0"},
    {48, 2, "6,0 7,0", "", "", "6,0"},
    {48, 3, "", "", "6,0 7,0", ""},
    {57, 1, "3,22 3,23 3,0 3,1 2,22 2,23 2,0 2,1", "", "", "3,0"},
    {57, 2, "", "", "2,22 2,23 2,0 2,1", ""},
    {68, 1, "4,23 4,0", "5,23 5,0", "", "4,23"},
    {68, 2, "3,23 3,0", "5,23 5,0", "", "3,23"},
    {68, 3, "", "", "6,23 6,0", ""},
    {93, 1, "5,23 5,0 6,23 6,0", "", "", "5,23"},
    {93, 2, "2,0", "", "", "2,0"},
    {116, 1, "5,0 4,0", "", "", "5,0"},
    {116, 2, "5,1 5,2", "", "", "5,1"},
    {116, 3, "", "", "7,23", ""},
    {126, 1, "3,0 3,23", "2,23", "", "2,23"},
    {126, 2, "", "", "3,0 3,23 2,23", ""},
    {135, 1, "6,0 6,23 5,0 5,23", "", "", "6,23"},
    {141, 1, "", "4,1", "", "4,1"},
    {141, 2, "3,1 2,1 1,1 0,1", "4,1", "", "3,1"},
    {141, 3, "", "", "4,1 0,1", ""},
    {160, 1, "5,0 4,0", "6,0", "", "5,0"},
    {160, 2, "", "", "6,0", ""},
    {171, 1, "3,23 4,23", "3,0", "", "4,23"},
    {171, 2, "", "", "3,0", ""},
    {184, 1, "2,0 2,1 2,23", "3,0", "", "2,0"},
    {184, 3, "", "", "3,0", ""},
    {194, 1, "", "4,0 4,23 3,23", "", "3,23"},
    {194, 2, "", "", "", "3,1"},  // its order is its own (below)
    {194, 3, "8,1 7,2", "8,22 8,2", "", "6,1"},
    {206, 1, "6,1", "", "", "6,1"},
    {206, 2, "5,1", "", "", "5,1"},
    {206, 3, "6,22", "", "3,1 6,1", "7,22"},
    {206, 4, "", "", "3,1 6,22", ""},
    {236, 1, "4,0", "3,0 4,1 4,23", "", "4,0"},
    {236, 2, "", "4,0", "", ""},
    {236, 3, "6,0 7,0", "5,0", "", "6,0"},
    {236, 4, "", "", "5,0", ""},
    {248, 1, "5,1 4,1", "3,1", "", "5,1"},
    {248, 2, "7,1 6,1 5,1", "4,1", "", "6,1"},
    {248, 4, "", "", "3,1 5,22 5,1", ""},
    {302, 1, "1,23 2,23", "1,0 3,2 5,22", "", "2,23"},
    {302, 2, "3,21 2,21", "", "", "3,21"},
    {302, 4, "", "2,21", "", ""},
    {302, 5, "", "", "1,0 3,2 5,22", ""},
    {426, 1, "", "4,0", "", ""},
    {426, 2, "7,1 6,1 5,1", "", "4,0", "5,1"},
    {426, 3, "", "", "6,22 7,22", ""},
    {434, 1, "4,1 3,1 3,0", "", "", "4,1"},
    {434, 2, "5,1 6,1", "", "", "5,1"},
    {434, 3, "3,2 5,1", "", "8,1 7,1", "4,1"},
    {434, 4, "", "", "9,23 10,23 8,0", ""},
    {601, 1, "7,23 7,0 6,23 6,0", "", "", "7,23"},
    {701, 1, "5,0 5,1 5,23 5,22 5,2", "", "", "5,0"},
    {726, 1, "", "", "", "5,0"},
    {726, 2, "4,0 3,0 2,0", "", "", "4,0"},
    {726, 3, "8,22 7,22 6,22", "5,23", "", "8,22"},
    {834, 1, "7,0 6,0 5,0", "", "", "7,0"},
    {834, 2, "7,1 6,1 5,1", "", "", "7,1"},
    {834, 3, "7,23 6,23 5,23", "", "", "7,23"},
    {834, 4, "", "", "5,0", ""},
    {876, 1, "", "", "", "3,23"},
    {1001, 1, "", "5,0", "", "5,0"},
    {1001, 2, "5,23 5,22 4,22", "", "", "5,23"},
    {1001, 3, "", "4,0 3,0", "", "4,23"},
    {1026, 1, "", "5,0", "", "5,0"},
    {1026, 2, "5,23 5,22 4,22", "", "", "5,23"},
    {1026, 3, "", "4,0 3,0", "", "4,23"},
};

// Expands kRows into highlights, patches the few entries that the columns cannot express, then
// appends the entries whose cells depend on a choice. No pair of level and code occurs twice among
// them, which highlight() needs because it stops at the first match.
std::vector<Highlight> buildHighlights() {
  std::vector<Highlight> out;
  // The 5 stands for the choice entries appended at the end; raise it when adding another.
  out.reserve(std::size(kRows) + 5);
  for (const Row& r : kRows) {
    Highlight h;
    h.level = r.level;
    h.code = r.code;
    // The three loops fix the order of the changes. Level 20, code 1 becomes Enlarge (5,23),
    // Enlarge (5,1), EnlargePU (5,0), with the hand at (6,0).
    for (const Cell c : parseCells(r.big)) h.changes.push_back({CellOp::Enlarge, c});
    for (const Cell c : parseCells(r.bigPU)) h.changes.push_back({CellOp::EnlargePU, c});
    for (const Cell c : parseCells(r.reset)) h.changes.push_back({CellOp::Reset, c});
    // A row that yields no hand cell leaves h.hand at its default.
    if (const std::vector<Cell> hand = parseCells(r.hand); !hand.empty()) h.hand = hand.front();
    // The columns would put every Enlarge before every EnlargePU, but this entry mixes them and
    // changes (4,1) twice, first with EnlargePU and then with Enlarge. Only the changes are
    // replaced; the hand at (3,1) still comes from the row.
    if (h.level == 194 && h.code == 2)
      h.changes = {{CellOp::EnlargePU, {4, 1}}, {CellOp::EnlargePU, {5, 2}}, {CellOp::Enlarge, {3, 1}},
                   {CellOp::Enlarge, {4, 1}}, {CellOp::EnlargePU, {5, 22}}};
    // Tests the level alone, which is enough while level 12 has a single row; a further row for it
    // would get bubbles too.
    if (h.level == 12) h.bubbles = true;
    if (h.level == 20 && h.code == 1) h.placement = Placement::Rockets;
    // The code matters here and in the next line: levels 93 and 116 also have rows with later
    // codes, and those keep the default placement.
    if (h.level == 93 && h.code == 1) h.placement = Placement::RandObjects;
    if (h.level == 116 && h.code == 1) h.placement = Placement::Chameleon;
    out.push_back(std::move(h));
  }
  // 601's entry places boxes before its enlargements.
  for (Highlight& h : out)
    if (h.level == 601 && h.code == 1) h.placement = Placement::RandBObjects;

  // Appends an entry that has no fixed changes or hand, only a Choice. The handCell argument is
  // left out where the rule is Taken and given for Fixed and RowOfTakenColumn.
  const auto choice = [&out](int level, int code, std::string_view candidates, Cell fallback, HandRule rule,
                             Cell handCell = {0, 0}) {
    Highlight h;
    h.level = level;
    h.code = code;
    h.choice = Choice{parseCells(candidates), fallback, rule, handCell};
    out.push_back(std::move(h));
  };
  // In each of these five calls the candidates repeat the cells that the same level enlarges under
  // the code before: 3/2 lists those of 3/1, and 302/3 those of 302/2. A change to one list has to
  // be made in the other as well.
  choice(3, 2, "5,22 5,23 5,0 5,1 5,2", {5, 0}, HandRule::Taken);
  choice(3, 5, "0,0 1,0 2,0 3,0 4,0", {0, 0}, HandRule::Fixed, {1, 0});
  choice(5, 2, "5,23 6,23 4,23 5,0 6,0 4,0 5,1 6,1 4,1", {0, 0}, HandRule::RowOfTakenColumn, {4, 0});
  choice(7, 2, "4,23 5,23 6,23 3,23 4,0 5,0 6,0 3,0 4,1 5,1 6,1 3,1", {0, 0}, HandRule::RowOfTakenColumn, {3, 0});
  choice(302, 3, "3,21 2,21", {0, 21}, HandRule::Taken);
  return out;
}

// The local static is built by the first call, and C++ guarantees that this happens once even if
// several threads arrive together.
const std::vector<Step>& allSteps() {
  static const std::vector<Step> s = buildSteps();
  return s;
}

// Building on first use also means that a bad cell is logged at that moment, not during static
// initialisation.
const std::vector<Highlight>& allHighlights() {
  static const std::vector<Highlight> h = buildHighlights();
  return h;
}

}  // namespace

std::span<const Step> steps() { return allSteps(); }

// Returns a pointer into the shared table, which the caller must not delete, or null when the
// level has no such step, as for find(9, 2).
const Step* find(int level, int step) {
  for (const Step& s : allSteps())
    if (s.level == level && s.step == step) return &s;
  return nullptr;
}

// Compares only with the last level added, which removes all repeats because the steps are sorted:
// 1, 1, 2, 3, 3 gives 1, 2, 3. The result is therefore in ascending order.
std::vector<int> levels() {
  std::vector<int> out;
  for (const Step& s : allSteps())
    if (out.empty() || out.back() != s.level) out.push_back(s.level);
  return out;
}

// For level 1 the code is ignored. Its only row is stored under code 0 while its step asks for
// cells(1), so an exact match would find nothing. Other levels need both keys to match, and the
// result is null if none does.
const Highlight* highlight(int level, int code) {
  for (const Highlight& h : allHighlights())
    if (h.level == level && (level == 1 || h.code == code)) return &h;
  return nullptr;
}

// The table rows come first and the choice entries last, so the span is not in level order: 3/2
// stands after 1026/3.
std::span<const Highlight> highlights() { return allHighlights(); }

// The underscore keeps keys distinct: level 1, step 12 gives "1_12" and level 11, step 2 gives
// "11_2", which would both be "112" without it.
std::string dialogKey(int level, int step) { return std::to_string(level) + "_" + std::to_string(step); }

}  // namespace tutorial_script
