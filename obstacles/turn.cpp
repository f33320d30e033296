// The obstacles' turn after a move: ice and jelly spread, balloon generators,
// chameleon blocks, timed bombs, the arcade spawn drift, moles and clams; the
// sequencer lights; the pieces' movable parts.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "hud/tiger_control.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"

using engine::GameObject;
using Kind = conditionType;

namespace {

/// The kinds whose spawn period drifts in arcade levels, in drift order;
/// ufos, clams and targets keep theirs.
constexpr std::array<std::string_view, 21> kDriftKeys = {
    "balls",          "prisoners",  "moneyBoxs",  "bbombs",    "bchameleons", "randBlocks",       "randObjects",
    "voodieJails",    "poolColors", "pool8s",     "sewingMachines", "sandClocks", "secuencers", "magnets",
    "matchers",       "randomSecuencers", "randBObjects", "pup1", "pup2", "pup3", "rewards"};

// Null when no HUD is current, so callers must test it.
TigerControl* mascot() {
  GameHuds* h = GameHuds::current();
  return h ? h->tigerControl.get() : nullptr;
}

// Accepts a null block, which lets callers pass a blockAt result straight in and make one test for
// both cases.
WinCondition* pieceOf(const Block* b) { return b ? b->winConditionInstance.get() : nullptr; }

}  // namespace

// The order matters: balloon cells are tested after ice and jelly have spread, and chameleons swap
// their blocks before the bombs tick.
void TowerControll::obstaclesTurn() {
  expandIce();
  expandJelly();
  inflateBallon();
  inflateVoodieBallon();
  changeChameleonsColor();
  reduceBBombsTimer();
  flyingVoodiesFly();
  increaseDecreaseFrecuency();
  blockEaterEat();
  checkDangerousNPC();
  hideMole();
  hideClam();
  switchTarget();
}

// --- cell tests -------------------------------------------------------------------------

bool TowerControll::validForIcing(int r, int c) const {
  const Block* b = blockAt(r, c);
  // A falling block is not frozen: the cell is on its way to another block;
  // nor is one the move is clearing, which would take the new piece with it.
  return b && b != emptyMarker() && !b->winConditionInstance && !b->staticBlock && !b->isBussyFalling && !b->open;
}

bool TowerControll::validForJelly(int r, int c) const { return validForIcing(r, c); }

bool TowerControll::validForBalloon(int r, int c) const {
  const Block* b = blockAt(r, c);
  // Unlike the ice test, this one refuses a block with a power-up but accepts a falling one.
  return b && b != emptyMarker() && !b->winConditionInstance && !b->powerUpInstance && !b->staticBlock && !b->open;
}

// Scans the top row too, which the other board walks here leave out; one balloon anywhere in the
// column is enough to hold the generator back.
bool TowerControll::ballonInThisColumn(int column) const {
  for (int r = 0; r < ren; ++r)
    if (const WinCondition* w = pieceOf(blockAt(r, column)); w && w->isBallon()) return true;
  return false;
}

bool TowerControll::voodieBallonInThisColumn(int column) const {
  for (int r = 0; r < ren; ++r)
    if (const WinCondition* w = pieceOf(blockAt(r, column)); w && w->isVoodieBallon()) return true;
  return false;
}

// --- steps 1 and 2: spreading -------------------------------------------------------------

namespace {

/// One spread of ice or jelly: at most one new cell, from a random entry in a
/// random direction. Entries whose block lost its piece leave the list.
void spread(TowerControll& t, TowerControll::BlockList& list, bool allowed, bool (TowerControll::*valid)(int, int) const,
            void (TowerControll::*add)(int, int, bool), void (TowerControll::*drop)(Block*)) {
  // The permission comes in by value, so a drop that clears the tower's flag during the walk does
  // not stop this spread.
  if (!allowed || list.empty()) return;
  int p = engine::random().range(0, static_cast<int>(list.size()));
  int tries = 0;
  bool done = false;
  // Each pass either spreads, removes a dead entry or counts a failed try, so the loop ends.
  // Removals are not counted as tries because they already shorten the list.
  while (!done && !list.empty() && tries < static_cast<int>(list.size())) {
    // Taking the modulo at each access keeps the index valid after the list has shrunk.
    const std::size_t i = static_cast<std::size_t>(p % static_cast<int>(list.size()));
    Block* b = list[i];
    ++p;
    WinCondition* w = pieceOf(b);
    if (!w) {
      (t.*drop)(b);
      if (std::find(list.begin(), list.end(), b) != list.end()) list.erase(list.begin() + static_cast<long>(i));
      continue;
    }
    // Four consecutive codes modulo 4 cover each direction once: a start of 3 tries column + 1,
    // row + 1, row - 1, then column - 1.
    const int start = engine::random().range(0, 4);
    for (int j = 0; j < 4 && !done; ++j) {
      int r = b->ren;
      int c = b->col;
      // Columns wrap around the tower while rows stop at its ends: with 8 columns, going left from
      // 0 reaches 7. A row step that is stopped yields the entry's own cell, which the validity
      // test refuses because it holds a piece.
      switch ((start + j) % 4) {
        case 0: r = r >= t.ren - 2 ? r : r + 1; break;
        case 1: r = r <= 0 ? 0 : r - 1; break;
        case 2: c = c == 0 ? t.col - 1 : c - 1; break;
        default: c = c == t.col - 1 ? 0 : c + 1; break;
      }
      if (!(t.*valid)(r, c)) continue;
      (t.*add)(r, c, true);
      // The fan starts on the piece that spread, not on the new one. Setting done ends both loops,
      // so the list is not read again after the add.
      w->startFan();
      done = true;
    }
    if (!done) ++tries;
  }
}

}  // namespace

void TowerControll::expandIce() {
  spread(*this, iceList, allowIceExpansion, &TowerControll::validForIcing, &TowerControll::addIce,
         &TowerControll::destroyIce);
  // Must follow the spread: dropping dead entries goes through destroyIce, which clears the flag
  // and would otherwise cost the next turn its spread.
  allowIceExpansion = true;
}

void TowerControll::expandJelly() {
  spread(*this, jellyList, allowJellyExpansion, &TowerControll::validForJelly, &TowerControll::addJelly,
         &TowerControll::destroyJelly);
  allowJellyExpansion = true;
}

// --- steps 3 and 4: balloon generators ---------------------------------------------------------

void TowerControll::inflateBallon() {
  // A balloon placed here lists nothing, so the walk over the list stays valid.
  for (Block* g : ballonGeneratorList) {
    // The column is checked anew for each generator, and one whose block has lost its piece is
    // passed over.
    if (!pieceOf(g) || ballonInThisColumn(g->col)) continue;
    // At row ren - 2 or higher the target is the generator's own cell, which validForBalloon
    // refuses since it holds a piece. With ren 12, a generator at row 9 fills row 10 and one at
    // row 10 makes nothing.
    const int r = g->ren >= ren - 2 ? g->ren : g->ren + 1;
    if (validForBalloon(r, g->col)) addBallon(r, g->col, true, true);
  }
}

void TowerControll::inflateVoodieBallon() {
  for (Block* g : voodieBallonGeneratorList) {
    if (!pieceOf(g) || voodieBallonInThisColumn(g->col)) continue;
    const int r = g->ren >= ren - 2 ? g->ren : g->ren + 1;
    if (validForBalloon(r, g->col)) addVoodieBallon(r, g->col, true, true);
  }
}

// --- step 5: chameleon blocks ---------------------------------------------------------------

void TowerControll::changeChameleonsColor() {
  // Replaces the block under each chameleon piece while keeping the piece itself, so whatever
  // state the piece carries survives the change. Falling blocks and those being cleared are left
  // for a later turn.
  for (int r = 0; r <= ren - 2; ++r)
    for (int c = 0; c < col; ++c) {
      Block* b = blockAt(r, c);
      WinCondition* w = pieceOf(b);
      if (!w || b->isBussyFalling || b->open || !w->isBChameleon()) continue;
      GameObject& piece = w->gameObject();
      // The piece is detached and the old block's reference cleared before destroyBlock, so that
      // the piece does not go with the block; w keeps pointing at it.
      piece.setParent(nullptr, true);
      b->winConditionInstance.reset();
      b->alternativeParticles = true;
      b->destroyBlock();
      Block* fresh = spawnBlock(r, c);
      if (!fresh) {
        // With no new block to carry it, the detached piece would be left in the world without an
        // owner.
        world().destroy(&piece);
        continue;
      }
      piece.setParent(&fresh->gameObject(), false);
      piece.transform().setLocalScale(glm::vec3(1.f));
      if (GameObject* mesh = fresh->blockMesh.get()) {
        // The piece takes the new mesh's local placement, since its old offsets belonged to the
        // destroyed block.
        piece.transform().setLocalPosition(mesh->transform().localPosition());
        piece.transform().setLocalRotation(mesh->transform().localRotation());
      }
      // Both directions are linked again, block to piece and piece to cell, before swap runs on
      // the new block.
      fresh->winConditionInstance = w;
      w->ren = r;
      w->col = c;
      fresh->swap();
    }
}

// --- step 6: timed bombs --------------------------------------------------------------------

void TowerControll::reduceBBombsTimer() {
  // These two flags gather the state of all running bombs, so the alarm and the mascot react once
  // after the walk rather than per bomb.
  bool atFive = false;
  bool belowFive = false;
  DataBase* db = dataBase();
  CellPresentation* sound = Block::presentation();
  for (int r = 0; r <= ren - 2; ++r)
    for (int c = 0; c < col; ++c) {
      Block* b = blockAt(r, c);
      WinCondition* w = pieceOf(b);
      if (!w || !w->isBBomb() || b->open) continue;
      // A true result means the bomb is still running; false means its time is spent and it counts
      // toward the loose condition.
      if (w->updateTimer(-1)) {
        if (w->timerCounter <= 5) {
          w->startShake();
          (w->timerCounter == 5 ? atFive : belowFive) = true;
        }
      } else {
        // The loss is recorded before the explosion and before the piece is released.
        if (db) db->updateLooseCondition("bbombs", 1);
        b->explode();
        // A spent bomb goes: it never explodes or ticks again.
        b->inmediateFreeWinCondition();
        b->showBlock();
      }
      // The gate lets one tick through however many bombs count down.
      if (sound) sound->playSound(SoundCue{"bbombTick", 1.f, SoundRoute::Condition});
    }
  if ((atFive || belowFive) && sound) sound->playSound(SoundCue{"bbombAlarm", 1.f, SoundRoute::Direct});
  TigerControl* t = mascot();
  if (!t) return;
  // The mascot reacts only on a turn when a bomb reaches exactly 5 and none is lower. With bombs
  // at 5 and 3 the alarm sounds but the mascot is left as it is.
  if (atFive && !belowFive) {
    t->playLastMoves();
  } else if (!atFive && !belowFive && db && db->looseConditions.count("moves") &&
             db->looseConditions.find("moves")->second >= 6 && !danger) {
    // The mascot calms down only with no running bomb at 5 or less, at least 6 moves left and no
    // danger. A level without a moves entry never gets here.
    t->lastMovesFlag = false;
    t->lastMovesAchived = false;
    t->playIdle();
  }
}

// --- step 8: spawn drift ---------------------------------------------------------------------

void TowerControll::increaseDecreaseFrecuency() {
  GameControl* gc = gameControl();
  DataBase* db = dataBase();
  // Outside arcade mode the periods stay as they are.
  if (!gc || !db || gc->arcadeMode == 0) return;
  for (std::string_view key : kDriftKeys) {
    const auto step = db->frecuencyInterval.find(key);
    const auto period = db->frecuencyConditions.find(key);
    // A kind needs both a drift step and a period; missing either, it is skipped.
    if (step == db->frecuencyInterval.end() || period == db->frecuencyConditions.end()) continue;
    // A kind that never spawns keeps never spawning, whatever its drift.
    if (period->second <= 0) continue;
    db->increaseDecreaseFrecuency(key, totalBlocksDestroyed);
  }
}

// --- steps 11 to 13 -------------------------------------------------------------------------

void TowerControll::hideMole() {
  // The list is walked directly, so a piece's hideMole must not add or remove entries here; the
  // same holds for the clam and target walks below.
  for (Block* b : moleList)
    if (WinCondition* w = pieceOf(b)) w->hideMole();
}

void TowerControll::hideClam() {
  for (Block* b : clamList)
    if (WinCondition* w = pieceOf(b)) w->hideClam();
}

void TowerControll::switchTarget() {
  for (Block* b : targetList)
    if (WinCondition* w = pieceOf(b)) w->switchTarget();
}

// --- movable parts ------------------------------------------------------------------------------

void TowerControll::disableConditionLimbs() {
  // Touches only pieces that allow hiding; enableConditionLimbs uses the same filter and rows, so
  // the two calls mirror each other.
  for (int r = 0; r <= ren - 2; ++r)
    for (int c = 0; c < col; ++c)
      if (WinCondition* w = pieceOf(blockAt(r, c)); w && w->allowHidePart) w->hideParts();
}

void TowerControll::enableConditionLimbs() {
  for (int r = 0; r <= ren - 2; ++r)
    for (int c = 0; c < col; ++c)
      if (WinCondition* w = pieceOf(blockAt(r, c)); w && w->allowHidePart) w->showParts();
}

// --- sequencer lights ---------------------------------------------------------------------------

namespace {

// Lights at most one entry per call, and none while any listed piece is already green, so repeated
// calls are harmless. The member pointers let both sequencer kinds share the rule.
void lightNext(TowerControll& t, const TowerControll::BlockList& list, bool (Block::*isGreen)() const,
               void (Block::*setGreen)()) {
  if (list.empty()) return;
  bool green = false;
  Block* lowest = nullptr;
  for (Block* b : list) {
    const WinCondition* w = pieceOf(b);
    if (!w) continue;
    if ((b->*isGreen)()) green = true;
    // The strict comparison keeps the earlier entry on a tie. lowest is set only for blocks with a
    // piece, so pieceOf(lowest) is never null here.
    if (!lowest || w->order < pieceOf(lowest)->order) lowest = b;
  }
  if (green || !lowest) return;
  // Orders up to 7 light in sequence, lowest first. Once the lowest is above that, as with 9, 8
  // and 12, the choice is random.
  if (pieceOf(lowest)->order <= 7) {
    (lowest->*setGreen)();
    return;
  }
  const int n = static_cast<int>(list.size());
  // The whole part of a draw in [0, n]: n itself wraps to the first entry.
  const int start = static_cast<int>(engine::random().range(0.f, static_cast<float>(n)));
  // Walks once round the list from the drawn entry: with 3 entries and a start of 2 it tries 2, 0,
  // 1.
  for (int i = 0; i < n; ++i) {
    Block* b = list[static_cast<std::size_t>((start + i) % n)];
    // Entries in the top row or without a piece are passed over; if no entry qualifies, nothing
    // lights until a later check.
    if (pieceOf(b) && b->ren < t.ren - 1) {
      (b->*setGreen)();
      return;
    }
  }
}

}  // namespace

// Also runs from destroySecuencer after each removal, which is how the light moves on when the
// green piece goes.
void TowerControll::checkGreen() {
  lightNext(*this, secuencerList, &Block::isSecuencerGreen, &Block::setSecuencerGreen);
}

void TowerControll::checkGreenRandomSecuencer() {
  lightNext(*this, randomSecuencerList, &Block::isRandomSecuencerGreen, &Block::setRandomSecuencerGreen);
}
