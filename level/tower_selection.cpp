// Touch input and selection: the swipe chain, the tapped group and the swap.
#include <algorithm>
#include <cstdlib>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_view.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"

namespace {

// A finger on nothing and a finger on an object where no Block is found both give null, so callers
// need only one test.
Block* blockUnderFinger(const engine::Gesture& g) {
  engine::GameObject* obj = g.pickedObject();
  return obj ? obj->getComponent<Block>() : nullptr;
}

// A missing gesture service counts as off. The three selection modes ignore touches while this is
// on.
bool autoRefreshOn(engine::World& w) {
  const auto* touch = w.findService<engine::TouchGestures>();
  return touch && touch->settings.autoUpdatePickedObject;
}

}  // namespace

// The 0 in each id means not subscribed, so each of the two handlers is checked and added on its
// own.
void TowerControll::onEnable() {
  auto& touch = world().service<engine::TouchGestures>();
  // Subscribed once for the tower's life: a disable and enable must not add a
  // second handler.
  if (touchDownSubscription_ == 0)
    touchDownSubscription_ =
        touch.subscribe(engine::GestureEvent::TouchHeld, [this](engine::Gesture& g) { On_TouchDown(g); }, this);
  if (touchUpSubscription_ == 0)
    touchUpSubscription_ =
        touch.subscribe(engine::GestureEvent::TouchUp, [this](engine::Gesture& g) { On_TouchUp(g); }, this);
}

// The handlers capture this tower, so they have to go before it does. The service may already be
// missing at teardown, hence the null check, and the ids return to 0, which onEnable reads as not
// subscribed.
void TowerControll::onDestroy() {
  if (auto* touch = world().findService<engine::TouchGestures>()) {
    if (touchDownSubscription_) touch->unsubscribe(touchDownSubscription_);
    if (touchUpSubscription_) touch->unsubscribe(touchUpSubscription_);
  }
  touchDownSubscription_ = 0;
  touchUpSubscription_ = 0;
}

// A held finger can report the same block many times, so each mode compares the block under it
// with lastSelectedBlock and adds nothing while they match.
void TowerControll::On_TouchDown(engine::Gesture& gesture) {
  if (!touchCoolDown || !isActiveAndEnabled()) return;
  DataBase* db = dataBase();
  GameControl* gc = gameControl();
  // A Conquer level counts no moves (its "moves" stays unset at -1).
  const bool counted = gc && gc->typeGameplay != GameControl::gamplayType::Conquer;
  // In the counted modes the last move must still be there: at 1 the touch goes through, at 0 it
  // is dropped before a mode sees it.
  if (!db || !gc || (counted && db->looseConditionValue("moves") < 1)) return;
  switch (gc->typeGameplay) {
    case GameControl::gamplayType::Conquer: swipeSelection(gesture); break;
    case GameControl::gamplayType::Defend: oneTapSelection(gesture); break;
    case GameControl::gamplayType::Match: matchSelection(gesture); break;
  }
}

bool TowerControll::isDiagonal(const Block* b1, const Block* b2) const {
  return b1->ren != b2->ren && b1->col != b2->col;
}

// Columns wrap around the tower: with col = 9, columns 0 and 8 differ by 8, which is col - 1, and
// count as neighbours. Rows do not wrap. Diagonal cells and the block itself also pass, so
// swipeSelection combines this with isDiagonal.
bool TowerControll::isAdjacent(const Block* b1, const Block* b2) const {
  const int dr = std::abs(b1->ren - b2->ren);
  const int dc = std::abs(b1->col - b2->col);
  return dr <= 1 && (dc <= 1 || dc >= col - 1);
}

void TowerControll::addSelectionMarker(Block* b) {
  if (!selectionPrefab || !b) return;
  if (engine::GameObject* marker = markerPool_.take(world(), *selectionPrefab)) b->addMarker(marker);
}

// Plays at the block's jump point when it has one, else at the block itself. Without turnLikeBlock
// the effect gets the identity rotation.
void TowerControll::spawnEffect(TemplateRef t, Block* at, bool turnLikeBlock) {
  if (!t || !at) return;
  engine::Transform* point = at->jumpPoint ? &at->jumpPoint->transform() : &at->transform();
  const glm::quat rotation = turnLikeBlock ? at->transform().rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
  // The first slot that is free or already holds this effect is used. Slots fill from the front
  // and are not emptied here, so a kind's own pool is met before a free slot.
  for (EffectPool& e : effectPools_) {
    if (e.effect && e.effect != t) continue;
    e.effect = t;
    e.pool.take(world(), *t, point->position(), rotation);
    return;
  }
  world().instantiate(*t, point->position(), rotation);  // a kind beyond the pools' count
}

void TowerControll::releaseMarker(engine::GameObject& marker) { markerPool_.give(marker); }

// Fills the pools ahead of play so that markers and effects need not be made during a move.
void TowerControll::preparePools() {
  // The tween service too: the first punch of a move would make it otherwise.
  engine::tweens(world());
  if (selectionPrefab) markerPool_.prepare(world(), *selectionPrefab, kPreparedMarkers);
  std::size_t next = 0;
  for (TemplateRef t : {selectParticle, chainParticle, swapParticle}) {
    // A null template takes no slot, so the used slots stay packed at the front, as the search in
    // spawnEffect needs.
    if (!t || next == effectPools_.size()) continue;
    effectPools_[next].effect = t;
    effectPools_[next++].pool.prepare(world(), *t, kEffectsOfAKind);
  }
}

// Works on one block per event: a fitting neighbour joins the chain, a step back onto the chain
// drops its end, and a break or an empty spot under the finger ends it.
void TowerControll::swipeSelection(engine::Gesture& gesture) {
  GameControl* gc = gameControl();
  if (autoRefreshOn(world()) || !gc || gc->stop || !gc->gameStarted) return;
  Block* b = blockUnderFinger(gesture);
  // The rows are set before firing because no flood fill has measured this selection. The reset
  // runs in either case, so a chain that is too short is just let go.
  auto endChain = [this] {
    if (static_cast<int>(selectedBlocks.size()) >= minimunNumBlockSelection && allowChains) {
      setChainRows();
      fireActualChain();
    }
    resetSelection();
  };
  if (!b) {
    endChain();
    return;
  }
  // This comes before the checks below, which refuse static blocks, so a block unlocked here can
  // join in the same event.
  if (gc->allowOnePush && b->open && b->staticBlock && b->color != -1) b->staticBlock = false;
  if (b == lastSelectedBlock) return;
  if (!lastSelectedBlock) {
    lastSelectedBlock = b;
    selectedBlocks.clear();
    selectedBlocks.push_back(b);
    b->selectBlock();
    spawnEffect(selectParticle, b, false);
    addSelectionMarker(b);
    LevelView::of(world()).selectionGrew();
    return;
  }
  Block* end = lastSelectedBlock;
  const bool sameColour = b->color == end->color;
  const bool neighbour = !isDiagonal(end, b) && isAdjacent(end, b);
  // A step to another colour costs one charge. With a counter of 1, red to blue is allowed and
  // leaves 0; further blue blocks are free, but a step to an unselected green one then ends the
  // chain.
  if (!end->staticBlock && !end->isBussyFalling && (sameColour || gc->actualChainCounter >= 1) && !b->staticBlock &&
      !b->isDetached && !b->alreadySelected && neighbour) {
    if (!sameColour) {
      LevelView::of(world()).chainGrew();
      spawnEffect(chainParticle, b, false);
      gc->actualChainCounter -= 1;
    }
    lastSelectedBlock = b;
    b->selectBlock();
    selectedBlocks.push_back(b);
    addSelectionMarker(b);
    LevelView::of(world()).selectionGrew();
    return;
  }
  // A step back onto the chain is not a colour change: it returns a charge.
  if ((!sameColour && gc->actualChainCounter < 1 && !b->alreadySelected) || b->staticBlock || b->isDetached ||
      !neighbour) {
    // endChain clears lastSelectedBlock, so a later event with the finger still down can start a
    // new chain at the block that broke this one.
    endChain();
    return;
  }
  // Back over the chain: the end leaves it.
  if (!sameColour) {
    LevelView::of(world()).chainGrew();
    // Undoes the charge taken on the way in: red to blue brought the counter from 1 to 0, and
    // going back to red makes it 1 again.
    gc->actualChainCounter += 1;
  }
  if (auto it = std::find(selectedBlocks.begin(), selectedBlocks.end(), end); it != selectedBlocks.end())
    selectedBlocks.erase(it);
  end->deselectBlockWithSound();
  lastSelectedBlock = b;
}

void TowerControll::setChainRows() {
  // A chain has no flood fill; its own rows size the lock and the gem heights.
  if (selectedBlocks.empty()) return;
  // The start values are reversed so that the first block replaces them. Blocks in rows 3, 4 and 6
  // give 3, 6 and a height of 3, so a single row has height 0.
  minSelectSize = ren;
  maxSelectSize = 0;
  for (const Block* s : selectedBlocks) {
    minSelectSize = std::min(minSelectSize, s->ren);
    maxSelectSize = std::max(maxSelectSize, s->ren);
  }
  vSelectSize = maxSelectSize - minSelectSize;
}

// Must run before a flood fill, which only widens these limits. The columns are virtual and can be
// negative, hence the start at -col for the maximum.
void TowerControll::startExtents() {
  hSelectSize = 0;
  vSelectSize = 0;
  minSelectSize = ren;
  maxSelectSize = 0;
  minSelectCol = col;
  maxSelectCol = -col;
}

// Needs a non-empty selection. The affected area is read back from selectedBlocks after
// showPowArea, so the real selection is set aside first and restored at the end; fakePowSelection
// keeps the area for the preview alone.
void TowerControll::showPreview() {
  originalPowSelection = selectedBlocks;
  showPowArea(selectedBlocks.front()->ren, selectedBlocks.front()->col);
  fakePowSelection = selectedBlocks;
  for (Block* f : fakePowSelection) {
    if (f->staticBlock) continue;
    addSelectionMarker(f);
    f->inversePunchBlockScale();
  }
  selectedBlocks = originalPowSelection;
}

// Selects and marks the group under the finger but fires nothing. Resting on the same block, or
// moving over a static or falling one, leaves the current selection as it is.
void TowerControll::oneTapSelection(engine::Gesture& gesture) {
  GameControl* gc = gameControl();
  if (autoRefreshOn(world()) || !gc || gc->stop || !gc->gameStarted || !touchCoolDown) return;
  Block* b = blockUnderFinger(gesture);
  const bool other = b && b != lastSelectedBlock && !b->staticBlock && !b->isBussyFalling;
  if (other) {
    resetSelection();
    // The flood fill stops at visited blocks, so marks left by the previous group would cut the
    // new one short.
    resetVisits(ren);
  }
  if (!other) return;

  lastSelectedBlock = b;
  selectedBlocks.clear();
  conditionList.clear();
  spawnEffect(selectParticle, b, true);
  if (b->winConditionInstance)
    LevelView::of(world()).pieceTouched();
  startExtents();

  if (gc->powerUps()) {
    // A prisoner cannot be the target of a power-up: the selection stays empty, though the block
    // is still remembered as the last one touched.
    if (b->winConditionInstance && b->winConditionInstance->isPrisoner()) return;
    selectedBlocks.push_back(b);
    showPreview();
    if (gc->executeColorPU)
      for (Block* f : fakePowSelection) f->visited = false;
    return;
  }
  selectContiguousBlocks(b->ren, b->col, b->color, b->col);
  // The group can be empty even though a block was touched, because the flood fill refuses cells
  // that are not playable, and showPreview reads the front element.
  if (b->powerUpInstance && !selectedBlocks.empty()) {
    showPreview();
  } else {
    for (Block* s : selectedBlocks)
      if (!s->staticBlock) s->inversePunchBlockScale();
  }
  selectContiguousConditions(b->color);
}

// Recursive flood fill over blocks of one colour; the visited mark ends it. The column c wraps for
// the grid lookup while virtualCol keeps counting: from column 0 of 9, the left neighbour is grid
// column 8 but virtual column -1, so the width comes out as 1 and not 8.
void TowerControll::selectContiguousBlocks(int r, int c, int colorB, int virtualCol) {
  Block* b = blockAt(r, c);
  if (!b || b->color != colorB || b->visited || !isPlayableBlock(r, c) || b->isBussyFalling) return;
  if (lastSelectedBlock) lastSelectedBlock->selectBlock();
  selectedBlocks.push_back(b);
  addSelectionMarker(b);
  b->visited = true;
  maxSelectCol = std::max(maxSelectCol, virtualCol);
  minSelectCol = std::min(minSelectCol, virtualCol);
  hSelectSize = maxSelectCol - minSelectCol;
  maxSelectSize = std::max(maxSelectSize, r);
  minSelectSize = std::min(minSelectSize, r);
  vSelectSize = maxSelectSize - minSelectSize;
  selectContiguousBlocks(r, leftBlock(c), colorB, virtualCol - 1);
  selectContiguousBlocks(r, rightBlock(c), colorB, virtualCol + 1);
  selectContiguousBlocks(upBlock(r), c, colorB, virtualCol);
  selectContiguousBlocks(downBlock(r), c, colorB, virtualCol);
}

// The row limit is clamped to the grid, so a larger toRen does no harm, and empty cells are
// skipped.
void TowerControll::resetVisits(int toRen) {
  for (int r = 0; r < std::min(toRen, blockGrid.rows()); ++r)
    for (int c = 0; c < blockGrid.cols(); ++c)
      if (Block* b = blockGrid(r, c)) b->visited = false;
}

// Collects the pieces beside the selection that accept this colour. Groups below the minimum
// return before the list is touched.
void TowerControll::selectContiguousConditions(int colorB) {
  if (static_cast<int>(selectedBlocks.size()) < minimunNumBlockSelection) return;
  conditionList.clear();
  for (std::size_t i = 0; i < selectedBlocks.size(); ++i) {
    const Block* s = selectedBlocks[i];
    const int r = s->ren;
    const int c = s->col;
    Block* neighbours[4] = {blockAt(upBlock(r), c), blockAt(downBlock(r), c), blockAt(r, rightBlock(c)),
                            blockAt(r, leftBlock(c))};
    for (Block* n : neighbours) {
      // Marking a piece visited lists it once even when it touches several selected blocks.
      if (!n || n->isBussyFalling || n->visited || !n->isValidWinCondition(colorB)) continue;
      n->visited = true;
      conditionList.push_back(n);
    }
  }
}

// A cell with a win condition stops the flood fill, except for the two kinds named here, which
// join a group like plain blocks.
bool TowerControll::isPlayableBlock(int ro, int co) const {
  const Block* b = blockAt(ro, co);
  if (!b) return false;
  const WinCondition* w = b->winConditionInstance.get();
  return !w || w->isBBomb() || w->isBChameleon();
}

// --- swap mode ---------------------------------------------------------------------

void TowerControll::matchSelection(engine::Gesture& gesture) {
  // The first block touched becomes firstMatch, and a following neighbour is swapped with it.
  // matchState is 0 while only the first is chosen, 1 once a second is accepted, and 2 when the
  // swap forms no group that is big enough.
  GameControl* gc = gameControl();
  if (autoRefreshOn(world()) || !gc || gc->stop || !gc->gameStarted || !touchCoolDown) return;
  Block* b = blockUnderFinger(gesture);
  // The finger on its own swap changes nothing: the block it sent away comes
  // in under it while the swap plays.
  if (b && (b == swappedFirst_ || b == swappedSecond_)) return;
  if (b && b != lastSelectedBlock && !b->staticBlock && !b->isBussyFalling) {
    // A swap the finger moves on from goes back before the next one.
    cancelSwapMatchBlocks();
    resetSelection();
    resetVisits(ren);
  }
  const bool qualifies = b && b != lastSelectedBlock && !b->staticBlock && !b->isBussyFalling;
  if (!qualifies) return;
  if (!firstMatch) {
    lastSelectedBlock = b;
    firstMatch = b;
    matchState = 0;
    return;
  }
  // A block that is no neighbour ends the attempt. lastSelectedBlock is already null from the
  // reset, so the next event can take this same block as a new first one.
  if (!isValidMatch(b)) {
    disableMatchOptions();
    firstMatch = nullptr;
    matchState = 0;
    return;
  }
  lastSelectedBlock = b;
  matchState = 1;
  selectedBlocks.clear();
  conditionList.clear();
  spawnEffect(selectParticle, b, false);
  startExtents();
  // Has to come before the swap, since it finds the neighbours to deselect from the cell
  // firstMatch stands in now.
  disableMatchOptions();
  if (gc->powerUps()) {
    if (b->winConditionInstance && b->winConditionInstance->isPrisoner()) return;
    selectedBlocks.push_back(b);
    return;
  }
  // The grid must hold the swapped blocks before the fills below, which look for groups at the new
  // places.
  swapMatchBlocks();
  selectContiguousBlocks(b->ren, b->col, b->color, b->col);
  if (static_cast<int>(selectedBlocks.size()) < minimunNumBlockSelection)
    selectedBlocks.clear();
  else
    selectContiguousConditions(b->color);
  // Marks where the second group starts, so only that part is cut when it is too small. With a
  // minimum of 3, a first group of 4 and 2 added blocks, the size goes from 6 back to 4.
  const std::size_t before = selectedBlocks.size();
  selectContiguousBlocks(firstMatch->ren, firstMatch->col, firstMatch->color, firstMatch->col);
  const std::size_t added = selectedBlocks.size() - before;
  if (static_cast<int>(added) < minimunNumBlockSelection)
    selectedBlocks.resize(before);
  else
    selectContiguousConditions(firstMatch->color);
  if (static_cast<int>(selectedBlocks.size()) < minimunNumBlockSelection) matchState = 2;
}

// Only the four direct neighbours count, with columns wrapping. The null test on b comes first
// because blockAt can return null for an empty neighbour, which would otherwise compare equal.
bool TowerControll::isValidMatch(const Block* b) const {
  if (!firstMatch || !b || b == firstMatch || b->staticBlock) return false;
  const int r = firstMatch->ren;
  const int c = firstMatch->col;
  return b == blockAt(upBlock(r), c) || b == blockAt(downBlock(r), c) || b == blockAt(r, rightBlock(c)) ||
         b == blockAt(r, leftBlock(c));
}

// Marks the same non-static neighbours that isValidMatch accepts.
void TowerControll::activateMatchOptions() {
  if (!firstMatch) return;
  const int r = firstMatch->ren;
  const int c = firstMatch->col;
  Block* neighbours[4] = {blockAt(upBlock(r), c), blockAt(downBlock(r), c), blockAt(r, rightBlock(c)),
                          blockAt(r, leftBlock(c))};
  for (Block* n : neighbours)
    if (n && n != firstMatch && !n->staticBlock) addSelectionMarker(n);
}

void TowerControll::disableMatchOptions() {
  if (firstMatch) {
    const int r = firstMatch->ren;
    const int c = firstMatch->col;
    Block* neighbours[4] = {blockAt(upBlock(r), c), blockAt(downBlock(r), c), blockAt(r, rightBlock(c)),
                            blockAt(r, leftBlock(c))};
    for (Block* n : neighbours)
      if (n && n != firstMatch && !n->staticBlock) n->deselectBlock();
    firstMatch->deselectBlock();
  }
  if (lastSelectedBlock) lastSelectedBlock->deselectBlock();
}

// The grid changes at once while the blocks are still to move. The pair is remembered so that
// cancelSwapMatchBlocks can undo it and matchSelection can ignore a finger resting on either
// block.
void TowerControll::swapMatchBlocks() {
  Block* a = firstMatch;
  Block* b = lastSelectedBlock;
  if (!a || !b || a == b) return;
  const int ar = a->ren, ac = a->col, br = b->ren, bc = b->col;
  if (blockGrid.inside(ar, ac)) blockGrid(ar, ac) = b;
  if (blockGrid.inside(br, bc)) blockGrid(br, bc) = a;
  a->startSwap(&b->gameObject(), br, bc);
  b->startSwap(&a->gameObject(), ar, ac);
  swappedFirst_ = a;
  swappedSecond_ = b;
}

// Exchanging the two cells a second time restores the grid. The pair is forgotten first, so a
// repeated call does nothing.
void TowerControll::cancelSwapMatchBlocks() {
  Block* a = swappedFirst_;
  Block* b = swappedSecond_;
  swappedFirst_ = swappedSecond_ = nullptr;
  if (!a || !b || a == b) return;
  const int ar = a->ren, ac = a->col, br = b->ren, bc = b->col;
  if (blockGrid.inside(ar, ac)) blockGrid(ar, ac) = b;
  if (blockGrid.inside(br, bc)) blockGrid(br, bc) = a;
  a->cancelSwap();
  b->cancelSwap();
}

void TowerControll::resetMatch() {
  // Runs first because it needs both pointers that are cleared next.
  disableMatchOptions();
  lastSelectedBlock = nullptr;
  firstMatch = nullptr;
}

// Each block is deselected before the list is emptied, and the note scale starts over from its
// first clip.
void TowerControll::resetSelection() {
  lastSelectedBlock = nullptr;
  for (Block* s : selectedBlocks) s->deselectBlock();
  selectedBlocks.clear();
  resetFakePowSelection();
  audioScaleIndex = 0;
  audioScaleIncrement = 1;
}

const engine::AudioClip* TowerControll::nextScaleClip(const std::vector<const engine::AudioClip*>& scale) {
  if (scale.empty()) return nullptr;
  const int size = static_cast<int>(scale.size());
  // The index carries over between calls, so it is clamped in case this scale is shorter than the
  // last one.
  audioScaleIndex = std::clamp(audioScaleIndex, 0, size - 1);
  const engine::AudioClip* clip = scale[static_cast<std::size_t>(audioScaleIndex)];
  if (size == 1) return clip;  // a single note repeats
  // Turns around at either end without repeating the end note: three clips play as 0, 1, 2, 1, 0,
  // 1.
  if (audioScaleIndex + audioScaleIncrement >= size)
    audioScaleIncrement = -1;
  else if (audioScaleIndex + audioScaleIncrement < 0)
    audioScaleIncrement = 1;
  audioScaleIndex += audioScaleIncrement;
  return clip;
}
