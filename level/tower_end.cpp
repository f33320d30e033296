// The tower at the level's end: the per-frame decision once the end check has
// stopped the level (win, the shield's second chance, or the extra-move
// offer), the second-chance effects a bought offer also applies, the win and
// loss sequences with their timed stages, and the ending power-ups that turn
// the moves left into rockets or bombs and fire them one by one. Waits are in
// game time, so the win sequence's faster clock shortens them.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/character_returns.h"
#include "level/crown_ending.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_view.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "tower_characters/npc.h"

namespace {

/// Stops the scene's Back-key handler and the HUD's pause button.
void lockExits(GameControl* gc, LevelView& view) {
  if (gc)
    if (engine::Component* exit = gc->ExitScript()) exit->setEnabled(false);
  view.exitsLocked();
}

}  // namespace

// =============================== the end decision ===============================

void TowerControll::update() {
  // While `stop` stays set this decision is taken again every frame. The win, loss and offer calls
  // all return at once when `endSecuence` is already true, so repeated frames start nothing twice,
  // and an open offer also holds back the loss.
  GameControl* gc = gameControl();
  if (!gc || !gc->stop) return;
  DataBase* db = dataBase();
  if (!db) return;
  // Goals first: a level whose goals are all met is won even when a loss
  // counter reached 0 on the same move.
  if (db->winConditionsAchived()) {
    winSecuence();
    return;
  }
  if (shieldArmed) {
    // The shield runs once: it is disarmed here and the effects clear `stop`.
    gc->initialPU3 = 0;
    shieldArmed = false;
    // The shield's camera effect starts here; it comes with the boosters.
    LevelView::of(world()).shieldUsed();
    addExtraMoves();
    normalizeBombsBy(5);
    addPool8Chance();
    addVoodieBallonChance();
    getDownNpcsBy(5);
    return;
  }
  if (db->canGetExtraMoves())
    requestExtraMoves();
  else
    looseSecuence();
}

// =============================== second chance ===============================

void TowerControll::addExtraMoves() {
  // Moves are raised to 5, not increased by 5: 3 left becomes 5, while 7 left stays 7.
  // `endSecuence` and `stop` are cleared with it, since either one left set would keep the end
  // logic from returning to normal play.
  if (DataBase* db = dataBase(); db && db->looseConditionValue("moves") <= 4) db->setLooseCondition("moves", 5);
  endSecuence = false;
  if (GameControl* gc = gameControl()) gc->stop = false;
  LevelView::of(world()).secondChance();
}

// Covers rows 0 to ren - 2, leaving out the spawning row. Blocks already open are passed over, and
// the "bbombs" counter is set to 1 only if at least one bomb was adjusted; further bombs just
// write the same 1 again.
void TowerControll::normalizeBombsBy(int minVal) {
  DataBase* db = dataBase();
  for (int r = 0; r <= ren - 2; ++r)
    for (int c = 0; c < col; ++c) {
      Block* b = blockAt(r, c);
      WinCondition* piece = b ? b->winConditionInstance.get() : nullptr;
      if (!piece || !piece->isBBomb() || b->open) continue;
      piece->normalizeTimerBy(minVal);
      if (db) db->setLooseCondition("bbombs", 1);
    }
}

// Only a counter standing at exactly 0 is raised, so a chance that is still left is not added to.
void TowerControll::addPool8Chance() {
  if (DataBase* db = dataBase(); db && db->looseConditionValue("pool8s") == 0) db->setLooseCondition("pool8s", 1);
}

void TowerControll::addVoodieBallonChance() {
  if (DataBase* db = dataBase(); db && db->looseConditionValue("voodieBallons") == 0)
    db->setLooseCondition("voodieBallons", 1);
}

void TowerControll::getDownNpcsBy(int downBlocks) {
  // Runs only when enough characters reached the top to meet `towerHealt`. With `towerHealt` 2 and
  // `winChars` 3, the limit becomes 3, `leftChars` grows by 3 and `winChars` ends at 0. The reset
  // has to come last because the three steps before it read `winChars`.
  if (GameControl* gc = gameControl(); gc && gc->winChars >= gc->towerHealt) {
    gc->towerHealt = gc->winChars;
    // The characters that reached the top come back 1.3 s later at least five
    // rows below it.
    if (CharacterReturns::spawnLater) CharacterReturns::spawnLater(*this, gc->winChars, 5, 1.3f);
    gc->leftChars += gc->winChars;
    gc->winChars = 0;
  }
  for (const engine::Ref<NPC>& ref : NpcChars)
    if (NPC* npc = ref.get()) {
      // Rows are clamped at the bottom: with `downBlocks` 5, a character on row 12 goes to row 7
      // and one on row 3 goes to row 0.
      npc->ren = std::max(0, npc->ren - downBlocks);
      npc->resetNPCPosition();
    }
}

// =============================== extra-move offer ===============================

void TowerControll::requestExtraMoves() {
  if (endSecuence) return;
  // Set before the coroutine starts, so the next frame's `update` finds the offer pending and does
  // not open a second one during the one-second wait.
  endSecuence = true;
  LevelView::of(world()).outOfMoves();
  startCoroutine(requestExtraMovesCoroutine());
}

engine::Routine TowerControll::requestExtraMovesCoroutine() {
  co_await engine::waitSeconds(1.f);
  LevelView::of(world()).extraMovesAsked();
}

void TowerControll::cancelExtraMoves() {
  // The offer left `endSecuence` true, and `looseSecuence` returns early on that flag, so it must
  // be cleared before the call or the refusal would never lead to the loss.
  if (GameControl* gc = gameControl()) gc->stop = true;
  endSecuence = false;
  looseSecuence();
}

// =============================== win sequence ===============================

void TowerControll::winSecuence() {
  if (endSecuence) return;
  endSecuence = true;
  GameControl* gc = gameControl();
  LevelView& view = LevelView::of(world());
  lockExits(gc, view);
  view.won();
  const bool conquer = gc && gc->typeGameplay == GameControl::gamplayType::Conquer;
  // `NpcWinners` is matched to `NpcChars` by index and may be shorter. In Conquer both lists play
  // their win, with the character's time 2 greater than the winner's at the same index; in other
  // modes winning the level makes both play their loss.
  for (std::size_t i = 0; i < NpcChars.size(); ++i) {
    NPC* winner = i < NpcWinners.size() ? NpcWinners[i].get() : nullptr;
    if (conquer) {
      if (NPC* n = NpcChars[i].get()) n->winSecuenceByTime(static_cast<float>(i) + 2.f);
      if (winner) winner->winSecuenceByTime(static_cast<float>(i));
    } else {
      if (NPC* n = NpcChars[i].get()) n->looseSecuence();
      if (winner) winner->looseSecuence();
    }
  }
  startCoroutine(divideTimeForWinSecuence(1));
}

// Runs in two separate starts. Step 1 pays the coins, speeds up the clock and launches the ending
// power-ups; step 2 is started by `destroyPupInOrderCoroutine` once its sweep is done, and
// restores the clock and shows the result.
engine::Routine TowerControll::divideTimeForWinSecuence(int step) {
  GameControl* gc = gameControl();
  DataBase* db = dataBase();
  if (step == 1) {
    const int m = db ? db->looseConditionValue("moves") : 0;
    // Up to 100 moves left the bonus is the moves plus 50, and above that a flat 60: 30 moves give
    // 80, 100 give 150, 101 give 60.
    if (gc) gc->extraCoins = m <= 100 ? m + 50 : 60;
    LevelView& view = LevelView::of(world());
    view.winCelebrationStarted();
    co_await engine::waitSeconds(view.countDelay() + 1.f);
    // Changed only after the celebration wait, which therefore runs at the earlier speed.
    world().setTimeScale(baseTimeValue * 1.33f);
    addEndingPup();
    co_await engine::waitSeconds(0.1f);
    if ((gc = gameControl())) gc->winSecuenceFire = true;
    co_return;
  }
  disableConditionLimbs();
  world().setTimeScale(baseTimeValue);
  if (gc) gc->calcStars();
  if (!skipEndingSecuenceFlag) {
    LevelView::of(world()).endingFinished();
    // The player did not skip: the victory window keeps the celebration.
    skipEndingCelebrationFlag = false;
  }
  co_await engine::waitSeconds(0.1f);
  LevelView::of(world()).winShown();
  updateStarChallenge();
}

void TowerControll::updateStarChallenge() {
  GameControl* gc = gameControl();
  if (!gc) return;
  // Counts only stars beyond the last play: going from 1 to 3 makes two calls, and an equal or
  // lower result makes none.
  for (int s = gc->lastPlayStars; s < gc->stars; ++s) gc->challengeCounter(WinCondition::conditionType::star);
}

// =============================== loss sequence ===============================

void TowerControll::looseSecuence() {
  if (endSecuence) return;
  endSecuence = true;
  lockExits(gameControl(), LevelView::of(world()));
  startCoroutine(looseSecuenceCoroutine());
}

engine::Routine TowerControll::looseSecuenceCoroutine() {
  if (CrownEnding* crown = CrownEnding::on(crownInstance.get())) crown->looseSecuence();
  co_await engine::waitSeconds(0.1f);
  LevelView::of(world()).killBoxDisabled();
  const GameControl* gc = gameControl();
  const bool conquer = gc && gc->typeGameplay == GameControl::gamplayType::Conquer;
  // Mirror of the pairing in `winSecuence`: here Conquer plays the loss for both lists, and the
  // other modes play the win, staggered by index.
  for (std::size_t i = 0; i < NpcChars.size(); ++i) {
    NPC* winner = i < NpcWinners.size() ? NpcWinners[i].get() : nullptr;
    if (conquer) {
      if (NPC* n = NpcChars[i].get()) n->looseSecuence();
      if (winner) winner->looseSecuence();
    } else {
      if (NPC* n = NpcChars[i].get()) n->winSecuenceByTime(static_cast<float>(i) + 2.f);
      if (winner) winner->winSecuenceByTime(static_cast<float>(i));
    }
  }
  co_await divideTimeForLooseSecuence(1);
}

engine::Routine TowerControll::divideTimeForLooseSecuence(int /*step*/) {
  co_await engine::waitSeconds(0.3f);
  if (GameControl* gc = gameControl()) gc->winSecuenceFire = false;
  LevelView::of(world()).lossShown();
}

// =============================== ending power-ups ===============================

int TowerControll::calcActualCol() const {
  // The column the camera faces, so that the ending fires where the player looks.
  return LevelView::of(world()).facingColumn(col);
}

// Chooses what the ending places. Early levels outside events and DLC maps get 10 bombs whatever
// the moves left; otherwise 11 or more moves give rockets and 1 to 10 give bombs. The chosen
// kind's counter holds the amount that `placeEndingPowerUps` works off.
void TowerControll::addEndingPup() {
  GameControl* gc = gameControl();
  DataBase* db = dataBase();
  LevelView::of(world()).endingPowerUpsStarted();
  const int m = std::max(0, db ? db->looseConditionValue("moves") : 0);
  pup1Counter = m;
  const int facing = calcActualCol();
  bool bombs = true;
  int count = m;
  if (gc && gc->maxLevel <= 3 && !gc->specialEvent && !gc->dlcMap) {
    count = 10;
  } else if (m >= 11) {
    bombs = false;
  } else if (m == 0) {
    // With no moves left nothing is placed; the sweep only fires power-ups already standing in
    // three columns from the facing one. With 16 columns and facing 15 those are 15, 0 and 1.
    startCoroutine(destroyPupInOrderCoroutine(ren - 1, facing, (facing + 2) % col, 1.f));
    return;
  }
  if (bombs) {
    pup1Counter = 0;
    pup2Counter = count;
  }
  const int start = (facing + 4) % col;
  // `count` is at least 1 here, as zero moves returned above. With 16 columns, 5 power-ups are
  // spaced 3 columns apart; 20 give 0, which `placeEndingPowerUps` raises to 1.
  const int displacement = col / count;
  // One tally per row below the spawning row, counting the places used up in it.
  std::vector<int> ro(static_cast<std::size_t>(std::max(0, ren - 1)), 0);
  if (bombs)
    startCoroutine(addEndingPupInOrderCoroutine3(start, std::move(ro), displacement, count));
  else
    startCoroutine(addEndingPupInOrderCoroutine2(start, std::move(ro), displacement, count));
}

bool TowerControll::takesEndingPowerUp(const Block* b) {
  return b && !b->staticBlock && !b->powerUpInstance && !b->isBussyFalling;
}

engine::Routine TowerControll::addEndingPupInOrderCoroutine2(int co, std::vector<int> ro, int displacement,
                                                             int puCount) {
  co_await placeEndingPowerUps(false, co, std::move(ro), displacement, puCount);
}

engine::Routine TowerControll::addEndingPupInOrderCoroutine3(int co, std::vector<int> ro, int displacement,
                                                             int puCount) {
  co_await placeEndingPowerUps(true, co, std::move(ro), displacement, puCount);
}

engine::Routine TowerControll::placeEndingPowerUps(bool bombs, int co, std::vector<int> ro, int displacement,
                                                   int puCount) {
  if (displacement == 0) displacement = 1;
  int row = 0;
  // A reference, so the loop sees the member change during the placing calls. The loop body itself
  // only zeroes it when dropping the rest, so it relies on `addPup1Forced` and `addPup2` to lower
  // it.
  int& counter = bombs ? pup2Counter : pup1Counter;
  const int rows = static_cast<int>(ro.size());
  co_await engine::waitSeconds(1.f);
  LevelView::of(world()).towerTurn(360.f, endPUpSpawnRate * static_cast<float>(counter), 2);

  // Every failed try moves one column on; once a whole tower's worth of tries
  // failed in a row, the first cell that can still take one is used, and
  // when none can, the rest are dropped.
  const int tryLimit = std::max(1, rows * col);
  int failures = 0;
  while (counter > 0 && rows > 0) {
    // A row with exactly one place used is kept, so the next power-up tries the same row;
    // otherwise a row is drawn at random. If the drawn row already has two, the lowest row with
    // fewer replaces it, and when no row has fewer the drawn one stands.
    if (ro[static_cast<std::size_t>(row)] != 1) row = engine::random().range(0, rows);
    if (ro[static_cast<std::size_t>(row)] >= 2)
      for (int r = 0; r < rows; ++r)
        if (ro[static_cast<std::size_t>(r)] < 2) {
          row = r;
          break;
        }
    // This fallback ignores the two-per-row tally and scans from the bottom row up, so any cell
    // that can still take a power-up is found before the rest are given up.
    if (failures >= tryLimit) {
      bool found = false;
      for (int r = 0; r < rows && !found; ++r)
        for (int c = 0; c < col && !found; ++c)
          if (takesEndingPowerUp(blockAt(r, c))) {
            row = r;
            co = c;
            found = true;
          }
      if (!found) {
        engine::log().info("tower: no cell can take the {} ending power-ups left; they are dropped", counter);
        counter = 0;
        break;
      }
      failures = 0;
    }
    Block* b = blockAt(row, co);
    if (!takesEndingPowerUp(b)) {
      // A static block uses up one of its row's places, which steers later picks away from rows
      // full of them. A block that is falling or already has a power-up does not count.
      if (b && b->staticBlock) ++ro[static_cast<std::size_t>(row)];
      co = (co + 1) % col;
      ++failures;
      continue;
    }
    failures = 0;
    const int placedInRow = ++ro[static_cast<std::size_t>(row)];
    if (GameControl* gc = gameControl()) {
      gc->actualPoints += 200;
      LevelView::of(world()).pointsChanged(gc->actualPoints);
    }
    if (DataBase* db = dataBase()) db->updateLooseCondition("moves", 1);
    LevelView::of(world()).moveSpent();
    if (bombs)
      addPup2(row, co, !skipEndingSecuenceFlag);
    else
      addPup1Forced(row, co, placedInRow != 1, !skipEndingSecuenceFlag);
    co = (co + displacement) % col;
    // The skip flag is read on each pass, so a skip in mid-placement puts down the remaining
    // power-ups without further pauses.
    if (!skipEndingSecuenceFlag) co_await engine::waitSeconds(endPUpSpawnRate);
  }

  if (!skipEndingSecuenceFlag)
    LevelView::of(world()).towerTurn(360.f, endPUpFireRate * static_cast<float>(puCount) * (bombs ? 1.25f : 0.75f), 3);
  // Read again because the tower may have turned during placement. The sweep ends one column
  // before its start, thus covering the whole ring; adding `col` keeps the result from going
  // negative, so facing 0 of 16 ends at 15.
  const int facing = calcActualCol();
  startCoroutine(destroyPupInOrderCoroutine(ren - 1, facing, (facing - 1 + col) % col, 1.f));
}

engine::Routine TowerControll::destroyPupInOrderCoroutine(int re, int co, int fcol, float speedMultiplier) {
  // Computed from `baseTimeValue`, so 1.75 replaces the 1.33 of step 1 instead of multiplying it.
  world().setTimeScale(baseTimeValue * 1.75f);
  int column = co;
  int top = re;
  for (;;) {
    for (int r = top; r >= 0; --r) {
      Block* b = blockAt(r, column);
      blockPowerUp* p = b ? b->powerUpInstance.get() : nullptr;
      if (!p) continue;
      // After a skip the remaining power-ups are removed unfired and without pauses, but each
      // still earns its 500 points below.
      if (skipEndingSecuenceFlag) {
        b->resetPowerUp();
      } else {
        // Copied before firing, so the chain call does not depend on `p` still being there
        // afterwards.
        const int type = p->powerUpType;
        fireBlockPowerUp(r, column, type, 0.f);
        startCoroutine(fireActualChainDelayed(type));
      }
      if (GameControl* gc = gameControl()) {
        gc->actualPoints += 500;
        LevelView::of(world()).pointsChanged(gc->actualPoints);
      }
      if (!skipEndingSecuenceFlag) co_await engine::waitSeconds(endPUpFireRate * speedMultiplier);
    }
    // Tested after the column is done, so `fcol` itself is swept too. Only the first column starts
    // at `re`; the later ones start at the top row.
    if (column == fcol || col <= 0) break;
    column = (column + 1) % col;
    top = ren - 1;
  }
  startCoroutine(divideTimeForWinSecuence(2));
}

// Fires nothing itself but hands each power-up a growing delay: the first gets one
// `endPUpFireRate`, the third gets three, counted on across columns, top row first.
void TowerControll::destroyPupInOrder() {
  int n = 0;
  for (int c = 0; c < col; ++c)
    for (int r = ren - 1; r >= 0; --r)
      if (Block* b = blockAt(r, c); b && b->powerUpInstance) b->firePowerUpDelay(static_cast<float>(++n) * endPUpFireRate);
}

bool TowerControll::findValidBlock(int renToLook) const {
  for (int c = 0; c < col; ++c)
    if (takesEndingPowerUp(blockAt(renToLook, c))) return true;
  return false;
}
