// The tower's data model, pools, level start and build.
#include "level/tower.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_tutorial.h"
#include "level/level_view.h"
#include "level/small_pieces.h"
#include "obstacles/win_condition.h"
#include "powerups/items_by_time.h"
#include "tower_characters/npc.h"

namespace {

// Sets up a level's tower, from stored preferences and level data to a grid full of placed blocks.
// levelStart runs the stages in a fixed order: boosters are read first because loadDataBase spends
// them, loadDataBase fixes the size and colour count that fillPools and CreateCilinder need, and
// coroutines then finish the ornaments and the intro. Blocks are not created here: they move from
// two pools, split by colour, into blockGrid. Each pool has a small copy of its blocks' colours,
// which must change together with the pool or be marked invalid.
bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A placed block's name ends in its column, once however often the block is
// placed; a name that already does is left alone.
void nameForColumn(engine::GameObject& g, std::string_view stem, int column) {
  // With stem "OnGrid " and column 7 the finished name is "OnGrid  COL7", 12 characters long.
  constexpr std::string_view kCol = " COL";
  // Twelve characters hold any 32-bit int, as the longest, -2147483648, takes 11, so to_chars
  // cannot run out of room here.
  std::array<char, 12> digits{};
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), column).ptr;
  const std::string_view number(digits.data(), static_cast<std::size_t>(end - digits.data()));
  const std::string_view now = g.name();
  // The length is compared first, so once the stem and the number match at the two ends nothing
  // else can stand between them but the " COL" part.
  if (now.size() == stem.size() + kCol.size() + number.size() && now.starts_with(stem) &&
      now.substr(stem.size(), kCol.size()) == kCol && now.ends_with(number))
    return;
  // Made aside first: the stem may be a part of the name it replaces.
  std::string name;
  // Names of up to 48 characters are built on the stack without a heap allocation. `next` only
  // views the buffer or the string, so both must outlive the rename.
  std::array<char, 48> made{};
  std::string_view next;
  if (stem.size() + kCol.size() + number.size() <= made.size()) {
    char* p = std::copy(stem.begin(), stem.end(), made.data());
    p = std::copy(kCol.begin(), kCol.end(), p);
    p = std::copy(number.begin(), number.end(), p);
    next = std::string_view(made.data(), static_cast<std::size_t>(p - made.data()));
  } else {
    name.append(stem).append(kCol).append(number);
    next = name;
  }
  g.rename(next);
}

}  // namespace

// Splits v into a code (the tens) and a parameter (the last digit), then picks how the block is
// chosen. For example, 47 gives code 4 and parameter 7; with 6 materials the block gets colour (7
// - 1) % 6 = 0, and a piece is asked for. The order of the tests matters: 99 must be caught before
// the rule for values from 90 up that end in 9.
CellPlan decodeTemplateCell(int v, int materialCount) {
  CellPlan plan;
  const int d = v % 10;  // sign of v, as the template format has it
  const int k = v / 10;
  plan.code = k;
  plan.param = d;
  // These three ranges take a random block whatever their last digit is, but keep code and
  // parameter for the piece: 113 gives a random block and a piece of code 11 with parameter 3.
  // Elsewhere a last digit of 0 means no colour was chosen.
  if (inRange(v, 110, 119) || inRange(v, 140, 149) || inRange(v, 320, 329) || d == 0) {
    plan.kind = CellPlan::Kind::Random;
  } else if (v == 99) {
    plan.kind = CellPlan::Kind::StaticWall;
  } else if (v == 98) {
    plan.kind = CellPlan::Kind::StaticEater;
  } else if (v >= 90 && d == 9) {
    // Not valid template data; the cell still gets a block so that the piece
    // placement has one to stand on.
    plan.kind = CellPlan::Kind::Random;
  } else {
    plan.kind = CellPlan::Kind::Colour;
    // Digit 1 is colour 0. Digits beyond the materials wrap round: with 5 materials digit 7 gives
    // 6 % 5 = 1. The test on the count avoids a division by zero.
    plan.colour = materialCount > 0 ? (d - 1) % materialCount : d - 1;
  }
  // A single-digit value is a plain colour up to 5 and asks for a piece from 6 to 9: 5 gives only
  // a block, 7 gives a block and a piece of code 0 with parameter 7.
  plan.piece = !(v == 98 || v == 99 || (v <= 9 && d < 6));
  return plan;
}

// Reserves capacity only: the lists start empty and may still grow past these sizes, at the cost
// of a reallocation.
TowerControll::TowerControll() {
  columnCodes_.reserve(32);
  selectedBlocks.reserve(256);
  colateralVFXBlocks.reserve(256);
  conditionList.reserve(64);
  fakePowSelection.reserve(256);
  originalPowSelection.reserve(256);
}

TowerControll::~TowerControll() = default;

// --- data model ----------------------------------------------------------------

int TowerControll::leftBlock(int c) const { return c <= 0 ? col - 1 : c - 1; }
// Columns form a closed ring, so with 30 columns the right neighbour of 29 is 0 and the left
// neighbour of 0 is 29.
int TowerControll::rightBlock(int c) const { return c < col - 1 ? c + 1 : 0; }
// Rows do not wrap. Once the build has added the hidden row, ren - 2 is the highest visible row
// and the step up stops there: with ren 21, row 18 gives 19 and row 19 gives 19. A caller at the
// edge therefore gets its own row back.
int TowerControll::upBlock(int r) const { return r < ren - 2 ? r + 1 : r; }
// Row 0 gives itself, so a caller comparing a cell with the one below has to exclude row 0 first.
int TowerControll::downBlock(int r) const { return r > 0 ? r - 1 : 0; }

GameControl* TowerControll::gameControl() const { return GameControl::Instance(); }

// Looks the store up on the game controller's object through the kept reference. Null without a
// controller, so callers test the result.
DataBase* TowerControll::dataBase() const {
  GameControl* gc = gameControl();
  return gc ? dataBase_.on(gc->gameObject()) : nullptr;
}

bool TowerControll::contains(const BlockList& list, const Block* b) {
  return std::find(list.begin(), list.end(), b) != list.end();
}

// --- engine hooks --------------------------------------------------------------

void TowerControll::start() {
  // The flag is set before the work begins, so a second call cannot build again: CreateCilinder
  // would add another row and draw another tower's worth of blocks.
  if (started_) return;
  started_ = true;
  levelStart();
}

// --- level start -----------------------------------------------------------------

void TowerControll::levelStart() {
  GameControl* gc = gameControl();
  laserManualTimeLimit = 3;
  laserAutoTimeLimit = 3;
  achivementPUCounter = 0;
  if (gc) {
    gc->actualPoints = 0;
    gc->maxCombo = 0;
    gc->midCombo = 0;
    gc->totalCombo = 0;
  }
  forceMatcher2 = false;
  forceMatcher = false;
  lastMatch = 0;
  extraMovePrisonerPatch = false;
  voodiesSpawnPointsList.clear();

  // Must come before loadDataBase, which turns initialPU1 to initialPU3 into piece counters, moves
  // and the shield and then clears them.
  loadInitialPowerUps();
  loadInitialBuyPowerUps();
  loadInfinitePowerUps();
  // Sets ren, col and avalibleMaterials. The pool split below depends on the colour count and the
  // build on all three.
  loadDataBase();
  totalBlocksDestroyed = 0;
  fillPools();
  CreateCilinder();
  selectDecals();
  Block::reserveRoutineFrames(*this);

  // Runs after loadDataBase so that col is the level's own column count. A wave count is passed on
  // only when there are spawner entries.
  if (DataBase* db = dataBase()) {
    db->loadSpawners(col);
    if (gc && db->charSpawners && !db->charSpawners->empty())
      gc->updateWaves(static_cast<int>(db->charSpawners->size()));
  }
  if (gc) spawnCharsFloor();  // Conquer places its climbers there instead of a wave

  if (gc) {
    gc->initTime = world().time();
    gc->startTimer();
    gc->leftChars = gc->numChars;
    // One empty slot per character of the level; a negative count gives an empty list instead of a
    // huge size.
    NpcWinners.assign(static_cast<std::size_t>(std::max(0, gc->numChars)), engine::Ref<NPC>());
  }
  startCoroutine(initCoroutine());

  float scale = 1.f;
  if (engine::prefs().getInt("slow") != 0) {
    scale = engine::prefs().getFloat("slowValue");
    // Written as a negated test so that NaN is caught together with zero and negative values; a
    // time scale of 0 would stop game time.
    if (!(scale > 0.f)) scale = 0.5f;
  }
  baseTimeValue = scale;
  world().setTimeScale(scale);
  if (gc) gc->actualRunChallengeCounter = 0;
}

// Turns the boosters armed in the preferences into the controller's initialPU fields. Each armed
// flag is cleared once read, so a booster counts for one level start.
void TowerControll::loadInitialPowerUps() {
  GameControl* gc = gameControl();
  // The pointer to member lets one loop fill three different controller fields.
  struct Booster {
    const char* armedKey;
    const char* stockKey;
    int GameControl::*field;
    const char* analytics;
  };
  const Booster boosters[] = {
      {"ArrowPowerActive", "NumberArrowPowers", &GameControl::initialPU1, "ARROW"},
      {"BombPowerActive", "NumberBombsPowers", &GameControl::initialPU2, "BOMB"},
      {"BoxPowerActive", "NumberBoxesPowers", &GameControl::initialPU3, "FIREWORK"},
  };
  for (const Booster& b : boosters) {
    if (engine::prefs().getInt(b.armedKey) != 1) continue;
    if (ItemsByTime::isItemAvailable(b.stockKey)) ItemsByTime::registerTimeForItem(b.stockKey, 0);
    if (gc) gc->*b.field = 1;
    // Cleared even without a controller, in which case the armed booster is used up with no field
    // set.
    engine::prefs().setInt(b.armedKey, 0);
    if (gc) gc->GA_boosterUsed(b.analytics);
  }
}

// Copies the stored stock of the five in-level boosters into the controller; loadInfinitePowerUps
// then asks about the same five keys for timed availability.
void TowerControll::loadInitialBuyPowerUps() {
  GameControl* gc = gameControl();
  if (!gc) return;
  gc->blockPUCounter = engine::prefs().getInt("BlockPowerUp");
  gc->rowPUCounter = engine::prefs().getInt("RowPowerUp");
  gc->colPUCounter = engine::prefs().getInt("ColPowerUp");
  gc->areaPUCounter = engine::prefs().getInt("AreaPowerUp");
  gc->colorPUCounter = engine::prefs().getInt("ColorPowerUp");
}

void TowerControll::loadInfinitePowerUps() {
  GameControl* gc = gameControl();
  if (!gc) return;
  gc->setInfiniteWandOnLevel(ItemsByTime::isItemAvailable("BlockPowerUp"));
  gc->setInfinitePlaneOnLevel(ItemsByTime::isItemAvailable("RowPowerUp"));
  gc->setInfiniteHammerOnLevel(ItemsByTime::isItemAvailable("ColPowerUp"));
  gc->setInfiniteTNTOnLevel(ItemsByTime::isItemAvailable("AreaPowerUp"));
  gc->setInfiniteUnicornOnLevel(ItemsByTime::isItemAvailable("ColorPowerUp"));
}

// Reads the level data into the tower, the controller and the win and loss tables. Conquer levels
// leave early with only colour and bubble goals, so the code past that point serves the other
// types alone. The size comes first because the colour loop and the later build use it.
void TowerControll::loadDataBase() {
  GameControl* gc = gameControl();
  DataBase* db = dataBase();
  bubbleList.clear();
  curtainList.clear();
  flyingVoodieList.clear();
  // The lists are already empty here, but size and colours keep the member defaults: 20 rows, 30
  // columns and 4 colours unless something set them before.
  if (!gc || !db) {
    engine::log().warn("tower: no game controller or level data; the level keeps the tower's defaults");
    return;
  }
  auto value = [db](const char* key) { return templateInt(db->getDataForLevelDefend(key)); };
  avalibleMaterials = value("avalibleMaterials");
  minimunNumBlockSelection = value("minimunNumBlockSelection");
  ornamentFrecuency = value("ornamentFrecuency");
  ren = value("ren");
  // One bad value replaces all three, so the fallback is a consistent tower of 8 rows, 24 columns
  // and 4 colours rather than a mix of level data and defaults.
  col = value("col");
  // No tower is built empty: level data without a size gives the smallest full tower.
  if (ren < 1 || col < 1 || avalibleMaterials < 1) {
    constexpr int kRows = 8, kColumns = 24, kColours = 4;
    engine::log().error("tower: the level data gives {} rows, {} columns and {} colours; the tower is {} x {} of {}",
                        ren, col, avalibleMaterials, kRows, kColumns, kColours);
    ren = kRows;
    col = kColumns;
    avalibleMaterials = kColours;
  }

  // The start writes every goal and loss counter the level's type reads;
  // the rest keep their built-in "not used", whatever the level before left.
  db->resetLevelTables();

  if (gc->typeGameplay == GameControl::gamplayType::Conquer) {
    for (int i = 1; i <= avalibleMaterials; ++i) {
      // The level data names the goals c1, c2 and so on, the win table color1, color2: with 4
      // colours, c1 to c4 are copied.
      const std::string c = "c" + std::to_string(i);
      db->setWinCondition("color" + std::to_string(i), value(c.c_str()));
    }
    db->setWinCondition("bubbles", value("bubbles"));
    return;
  }

  actualTowerHealt = value("towerHealt");
  gc->arcadeMode = value("arcade");
  // Values above 2 count as no arcade mode, and so load the ordinary win conditions below.
  if (gc->arcadeMode > 2) gc->arcadeMode = 0;
  if (gc->arcadeMode != 0) {
    db->resetConditions();
    db->loadArcadeFrecuency();
  } else {
    db->loadWinConditions();
  }

  auto initial = [db](const char* key) { return db->getInitialConditionForLevelDefend(key); };
  auto frequency = [db](const char* key) { db->setFrecuencyCondition(key, db->getFrecuencyConditionForLevelDefend(key)); };
  // Ties a counter of the tower to its level data key. storeFrequency marks the kinds whose
  // frequency is copied into the store as well.
  struct Kind {
    int TowerControll::*counter;
    const char* key;
    bool storeFrequency;
  };
  static const Kind kinds[] = {
      {&TowerControll::bubbleCounter, "bubbles", false},
      {&TowerControll::curtainCounter, "curtains", false},
      {&TowerControll::ballCounter, "balls", true},
      {&TowerControll::moleCounter, "moles", false},
      {&TowerControll::clamCounter, "clams", true},
      {&TowerControll::targetCounter, "targets", true},
      {&TowerControll::jellyCounter, "jellys", false},
      {&TowerControll::ufoCounter, "ufos", true},
      {&TowerControll::honeyCombCounter, "honeyCombs", false},
      {&TowerControll::lightSerieCounter, "lightSeries", false},
      {&TowerControll::iceCounter, "ices", false},
      {&TowerControll::jailCounter, "jails", false},
      {&TowerControll::legoCounter, "legos", false},
      {&TowerControll::colorLegoCounter, "colorLegos", false},
      {&TowerControll::ballonCounter, "ballons", false},
      {&TowerControll::voodieBallonCounter, "voodieBallons", false},
      {&TowerControll::laserManualCounter, "laserManuals", false},
      {&TowerControll::prisonerCounter, "prisoners", true},
      {&TowerControll::moneyBoxCounter, "moneyBoxs", true},
      {&TowerControll::bbombCounter, "bbombs", true},
      {&TowerControll::bchameleonCounter, "bchameleons", true},
      {&TowerControll::randBlockCounter, "randBlocks", true},
      {&TowerControll::randObjectCounter, "randObjects", true},
      {&TowerControll::toasterCounter, "toasters", false},
      {&TowerControll::voodieJailCounter, "voodieJails", true},
      {&TowerControll::sewingMachineCounter, "sewingMachines", true},
      {&TowerControll::sandClockCounter, "sandClocks", true},
      {&TowerControll::secuencerCounter, "secuencers", true},
      {&TowerControll::randomSecuencerCounter, "randomSecuencers", true},
      {&TowerControll::magnetCounter, "magnets", true},
      {&TowerControll::matcherCounter, "matchers", true},
      {&TowerControll::poolColorCounter, "poolColors", true},
      {&TowerControll::pool8Counter, "pool8s", true},
  };
  // Adding a kind to the table is enough to have its counter loaded. Two kinds also get a loss
  // limit of 1 here, recognised by comparing the member pointer.
  for (const Kind& k : kinds) {
    if (k.storeFrequency) frequency(k.key);
    this->*k.counter = initial(k.key);
    if (k.counter == &TowerControll::bbombCounter) db->setLooseCondition("bbombs", 1);
    if (k.counter == &TowerControll::pool8Counter) db->setLooseCondition("pool8s", 1);
  }

  // An unlimited move count for endless levels and the first-run level.
  LevelView& view = LevelView::of(world());
  if (gc->arcadeMode == 1 || (gc->maxLevel < 1 && !gc->specialEvent && !gc->dlcMap)) {
    // This is 100 below the largest 32-bit int, which leaves room for additions: the five booster
    // moves just below bring it to 2147483552 without overflow.
    db->setLooseCondition("moves", 2147483547);
    view.movesUnlimited();
  } else {
    db->setLooseCondition("moves", value("moves"));
  }
  view.goalsSet(db->looseConditionValue("moves"));

  // The second booster is worth five moves. It has to follow the assignment of "moves" above,
  // which would otherwise overwrite the bonus.
  if (gc->initialPU2 > 0) {
    db->setLooseCondition("moves", db->looseConditionValue("moves") + 5);
    gc->initialBooster2 = true;
  }
  // Cleared once spent, so that a later load does not grant the moves again.
  gc->initialPU2 = 0;
  db->setLooseCondition("voodieBallons", 1);

  frequency("randBObjects");
  randBObjectCounter = initial("randBObjects");

  flyingVoodieList.clear();
  flyingVoodieSpawnCondition.clear();
  flyingVoodieCounter = initial("flyingVoodies");
  for (const char* key : {"flyingVoodieSpawnCondition1", "flyingVoodieSpawnCondition2", "flyingVoodieSpawnCondition3"}) {
    // Only positive thresholds are listed, so the list holds between zero and three entries, in
    // key order.
    const int v = value(key);
    if (v > 0) flyingVoodieSpawnCondition.push_back(v);
  }
  flyingVoodieSpawnRate = value("flyingVoodieSpawnRate");

  if (gc->initialPU1 > 0) gc->initialBooster1 = true;

  frequency("pup1");
  frequency("pup2");
  frequency("pup3");
  // The booster's piece is added to the level's own number. When the sum falls below 1 the booster
  // alone counts: level data of -1 with a booster of 1 sums to 0, and the counter becomes 1.
  pup1Counter = gc->initialPU1 + initial("pup1");
  if (pup1Counter < 1) pup1Counter = gc->initialPU1;
  // The arrow booster gives one rocket piece and one bomb piece.
  pup2Counter = gc->initialPU1 + initial("pup2");
  if (pup2Counter < 1) pup2Counter = gc->initialPU1;
  // Cleared only now because both pup1Counter and pup2Counter read it.
  gc->initialPU1 = 0;
  pup3Counter = gc->initialPU3 + initial("pup3");
  if (pup3Counter < 1) pup3Counter = gc->initialPU3;

  // Besides adding to pup3Counter, this booster arms the shield and tells the view. The field is
  // cleared after both uses.
  if (gc->initialPU3 > 0) {
    shieldArmed = true;
    view.shieldArmed();
    gc->initialBooster3 = true;
  }
  gc->initialPU3 = 0;

  frequency("rewards");
  rewardCounter = initial("rewards");
}

// --- pools -------------------------------------------------------------------------

void TowerControll::fillPools() {
  // Needs avalibleMaterials: with 4, colours below 4 go to the active pool and the rest to the
  // spare pool. Child order is kept, so the first active block found becomes element 0, the
  // empty-cell marker that draws skip.
  initialBlockList.clear();
  remanentBlockList.clear();
  for (engine::GameObject* child : gameObject().children()) {
    if (!child->compareTag("Block")) continue;
    Block* b = child->getComponent<Block>();
    if (!b) {
      engine::log().warn("tower: child '{}' is tagged Block but carries no block", child->name());
      continue;
    }
    (b->color < avalibleMaterials ? initialBlockList : remanentBlockList).push_back(b);
  }
  // The lists were filled directly, without insertIntoPool, so the colour copies and the pool
  // marks on the blocks are made here.
  readColours(initialBlockList, initialColours_);
  readColours(remanentBlockList, remanentColours_);
  if (initialBlockList.size() < 2)
    engine::log().warn("tower: the active pool holds {} blocks; cells will take spares", initialBlockList.size());
}

// Picks a random index from 1 up, or -1 when nothing but the marker is left. Callers test for at
// least 1 before taking the block.
int TowerControll::drawPoolIndex(const BlockList& pool) const {
  if (pool.size() < 2) return -1;  // element 0 is the empty-cell marker
  const float f = engine::random().range(1.f, static_cast<float>(pool.size() - 1));
  // The cast rounds down: in a pool of 10 a draw of 6.8 gives index 6. The clamp keeps either end
  // of the range on an existing block.
  const int i = static_cast<int>(f);
  return std::clamp(i, 1, static_cast<int>(pool.size()) - 1);
}

namespace {

bool fitsCode(int colour) {
  return colour >= std::numeric_limits<std::int8_t>::min() && colour <= std::numeric_limits<std::int8_t>::max();
}

}  // namespace

// Rebuilds the colour copy from the blocks and notes the current count of colour writes, which
// findInPool compares later to notice a recoloured block. It also sets this pool's mark on each
// block.
void TowerControll::readColours(const BlockList& pool, PoolColours& colours) {
  colours.codes.clear();
  // Reserves as much as the pool's own capacity, so putting blocks back does not reallocate the
  // copy before the pool itself has to grow.
  colours.codes.reserve(pool.capacity());
  colours.writes = BlockColour::pooledWrites();
  colours.valid = true;
  const std::uint8_t bit = poolBit(pool);
  for (Block* b : pool) {
    b->color.pools_ |= bit;
    // One colour outside -128 to 127 makes the whole copy unusable, since its narrowed code could
    // equal another colour's. The codes are still filled to keep the positions aligned.
    if (!fitsCode(b->color)) colours.valid = false;
    colours.codes.push_back(static_cast<std::int8_t>(static_cast<int>(b->color)));
  }
}

// Returns the first index at or after `first` with the colour, or pool.size() when there is none.
// The copy is re-read first if it is invalid, if a pooled block's colour was written since, or if
// the sizes differ.
std::size_t TowerControll::findInPool(BlockList& pool, std::size_t first, int colour) {
  PoolColours& colours = coloursOf(pool);
  if (!colours.valid || colours.writes != BlockColour::pooledWrites() || colours.codes.size() != pool.size())
    readColours(pool, colours);
  // Must precede the search: pool.size() - first is unsigned and would wrap to a huge length.
  if (first >= pool.size()) return pool.size();
  // Still invalid after a fresh read means that some colour does not fit a byte, so the blocks
  // themselves are compared.
  if (!colours.valid) {
    for (std::size_t i = first; i < pool.size(); ++i)
      if (pool[i]->color == colour) return i;
    return pool.size();
  }
  // Without this a request for 257 would be narrowed to 1 and match blocks of colour 1.
  if (!fitsCode(colour)) return pool.size();
  const auto* codes = colours.codes.data();
  // memchr compares unsigned bytes, and a negative colour has the same byte on both sides, so -1
  // matches a stored -1.
  const void* at = std::memchr(codes + first, static_cast<std::uint8_t>(colour), pool.size() - first);
  return at ? static_cast<std::size_t>(static_cast<const std::int8_t*>(at) - codes) : pool.size();
}

// Removes and returns the block at `index`, which must be inside the pool. The colour code goes
// from the same position, or the copy is marked invalid and re-read at the next search. The order
// of the others is kept, so the marker stays at 0 as long as callers take from 1 up.
Block* TowerControll::takeFromPool(BlockList& pool, std::size_t index) {
  Block* b = pool[index];
  PoolColours& colours = coloursOf(pool);
  if (colours.valid && colours.codes.size() == pool.size())
    colours.codes.erase(colours.codes.begin() + static_cast<std::ptrdiff_t>(index));
  else
    colours.valid = false;
  pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
  // Only this pool's bit is cleared; poolHolds relies on it to answer no without a search.
  b->color.pools_ &= static_cast<std::uint8_t>(~poolBit(pool));
  return b;
}

// The index may be at most the pool's size. In the active pool, index 0 would make b the new
// empty-cell marker. A colour that fits no byte invalidates the copy instead of being stored
// narrowed.
void TowerControll::insertIntoPool(BlockList& pool, std::size_t index, Block* b) {
  PoolColours& colours = coloursOf(pool);
  if (colours.valid && colours.codes.size() == pool.size() && fitsCode(b->color))
    colours.codes.insert(colours.codes.begin() + static_cast<std::ptrdiff_t>(index),
                         static_cast<std::int8_t>(static_cast<int>(b->color)));
  else
    colours.valid = false;
  pool.insert(pool.begin() + static_cast<std::ptrdiff_t>(index), b);
  b->color.pools_ |= poolBit(pool);
}

bool TowerControll::poolHolds(const BlockList& pool, const Block* b) const {
  // While the copy is in step, the pool changed only through the functions
  // above: it holds a block once at most, and every block it holds is marked.
  const PoolColours& colours = coloursOf(pool);
  // A clear mark settles the question at once; a set mark, or a copy out of step, goes on to the
  // full search.
  if (colours.valid && colours.codes.size() == pool.size() && !(b->color.pools_ & poolBit(pool))) return false;
  return std::find(pool.begin(), pool.end(), b) != pool.end();
}

// Prefers the wanted colour but falls back to the first spare, so the result may have another
// colour. Null only when the spare pool is empty.
Block* TowerControll::takeSpare(int colour) {
  if (remanentBlockList.empty()) return nullptr;
  const std::size_t i = findInPool(remanentBlockList, 0, colour);
  return takeFromPool(remanentBlockList, i < remanentBlockList.size() ? i : 0);
}

// Readies a pooled block for its cell: flags, parent, position, turn and grid entry. enableBlock
// comes last, when the block already knows its row and column.
void TowerControll::placeBlock(Block* b, int row, int column) {
  GameControl* gc = gameControl();
  // Hidden first, so what it shows below is not switched on and off again.
  if (placeHidden_) b->gameObject().setActive(false);
  b->isBussyFalling = false;
  b->isDetachableDummy = false;
  if (b->gameObject().parent() != &gameObject()) b->gameObject().setParent(&gameObject(), false);
  // Only the height is a position; the column is expressed purely by the turn. At 0.21 units per
  // row, row 10 lies at 2.1.
  b->transform().setLocalPosition({0.f, static_cast<float>(row) * colHeight, 0.f});
  turnToColumn(b->transform(), column);
  b->ren = row;
  b->col = column;
  b->avoidUndone = avoidUndone;
  b->isDetachable = !(gc && gc->typeGameplay == GameControl::gamplayType::Conquer);
  // A block placed outside the grid gets its position and fields but no grid entry. Inside it,
  // whatever the cell held before is overwritten.
  if (blockGrid.inside(row, column)) blockGrid(row, column) = b;
  b->enableBlock();
}

// Turns the transform to its column's angle in whole degrees: 24 columns give a step of 15, so
// column 5 stands at 75. The turn is kept per column and reused while the step is unchanged.
void TowerControll::turnToColumn(engine::Transform& t, int column) {
  const int step = col > 0 ? 360 / col : 0;
  const glm::vec3 euler{0.f, static_cast<float>(column * step), 0.f};
  // Refills place many blocks in a frame; the angle's sines are taken once a
  // column. Setting a rotation normalises it, so what is kept is a turn whose
  // normalised form is the angle's own to the bit; without one, the angle.
  if (column < 0 || column >= col) {
    t.setLocalEulerAngles(euler);
    return;
  }
  if (columnTurns_.size() < static_cast<std::size_t>(col)) columnTurns_.resize(static_cast<std::size_t>(col));
  ColumnTurn& c = columnTurns_[static_cast<std::size_t>(column)];
  // A new entry has step -1 and is therefore worked out on first use; a changed column count is
  // noticed through its different step.
  if (c.step != step) {
    c.step = step;
    const glm::quat wanted = engine::eulerToQuat(euler);
    c.exact = false;
    float up = 1.f, down = 1.f;
    // Nine tries: scale 1 first, then odd k move one float further above 1 and even k one further
    // below, four on each side. If none fits, `exact` stays false and the angle is set each time.
    for (int k = 0; k < 9 && !c.exact; ++k) {
      // Scaled by 1, then by a few floats next to 1 on either side.
      if (k % 2 == 1) up = std::nextafter(up, 2.f);
      if (k % 2 == 0 && k > 0) down = std::nextafter(down, 0.f);
      const glm::quat candidate = wanted * (k % 2 == 1 ? up : down);
      const glm::quat normal = glm::normalize(candidate);
      // Compared byte by byte, since == would treat 0 and -0 as equal and the aim is an identical
      // rotation.
      if (std::memcmp(&normal, &wanted, sizeof normal) == 0) {
        c.turn = candidate;
        c.exact = true;
      }
    }
  }
  if (c.exact)
    t.setLocalRotation(c.turn);
  else
    t.setLocalEulerAngles(euler);
}

// Places a random block of the active pool, or a spare when only the marker is left. Null when
// both pools have nothing to give.
Block* TowerControll::spawnBlock(int row, int column) {
  // While a colour is cooling down a plain draw could return it, so a colour is drawn instead and
  // the other overload replaces the cooling one.
  if (colorCoolDown >= 0) {
    const int colour = engine::random().range(0, std::max(1, avalibleMaterials));
    return spawnBlock(row, column, colour);
  }
  Block* b = nullptr;
  const int i = drawPoolIndex(initialBlockList);
  if (i >= 1) {
    b = takeFromPool(initialBlockList, static_cast<std::size_t>(i));
  } else {
    engine::log().warn("tower: the block pool ran dry; cell ({}, {}) takes a spare", row, column);
    // No colour is wanted here; -1 finds the first spare of that code or else the first of all.
    b = takeSpare(-1);
  }
  if (!b) {
    engine::log().error("tower: no block left for cell ({}, {})", row, column);
    return nullptr;
  }
  placeBlock(b, row, column);
  nameForColumn(b->gameObject(), "OnGrid ", column);
  return b;
}

// Tries in turn the exact colour, a random block of the same pool, then any spare. The colour is
// thus a wish: callers must read it from the returned block, which is null when nothing is left.
Block* TowerControll::spawnBlock(int row, int column, int colour) {
  // The cooling colour is replaced by the next one, wrapping round: with 4 colours, 3 becomes 0.
  if (colour == colorCoolDown && avalibleMaterials > 0) colour = (colour + 1) % avalibleMaterials;
  const bool active = colour < avalibleMaterials;
  BlockList& pool = active ? initialBlockList : remanentBlockList;
  // The active pool keeps its marker at 0; the spare pool has none.
  const std::size_t first = active ? 1 : 0;
  Block* b = nullptr;
  if (const std::size_t i = findInPool(pool, first, colour); i < pool.size()) b = takeFromPool(pool, i);
  if (!b) {
    if (active) {
      const int i = drawPoolIndex(pool);
      if (i >= 1) b = takeFromPool(pool, static_cast<std::size_t>(i));
    } else if (!pool.empty()) {
      // Unlike the active pool, the spare pool has no marker, so index 0 may be drawn too.
      const int i = static_cast<int>(engine::random().range(0.f, static_cast<float>(pool.size() - 1)));
      b = takeFromPool(pool, static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(pool.size()) - 1)));
    }
  }
  if (!b) {
    engine::log().warn("tower: no block of colour {} left for cell ({}, {}); it takes a spare", colour, row,
                       column);
    b = takeSpare(colour);
  }
  if (!b) {
    engine::log().error("tower: no block left for cell ({}, {})", row, column);
    return nullptr;
  }
  placeBlock(b, row, column);
  const std::string_view name = b->gameObject().name();
  // Cuts off an earlier column ending so that it is not repeated: "Red COL12" gives the stem
  // "Red". Without one, rfind returns npos and the minimum keeps the whole name.
  nameForColumn(b->gameObject(), name.substr(0, std::min(name.size(), name.rfind(" COL"))), column);
  return b;
}

// --- build ---------------------------------------------------------------------------

void TowerControll::CreateCilinder() {
  // Fills the grid column by column, from row 0 up. A cell gets its block first and then its
  // piece, which needs the block to stand on. Random pieces and rings follow once every cell has
  // been visited.
  DataBase* db = dataBase();
  if (crownInstance)
    crownInstance->transform().setPosition({0.f, static_cast<float>(ren + 1) * colHeight, 0.f});
  // From here on ren includes the hidden spawning row, so the highest visible row is ren - 2. The
  // crown above was placed with the count before this.
  ren += 1;
  blockGrid.resize(ren, col, nullptr);
  // Counts the materials, not avalibleMaterials, so a template may ask for a colour outside the
  // level's active ones; spawnBlock then looks in the spare pool.
  const int materialCount = static_cast<int>(materials.size());
  for (int c = 0; c < col; ++c) {
    for (int r = 0; r < ren; ++r) {
      Block* b = nullptr;
      if (!db || !db->validRowTemplate(r, ren)) {
        b = spawnBlock(r, c);
      } else {
        const int v = db->getGridData(r, c, ren);
        const CellPlan plan = decodeTemplateCell(v, materialCount);
        if (v >= 100 && v % 10 == 9 && !inRange(v, 110, 119) && !inRange(v, 140, 149) && !inRange(v, 320, 329))
          engine::log().warn("tower: template cell {} at ({}, {}) is not valid; the cell takes a random block", v, r,
                             c);
        switch (plan.kind) {
          case CellPlan::Kind::Random:
            b = spawnBlock(r, c);
            break;
          case CellPlan::Kind::Colour:
            b = spawnBlock(r, c, plan.colour);
            break;
          case CellPlan::Kind::StaticWall:
          case CellPlan::Kind::StaticEater:
            b = spawnBlock(r, c);
            if (b) b->setStatic(false, false, true);
            // The eater is added only when the cell did get a block.
            if (b && plan.kind == CellPlan::Kind::StaticEater) addBlockEater(r, c, nullptr, 0);
            break;
        }
        if (plan.piece && b) addCondition(plan.code, plan.param, r, c);
      }
      // The top row's blocks are placed and entered in the grid like the others, then switched off
      // so the row stays out of sight.
      if (b && r == ren - 1) {
        b->fixWinPoint();
        b->gameObject().setActive(false);
      }
    }
  }
  addPiecesRandom();
  checkGreen();
  checkGreenRandomSecuencer();
  if (db) {
    // Both values are bit masks with one bit per row: 5 puts rings on rows 0 and 2. Bits 0 to 30
    // are read, and a value below 1 gives no ring.
    const int left = templateInt(db->getDataForLevelDefend("ringLeft"));
    const int right = templateInt(db->getDataForLevelDefend("ringRight"));
    for (int i = 0; left >= 1 && i < 31; ++i)
      if (left & (1 << i)) addRing(false, i);
    for (int i = 0; right >= 1 && i < 31; ++i)
      if (right & (1 << i)) addRing(true, i);
  }
  startCoroutine(initTowerCoroutine());
}

engine::Routine TowerControll::initTowerCoroutine() {
  // The wait lets levelStart go on to spawnCharsFloor before the ornaments are placed, whose first
  // row depends on the number of characters.
  co_await engine::waitSeconds(0.1f);
  selectedBlocks.clear();
  GameControl* gc = gameControl();
  if (gc && gc->typeGameplay == GameControl::gamplayType::Conquer)
    reduceFragmentation();
  else
    LevelView::of(world()).killBoxDisabled();
  CreateStaticOrnaments();
}

// Compares the block with its side neighbours round the ring and with those above and below. Row 0
// skips the test below because downBlock(0) is the same cell. An empty cell gives false.
bool TowerControll::hasEqualNeighbor(int r, int c) const {
  const Block* b = blockAt(r, c);
  if (!b) return false;
  auto same = [b](const Block* n) { return n && n->color == b->color; };
  if (same(blockAt(r, leftBlock(c)))) return true;
  if (same(blockAt(r, rightBlock(c)))) return true;
  if (same(blockAt(upBlock(r), c))) return true;
  return r >= 1 && same(blockAt(downBlock(r), c));
}

// Gives the colour of a neighbour picked at random, or -1 when that cell has no block.
int TowerControll::getRandNeighborColor(int r, int c) const {
  const int pick = static_cast<int>(engine::random().range(0.f, 3.f));
  const Block* n = nullptr;
  switch (pick) {
    case 0: n = blockAt(r, leftBlock(c)); break;
    case 1: n = blockAt(r, rightBlock(c)); break;
    case 2: n = blockAt(upBlock(r), c); break;
    default: n = blockAt(downBlock(r), c); break;
  }
  return n ? n->color : -1;
}

// Recolours blocks that have no equal neighbour, leaving the hidden row out. It works in place
// from the bottom row up, so later cells are compared with colours already changed.
void TowerControll::reduceFragmentation() {
  for (int r = 0; r <= ren - 2; ++r)
    for (int c = 0; c < col; ++c)
      if (Block* b = blockAt(r, c); b && !hasEqualNeighbor(r, c)) b->setMaterial(getRandNeighborColor(r, c));
}

void TowerControll::CreateStaticOrnaments() {
  // Keeps the ornaments above the characters' rows: 3 characters give row 5 as the first. lastRow
  // leaves out the hidden row.
  const int firstRow = static_cast<int>(NpcChars.size()) + 2;
  const int lastRow = ren - 2;
  if (firstRow >= ren - 1) return;
  // Besides meaning no ornaments, this keeps a zero from reaching the modulo below.
  if (ornamentFrecuency < 1) {
    if (ornamentFrecuency < 0) engine::log().warn("tower: ornament frequency {} places no ornament", ornamentFrecuency);
    return;
  }
  int number = 0;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = 0; c < col; ++c) {
      // Counts every cell, with or without a block, so the spacing stays even across rows: with
      // frequency 7 and 24 columns the first row has ornaments in columns 6, 13 and 20, and the
      // next in column 3.
      ++number;
      if (number % ornamentFrecuency != 0) continue;
      Block* b = blockAt(r, c);
      if (!b) continue;
      b->setStatic(false, true, true);
      // Read only after setStatic, the call that asks for the ornament. Without a size record only
      // the ornament's own cell is affected.
      const OrnamentSize* size =
          b->ornamentInstance ? b->ornamentInstance->getComponentInChildren<OrnamentSize>(true) : nullptr;
      if (!size) continue;
      // The ornament covers sy rows downward and sx columns leftward from its cell. At (10, 0)
      // with sx 2, sy 3 and 24 columns it covers rows 8 to 10 in columns 23 and 0.
      for (int k = size->sy - 1; k >= 0; --k) {
        if (r - k < 0) {
          engine::log().warn("tower: ornament at ({}, {}) reaches below row 0", r, c);
          continue;
        }
        for (int n = size->sx - 1; n >= 0; --n) {
          // Stepping with leftBlock instead of subtracting carries the column across 0 to the last
          // one.
          int cc = c;
          for (int s = 0; s < n; ++s) cc = leftBlock(cc);
          Block* cell = blockAt(r - k, cc);
          if (!cell) continue;
          cell->setStatic(false, false, true);
          // k + 1 is the row within the ornament, counted from 1 at the top: with sy 3 and freeRow
          // 2, rows r and r - 2 are opened and r - 1 stays closed.
          if (size->block && size->freeRow != k + 1) cell->open = true;
        }
      }
    }
  }
}

// Plays the level's opening as a chain of waits: goals window, tower turn, window out, optional
// free boosters, then the tutorial or the start of play. The idle help starts last, half a second
// after that.
engine::Routine TowerControll::initCoroutine() {
  LevelView::of(world()).introBackgroundShown(true);
  co_await engine::waitSeconds(0.25f);
  // Again: a window of the first frame may have hidden it.
  LevelView::of(world()).introBackgroundShown(true);
  GameControl* gc = gameControl();
  const float introTurn = gc ? gc->delayIntroGame : 3.f;
  LevelView::of(world()).goalsWindowIn();
  LevelView::of(world()).towerTurn(360.f, introTurn, 1);
  co_await engine::waitSeconds(introTurn);
  // Asked for before the window starts to leave, so the wait that follows lasts as long as its
  // exit.
  const float goalsOut = LevelView::of(world()).goalsWindowOutSeconds();
  LevelView::of(world()).goalsWindowOut();
  co_await engine::waitSeconds(goalsOut);
  // Fetched again after the waits, since the controller may have gone while the routine slept.
  gc = gameControl();
  if (gc && (gc->infinitePUAvailable() || gc->tutorialPUAvailable() || gc->boosterAvailable())) {
    LevelView::of(world()).freeBoostersShown();
    co_await engine::waitSeconds(2.f);
  }
  LevelTutorial* tutorial = levelTutorial();
  if (tutorial) tutorial->showTutorialDefend();
  LevelView::of(world()).introBackgroundShown(false);
  // Without a tutorial, or when disableTutorial returns true, play begins here; otherwise this
  // routine does not start it.
  if (!tutorial || tutorial->disableTutorial())
    LevelView::of(world()).playBegins();
  gc = gameControl();
  if (gc) {
    gc->numCombo = 0;
    if (gc->typeGameplay == GameControl::gamplayType::Conquer) startCoroutine(findNpcsNextMoveCoroutine());
    gc->GA_levelPlayed();
  }
  co_await engine::waitSeconds(0.5f);
  helpSystem();
}
