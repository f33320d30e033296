// The move: touch-up, the resolution of a selection, and the input lock with
// the turn end.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_tutorial.h"
#include "level/level_view.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"

// Length of the input lock for a power-up or combo code, in steps that touchCoolDownCoroutine
// multiplies by timeForBlockFall. The switch holds the exceptions, the ranges below it take every
// other code.
int TowerControll::powerUpLockSteps(int t) {
  switch (t) {
    case 4: case 23: case 32: case 91: case 92: return 24;
    case 12: case 21: case 22: case 93: return 22;
    case 2: case 9: case 90: case 99: return 15;
    default: break;
  }
  // The thresholds rise, so each test relies on the ones before it, and a code in the 90s needs
  // naming or it ends in the last return: 10 gives 12 steps, 35 gives 21, 97 also gives 21, while
  // 50 and 94 both give 46.
  if (t <= 9) return 11;
  if (t < 30 || t == 95 || t == 96) return 12;
  if (t < 40 || t == 97) return 21;
  if (t <= 42) return 36;
  if (t == 43 || t == 98) return 44;
  return 46;
}

void TowerControll::On_TouchUp(engine::Gesture& /*gesture*/) {
  GameControl* gc = gameControl();
  if (!gc || !isActiveAndEnabled()) return;
  if (gc->stop || !touchCoolDown) {
    // No move takes a swap now: it goes back.
    cancelSwapMatchBlocks();
    return;
  }

  if (gc->typeGameplay == GameControl::gamplayType::Match) {
    switch (matchState) {
      case 0:
        activateMatchOptions();
        break;
      case 1:
        // A repeated touch-up after the swap was resolved has nothing to act on.
        if (selectedBlocks.empty()) {
          cancelSwapMatchBlocks();
          return;
        }
        // The swap is the move's now.
        swappedFirst_ = swappedSecond_ = nullptr;
        // The lock here is a fixed two seconds, not one measured from the group's height as in the
        // other modes.
        startCoroutine(touchCoolDownBySecondsCoroutine(2.f));
        spawnPowerUp(selectedBlocks.front(), static_cast<int>(selectedBlocks.size()));
        addConditionsToSelectedBlocks();
        fireActualChain();
        resetSelection();
        firstMatch = nullptr;
        break;
      case 2:
        // Also after a drag cleared the choice: a swap that formed no group goes back.
        cancelSwapMatchBlocks();
        disableMatchOptions();
        disableMatchOptions();
        lastSelectedBlock = nullptr;
        firstMatch = nullptr;
        resetSelection();
        break;
      default:
        break;
    }
    return;
  }

  const bool booster = gc->powerUps();
  const int count = static_cast<int>(selectedBlocks.size());
  // A power-up piece in the first selected cell wins over the group rule below, so a single cell
  // is enough to fire it. With a booster armed the touch belongs to the booster instead.
  if (count >= 1 && selectedBlocks.front()->powerUpInstance && !booster) {
    Block* first = selectedBlocks.front();
    targetColor = -1;
    const int code = calcPowerCombo(first->ren, first->col);
    // One code sets both the lock and the combo, and the lock has to outlast the routine's waits.
    // With a step of 0.1 s, code 8 locks for 11 steps, or 1.1 s, against the 1 s wait in
    // fireActualChainDelayed.
    startCoroutine(touchCoolDownCoroutine(powerUpLockSteps(code)));
    // The lasers fire inside the merge routine, once it has reset the
    // selection: added here, a combo's wait would drop their cells.
    startCoroutine(comboMixCoroutine(first->ren, first->col, code));
    return;
  }
  if (count >= minimunNumBlockSelection && !booster) {
    if (gc->typeGameplay == GameControl::gamplayType::Conquer) setChainRows();
    // The taller the group, the longer the lock: with minSelectSize 3 and maxSelectSize 6 it lasts
    // 5 steps, 0.5 s at a step of 0.1 s.
    startCoroutine(touchCoolDownCoroutine(maxSelectSize - minSelectSize + 2));
    // The size was read before addConditionsToSelectedBlocks appends its blocks, so those do not
    // count towards the piece the group leaves. That call also charges the manual lasers, which is
    // why fireManualLasers follows it.
    spawnPowerUp(selectedBlocks.front(), count);
    addConditionsToSelectedBlocks();
    fireManualLasers();
    fireActualChain();
    resetSelection();
    return;
  }
  if (count >= 1 && booster) {
    // The lock is chosen first because the flags tested here belong to the booster state that
    // resetPowerUps is called on further down.
    if (gc->executeBlockPU)
      startCoroutine(touchCoolDownBySecondsCoroutine(2.5f));
    else if (gc->executeRowPU)
      startCoroutine(touchCoolDownBySecondsCoroutine(3.75f));
    else if (gc->executeColPU)
      startCoroutine(touchCoolDownBySecondsCoroutine(4.2f));
    else if (gc->executeAreaPU)
      startCoroutine(touchCoolDownBySecondsCoroutine(2.f));
    else
      startCoroutine(touchCoolDownCoroutine(gc->executeColorPU ? 22 : 10));
    Block* first = selectedBlocks.front();
    if (gc->executeOneTile) {
      first->isDetachable = true;
      if (first->staticBlock) {
        first->staticBlock = false;
        first->detachBlock();
      } else {
        first->OpenCloseDelayed(0, 0);
      }
      gc->resetPowerUps();
    }
    if (gc->executeAllTiles) {
      if (swapParticle) {
        engine::Transform* at = first->jumpPoint ? &first->jumpPoint->transform() : &first->transform();
        world().instantiate(*swapParticle, at->position(), glm::vec3(-90.f, 0.f, 0.f));
      }
      LevelView::of(world()).swapped();
      swapMaterial(first->originalColor);
      gc->resetPowerUps();
    }
    if (first->winConditionInstance && first->winConditionInstance->isLaserAuto()) {
      LevelView::of(world()).swapped();
      resetSelection();
      return;
    }
    executePowerUP(first);
    return;
  }
  // Too small a group and no booster: the choice is dropped and no move is spent, since only
  // fireActualChain reaches spendMove.
  if (count == 1) LevelView::of(world()).swapped();
  resetSelection();
}

// --- resolution ---------------------------------------------------------------------

float TowerControll::getMaxY(int y1, int y2) const { return static_cast<float>(std::abs(y1 - y2)); }

// Column distance the short way round the cylinder. With 24 columns, columns 1 and 22 are 21
// apart, more than 12, so the result is 24 - 21 = 3; a distance of exactly 12 stays as it is.
float TowerControll::getMaxX(int x1, int x2) const {
  int d = std::abs(x1 - x2);
  if (static_cast<float>(d) > static_cast<float>(col) * 0.5f) d = col - d;
  return static_cast<float>(d);
}

// The larger of the two distances counts, so the group goes off in square rings around the origin.
// With 24 columns, from row 2, column 23 to row 4, column 0 the distances are 2 and 1, which gives
// twice baseDelayToDestroy.
float TowerControll::maxXYDelay(const Block* origin, const Block* b) const {
  return baseDelayToDestroy * std::max(getMaxY(origin->ren, b->ren), getMaxX(origin->col, b->col));
}

void TowerControll::calcDestroyDelay() {
  if (selectedBlocks.empty()) return;
  const Block* origin = selectedBlocks.front();
  for (Block* b : selectedBlocks)
    if (!b->staticBlock) b->delayToDestroy = maxXYDelay(origin, b);
}

// Collects the unselected neighbours of the group and marks the side the hit comes from: the block
// above gets 'd', the one to the left 'r'. Only a block still marked 'n' is collected, so one that
// touches several selected cells is listed once.
void TowerControll::findColateralVFXBlocks() {
  colateralVFXBlocks.clear();
  auto consider = [this](Block* n, char mark, bool side) {
    if (!n || contains(selectedBlocks, n)) return;
    if (n->colateralHit == 'n') colateralVFXBlocks.push_back(n);
    // A sideways mark replaces whatever is there, but an up or down mark never replaces a sideways
    // one, so the order in which the cells are visited cannot turn 'r' or 'l' back into 'u' or
    // 'd'.
    if (side || (n->colateralHit != 'r' && n->colateralHit != 'l')) n->colateralHit = mark;
  };
  for (std::size_t i = 0; i < selectedBlocks.size(); ++i) {
    const Block* s = selectedBlocks[i];
    const int r = s->ren;
    const int c = s->col;
    consider(blockAt(upBlock(r), c), 'd', false);
    consider(blockAt(downBlock(r), c), 'u', false);
    consider(blockAt(r, leftBlock(c)), 'r', true);
    consider(blockAt(r, rightBlock(c)), 'l', true);
  }
}

void TowerControll::executeColateralHit() {
  for (Block* b : colateralVFXBlocks) b->executeColateralHit();
}

void TowerControll::addMatchElement(Block* b) {
  if (b && !contains(matcherList, b)) matcherList.push_back(b);
}

// Besides answering, a success sets forceMatcher. Two elements are the minimum, and a pair is
// compared only when both blocks carry a win condition.
bool TowerControll::checkMatch() {
  if (matcherList.size() < 2) return false;
  for (std::size_t i = 1; i < matcherList.size(); ++i) {
    const Block* a = matcherList[i - 1];
    const Block* b = matcherList[i];
    if (a->winConditionInstance && b->winConditionInstance &&
        a->winConditionInstance->getMatch() != b->winConditionInstance->getMatch())
      return false;
  }
  forceMatcher = true;
  return true;
}

void TowerControll::addMatchBlocks() {
  if (!checkMatch()) return;
  // Appended at the back, so the first selected block stays the origin of the delays and the
  // source of the group's colour. When checkMatch fails, the list is kept as it is.
  for (Block* m : matcherList) selectedBlocks.push_back(m);
  matcherList.clear();
}

// Matchers and manual lasers react in place and stay out of the selection; the other blocks of
// conditionList join it and are resolved with the group.
void TowerControll::addConditionsToSelectedBlocks() {
  for (Block* b : conditionList) {
    WinCondition* w = b->winConditionInstance.get();
    if (w && w->isMatcher()) {
      w->match();
    } else if (w && w->isLaserManual()) {
      w->laserCharge(1);
    } else {
      selectedBlocks.push_back(b);
    }
  }
}

void TowerControll::triggerCombo(int value) {
  if (!silence) LevelView::of(world()).comboSounded(value);
  // The flag mutes one combo only, so it is cleared whether or not it was set.
  silence = false;
}

void TowerControll::playStar() {
  if (!selectedBlocks.empty()) selectedBlocks.front()->playStar();
}

int TowerControll::minOnActualSelection() const {
  // An empty selection returns this starting value, 1000, not a real row.
  int m = 1000;
  for (const Block* b : selectedBlocks) m = std::min(m, b->ren);
  return m;
}

void TowerControll::resetFireSuggestionCounter() {
  clearLastBlinkingBlocks();
  noPlayCounter = 0;
  fireSuggestionCounter = 0;
}

// A move's resolution, step by step; it runs within one frame and leaves the
// selection to its callers.
bool TowerControll::fireActualChain() {
  const int minRow = minSelectSize;  // read first: the gem heights count from the group's lowest row
  // The matched blocks must join before the delays are worked out, or they would keep old ones.
  // Both calls precede the empty check because a match can fill a selection that had nothing in
  // it.
  addMatchBlocks();
  calcDestroyDelay();
  if (selectedBlocks.empty()) return false;
  wobbleNeighbours();
  beginResolution();
  const ChainTally tally = resolveSelectedBlocks(minRow);
  // The two counts can differ, as static blocks are in this one but are not added one by one to
  // the tally. Three ordinary blocks followed by a static one give 4 here and 3 in tally.blocks.
  const int count = static_cast<int>(selectedBlocks.size());
  addChainPoints(tally.blocks);
  if (!endSecuence) LevelView::of(world()).comboMade(tally.blocks);
  GameControl* gc = gameControl();
  const bool booster = gc && gc->powerUps();
  if (!booster && !isLaserReady) obstaclesTurn();
  // Cleared only now because resolveSelectedBlocks reads it; the push lasts for one resolution.
  if (gc) gc->allowOnePush = false;
  const int value = moveTowerCharacters(booster, tally.highestGem, count);
  keepComboStatistics(count);
  triggerCombo(value);
  showComboLabel(value);
  LevelTutorial* tutorial = levelTutorial();
  if (tutorial) tutorial->tutorialCleanSelectionPath();
  // The move is booked before checkConditionsDelayed is called, so that the check can take it into
  // account.
  spendMove();
  if (gc) {
    gc->checkConditionsDelayed();
    if (tutorial && !tutorial->disableTutorial()) tutorial->showTutorialDefend();
    gc->calcStars();
  }
  resetHelpSystem(false);
  return true;
}

void TowerControll::wobbleNeighbours() {
  findColateralVFXBlocks();
  executeColateralHit();
}

// Needs a selection that is not empty, which fireActualChain has checked by then.
void TowerControll::beginResolution() {
  clearLastBlinkingBlocks();
  noPlayCounter = 0;
  fireSuggestionCounter = 0;
  if (GameControl* gc = gameControl()) gc->actualChainCounter = 0;
  selectedBlocks.front()->playSound = true;
}

TowerControll::ChainTally TowerControll::resolveSelectedBlocks(int minRow) {
  const GameControl* gc = gameControl();
  const int colorHit = selectedBlocks.front()->color;
  const bool push = gc && gc->allowOnePush;
  ChainTally tally;
  // By index: the selection is read while its blocks react.
  for (std::size_t i = 0; i < selectedBlocks.size(); ++i) {
    Block* b = selectedBlocks[i];
    if (b->staticBlock) {
      // A static block does not open; it only kills the character on its cell.
      if (tally.blocks <= 0) tally.blocks = 2;
      b->KillVoodieDelayed(0, 0);
      continue;
    }
    ++tally.blocks;
    // Covers go before the hit is counted, so stripCovers sees the win condition's hits as they
    // stood before this move: with 2 left the bubble stays, with 1 it goes.
    stripCovers(b);
    markGemHeight(b, minRow, tally.highestGem);
    hitInGroupColour(b, colorHit, push);
    // The cell under a gem of height 2 or more ends at 0 instead of the -1 set by markGemHeight.
    // The row test keeps the lookup from reaching row -1.
    if (b->gemValue >= 2 && b->ren >= 1)
      if (Block* directlyBelow = blockAt(b->ren - 1, b->col)) directlyBelow->gemValue = 0;
  }
  return tally;
}

void TowerControll::stripCovers(Block* b) {
  const WinCondition* w = b->winConditionInstance.get();
  if (!w || w->hits <= 1) destroyBubble(b->ren, b->col);
  destroyIce(b);
  destroyJelly(b);
  destroySecuencer(b);
  destroyRandomSecuencer(b);
  destroyMole(b);
  destroyClam(b);
  destroyTarget(b);
}

// Leaves the gem height on the top cell of a column, whatever the order of selection. With minRow
// 3 and rows 5 then 4 of one column, row 5 gets 3 and lowers row 4; when row 4 comes with 2, it
// sees the 3 above it and takes -1.
void TowerControll::markGemHeight(Block* b, int minRow, int& highestGem) {
  const int gem = b->ren - minRow + 1;
  b->gemValue = gem;
  Block* above = blockAt(upBlock(b->ren), b->col);
  Block* below = blockAt(downBlock(b->ren), b->col);
  if (gem < highestGem) {
    if (above && above->gemValue >= gem) b->gemValue = -1;
    if (below) below->gemValue = -1;
  } else {
    // An equal height also lands here, so among cells of the same top row the last one resolved is
    // remembered.
    highestGem = gem;
    if (b->ren >= 1 && below) below->gemValue = -1;
    lastSelectionHigerColumn = b->col;
    lastSelectionHigerRenglon = b->ren;
  }
}

void TowerControll::hitInGroupColour(Block* b, int colorHit, bool push) {
  if (push) {
    // The push booster hits nothing: an open block closes again.
    if (b->open) b->OpenCloseDelayed(0, 0);
    return;
  }
  // A result of 1 or more ends the hit: the block stays closed and no goal is credited.
  if (b->updateConditionHits(colorHit) >= 1) return;
  DataBase* db = dataBase();
  const std::string_view key = b->finishedGoalKey();
  if (db && !key.empty() && db->updateWinCondition(key, 1)) b->spawnUpdateConditionParticle();
  b->OpenCloseDelayed(0, 0);
}

void TowerControll::addChainPoints(int blocks) {
  GameControl* gc = gameControl();
  const DataBase* db = dataBase();
  if (!gc || !db || endSecuence) return;
  gc->actualPoints += static_cast<int>(db->calcComboValue(blocks));
  LevelView::of(world()).pointsChanged(gc->actualPoints);
}

// The returned value becomes the combo sound and label: the group's size when the invaders move,
// otherwise the highest gem. Conquer is tested before endSecuence, so its characters still walk
// during the end sequence.
int TowerControll::moveTowerCharacters(bool booster, int highestGem, int count) {
  const GameControl* gc = gameControl();
  if (!gc || booster) return highestGem;
  if (gc->typeGameplay == GameControl::gamplayType::Conquer) {
    startCoroutine(npcPathCoroutine());
    return highestGem;
  }
  if (endSecuence) return highestGem;
  startCoroutine(invaderPathCoroutine());
  return count;
}

void TowerControll::keepComboStatistics(int count) {
  GameControl* gc = gameControl();
  if (!gc || gc->winSecuenceFire) return;
  gc->maxCombo = std::max(gc->maxCombo, count);
  gc->numCombo += 1;
  gc->totalCombo += count;
  // Keeps the divisor below at 1 or more. From zero, groups of 3 and 5 give a total of 8 over 2
  // combos, a mean of 4.
  if (gc->numCombo < 1) gc->numCombo = 1;
  gc->midCombo = gc->totalCombo / gc->numCombo;
}

void TowerControll::showComboLabel(int value) {
  engine::Component* label = comboLabel.get();
  if (selectedBlocks.empty() || !label) return;
  const Block* last = selectedBlocks.back();
  const engine::Transform& at = last->jumpPoint ? last->jumpPoint->transform() : last->transform();
  LevelView::of(world()).comboLabelShown(*label, at.position(), value);
}

void TowerControll::spendMove() {
  if (DataBase* db = dataBase()) db->updateLooseCondition("moves", 1);
  LevelView::of(world()).moveSpent();
}

// Resolves whatever the selection holds once the wait is over, then clears it, since
// fireActualChain leaves that to its callers. Type 8 fires at the last selected block before
// waiting.
engine::Routine TowerControll::fireActualChainDelayed(int pType) {
  if (pType == 8) {
    if (Block* last = lastSelectedBlock) forceFirePowerUp(last->ren, last->col, 8, last->color);
    co_await engine::waitSeconds(1.f);
  } else if (pType == 7 || pType == 4) {
    co_await engine::waitSeconds(1.f);
  } else {
    co_await engine::waitSeconds(0.31f);
  }
  fireActualChain();
  resetSelection();
}

// --- input lock and turn end -------------------------------------------------------------

engine::Routine TowerControll::touchCoolDownCoroutine(int numBlocks) {
  const GameControl* gc = gameControl();
  const float step = gc ? gc->timeForBlockFall : 0.1f;
  co_await touchCoolDownBySecondsCoroutine(step * static_cast<float>(numBlocks));
}

engine::Routine TowerControll::touchCoolDownBySecondsCoroutine(float timeInSeconds) {
  // False means locked: On_TouchUp turns touches away until finishTurn sets it back to true.
  touchCoolDown = false;
  GameControl* gc = gameControl();
  const float step = gc ? gc->timeForBlockFall : 0.1f;
  co_await engine::waitSeconds(timeInSeconds);
  // Read after the first wait, so cells counted meanwhile still lengthen the lock: a counter of 3
  // adds 0.3 s at a step of 0.1 s.
  if (emptyBlocksCoolDownCounter != 0) {
    co_await engine::waitSeconds(step * static_cast<float>(emptyBlocksCoolDownCounter));
    emptyBlocksCoolDownCounter = 0;
  }
  finishTurn();
}

// Every lock started through touchCoolDownBySecondsCoroutine ends here, so a booster or a match
// swap brings on the middle turn just as an ordinary group does.
void TowerControll::finishTurn() {
  touchCoolDown = true;
  startDecalReplasement();
  startCoroutine(middleTurnProcess());
  releaseTrapBallons();
}

engine::Routine TowerControll::comboMixCoroutine(int ro, int co, int t) {
  if (t >= 11) {
    for (Block* b : selectedBlocks)
      if (const engine::GameObject* at = b->decalPoint.get())
        LevelView::of(world()).effectAt(LevelEffect::ComboActivated, at->transform().position(),
                                        at->transform().rotation());
    LevelView::of(world()).chainGrew();
    co_await engine::waitSeconds(0.22f);
    // The block is looked up again by its cell, because the wait may have changed what stands
    // there.
    if (Block* pressed = blockAt(ro, co))
      if (const engine::GameObject* at = pressed->jumpPoint.get())
        LevelView::of(world()).effectAt(LevelEffect::ComboBlockPressed, at->transform().position(),
                                        at->transform().rotation());
    co_await engine::waitSeconds(0.44f);
  }
  resetContiguousPowerUps(ro, co);
  resetPath();
  // The old selection must be gone before the power-up fires, or the pressed group would be
  // resolved along with the cells it hits.
  resetSelection();
  fireBlockPowerUp(ro, co, t, 0.f);
  fireManualLasers();
  startCoroutine(fireActualChainDelayed(t));
}
