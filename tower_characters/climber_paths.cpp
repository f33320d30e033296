// Climber planning over the tower's cells, the path's letters and way-points,
// and the idle hint's shape search.
#include "tower_characters/climber_paths.h"

#include <algorithm>
#include <optional>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"

namespace tower_characters {

// ================================= small rules =================================

int bigger(int a, int b, int c) {
  // Turns three neighbouring field values into a step of -1, 0 or 1 towards the strict maximum. A
  // flat field gives 0, so the walk stays where it is.
  if (a > b && a > c) return -1;
  if (b > a && b > c) return 0;
  if (a == b && b == c) return 0;
  if (c > a && c > b) return 1;
  // Two equal maxima hold the walk in place unless the middle value is 0, a cell without a value:
  // (5, 0, 5) steps +1, while (5, 3, 5) and (3, 5, 5) give 0.
  return b == 0 ? 1 : 0;  // two equal maxima
}

// Compares the two ways round the ring from column n to column h. 'l' stands for rising columns
// and 'r' for falling ones, as patchPath reads them: with 12 columns, n = 1 and h = 3 compare 2
// with 10 and give 'l', while h = 10 compares 9 with 3 and gives 'r'. Equal columns give 'r'.
char directionForNpcOnTop(int n, int h, int cols) {
  if (n < h) return h - n < n + cols - h ? 'l' : 'r';
  return n - h < h + cols - n ? 'r' : 'l';
}

// Answers with the side opposite the nearer climb point: if the left point of `from` is closer to
// the walk point of `to`, the letter is "R". correctPoint relies on this inversion when it picks a
// side. Equal distances or a missing point give "C".
std::string_view directionBetweenBlock(const Block& from, const Block& to) {
  const engine::GameObject* l = from.climbPointL.get();
  const engine::GameObject* r = from.climbPointR.get();
  const engine::GameObject* w = to.walkPoint.get();
  if (!l || !r || !w) return "C";
  const float dl = glm::distance(l->transform().position(), w->transform().position());
  const float dr = glm::distance(r->transform().position(), w->transform().position());
  if (dl < dr) return "R";
  if (dl > dr) return "L";
  return "C";
}

namespace {

// The tower comes from the game control's instance, not from the block, so it is null while no
// game control exists and callers must test it.
TowerControll* towerOf(const Block& b) {
  GameControl* gc = GameControl::Instance();
  (void)b;
  return gc ? gc->towerControll.get() : nullptr;
}

bool sameRow(const Block* a, const Block* b) { return a->ren == b->ren; }

/// The cell below `b` (row 0 stays row 0); `b` itself without a tower.
Block* below(Block& b) {
  TowerControll* t = towerOf(b);
  Block* d = t ? t->blockAt(std::max(b.ren - 1, 0), b.col) : nullptr;
  return d ? d : &b;
}

// An open block one row down serves as the floor. Row 0 stands on the ground and needs none; a
// missing tower or cell counts as no floor.
bool floorBelow(Block& b) {
  if (b.ren == 0) return true;
  TowerControll* t = towerOf(b);
  const Block* d = t ? t->blockAt(b.ren - 1, b.col) : nullptr;
  return d && d->open;
}

void prepareWebBelow(Block& b) {
  if (b.ren < 1) return;
  if (TowerControll* t = towerOf(b))
    if (Block* d = t->blockAt(b.ren - 1, b.col)) d->prepareWeb();
}

// The point's tag carries the action chosen for it, and its name follows. A null point passes
// through, so callers can chain fallbacks. Points belong to the cells, so a later path that uses
// the same point overwrites the tag.
engine::GameObject* tagged(engine::GameObject* p, const char* tag, bool rename = true) {
  if (!p) return nullptr;
  // Points keep their tag from pass to pass mostly: no new string then.
  if (p->tag() != tag) p->setTag(tag);
  if (rename && p->name() != tag) p->setName(tag);
  return p;
}

/// A climbing side of `a`; the walk point when the cell has none.
engine::GameObject* side(Block& a, bool left) {
  engine::GameObject* p = left ? a.climbPointL.get() : a.climbPointR.get();
  return p ? p : a.walkPoint.get();
}

}  // namespace

// Writes an action letter and a side on each block by comparing it with the entries before and
// after it. The letters live on the blocks, not on the list entries, so a block listed twice has
// one letter and the last write wins.
void markPath(std::vector<Block*>& cells, NPC::npcType kind) {
  if (cells.empty()) return;
  Block* first = cells.front();
  if (cells.size() < 2) {
    first->actionToTriger = "S";
    first->directionToTriger = "C";
    return;
  }
  first->actionToTriger = first->open ? "G" : "W";
  first->directionToTriger = "C";
  const bool soldier = kind == NPC::npcType::soldier;
  const bool spider = kind == NPC::npcType::spider;
  // An open start fills the first two entries with the same block, so the loop begins at 2;
  // beginning at 1 would overwrite its "G". The last entry is left out because it has no next cell
  // and gets "S" below.
  for (std::size_t i = first->open ? 2 : 1; i + 1 < cells.size(); ++i) {
    Block* prev = cells[i - 1];
    Block* cur = cells[i];
    Block* next = cells[i + 1];
    if (sameRow(prev, cur)) {
      if (!floorBelow(*cur)) {
        if (sameRow(cur, next)) {
          cur->directionToTriger = directionBetweenBlock(*prev, *cur);
          if (!soldier) {
            cur->actionToTriger = "J";
            if (spider) prepareWebBelow(*cur);
          } else {
            cur->actionToTriger = "P";
            // A soldier crosses a gap by climbing down and up again, which takes three points. The
            // block is therefore listed three times and `i` moves to the last copy, so the loop
            // goes on with `next`. The Block pointers taken above stay valid through the insert.
            cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(i), 2, cur);
            i += 2;
          }
        } else {
          // The gap ends in a change of row, so the side is measured from the previous cell to the
          // next one, skipping the cell in between.
          cur->actionToTriger = "F";
          cur->directionToTriger = directionBetweenBlock(*prev, *next);
          if (spider) prepareWebBelow(*cur);
        }
      } else {
        cur->actionToTriger = "W";
        cur->directionToTriger = directionBetweenBlock(*prev, *cur);
      }
    } else if (prev->ren < cur->ren) {
      // Still rising: no side is written, since correctPoint ignores it for "W". A turn or a stop
      // after a rise becomes "C", whose side does matter.
      if (next->ren > cur->ren) {
        cur->actionToTriger = "W";
      } else {
        cur->actionToTriger = "C";
        cur->directionToTriger = directionBetweenBlock(*prev, *next);
      }
    } else {
      cur->actionToTriger = "W";
      cur->directionToTriger = directionBetweenBlock(*prev, *cur);
    }
  }
  Block* last = cells.back();
  // Written after the loop on purpose: a finished walk lists its last cell twice, and the letter
  // the loop gave the first copy must give way to "S".
  last->actionToTriger = "S";
  last->directionToTriger = directionBetweenBlock(*cells[cells.size() - 2], *last);
}

// Picks and tags the point for one path entry from its own letter and the next entry's. It must be
// called in path order, because the "P" case rewrites the next block's letter for the following
// call.
engine::GameObject* correctPoint(Block& a, Block* b, NPC::npcType kind) {
  const bool soldier = kind == NPC::npcType::soldier;
  if (!b) return tagged(a.walkPoint.get(), "Stand");
  const std::string_view A = a.actionToTriger;
  const std::string_view B = b->actionToTriger;
  const bool leftSide = a.directionToTriger == "L";
  if (A == "G") {
    // The first of the two entries of an open start yields the walk point; the second, followed by
    // another block, yields the centre climb point, or the walk point if there is none.
    if (b == &a) return tagged(a.walkPoint.get(), "Grab");
    tagged(a.walkPoint.get(), "Grab");
    engine::GameObject* c = a.climbPointC.get();
    return c ? c : a.walkPoint.get();
  }
  if (A == "W") {
    if (B == "J") return tagged(a.walkPoint.get(), soldier ? "Fall" : "Jump");
    if (B == "C") return tagged(a.walkPoint.get(), "Climb");
    return tagged(a.walkPoint.get(), "Walk");
  }
  if (A == "C") {
    // The inverted letter selects the side facing the next cell: "R" means the left point was
    // nearer, so the left climb point is used. "C" also ends up on the left.
    engine::GameObject* p = side(a, !leftSide);
    if (B == "J") return tagged(p, "Jump");
    if (B == "C") return tagged(p, "Climb");
    if (B == "F") return tagged(p, "Fall");
    return tagged(p, "Walk");
  }
  if (A == "F") {
    // The opposite choice to the climb above: the fall starts from the side away from the next
    // cell.
    if (B == "W" || B == "S" || B == "J" || B == "C" || B == "F") return tagged(side(a, leftSide), "Fall");
    return tagged(a.walkPoint.get(), "Walk");
  }
  if (A == "J") {
    if (soldier) return tagged(below(a)->walkPoint.get(), "Climb");
    engine::GameObject* j = a.jumpPoint ? a.jumpPoint.get() : a.walkPoint.get();
    if (B == "J") return tagged(j, "Jump");
    if (B == "C") return tagged(j, "Climb");
    return tagged(j, "Fall");
  }
  if (A == "P" || A == "Q") {
    // A soldier's three copies of one block pass here in turn. With side "R", the first sees "P"
    // next, changes the shared letter to "Q" and takes the right climb point; the second sees "Q"
    // and takes the walk point of the cell below; the third sees another block and takes the left
    // climb point.
    if (B == "P") {
      b->actionToTriger = "Q";
      return tagged(side(a, leftSide), "Fall");
    }
    if (B == "Q") return tagged(below(a)->walkPoint.get(), "Climb");
    return tagged(side(a, !leftSide), "Walk");
  }
  return tagged(a.walkPoint.get(), "Stand");
}

// ================================= the planner =================================

ClimberPlanner::ClimberPlanner(TowerControll& tower, int killRow) : tower_(tower), killRow_(killRow) {}

// Adding the column count after the first remainder keeps negative columns in range: with 12
// columns, -1 becomes 11 and 12 becomes 0.
int ClimberPlanner::wrap(int c) const { return tower_.col > 0 ? ((c % tower_.col) + tower_.col) % tower_.col : 0; }

bool ClimberPlanner::open(int r, int c) const {
  if (r < 0 || r >= tower_.ren) return false;
  const Block* b = tower_.blockAt(r, wrap(c));
  return b && b->open;
}

// Not the negation of open(): outside the rows or for a missing cell both are false, so each test
// demands a real cell in that state.
bool ClimberPlanner::closed(int r, int c) const {
  if (r < 0 || r >= tower_.ren) return false;
  const Block* b = tower_.blockAt(r, wrap(c));
  return b && !b->open;
}

// Wraps the column but does not check the row; callers clamp it first.
int ClimberPlanner::value(int r, int c) const {
  const Block* b = tower_.blockAt(r, wrap(c));
  return b ? b->pathValue : 0;
}

// Decides whether a kind can hold on at a cell. Take row 5 with only the block at row 4, one
// column to the right, open and the cell beside it closed: that is an edge without a floor. A
// spider accepts it as it is; a soldier also needs row 3 of its own column open; a goblin accepts
// that too, or row 3 closed with row 2 open.
bool ClimberPlanner::footing(int r, int c, NPC::npcType kind) const {
  const bool floor = r == 0 || open(r - 1, c);
  const bool floorDown = r <= 1 || open(r - 2, c);
  const bool floorTwoDown = r <= 2 || (open(r - 3, c) && closed(r - 2, c));
  const bool edgeR = open(r - 1, c + 1) && closed(r, c + 1);
  const bool edgeL = open(r - 1, c - 1) && closed(r, c - 1);
  const bool edge = r == 0 || edgeR || edgeL;
  const bool twoEdges = r == 0 || (edgeR && edgeL);
  // The wall case needs a row above, so it is ruled out in the top row before the cells there are
  // read.
  const bool edgedWall =
      r < tower_.ren - 1 && (r == 0 || (open(r, c + 1) && closed(r + 1, c + 1) && closed(r + 1, c)) ||
                             (open(r, c - 1) && closed(r + 1, c - 1) && closed(r + 1, c)));
  switch (kind) {
    case NPC::npcType::soldier: return floor || (edge && floorDown);
    case NPC::npcType::archer:
    case NPC::npcType::fauno: return floor || (edge && floorDown) || twoEdges;
    case NPC::npcType::goblin:
      return floor || (edge && floorDown) || (edge && floorTwoDown) || twoEdges || edgedWall;
    case NPC::npcType::spider: return floor || edge || twoEdges;
  }
  return floor;
}

// Visited cells are refused, which makes the flood enter a cell at most once and keeps it off the
// places marked for other climbers.
bool ClimberPlanner::isValidBlock(int r, int c, NPC::npcType kind) const {
  if (r <= killRow_ || r < 0 || r >= tower_.ren) return false;
  const Block* b = tower_.blockAt(r, wrap(c));
  if (!b || b->open || b->visited) return false;
  return footing(r, c, kind);
}

// Scans from the second highest row down to just above the kill row and returns the first
// unvisited open block with a closed cell over it. Marking it visited makes the next call move on
// to another goal.
std::optional<std::array<int, 2>> ClimberPlanner::lookForGoal() {
  for (int r = tower_.ren - 2; r >= 0 && r > killRow_; --r)
    for (int c = 0; c < tower_.col; ++c) {
      Block* b = tower_.blockAt(r, c);
      if (b && b->open && !b->visited && closed(r + 1, c)) {
        b->visited = true;
        return std::array<int, 2>{r, c};
      }
    }
  return std::nullopt;
}

// Searches from above the goal back to the climber, lowering the value by 1 per step: with 10 rows
// and 12 columns the start holds 120, its neighbour 119. Following rising values from the climber
// then leads to the goal. Being depth first, the trail is not necessarily the shortest.
// tower_.npcChar must be set beforehand.
bool ClimberPlanner::flood(int r, int c, int v, NPC::npcType kind) {
  const NPC* target = tower_.npcChar.get();
  auto isTarget = [&](int rr, int cc) {
    return target && target->ren == rr && target->col == wrap(cc) && target->typeNpc == kind;
  };
  // Depth first in the order above, below, right, left; a frame's `next` is
  // the neighbour it tries next.
  struct Frame {
    int r, c, v, next;
  };
  static constexpr int kDr[] = {1, -1, 0, 0};
  static constexpr int kDc[] = {0, 0, 1, -1};
  std::vector<Frame> stack;
  auto enter = [&](int rr, int cc, int vv) -> int {  // 1 reached, 0 entered, -1 refused
    const bool t = isTarget(rr, cc);
    // The climber's own cell is accepted before the validity test, since it may be open or already
    // visited.
    if (!t && !isValidBlock(rr, cc, kind)) return -1;
    Block* b = tower_.blockAt(rr, wrap(cc));
    if (!b) return -1;
    b->pathValue = vv;
    b->visited = true;
    if (t) return 1;
    stack.push_back({rr, wrap(cc), vv, 0});
    return 0;
  };
  if (r < 0 || r >= tower_.ren) return false;
  const int first = enter(r, c, v);
  if (first != 0) return first == 1;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= 4) {
      stack.pop_back();
      continue;
    }
    const int k = f.next++;
    // The call may grow the stack and invalidate `f`, so `next` is advanced before it and `f` is
    // not used after it.
    const int result = enter(f.r + kDr[k], f.c + kDc[k], f.v - 1);
    if (result != 1) continue;
    // Reached: unwinding sets the side of each horizontal step, the one
    // nearest the goal last.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      // `next` was already advanced past the direction taken, hence the minus one. Vertical steps
      // leave the side as it is.
      const int taken = it->next - 1;
      if (taken == 2) tower_.dir = 'r';
      if (taken == 3) tower_.dir = 'l';
    }
    return true;
  }
  return false;
}

// Extends the field past the flood's start along the ledge, continuing in the climber's direction
// of travel. 'r' means the search left the goal towards rising columns, so the climber arrives
// going down them and the extension steps by -1. A start value of 120 is followed by 121, 122 and
// so on, which draws the walk onwards.
void ClimberPlanner::patchPath(int x, int y) {
  Block* start = tower_.blockAt(x, wrap(y));
  if (!start) return;
  int v = start->pathValue + 1;
  const int floorRow = std::max(x - 1, 0);
  const int step = tower_.dir == 'r' ? -1 : 1;
  // At most one full turn round the tower.
  for (int k = 1; k < tower_.col; ++k) {
    const int c = wrap(y + step * k);
    Block* b = tower_.blockAt(x, c);
    const Block* floor = tower_.blockAt(floorRow, c);
    // The ledge ends at the first cell that is visited, open, without an open block under it, or
    // above an occupied place. A gap would cut the rising values anyway.
    if (!b || b->visited || b->open || !floor || !floor->open || tower_.isThereAnyNPC(floorRow, c)) break;
    b->pathValue = v++;
  }
}

// Follows the field uphill from the climber's cell. A settled path ends with its last cell listed
// twice, and an open start is listed twice at the front.
std::vector<Block*> ClimberPlanner::walk(int r, int c) const {
  std::vector<Block*> cells;
  Block* start = tower_.blockAt(r, wrap(c));
  if (!start) return cells;
  cells.push_back(start);
  if (start->open) cells.push_back(start);
  // Each step climbs the field or ends; a diagonal tie could go round, so the
  // walk is cut at one visit per cell.
  const int bound = std::max(1, tower_.ren * tower_.col);
  for (int steps = 0; steps <= bound; ++steps) {
    // From the second highest row on, the cell above is read as the cell itself, so a tie results
    // and the walk does not climb into the top row: with 10 rows, row 8 compares with itself.
    const int above = r < tower_.ren - 2 ? r + 1 : r;
    const int dr = bigger(value(std::max(r - 1, 0), c), value(r, c), value(above, c));
    // Row and column steps are both read from the same cell before either is applied, so one step
    // may be diagonal.
    const int dc = bigger(value(r, c - 1), value(r, c), value(r, c + 1));
    c = wrap(c + dc);
    r = r + dr < 0 ? tower_.ren - 1 : (r + dr) % std::max(tower_.ren, 1);
    Block* b = tower_.blockAt(r, c);
    if (!b) break;
    cells.push_back(b);
    // The size test keeps the doubled entry of an open start from looking like the end of the
    // path.
    if (cells.size() >= 3 && cells[cells.size() - 1] == cells[cells.size() - 2]) return cells;
    if (steps == bound) break;
  }
  engine::log().debug("climber path from ({}, {}) cut after {} cells", cells.front()->ren, cells.front()->col,
                      cells.size());
  // A cut path gets the same doubled ending as a settled one.
  cells.push_back(cells.back());
  return cells;
}

// Although const, it changes the tower: the letters on the blocks and the tags of the points are
// rewritten for this climber.
std::vector<engine::Ref<engine::GameObject>> ClimberPlanner::shortestPath(int r, int c, NPC::npcType kind) const {
  std::vector<Block*> cells = walk(r, c);
  std::vector<engine::Ref<engine::GameObject>> points;
  if (cells.empty()) return points;
  const int lastRow = cells.back()->ren;
  markPath(cells, kind);
  // Counted after markPath, which lengthens the list for soldiers.
  const std::size_t n = cells.size();
  points.reserve(n + 2);
  for (std::size_t i = 0; i < n; ++i) {
    Block* next = i + 1 < n ? cells[i + 1] : cells[i];
    engine::GameObject* p = correctPoint(*cells[i], next, kind);
    if (p) points.emplace_back(p);
  }
  if (lastRow >= tower_.ren - 1 && points.size() >= 2) {
    Block& top = *cells.back();
    // The finish at the top replaces the last two points and adds two. With 6 points, m is 6:
    // entries 4 and 5 become "Scale" and "Grab", and the new 6 and 7 become "Walk" and "Stand".
    // Hence the need for at least two points.
    points.resize(points.size() + 2);
    const std::size_t m = points.size() - 2;  // the list's own length n
    auto put = [&](std::size_t at, engine::GameObject* p, const char* tag) {
      if (engine::GameObject* g = tagged(p ? p : top.walkPoint.get(), tag)) points[at] = g;
    };
    put(m - 2, top.walkPoint.get(), "Scale");
    put(m - 1, top.climbPointC.get(), "Grab");
    put(m, top.jumpPointC.get(), "Walk");
    put(m + 1, top.winPoint.get(), "Stand");
  }
  std::erase_if(points, [](const engine::Ref<engine::GameObject>& p) { return !p; });
  return points;
}

// Reserves the places of the climbers listed before `index`: the cell where their path ends, or
// the one they stand on if there is none. The list order is thus the order of priority.
void ClimberPlanner::markNpcsPosition(int index) {
  for (int i = 0; i < index && i < static_cast<int>(tower_.NpcChars.size()); ++i) {
    NPC* n = tower_.NpcChars[static_cast<std::size_t>(i)].get();
    if (!n) continue;
    Block* b = n->getFinalPathElementPos();
    if (!b) b = tower_.blockAt(n->ren, n->col);
    if (b) b->visited = true;
  }
}

void ClimberPlanner::planOne(int index) {
  if (index < 0 || index >= static_cast<int>(tower_.NpcChars.size())) return;
  tower_.resetPath();
  markNpcsPosition(index);
  NPC* npc = tower_.NpcChars[static_cast<std::size_t>(index)].get();
  if (!npc || npc->reachTopFlag || npc->dying()) return;
  // flood() finds its target through this field, so it is set before the search.
  tower_.npcChar = npc;
  tower_.dir = 'c';
  // Each goal is tried once: the search marks it.
  for (int tries = 0; tries <= tower_.ren * tower_.col; ++tries) {
    const std::optional<std::array<int, 2>> found = lookForGoal();
    // With no goal left the field is still flooded from above (0, 0), once.
    const std::array<int, 2> goal = found.value_or(std::array<int, 2>{0, 0});
    if (flood(goal[0] + 1, goal[1], tower_.ren * tower_.col, npc->typeNpc)) {
      if (npc->ren == tower_.lastSelectionHigerRenglon + 1)
        tower_.dir = directionForNpcOnTop(npc->col, tower_.lastSelectionHigerColumn, tower_.col);
      // patchPath stops at visited cells and the flood has marked its trail, so the visits are
      // reset first. The other climbers' places are then marked again so that the extension still
      // respects them.
      tower_.resetVisits(goal[0] + 2);
      markNpcsPosition(index);
      patchPath(goal[0] + 1, goal[1]);
      break;
    }
    // A goal in row 0 that failed is one goal tried; the next may reach.
    if (!found) break;
  }
  // Reached even if no goal led to the climber; the walk then follows whatever values the field
  // holds and may stay on the spot.
  followPath(tower_, *npc, *this);
}

void ClimberPlanner::planAll() {
  tower_.resetPath();
  // In list order, because each plan reserves the path ends of the climbers planned before it.
  for (int i = 0; i < static_cast<int>(tower_.NpcChars.size()); ++i) planOne(i);
}

namespace {

// The block is held by a reference and looked up again after the wait, since it may be gone by
// then.
engine::Routine carryRoutine(engine::Ref<Block> block, float delay) {
  if (Block* b = block.get()) b->captureNPC();
  co_await engine::waitSeconds(delay + 0.1f);
  if (Block* b = block.get()) b->releaseNPC();
}

}  // namespace

// Either has the block under the climber carry it or gives it a new path at once. carriedBy
// remembers the last carrier, so the same open block does not start a second carry.
void followPath(TowerControll& tower, NPC& npc, const ClimberPlanner& planner) {
  Block* here = tower.blockAt(npc.ren, npc.col);
  // An opened block carries its climber once: it stays open, and carrying
  // again on each release would hold the climber for good.
  if (here && here->open && !here->staticBlock && !here->capturedNPC && npc.carriedBy.get() != here) {
    npc.carriedBy = here;
    tower.startCoroutine(carryRoutine(engine::Ref<Block>(here), here->delayToDestroy));
    return;
  }
  if (here && here->capturedNPC) return;  // carried already; its release plans again
  npc.newWalkPath(planner.shortestPath(npc.ren, npc.col, npc.typeNpc));
  npc.moveOnPath();
}

// ================================= the idle hint =================================

namespace {

// Example: {0, 1, 0, 2} on side -1 from column 5 is the row of columns 5, 4 and 3.
struct Offset {
  int dr2, dc2, dr3, dc3;  ///< second and third cells from the anchor, columns times the side
  int minRow;              ///< rows the shape needs below the climber's row
  bool aboveClosed;        ///< (U, c) must be closed
  bool nextAboveClosed;    ///< (r + 1, c) closed and r < rows - 2
};

// Shapes anchored on the climber's own cell, then on the cell below it.
constexpr Offset kOwnShapes[] = {
    {0, 1, 1, 1, 0, false, true}, {0, 1, 0, 2, 0, true, false},  {0, 1, -1, 1, 1, true, false},
    {-1, 0, 0, 1, 1, true, false}, {-1, 0, -1, 1, 1, true, false}, {-1, 0, -2, 0, 2, true, false},
};
// Offsets from the climber's row r (not the anchor's).
constexpr Offset kBelowShapes[] = {
    {0, 1, -1, 1, 1, true, false},   {-1, 1, -1, 2, 1, false, false}, {-1, 1, -2, 1, 2, false, false},
    {-1, 1, -2, 0, 2, false, false}, {-2, 0, -2, -1, 2, false, false}, {-2, 0, -2, 1, 2, false, false},
    {-2, 0, -3, 0, 3, false, false},
};

}  // namespace

// Returns the first shape in table order whose three blocks are closed and share a colour, so the
// order of the tables is the preference. `s` is -1 or 1 and mirrors the columns.
BlockTriple minimunBlockCombinationSide(const TowerControll& t, int r, int c, int s, bool jumpOnly) {
  const int rows = t.ren;
  auto wrapC = [&t](int cc) { return t.col > 0 ? ((cc % t.col) + t.col) % t.col : 0; };
  auto at = [&](int rr, int cc) -> Block* { return rr < 0 || rr >= rows ? nullptr : t.blockAt(rr, wrapC(cc)); };
  auto isClosed = [&](int rr, int cc) {
    const Block* b = at(rr, cc);
    return b && !b->open;
  };
  const int U = r < rows - 2 ? r + 1 : r;
  auto tryShape = [&](Block* anchor, int baseRow, const Offset& o, int rowOfClimber) -> BlockTriple {
    if (rowOfClimber < o.minRow) return std::nullopt;
    // Stricter than the next test: this one refuses the two highest rows outright, while the other
    // falls back to the climber's own cell there.
    if (o.nextAboveClosed && !(rowOfClimber < rows - 2 && isClosed(rowOfClimber + 1, c))) return std::nullopt;
    if (o.aboveClosed && !isClosed(U, c)) return std::nullopt;
    Block* b2 = at(baseRow + o.dr2, c + o.dc2 * s);
    Block* b3 = at(baseRow + o.dr3, c + o.dc3 * s);
    for (Block* b : {b2, b3})
      if (!b || b->open || b->color != anchor->color) return std::nullopt;
    return std::array<Block*, 3>{anchor, b2, b3};
  };
  if (!jumpOnly) {
    Block* a = at(r, c);
    if (a && !a->open && !a->staticBlock)
      for (const Offset& o : kOwnShapes)
        if (BlockTriple found = tryShape(a, r, o, r)) return found;
  }
  // In row 0 this is the climber's own cell again, but each shape below needs at least one row
  // beneath, so nothing is found there.
  Block* a = at(std::max(r - 1, 0), c);
  if (!a || a->open || a->staticBlock) return std::nullopt;
  for (const Offset& o : kBelowShapes)
    if (BlockTriple found = tryShape(a, r, o, r)) return found;
  return std::nullopt;
}

// Walks the ledge from the climber's column, first towards falling columns and then rising ones,
// and returns the first match. The nearest cells on a side are therefore preferred.
BlockTriple minimunBlockCombination(const TowerControll& t, int r, int c, NPC::npcType kind) {
  if (t.col < 1) return std::nullopt;
  const int D = std::max(r - 1, 0);
  auto wrapC = [&t](int cc) { return ((cc % t.col) + t.col) % t.col; };
  auto isOpen = [&t](int rr, int cc) {
    const Block* b = t.blockAt(rr, cc);
    return b && b->open;
  };
  for (int s : {-1, 1}) {
    int x = wrapC(c);
    for (int k = 0; k < t.col; ++k) {
      // Stops where the floor ends or an open block stands in the way. That cell is still tried
      // after the loop, and kinds other than the soldier also try the one beyond it, with the
      // shapes below only.
      if ((r > 0 && !isOpen(D, x)) || isOpen(r, x)) break;
      if (BlockTriple g = minimunBlockCombinationSide(t, r, x, s, false)) return g;
      x = wrapC(x + s);
    }
    if (BlockTriple g = minimunBlockCombinationSide(t, r, x, s, false)) return g;
    if (kind != NPC::npcType::soldier)
      if (BlockTriple g = minimunBlockCombinationSide(t, r, wrapC(x + s), s, true)) return g;
  }
  return std::nullopt;
}

// Rebuilds the hint from scratch. Blocks shared by two climbers' shapes are listed twice.
bool findNpcsNextMove(TowerControll& t) {
  t.blinkingBlocks.clear();
  for (const engine::Ref<NPC>& ref : t.NpcChars) {
    const NPC* n = ref.get();
    if (!n || n->dying() || n->ren >= t.ren - 1) continue;
    if (BlockTriple g = minimunBlockCombination(t, n->ren, n->col, n->typeNpc))
      t.blinkingBlocks.insert(t.blinkingBlocks.end(), g->begin(), g->end());
  }
  return !t.blinkingBlocks.empty();
}

void reconfigureTower(TowerControll& t) {
  // The two highest rows keep their colours: with 10 rows, rows 0 to 7 are recoloured, and a tower
  // of two rows or fewer is left alone.
  if (t.ren - 2 <= 0) return;
  for (int r = 0; r <= t.ren - 3; ++r) {
    // The swap sound once per recoloured row.
    if (CellPresentation* p = Block::presentation()) p->playSound(SoundCue{"swapSound", 1.f, SoundRoute::Direct});
    for (int c = 0; c < t.col; ++c)
      if (Block* b = t.blockAt(r, c); b && !b->open && !b->staticBlock) b->changeMaterial();
  }
}

void killRemainingNPCs(TowerControll& t) {
  for (const engine::Ref<NPC>& ref : t.NpcChars)
    if (NPC* n = ref.get(); n && !n->winner) n->killNPC();
}

}  // namespace tower_characters
