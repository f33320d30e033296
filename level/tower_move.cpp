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
#include "hud/game_huds.h"
#include "hud/tiger_control.h"
#include "hud/vanishing_label.h"
#include "hud/vfx_controll.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"
#include "shell/sound_control.h"

namespace {

TigerControl* hudMascot() {
  GameHuds* h = GameHuds::current();
  return h ? h->tigerControl.get() : nullptr;
}

VFXControll* particles() {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->vfxControll.get() : nullptr;
  return g ? g->getComponent<VFXControll>() : nullptr;
}

void playChainSound() {
  if (SoundControl* s = SoundControl::current()) s->playOneShot(s->chainSound);
}

void playSwapSound() {
  if (SoundControl* s = SoundControl::current()) s->playOneShot(s->swapSound);
}

}  // namespace

int TowerControll::powerUpLockSteps(int t) {
  switch (t) {
    case 4: case 23: case 32: case 91: case 92: return 24;
    case 12: case 21: case 22: case 93: return 22;
    case 2: case 9: case 90: case 99: return 15;
    default: break;
  }
  if (t <= 9) return 11;
  if (t < 30 || t == 95 || t == 96) return 12;
  if (t < 40 || t == 97) return 21;
  if (t <= 42) return 36;
  if (t == 43 || t == 98) return 44;
  return 46;
}

void TowerControll::On_TouchUp(engine::Gesture& /*gesture*/) {
  GameControl* gc = gameControl();
  if (!gc || gc->stop || !touchCoolDown || !isActiveAndEnabled()) return;

  if (gc->typeGameplay == GameControl::gamplayType::Match) {
    switch (matchState) {
      case 0:
        activateMatchOptions();
        break;
      case 1:
        // A repeated touch-up after the swap was resolved has nothing to act on.
        if (selectedBlocks.empty()) return;
        startCoroutine(touchCoolDownBySecondsCoroutine(2.f));
        spawnPowerUp(selectedBlocks.front(), static_cast<int>(selectedBlocks.size()));
        addConditionsToSelectedBlocks();
        fireActualChain();
        resetSelection();
        firstMatch = nullptr;
        break;
      case 2:
        if (!firstMatch || !lastSelectedBlock) return;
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
  if (count >= 1 && selectedBlocks.front()->powerUpInstance && !booster) {
    Block* first = selectedBlocks.front();
    targetColor = -1;
    const int code = calcPowerCombo(first->ren, first->col);
    startCoroutine(touchCoolDownCoroutine(powerUpLockSteps(code)));
    startCoroutine(comboMixCoroutine(first->ren, first->col, code));
    fireManualLasers();
    return;
  }
  if (count >= minimunNumBlockSelection && !booster) {
    if (gc->typeGameplay == GameControl::gamplayType::Conquer) setChainRows();
    startCoroutine(touchCoolDownCoroutine(maxSelectSize - minSelectSize + 2));
    spawnPowerUp(selectedBlocks.front(), count);
    addConditionsToSelectedBlocks();
    fireManualLasers();
    fireActualChain();
    resetSelection();
    return;
  }
  if (count >= 1 && booster) {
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
      playSwapSound();
      swapMaterial(first->originalColor);
      gc->resetPowerUps();
    }
    if (first->winConditionInstance && first->winConditionInstance->isLaserAuto()) {
      playSwapSound();
      resetSelection();
      return;
    }
    executePowerUP(first);
    return;
  }
  if (count == 1) playSwapSound();
  resetSelection();
}

// --- resolution ---------------------------------------------------------------------

float TowerControll::getMaxY(int y1, int y2) const { return static_cast<float>(std::abs(y1 - y2)); }

float TowerControll::getMaxX(int x1, int x2) const {
  int d = std::abs(x1 - x2);
  if (static_cast<float>(d) > static_cast<float>(col) * 0.5f) d = col - d;
  return static_cast<float>(d);
}

float TowerControll::maxXYDelay(const Block* origin, const Block* b) const {
  return baseDelayToDestroy * std::max(getMaxY(origin->ren, b->ren), getMaxX(origin->col, b->col));
}

void TowerControll::calcDestroyDelay() {
  if (selectedBlocks.empty()) return;
  const Block* origin = selectedBlocks.front();
  for (Block* b : selectedBlocks)
    if (!b->staticBlock) b->delayToDestroy = maxXYDelay(origin, b);
}

void TowerControll::findColateralVFXBlocks() {
  colateralVFXBlocks.clear();
  auto consider = [this](Block* n, char mark, bool side) {
    if (!n || contains(selectedBlocks, n)) return;
    if (n->colateralHit == 'n') colateralVFXBlocks.push_back(n);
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
  for (Block* m : matcherList) selectedBlocks.push_back(m);
  matcherList.clear();
}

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
  if (!silence)
    if (SoundControl* s = SoundControl::current()) s->playComboSound(value);
  silence = false;
}

void TowerControll::playStar() {
  if (!selectedBlocks.empty()) selectedBlocks.front()->playStar();
}

int TowerControll::minOnActualSelection() const {
  int m = 1000;
  for (const Block* b : selectedBlocks) m = std::min(m, b->ren);
  return m;
}

void TowerControll::resetFireSuggestionCounter() {
  clearLastBlinkingBlocks();
  noPlayCounter = 0;
  fireSuggestionCounter = 0;
}

void TowerControll::fireActualChain() {
  GameControl* gc = gameControl();
  DataBase* db = dataBase();
  const int minRow = minSelectSize;
  addMatchBlocks();
  calcDestroyDelay();
  if (selectedBlocks.empty()) return;

  findColateralVFXBlocks();
  executeColateralHit();
  clearLastBlinkingBlocks();
  noPlayCounter = 0;
  fireSuggestionCounter = 0;
  if (gc) gc->actualChainCounter = 0;
  selectedBlocks.front()->playSound = true;

  const int colorHit = selectedBlocks.front()->color;
  const bool push = gc && gc->allowOnePush;
  int n = 0;
  int M = 0;
  for (std::size_t i = 0; i < selectedBlocks.size(); ++i) {
    Block* b = selectedBlocks[i];
    if (b->staticBlock) {
      if (n <= 0) n = 2;
      b->KillVoodieDelayed(0, 0);
      continue;
    }
    ++n;
    WinCondition* w = b->winConditionInstance.get();
    if (!w || w->hits <= 1) destroyBubble(b->ren, b->col);
    destroyIce(b);
    destroyJelly(b);
    destroySecuencer(b);
    destroyRandomSecuencer(b);
    destroyMole(b);
    destroyClam(b);
    destroyTarget(b);

    const int gem = b->ren - minRow + 1;
    b->gemValue = gem;
    Block* above = blockAt(upBlock(b->ren), b->col);
    Block* below = blockAt(downBlock(b->ren), b->col);
    if (gem < M) {
      if (above && above->gemValue >= gem) b->gemValue = -1;
      if (below) below->gemValue = -1;
    } else {
      M = gem;
      if (b->ren >= 1 && below) below->gemValue = -1;
      lastSelectionHigerColumn = b->col;
      lastSelectionHigerRenglon = b->ren;
    }

    if (!push) {
      const int hitsLeft = b->updateConditionHits(colorHit);
      if (hitsLeft < 1) {
        const std::string_view key = b->finishedGoalKey();
        if (db && !key.empty() && db->updateWinCondition(key, 1)) b->spawnUpdateConditionParticle();
        b->OpenCloseDelayed(0, 0);
      }
    } else if (b->open) {
      b->OpenCloseDelayed(0, 0);
    }
    if (b->gemValue >= 2 && b->ren >= 1)
      if (Block* directlyBelow = blockAt(b->ren - 1, b->col)) directlyBelow->gemValue = 0;
  }

  const int count = static_cast<int>(selectedBlocks.size());
  if (gc && db && !endSecuence) {
    gc->actualPoints += static_cast<int>(db->calcComboValue(n));
    if (GameHuds* h = GameHuds::current())
      if (engine::Text* t = h->actualPoints.get()) t->text = std::to_string(gc->actualPoints);
  }
  if (!endSecuence)
    if (TigerControl* t = hudMascot()) t->playCombo(n);

  const bool booster = gc && gc->powerUps();
  if (!booster && !isLaserReady) obstaclesTurn();
  if (gc) gc->allowOnePush = false;

  int V = M;
  if (gc && !booster) {
    if (gc->typeGameplay == GameControl::gamplayType::Conquer) {
      startCoroutine(npcPathCoroutine());
    } else if (!endSecuence) {
      startCoroutine(invaderPathCoroutine());
      V = count;
    }
  }
  if (gc && !gc->winSecuenceFire) {
    gc->maxCombo = std::max(gc->maxCombo, count);
    gc->numCombo += 1;
    gc->totalCombo += count;
    if (gc->numCombo < 1) gc->numCombo = 1;
    gc->midCombo = gc->totalCombo / gc->numCombo;
  }
  triggerCombo(V);
  if (!selectedBlocks.empty())
    if (auto* label = dynamic_cast<VanishingLabel*>(comboLabel.get())) {
      const Block* last = selectedBlocks.back();
      const engine::Transform& at = last->jumpPoint ? last->jumpPoint->transform() : last->transform();
      label->playVanishingLabel(at.position(), V);
    }
  if (db) db->updateLooseCondition("moves", 1);
  if (GameHuds* h = GameHuds::current()) h->hitMoves();
  if (gc) {
    gc->checkConditionsDelayed();
    gc->calcStars();
  }
  resetHelpSystem(false);
}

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
  touchCoolDown = false;
  GameControl* gc = gameControl();
  const float step = gc ? gc->timeForBlockFall : 0.1f;
  co_await engine::waitSeconds(step * static_cast<float>(numBlocks));
  if (emptyBlocksCoolDownCounter != 0) {
    co_await engine::waitSeconds(step * static_cast<float>(emptyBlocksCoolDownCounter));
    emptyBlocksCoolDownCounter = 0;
  }
  finishTurn();
}

engine::Routine TowerControll::touchCoolDownBySecondsCoroutine(float timeInSeconds) {
  touchCoolDown = false;
  GameControl* gc = gameControl();
  const float step = gc ? gc->timeForBlockFall : 0.1f;
  co_await engine::waitSeconds(timeInSeconds);
  if (emptyBlocksCoolDownCounter != 0) {
    co_await engine::waitSeconds(step * static_cast<float>(emptyBlocksCoolDownCounter));
    emptyBlocksCoolDownCounter = 0;
  }
  finishTurn();
}

void TowerControll::finishTurn() {
  touchCoolDown = true;
  startDecalReplasement();
  startCoroutine(middleTurnProcess());
  releaseTrapBallons();
}

engine::Routine TowerControll::comboMixCoroutine(int ro, int co, int t) {
  if (t >= 11) {
    VFXControll* vfx = particles();
    if (vfx)
      for (Block* b : selectedBlocks)
        if (const engine::GameObject* at = b->decalPoint.get())
          vfx->InstantiateParticle(vfx->VFX_Specials_ComboActivated, at->transform().position(),
                                   at->transform().rotation());
    playChainSound();
    co_await engine::waitSeconds(0.22f);
    vfx = particles();
    if (Block* pressed = blockAt(ro, co); vfx && pressed)
      if (const engine::GameObject* at = pressed->jumpPoint.get())
        vfx->InstantiateParticle(vfx->VFX_Specials_ComboBlockPressed, at->transform().position(),
                                 at->transform().rotation());
    co_await engine::waitSeconds(0.44f);
  }
  resetContiguousPowerUps(ro, co);
  resetPath();
  resetSelection();
  fireBlockPowerUp(ro, co, t, 0.f);
  startCoroutine(fireActualChainDelayed(t));
}
