// The tower's operations for its characters: spawning them, finding and hitting
// them by cell, the danger check and the path routines.
#include <algorithm>
#include <iterator>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/waypoint_follower.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "hud/camera_controll.h"
#include "hud/tiger_control.h"
#include "level/level_tutorial.h"
#include "level/tower.h"
#include "tower_characters/climber_paths.h"
#include "tower_characters/npc.h"

namespace {

using PointRef = engine::Ref<engine::GameObject>;
// Real distances run from 1 to ren - 1, so this value can mark a clear column as long as the tower
// has at most 1000 rows. findInvaderPath also tests it as a bare 999, which has to change together
// with this number.
constexpr int kNothingComing = 1000;

// The remainder of a negative number is negative in C++, so cols is added before the second
// remainder: with 12 columns, -1 stays -1, then becomes 11. A tower without columns gives 0
// instead of a division by zero.
int wrapColumn(int c, int cols) { return cols > 0 ? ((c % cols) + cols) % cols : 0; }

/// Where a character stands on a cell: fixed cells have no walk face.
engine::GameObject* pathPoint(Block* b) { return b->staticBlock ? b->spawnPoint.get() : b->walkPoint.get(); }

void tagWalkPoint(Block* b, const char* tag) {
  if (engine::GameObject* w = b->walkPoint.get()) w->setTag(tag);
}

// A falling cell, or one without a point, adds nothing. A path can therefore hold fewer points
// than the cells it crosses, and an index into it is not a row offset.
void appendPathPoint(std::vector<PointRef>& points, Block* b) {
  if (b->isBussyFalling) return;
  if (engine::GameObject* p = pathPoint(b)) points.emplace_back(p);
}

}  // namespace

// ================================ waves and spawning ================================

namespace {

// Conquer climbers by placement order: the better climbers first.
constexpr NPC::npcType kClimberKinds[] = {NPC::npcType::archer, NPC::npcType::goblin, NPC::npcType::spider,
                                          NPC::npcType::fauno, NPC::npcType::soldier};

/// Conquer: `numChars` climbers on row 0, climber i in spawner column i when
/// the template gives a spawner for each, else spread evenly round the tower.
void placeConquerClimbers(TowerControll& t, GameControl& gc) {
  // A negative count becomes 0 here, because the cast to size_t below would turn it into a huge
  // list.
  const int n = std::max(0, gc.numChars);
  // Climbers use every kind: the templates beyond the invaders' two come here.
  for (std::size_t k = t.NpcCharsPrefabs.size(); k < std::size(tower_characters::kCharacterPaths); ++k)
    t.NpcCharsPrefabs.push_back(t.world().loadTemplate(std::string(tower_characters::kCharacterPaths[k])));
  // The slots must exist before the loop runs, since spawnNewChar refuses an index outside
  // NpcChars.
  t.NpcChars.assign(static_cast<std::size_t>(n), engine::Ref<NPC>());
  if (n == 0 || t.col < 1) {
    engine::log().warn("tower: a Conquer level with {} climbers on {} columns has nobody to climb", n, t.col);
    return;
  }
  const DataBase* db = t.dataBase();
  const std::vector<int>* spawners = db && db->charSpawners ? &*db->charSpawners : nullptr;
  const bool ownColumns = spawners && static_cast<int>(spawners->size()) >= n;
  for (int i = 0; i < n; ++i) {
    // The multiplication comes before the division to keep the spread even: 5 climbers on 12
    // columns stand in columns 0, 2, 4, 7 and 9.
    const int column = ownColumns ? (*spawners)[static_cast<std::size_t>(i)] : i * t.col / n;
    // The kinds repeat after five, so climber 5 is an archer again. The enum value doubles as the
    // index into NpcCharsPrefabs, so the order of the templates has to match the enum.
    const auto kind = static_cast<int>(kClimberKinds[static_cast<std::size_t>(i) % std::size(kClimberKinds)]);
    t.spawnNewChar(i, 0, column, kind, 1);
  }
}

glm::vec3 walkPointOf(const Block& b) {
  const engine::GameObject* w = b.walkPoint.get();
  return w ? w->transform().position() : b.transform().position();
}

// Holds Refs instead of plain pointers because the tower or the cell may be gone after a wait;
// both are looked up again each time the routine resumes.
engine::Routine jailSpawnCoroutine(engine::Ref<TowerControll> tower, engine::Ref<Block> cell) {
  co_await engine::waitSeconds(0.3f);
  if (Block* b = cell.get()) tower_characters::presentSpawn(walkPointOf(*b));
  co_await engine::waitSeconds(0.3f);
  TowerControll* t = tower.get();
  Block* b = cell.get();
  if (!t || !b) co_return;
  // A list of one empty slot is taken over; otherwise the jail adds a slot.
  if (!(t->NpcChars.size() == 1 && !t->NpcChars.front())) t->NpcChars.emplace_back();
  t->charCounter += 1;
  const GameControl* gc = t->gameControl();
  const int ironclad = gc ? gc->ironclad : 0;
  // With ironclad 3, characters 1, 4 and 7 are armoured. The value 1 needs its own test because a
  // remainder by 1 is always 0, and the check for a positive value keeps 0 out of the division.
  const bool armoured = ironclad == 1 || (ironclad > 0 && t->charCounter % ironclad == 1);
  // The last slot is the one taken over or added above. No wait lies between that step and this
  // one, so no other routine can add a slot in the meantime.
  t->spawnNewChar(static_cast<int>(t->NpcChars.size()) - 1, b->ren, b->col, armoured ? 0 : 1, armoured ? 2 : 1);
}

}  // namespace


// The division drops the remainder: 10 characters over 3 waves give 3 for each wave. A result of 0
// covers both missing waves and fewer characters than waves, and spawnCharsFloor must not divide
// by it.
int TowerControll::waveSize() const {
  const GameControl* gc = gameControl();
  if (!gc || gc->waves < 1) return 0;
  return gc->numChars / gc->waves;
}

// Conquer places all its climbers at once. Otherwise one wave is started, in the columns of the
// level's spawner list if there is one, else at even steps round the tower. Each character arrives
// through its own coroutine, so the slots are still empty when they are handed out.
void TowerControll::spawnCharsFloor() {
  GameControl* gc = gameControl();
  if (!gc) return;
  if (gc->typeGameplay == GameControl::gamplayType::Conquer) {
    placeConquerClimbers(*this, *gc);
    return;
  }
  const int kinds = static_cast<int>(NpcCharsPrefabs.size());
  if (kinds == 0) {
    engine::log().warn("tower: no character templates, no wave spawns");
    return;
  }
  // A wave brings no more characters than are still owed: the first wave is
  // spawned before `leftChars` is set, and later ones come when none is alive.
  const bool firstWave = gc->leftWaves == gc->waves;
  const int owed = firstWave ? gc->numChars : gc->leftChars;
  DataBase* db = dataBase();
  if (db && db->charSpawners && !db->charSpawners->empty()) {
    const std::vector<int>& spawners = *db->charSpawners;
    // Lowered before the coroutines start, because spawnNewCharCoroutine recognises the first wave
    // by leftWaves + 1 == waves: with 3 waves, 2 + 1 == 3.
    gc->leftWaves -= 1;
    // Every spawner gets a slot even when fewer characters are owed. The surplus slots stay empty,
    // and the code that walks the list skips them.
    NpcChars.assign(spawners.size(), engine::Ref<NPC>());
    for (int i = 0; i < static_cast<int>(spawners.size()) && i < owed; ++i)
      startCoroutine(spawnNewCharCoroutine(i, 0, spawners[static_cast<std::size_t>(i)], i % kinds, true));
    return;
  }
  if (gc->waves < 1) return;
  const int m = waveSize();
  if (m < 1) {
    engine::log().info("tower: {} characters over {} waves make empty waves; none spawns", gc->numChars, gc->waves);
    return;
  }
  gc->leftWaves -= 1;
  // With 12 columns and 4 characters the step is 3. The check above has already ruled out m being
  // 0.
  const int step = col / m;
  NpcChars.assign(static_cast<std::size_t>(m), engine::Ref<NPC>());
  // Since leftWaves drops by one for each wave, the starting column shifts by one too, and
  // successive waves do not climb from the same columns.
  int s = wrapColumn(gc->leftWaves, col);
  for (int i = 0; i < m; ++i, s += step)
    if (s < col && i < owed) startCoroutine(spawnNewCharCoroutine(i, 0, s, i % kinds, true));
}

engine::Routine TowerControll::newWave() {
  co_await engine::waitSeconds(1.f);
  spawnCharsFloor();
  // The spawn coroutines wait 0.3 s, and a frame more for each row they move up, before they fill
  // their slots. Paths planned at once would find the slots empty.
  co_await engine::waitSeconds(1.f);
  if (GameControl* gc = gameControl(); gc && !gc->stop) startCoroutine(invaderPathCoroutine());
}

// Finds a cell that is not falling, shows the spawn effect, and creates the character 0.3 s later
// in the slot the caller has reserved. A start outside the tower ends the routine and leaves that
// slot empty.
engine::Routine TowerControll::spawnNewCharCoroutine(int index, int row, int column, int templateIndex, bool marker) {
  if (row < 0 || row >= ren || column < 0 || column >= col) co_return;
  // Dodge falling cells: one column leftward per check, a row up after a full
  // turn, one sweep per frame, and no higher than two rows below the top.
  const int startColumn = column;
  for (int sweeps = 0; sweeps < ren; ++sweeps) {
    bool found = false;
    for (int k = 0; k < col; ++k) {
      Block* b = blockAt(row, column);
      if (b && !b->isBussyFalling) {
        found = true;
        break;
      }
      column = wrapColumn(column - 1, col);
    }
    // In row ren - 2 or above the search stops even without a free cell. The full turn has then
    // brought the column back to where it started, and the character is placed there.
    if (found || row >= ren - 2) break;
    column = startColumn;
    row += 1;
    co_await engine::nextFrame();
  }
  Block* cell = blockAt(row, column);
  if (!cell) co_return;
  GameControl* gc = gameControl();
  // Markers belong to the first wave only, and leftWaves has already been lowered for it.
  // Returning characters pass marker as false and never leave one.
  if (gc && marker && gc->leftWaves + 1 == gc->waves && voodieSpawnPoint)
    if (engine::GameObject* w = cell->walkPoint.get())
      if (engine::GameObject* m = world().instantiate(*voodieSpawnPoint, w->transform().position(), cell->transform().rotation()))
        voodiesSpawnPointsList.emplace_back(m);
  tower_characters::presentSpawn(walkPointOf(*cell));
  co_await engine::waitSeconds(0.3f);
  charCounter += 1;
  const int ironclad = gc ? gc->ironclad : 0;
  const bool armoured = ironclad == 1 || (ironclad > 0 && charCounter % ironclad == 1);
  // An armoured character uses template 0 and has 2 hit points, whatever template was asked for.
  // Row and column are passed rather than the cell, so spawnNewChar looks the cell up afresh after
  // the wait.
  spawnNewChar(index, row, column, armoured ? 0 : templateIndex, armoured ? 2 : 1);
}

// Creates the character and ties it to its cell and slot. The slot must already exist. A missing
// cell, a bad index or an absent template makes the call do nothing, so callers cannot tell from
// it whether a character appeared.
void TowerControll::spawnNewChar(int index, int row, int column, int templateIndex, int hitPoints) {
  Block* cell = blockAt(row, column);
  if (!cell || index < 0 || index >= static_cast<int>(NpcChars.size())) return;
  if (templateIndex < 0 || templateIndex >= static_cast<int>(NpcCharsPrefabs.size())) return;
  const engine::Template* t = NpcCharsPrefabs[static_cast<std::size_t>(templateIndex)];
  if (!t) return;
  engine::GameObject* walk = cell->walkPoint.get();
  const glm::vec3 at = walk ? walk->transform().position() : cell->transform().position();
  const GameControl* gc = gameControl();
  const bool conquer = gc && gc->typeGameplay == GameControl::gamplayType::Conquer;
  // Conquer characters start unrotated; glm's quaternion constructor takes w first, so this is the
  // identity.
  engine::GameObject* obj = world().instantiate(
      *t, at, conquer ? glm::quat(1.f, 0.f, 0.f, 0.f) : glm::inverse(cell->transform().rotation()));
  NPC* npc = obj ? obj->getComponent<NPC>() : nullptr;
  if (!npc) return;
  NpcChars[static_cast<std::size_t>(index)] = npc;
  if (CameraControll* rig = CameraControll::level()) tower_characters::anchorPointer(*npc, rig->gameObject());
  engine::GameObject* body = npc->npcModel.get();
  if (!conquer && body) {
    const glm::vec3 face = cell->transform().position();
    // The target is taken at the character's own height, so the body turns towards the cell
    // without tilting. When both points lie on one vertical line there is no direction to look in,
    // and the turn is skipped.
    if (glm::vec3 d = face - at; d.x != 0.f || d.z != 0.f) body->transform().lookAt({face.x, at.y, face.z});
    if (auto* f = body->getComponent<engine::WaypointFollower>()) f->lockRotation(true, true, false);
  }
  npc->ren = row;
  npc->col = column;
  // aNpcDie and aNpcReachTop find the slot again through this number, so it must stay equal to the
  // index in NpcChars.
  npc->npcID = index;
  npc->actualBlock = cell;
  npc->hitPoints = hitPoints;
  // Armour shows as the helmet if the model has one, else as a body 1.3 times the normal size.
  if (hitPoints >= 2) {
    if (engine::GameObject* helmet = npc->ironCladPiece.get())
      helmet->setActive(true);
    else if (body)
      body->transform().setLocalScale(glm::vec3(1.3f));
  }
}

// A dying character still counts until aNpcDie or aNpcReachTop empties its slot.
bool TowerControll::waveRemanent() const {
  return std::any_of(NpcChars.begin(), NpcChars.end(), [](const engine::Ref<NPC>& r) { return r.get() != nullptr; });
}

void TowerControll::deleteVoodiesSpawnPoints() {
  for (const auto& m : voodiesSpawnPointsList)
    if (engine::GameObject* g = m.get()) world().destroy(g);
  voodiesSpawnPointsList.clear();
}

// ================================= invader paths =================================

int TowerControll::distanceToDetachedBlockOnThisColumn(int row, int column) const {
  // The result is counted from the top, not from the character: in a tower of 10 rows, a loose
  // cell in row 6 gives 4 from any lower row. Callers mostly need to know only whether it is
  // kNothingComing.
  column = wrapColumn(column, col);
  const Block* start = blockAt(row, column);
  const bool ornamented = start && start->ornamentInstance;
  for (int i = row + 1; i < ren; ++i) {
    const Block* b = blockAt(i, column);
    if (!b) continue;
    // For a character on an ornamented cell, a fixed cell above shields it from whatever lies
    // higher in the column.
    if (b->staticBlock && ornamented) return kNothingComing;
    if ((b->isDetachable && b->open) || b->isBussyFalling) return ren - i;
  }
  return kNothingComing;
}

namespace {

/// Steps to the nearest safe column in one direction; `cols` added when a
/// fixed cell (other than the invader's own) blocks that side.
int nearestSafe(TowerControll& t, int row, int column, int dir) {
  int steps = 0;
  for (;;) {
    // The counter lives in the tower and is not reset here, so callers must set it to 0 before
    // each search. It limits the search to one turn of the tower, and its first value, 1, exempts
    // the invader's own cell from the test below.
    t.findColumnCounter += 1;
    const Block* b = t.blockAt(row, wrapColumn(column, t.col));
    // Adding the column count makes the side unusable: with 12 columns, a fixed cell 3 steps away
    // gives 15, and findInvaderPath accepts only counts below 12.
    if (b && (b->staticBlock || b->ornamentInstance) && t.findColumnCounter > 1) return steps + t.col;
    if (t.distanceToDetachedBlockOnThisColumn(row, column) == kNothingComing) return steps;
    if (t.findColumnCounter >= t.col) return steps;
    steps += 1;
    column += dir;
  }
}

}  // namespace

int TowerControll::findNearestSafeColL(int row, int column) { return nearestSafe(*this, row, column, -1); }
int TowerControll::findNearestSafeColR(int row, int column) { return nearestSafe(*this, row, column, +1); }

// Builds the path in three parts: the character's present position, a walk sideways to a safe
// column if something loose hangs above, then the climb to the top. It plans for npcChar, which
// the caller must set first, and it retags the walk points it uses.
std::vector<PointRef> TowerControll::findInvaderPath(int row, int column) {
  std::vector<PointRef> points;
  NPC* npc = npcChar.get();
  if (!npc) return points;
  if (engine::GameObject* own = npc->actualPosition.get()) {
    // The character may be between two cells, so its own marker is moved to the body and the path
    // begins where it really is.
    if (engine::GameObject* body = npc->npcModel.get()) own->transform().setPosition(body->transform().position());
    own->setTag("Scale");
    points.emplace_back(own);
  }
  int c = wrapColumn(column, col);
  auto cell = [this](int r, int cc) { return blockAt(r, wrapColumn(cc, col)); };

  if (distanceToDetachedBlockOnThisColumn(row, c) < kNothingComing) {
    findColumnCounter = 0;
    int n = findNearestSafeColL(row, c);
    findColumnCounter = 0;
    const int d = findNearestSafeColR(row, c);
    // With 3 steps either way, n becomes 4 and the right side wins. When both sides are blocked,
    // both counts are at least col, the direction stays 0 and the invader climbs where it is.
    if (n == d && n < col) n += 1;  // a tie goes right
    const int dir = d < n && d < col ? +1 : (n < d && n < col ? -1 : 0);
    const int steps = dir > 0 ? d : n;
    if (dir != 0) {
      if (Block* b = cell(row, c)) tagWalkPoint(b, "ScaleLR");
      for (int k = 0; k < steps; ++k) {
        c = wrapColumn(c + dir, col);
        if (Block* b = cell(row, c)) {
          tagWalkPoint(b, "ScaleLR");
          appendPathPoint(points, b);
        }
      }
      // The loop has marked this last cell for sideways movement, but the climb goes on upwards
      // from it.
      if (Block* b = cell(row, c)) tagWalkPoint(b, "Scale");
    }
  }

  // Climb, stepping aside around fixed ornament cells at most once per column.
  int sideSteps = 0;
  for (int r = row + 1; r < ren; ++r) {
    Block* b = cell(r, c);
    if (!b) continue;
    if (b->staticBlock && b->ornamentInstance) {
      if (++sideSteps > col) break;  // a whole ring of ornaments: the climb ends below it
      const int low = std::max(r - 1, 0);
      Block* under = cell(low, c);
      if (!under) break;
      // The cell below is usually on the path already. Its old entry is taken out before it is
      // added again, so that it appears once, tagged for the sidestep.
      if (engine::GameObject* w = under->walkPoint.get())
        points.erase(std::remove_if(points.begin(), points.end(), [w](const PointRef& p) { return p.get() == w; }),
                     points.end());
      // The cast cuts the fraction off, which leaves 0 or 1 with nearly equal chance. 1 tries the
      // left column first and 0 the right; the other side is taken when something loose hangs over
      // the first.
      const int pick = static_cast<int>(engine::random().range(0.f, 1.99f));
      tagWalkPoint(under, "ScaleLR");
      appendPathPoint(points, under);
      if (pick == 1)
        c = distanceToDetachedBlockOnThisColumn(low, c - 1) > 999 ? c - 1 : c + 1;
      else
        c = distanceToDetachedBlockOnThisColumn(low, c + 1) < kNothingComing ? c - 1 : c + 1;
      c = wrapColumn(c, col);
      r = low;  // the ornamented row comes next again, in the new column
      continue;
    }
    tagWalkPoint(b, "Scale");
    appendPathPoint(points, b);
  }
  return points;
}

// ================================ reports =================================

void TowerControll::aNpcDie(NPC* npc) {
  if (!npc) return;
  // A negative npcID turns into a very large number here and fails the range check below.
  const auto i = static_cast<std::size_t>(npc->npcID);
  if (i >= NpcChars.size() || NpcChars[i].get() != npc) return;  // of an earlier wave
  NpcChars[i] = engine::Ref<NPC>();
  GameControl* gc = gameControl();
  // New waves come only outside Conquer, and only once the last character of the present wave is
  // gone.
  if (!gc || gc->typeGameplay == GameControl::gamplayType::Conquer || waveRemanent()) return;
  if (gc->leftChars > 0)
    startCoroutine(newWave());
  else
    deleteVoodiesSpawnPoints();
}

// Records the winner, frees its slot and then lets the level go on: Conquer plans the remaining
// climbers' paths again, other modes start the next wave once nobody is left. The winner count
// rises even for a character that no longer holds a slot.
void TowerControll::aNpcReachTop(NPC* npc) {
  if (!npc) return;
  const auto i = static_cast<std::size_t>(npc->npcID);
  const bool current = i < NpcChars.size() && NpcChars[i].get() == npc;
  if (actualWinner >= 0 && actualWinner < static_cast<int>(NpcWinners.size()) && current)
    NpcWinners[static_cast<std::size_t>(actualWinner)] = npc;
  actualWinner += 1;
  if (current) NpcChars[i] = engine::Ref<NPC>();
  GameControl* gc = gameControl();
  if (!gc) return;
  if (gc->typeGameplay == GameControl::gamplayType::Conquer) {
    recalculateNPCPaths();
    return;
  }
  if (!waveRemanent() && gc->leftChars >= 1) startCoroutine(newWave());
}

void TowerControll::killNPC(int row, int column) {
  NPC* npc = getAnyNPC(row, column);
  if (!npc) return;
  if (npc->hitPoints < 2)
    npc->killNPC();
  else
    npc->getHit(1);
}

void TowerControll::checkDangerousNPC() {
  if (NpcChars.empty() || endSecuence) return;
  // Danger means the top four rows: in a tower of 12 rows, row 8 and above. It is set before the
  // mascot is looked up, so it stays current on a level without one.
  danger = std::any_of(NpcChars.begin(), NpcChars.end(), [this](const engine::Ref<NPC>& ref) {
    const NPC* npc = ref.get();
    return npc && !npc->dying() && npc->ren >= ren - 4;
  });
  const CameraControll* rig = CameraControll::level();
  TigerControl* mascot = rig ? rig->tigerControl.get() : nullptr;
  if (!mascot) return;
  if (danger) {
    if (!mascot->lastMovesAchived) mascot->playLastMoves();
    return;
  }
  const DataBase* db = dataBase();
  // The mascot goes back to idle only with 6 or more moves left; below that it stays as it is even
  // though the danger has passed.
  if (db && db->looseConditionValue("moves") >= 6 && mascot->lastMovesAchived) {
    mascot->lastMovesFlag = false;
    mascot->lastMovesAchived = false;
    mascot->playIdle();
  }
}

engine::Routine TowerControll::npcPathCoroutine() {
  co_await engine::waitSeconds(0.1f);
  if (!touchCoolDown) {
    // The move is still resolving: look again in 0.1 s.
    startCoroutine(npcPathCoroutine());
    co_return;
  }
  const CameraControll* rig = CameraControll::level();
  tower_characters::ClimberPlanner(*this, rig ? rig->killBoxRow : -1).planAll();
  co_await engine::waitSeconds(0.1f);
}

engine::Routine TowerControll::invaderPathCoroutine() {
  if (NpcChars.empty()) co_return;
  // Waits at least once, then until the current move has resolved, so that paths are planned on a
  // settled grid.
  do co_await engine::waitSeconds(0.1f);
  while (!touchCoolDown);
  for (std::size_t i = 0; i < NpcChars.size(); ++i) {
    NPC* npc = NpcChars[i].get();
    if (!npc || npc->dying() || npc->winner) continue;
    // findInvaderPath reads the character from this shared field, so it has to be set before each
    // call. The nearest block is updated next because the path starts from the row and column it
    // leaves behind.
    npcChar = npc;
    npc->updateToNearestBlock();
    npc->newWalkPath(findInvaderPath(npc->ren, npc->col));
    npc->moveOnPath();
  }
  co_await engine::waitSeconds(0.1f);
}

// Runs without end. The counter rises by about one a second, and when it reaches
// suggestionFrecuency a move is looked for; if none exists, the tower is reconfigured. While the
// tutorial is at index 0 everything is held back.
engine::Routine TowerControll::findNpcsNextMoveCoroutine() {
  for (;;) {
    while (const LevelTutorial* tutorial = levelTutorial()) {
      if (tutorial->tutorialIndex() != 0) break;
      co_await engine::waitSeconds(0.1f);
    }
    if (static_cast<float>(fireSuggestionCounter) >= suggestionFrecuency) {
      clearLastBlinkingBlocks();
      co_await engine::waitSeconds(1.f);
      if (!tower_characters::findNpcsNextMove(*this)) {
        tower_characters::reconfigureTower(*this);
        noPlayCounter += 1;
      }
      // Searches a second time because the tower may just have been reconfigured; the remaining
      // characters are killed only if that has not produced a move either.
      if (noPlayCounter >= noPlayCounterLimit && !tower_characters::findNpcsNextMove(*this))
        tower_characters::killRemainingNPCs(*this);
      fireSuggestionCounter = 0;
    } else {
      co_await engine::waitSeconds(1.f);
      // Tested again because other code may have changed the counter or the limit during the wait.
      if (suggestionFrecuency > static_cast<float>(fireSuggestionCounter)) fireSuggestionCounter += 1;
    }
  }
}

void TowerControll::forceSpawnCharOnBlock(Block* b) {
  if (b) startCoroutine(jailSpawnCoroutine(engine::Ref<TowerControll>(this), engine::Ref<Block>(b)));
}

// Returns the first match in slot order, including a character that is already dying.
NPC* TowerControll::getAnyNPC(int row, int column) const {
  for (const auto& ref : NpcChars)
    if (NPC* npc = ref.get(); npc && npc->ren == row && npc->col == column) return npc;
  return nullptr;
}

bool TowerControll::isThereAnyNPC(int row, int column) const { return getAnyNPC(row, column) != nullptr; }

void TowerControll::recalculateNPCPaths() {
  GameControl* gc = gameControl();
  if (gc && gc->typeGameplay == GameControl::gamplayType::Conquer)
    startCoroutine(npcPathCoroutine());
  else
    startCoroutine(invaderPathCoroutine());
}

void TowerControll::clearLastBlinkingBlocks() {
  blinkingBlocks.clear();
}

void TowerControll::resetPath() {
  for (int r = 0; r < blockGrid.rows(); ++r)
    for (int c = 0; c < blockGrid.cols(); ++c)
      if (Block* b = blockGrid(r, c)) {
        b->pathValue = 0;
        b->visited = false;
      }
}

namespace tower_characters {

namespace {

engine::Routine spawnRandNPCsDelayedCoroutine(engine::Ref<TowerControll> tower, int count, int heightLimit,
                                              float delaySeconds) {
  co_await engine::waitSeconds(delaySeconds);
  if (TowerControll* t = tower.get()) spawnRandNPCs(*t, count, heightLimit);
}

// Falling cells are not ruled out here, since spawnNewCharCoroutine moves away from them itself.
bool takesACharacter(const Block* b) {
  return b && !b->winConditionInstance.get() && !b->powerUpInstance.get() && !b->staticBlock;
}

}  // namespace

int spawnRandNPCs(TowerControll& t, int count, int heightLimit) {
  // With 12 rows and a height limit of 3 this gives 8, so characters return in rows 0 to 7.
  const int rows = t.ren - heightLimit - 1;  // rows 0 .. ren - h - 2
  if (count <= 0) return 0;
  if (rows <= 0 || t.col <= 0) {
    engine::log().warn("tower: no row below the top for {} returning characters; none spawn", count);
    return 0;
  }
  // The redraw is bounded: a tower without a free cell in reach spawns fewer.
  const int draws = 4 * rows * t.col;
  int started = 0;
  for (int n = 0; n < count; ++n) {
    int r = 0, c = 0;
    bool found = false;
    for (int k = 0; k < draws && !found; ++k) {
      c = engine::random().range(0, t.col);
      r = engine::random().range(0, rows);
      found = takesACharacter(t.blockAt(r, c));
    }
    if (!found) {
      engine::log().warn("tower: no free cell for a returning character after {} draws", draws);
      continue;
    }
    // Each character gets a new slot at the end, so the indices held by coroutines that are still
    // waiting remain valid.
    t.NpcChars.emplace_back();
    t.startCoroutine(t.spawnNewCharCoroutine(static_cast<int>(t.NpcChars.size()) - 1, r, c, 1, false));
    ++started;
  }
  // Counts the coroutines started, not the characters that have appeared; those follow after the
  // spawn delay.
  return started;
}

void spawnRandNPCsDelayed(TowerControll& t, int count, int heightLimit, float delaySeconds) {
  t.startCoroutine(spawnRandNPCsDelayedCoroutine(engine::Ref<TowerControll>(&t), count, heightLimit, delaySeconds));
}

}  // namespace tower_characters
