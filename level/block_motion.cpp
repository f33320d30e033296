// The block cell's motion: the detach countdown, falls and rises row by row
// with the character they carry, the releases at the bottom and top rows with
// their cascades, the landing squash and the swap of two cells.
#include <vector>

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_view.h"
#include "level/tower.h"
#include "level/game_services.h"
#include "tower_characters/npc.h"

using engine::GameObject;

namespace {

// Passed as a plain int to releaseCascadeCoroutine, where the last value is handled by the default
// case.
enum Cascade { kPrisonerCascade, kPool8Cascade, kBallonCascade, kVoodieBallonCascade };

}  // namespace

// --- routine frames ---------------------------------------------------------------------

namespace {
// The routines a level runs beside its blocks' own: the interface's, the camera's, the characters'.
constexpr std::size_t kRoutinesBesideBlocks = 256;
// A block runs up to four routines at once as it opens, goes and falls.
constexpr std::size_t kRoutinesABlockRuns = 4;
// Must equal the number of routines pushed for each block in reserveRoutineFrames, as it sizes the
// vector there.
constexpr std::size_t kRoutineKinds = 6;
}  // namespace

// Creates one routine of each kind per block and holds them all together until the function ends,
// so their frames have to exist at the same time instead of one being reused.
void Block::reserveRoutineFrames(TowerControll& tower) {
  // Made and dropped unstarted: a routine's body runs only once it is started.
  std::vector<engine::Routine> frames;
  // For 12 rows of 8 columns this makes room for 12 * 8 * 6 = 576 routines, an upper bound because
  // empty cells are skipped.
  frames.reserve(static_cast<std::size_t>(tower.getRen()) * static_cast<std::size_t>(tower.getCol()) * kRoutineKinds);
  std::size_t cells = 0;
  for (int r = 0; r < tower.getRen(); ++r)
    for (int c = 0; c < tower.getCol(); ++c) {
      Block* b = tower.blockAt(r, c);
      if (!b || b == tower.emptyMarker()) continue;
      ++cells;
      frames.push_back(b->getDownCoroutine());
      frames.push_back(b->getUpCoroutine());
      frames.push_back(b->OpenCloseCorutine());
      frames.push_back(b->spawnPropsCorutine());
      frames.push_back(b->detachCountDownCorutine());
      frames.push_back(b->destroyBlockCorutine(0.f));
    }
  // With 96 real blocks the scheduler gets room for 4 * 96 + 256 = 640 routines.
  if (cells > 0) tower.world().routines().reserve(kRoutinesABlockRuns * cells + kRoutinesBesideBlocks);
}

// --- detach ---------------------------------------------------------------------------

void Block::detachBlock() {
  if (isDetachable && !staticBlock && open) startCoroutine(detachCountDownCorutine());
}

engine::Routine Block::detachCountDownCorutine() {
  co_await engine::waitSeconds(delayForPowerUp);
  // The flag goes up one short wait before onDetach, so other code can see the block as detached
  // before its column moves.
  isDetached = true;
  co_await engine::waitSeconds(0.01f);
  onDetach();
}

void Block::onDetach() {
  if (engine::Collider* c = collider()) c->isTrigger = true;
  // A falling block or a dummy goes without pulling its column down.
  if (!isBussyFalling && !isDetachableDummy)
    if (TowerControll* t = tower()) t->detachColumn(ren, col, 0);
  if (WinCondition* w = winConditionInstance.get(); w && w->isMatcher()) {
    // The solved matcher stays where it stands in the world and removes itself there.
    w->gameObject().setParent(nullptr, true);
    // The reference is dropped before destroyBlock runs, so the block's destruction no longer
    // finds the matcher; the pointer w is still used to delete it.
    winConditionInstance.reset();
    color = originalColor;
    w->deleteCondition();
  }
  destroyBlock();
}

// --- fall and rise ------------------------------------------------------------------------

bool Block::validPosition() const { return ren >= 0 && ren < towerRows() && col >= 0 && col < towerCols(); }

void Block::getDown() {
  if (isBussyFalling || !validPosition()) return;
  // The old slot is given up before the move begins. The block is entered in the tower again only
  // by arriveBookkeeping, at the row it reaches.
  if (TowerControll* t = tower()) t->clearBlockPosition(ren, col, this);
  startCoroutine(getDownCoroutine());
  cue(SoundCue{"moveBlocks", 0.5f, SoundRoute::HitDelayed});
}

void Block::getUp() {
  if (isBussyFalling || !validPosition()) return;
  if (TowerControll* t = tower()) t->clearBlockPosition(ren, col, this);
  startCoroutine(getUpCoroutine());
  cue(SoundCue{"moveBlocks", 0.5f, SoundRoute::HitDelayed});
}

// Skips the position check, the clearing of the slot and the sound of getDown; only a fall already
// under way stops it.
void Block::forceGetDown() {
  if (!isBussyFalling) startCoroutine(getDownCoroutine());
}

// Snaps the height to the row, removing what error the tweens left: with a blockHeight of 0.5, row
// 4 sits at 2.0. It relies on ren being up to date.
void Block::forceBlockPosition() {
  glm::vec3 p = transform().localPosition();
  p.y = blockHeight * static_cast<float>(ren);
  transform().setLocalPosition(p);
  TowerControll* t = tower();
  // Bubbles and curtains stay with the block that settles under them.
  for (GameObject* overlay : {t ? t->getBubble(ren, col) : nullptr, t ? t->getCurtain(ren, col) : nullptr}) {
    if (!overlay) continue;
    overlay->transform().setLocalScale(transform().localScale());
    GameObject* mesh = blockMesh.get();
    overlay->transform().setPosition(mesh ? mesh->transform().position() : transform().position());
  }
}

void Block::tweenToRow(float dy) {
  engine::tweens().doMoveY(transform(), transform().position().y + dy, rowTime());
}

// Expects ren to hold the final row already. The block is placed and registered before the matcher
// and sequence checks, so those see the tower with it in its new slot.
void Block::arriveBookkeeping() {
  forceBlockPosition();
  TowerControll* t = tower();
  if (!t) return;
  t->updateBlockPosition(ren, col, this);
  t->startDecalReplasement();
  if (isMatcher()) t->addMatchElement(this);
  if (isSecuencerRed()) t->checkGreen();
  if (isRandomSecuencerRed()) t->checkGreenRandomSecuencer();
}

engine::Routine Block::getDownCoroutine() {
  // A positive rowsToGetDown is a fall: from row 3 with 2 to go, the loop runs twice and ends in
  // row 1.
  while (rowsToGetDown > 0) {
    // This is the landing row. Both numbers drop by one per pass, so it stays the same throughout
    // the fall unless rowsToGetDown is changed from outside.
    if (ren - rowsToGetDown < 1)
      countPrisoner();
    else if (WinCondition* w = winConditionInstance.get(); w && w->isPrisoner())
      w->prisonerStartFall();
    isBussyFalling = true;
    captureNPC();
    tweenToRow(-blockHeight);
    // The extra hundredth of a second lets the row's tween finish before the row number changes
    // and the next tween starts.
    co_await engine::waitSeconds(rowTime() + 0.01f);
    ren -= 1;
    rowsToGetDown -= 1;
    if (rowsToGetDown == 0) arriveBookkeeping();
  }
  // The releases run while isBussyFalling is still true, so releaseBlock does not detach the
  // column itself; the delayed cascade follows instead. If the first call frees the piece, the
  // second finds none and returns.
  releasePrisoner(0);
  releasePool8(0);
  isBussyFalling = false;
  forceBlockPosition();
  releaseNPC();
  if (TowerControll* t = tower()) {
    Block* slot = t->blockAt(ren, col);
    // Another block already holds the landing slot, so this one removes itself. A null slot or the
    // empty marker is no conflict.
    if (slot && slot != this && slot != t->emptyMarker()) SimulateDestroy(&gameObject());
  }
  downCompressScale();
}

engine::Routine Block::getUpCoroutine() {
  // Rises use negative counts: -2 from row 5 ends in row 7.
  while (rowsToGetDown < 0) {
    isBussyFalling = true;
    captureNPC();
    tweenToRow(blockHeight);
    co_await engine::waitSeconds(rowTime() + 0.01f);
    ren += 1;
    rowsToGetDown += 1;
    if (rowsToGetDown == 0) arriveBookkeeping();
  }
  isBussyFalling = false;
  // A tower of 12 rows gives 10, the row handed to the balloon releases.
  const int topVisible = towerRows() - 2;
  if (isBallon()) releaseBallon(topVisible);
  if (isVoodieBallon()) releaseVoodieBallon(topVisible);
  forceBlockPosition();
  releaseNPC();
  // A slot that holds the empty-cell marker was left for this block; it keeps its place.
  if (TowerControll* t = tower()) {
    Block* slot = t->blockAt(ren, col);
    if (slot && slot != this && slot != t->emptyMarker()) SimulateDestroy(&gameObject());
  }
  upCompressScale();
}

// --- carried characters -------------------------------------------------------------------

void Block::captureNPC() {
  // Looked up only while no character is carried, so one picked up on the first row stays with the
  // block for the whole move.
  if (!capturedNPC)
    if (TowerControll* t = tower()) capturedNPC = t->getAnyNPC(ren, col);
  if (NPC* n = capturedNPC.get()) {
    n->gameObject().setParent(&gameObject(), true);
    n->pauseMovement();
  }
}

void Block::releaseNPC() {
  NPC* n = capturedNPC.get();
  if (!n) return;
  n->gameObject().setParent(gameObject().parent(), true);
  // The character's row and column must be updated before its paths are recalculated below, or the
  // paths would start from the cell it left.
  n->ren = ren;
  n->col = col;
  n->transform().setLocalScale(glm::vec3(1.f));
  capturedNPC.reset();
  if (TowerControll* t = tower()) t->recalculateNPCPaths();
}

// --- landing squash --------------------------------------------------------------------------

void Block::compressScale(float b) {
  // If another punch is running, the landing sound is skipped along with the squash.
  if (!animateBlock) return;
  punch(glm::vec3(0.f, -0.05f - b, b + 0.05f), 0.225f, 5, 1.f);
  cue(SoundCue{"hitBlocks", 0.75f, SoundRoute::Hit});
}

void Block::downCompressScale() { compressScale(static_cast<float>(towerRows() - ren) * 0.02f); }
void Block::upCompressScale() { compressScale(static_cast<float>(ren) * 0.02f); }

// --- releases at the bottom and top rows -------------------------------------------------------

void Block::countPrisoner() {
  WinCondition* w = winConditionInstance.get();
  // prisonerReleased makes this happen once, although the fall loop calls it on each row.
  if (prisonerReleased || ren - rowsToGetDown >= 1 || !w || !w->isPrisoner()) return;
  w->prisonerStartFall();
  prisonerReleased = true;
}

void Block::releasePrisoner(int posRen) {
  WinCondition* w = winConditionInstance.get();
  if (!w) return;
  if (w->isPrisoner() && rowReachedBottom(posRen)) {
    services::achievements().achivementAddPlushie();
    LevelView::of(world()).prisonerRescued();
    // Everything that needs w comes before releaseBlock, which frees the piece.
    w->releasePrisoner();
    if (DataBase* db = levelData()) db->updateWinCondition("prisoners", 1);
    spawnUpdateConditionParticle();
    releaseBlock();
    startCoroutine(releaseCascadeCoroutine(kPrisonerCascade));
  } else if (rowReachedBottom(posRen) && w->isPool8()) {
    // The two releases hand over to each other only for the kind the other one handles, so they
    // can't call back and forth without end.
    releasePool8(posRen);
  } else if (w->isPrisoner()) {
    w->prisonerGoDown();
  }
}

void Block::releasePool8(int posRen) {
  WinCondition* w = winConditionInstance.get();
  if (!w || !rowReachedBottom(posRen)) return;
  if (w->isPool8()) {
    cue(SoundCue{"poolBall", 1.f, SoundRoute::Direct});
    cue(EffectCue{"particleOnOpenClose", EffectAnchor::JumpPoint, EffectTurn::None, -1});
    w->releasePool8();
    releaseBlock();
    startCoroutine(releaseCascadeCoroutine(kPool8Cascade));
  } else if (w->isPrisoner()) {
    releasePrisoner(posRen);
  }
}

void Block::releaseBallon(int posRen) {
  WinCondition* w = winConditionInstance.get();
  const bool reached = rowReachedTop(posRen);
  if (w && reached && w->isBallon()) {
    cue(SoundCue{"ballonFree", 1.f, SoundRoute::Condition});
    cue(EffectCue{"particleOnBallonFree", EffectAnchor::JumpPoint, EffectTurn::None, -1});
    // A balloon is counted here, at the top row, which is why finishedGoalKey returns nothing for
    // it.
    if (DataBase* db = levelData()) db->updateWinCondition("ballons", 1);
    spawnUpdateConditionParticle();
    releaseBlock();
    startCoroutine(releaseCascadeCoroutine(kBallonCascade));
  } else if (w && reached && w->isVoodieBallon()) {
    releaseVoodieBallon(posRen);
  } else if (posRen < towerRows() - 2) {
    // Not reached from getUpCoroutine, which passes exactly towerRows() - 2; it serves calls with
    // a lower row.
    settleColumn(towerRows() - 2);
  }
}

void Block::releaseVoodieBallon(int posRen) {
  WinCondition* w = winConditionInstance.get();
  // Tests the row the balloon is bound for. Once a rise has ended rowsToGetDown is 0, so the sum
  // is simply the current row.
  if (w && w->isVoodieBallon() && ren + rowsToGetDown == 8)
    LevelView::of(world()).lastMoves();
  if (w && rowReachedTop(posRen) && w->isVoodieBallon()) {
    cue(SoundCue{"ballonFree", 1.f, SoundRoute::Condition});
    cue(EffectCue{"particleOnBallonFree", EffectAnchor::JumpPoint, EffectTurn::None, -1});
    // Counted in the loss table, whereas an ordinary balloon counts towards a win.
    if (DataBase* db = levelData()) db->updateLooseCondition("voodieBallons", 1);
    spawnUpdateConditionParticle();
    releaseBlock();
    startCoroutine(releaseCascadeCoroutine(kVoodieBallonCascade));
  } else if (posRen < towerRows() - 2) {
    settleColumn(towerRows() - 2);
  }
}

void Block::settleColumn(int row) {
  if (TowerControll* t = tower()) t->detachColumn(row, col, 0);
}

engine::Routine Block::releaseCascadeCoroutine(int which) {
  co_await engine::waitSeconds(0.1f);
  // The tower is looked up after the pause, and the cascade starts from the row and column the
  // block has by then.
  TowerControll* t = tower();
  if (!t) co_return;
  switch (which) {
    case kPrisonerCascade: t->releasereleasePrisonerCascade(ren, col); break;
    case kPool8Cascade: t->releasereleasePool8Cascade(ren, col); break;
    case kBallonCascade: t->releasereleaseBallonCascade(ren, col); break;
    default: t->releasereleaseVoodieBallonCascade(ren, col); break;
  }
}

// --- swap ----------------------------------------------------------------------------------

void Block::startSwap(GameObject* swapDestiny, int dRen, int dCol) {
  // The origin is saved before anything moves, because cancelSwap returns to exactly these values.
  swapPositionOrigin = transform().position();
  swapRotationOrigin = transform().eulerAngles();
  swapRenOrigin = ren;
  swapColOrigin = col;
  if (swapDestiny) {
    swapPositionDestiny = swapDestiny->transform().position();
    swapRotationDestiny = swapDestiny->transform().eulerAngles();
  }
  // The grid position changes at once while the picture takes 0.33 seconds to follow, so code
  // reading ren and col already sees the new cell. The tower's own table is not written here.
  ren = dRen;
  col = dCol;
  auto& tw = engine::tweens();
  tw.doMove(transform(), swapPositionDestiny, 0.33f);
  tw.doRotate(transform(), swapRotationDestiny, 0.33f);
  deselectBlock();
}

void Block::cancelSwap() {
  auto& tw = engine::tweens();
  // Running tweens are stopped first; otherwise the swap's move would compete with the way back.
  tw.killTweensOn(gameObject());
  animateBlock = true;  // a killed punch never reopens its gate
  tw.doMove(transform(), swapPositionOrigin, 0.33f);
  tw.doRotate(transform(), swapRotationOrigin, 0.33f);
  ren = swapRenOrigin;
  col = swapColOrigin;
  deselectBlock();
}
