// The in-level boosters' operations on the tower: the tap that fires the armed
// booster, the step routines of the drill, bulldozer and vacuum, their start
// effects, and the common finish that spends a use exactly once.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "hud/camera_controll.h"
#include "hud/game_huds.h"
#include "hud/tiger_control.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/game_services.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/piece_props.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "powerups/booster_machines.h"
#include "powerups/boosters.h"
#include "powerups/items_by_time.h"
#include "powerups/power_up_tower.h"

namespace powerups {
namespace {

using GC = GameControl;

const BoosterRow kBoosters[] = {
    {PowerUpType::Drill, &GC::executeBlockPU, &GC::blockPUCounter, "BlockPowerUp", 1, &GC::tutorialWandOnLevel,
     &GC::infiniteWandOnLevel, &GC::setInfiniteWandOnLevel, "AIRDRIER", "AIRDRIER_UNLIMITED", 2.5f},
    {PowerUpType::Bulldozer, &GC::executeRowPU, &GC::rowPUCounter, "RowPowerUp", 2, &GC::tutorialPlaneOnLevel,
     &GC::infinitePlaneOnLevel, &GC::setInfinitePlaneOnLevel, "PLANE", "PLANE_UNLIMITED", 3.75f},
    {PowerUpType::Vacuum, &GC::executeColPU, &GC::colPUCounter, "ColPowerUp", 3, &GC::tutorialHammerOnLevel,
     &GC::infiniteHammerOnLevel, &GC::setInfiniteHammerOnLevel, "HAMMER", "HAMMER_UNLIMITED", 4.2f},
    {PowerUpType::WreckBall, &GC::executeAreaPU, &GC::areaPUCounter, "AreaPowerUp", 4, &GC::tutorialTNTOnLevel,
     &GC::infiniteTNTOnLevel, &GC::setInfiniteTNTOnLevel, "TNT", "TNT_UNLIMITED", 2.f},
    {PowerUpType::Paint, &GC::executeColorPU, &GC::colorPUCounter, "ColorPowerUp", 5, &GC::tutorialUnicornOnLevel,
     &GC::infiniteUnicornOnLevel, &GC::setInfiniteUnicornOnLevel, "MEGAPHONE", "MEGAPHONE_UNLIMITED", 22.f},
};

/// The achievement counter of each booster, in table order.
void raiseAchievement(PowerUpType type) {
  services::AchievementEvents& a = services::achievements();
  switch (type) {
    case PowerUpType::Drill: a.achivementAddAirDrier(); break;
    case PowerUpType::Bulldozer: a.achivementAddAirplane(); break;
    case PowerUpType::Vacuum: a.achivementAddHammer(); break;
    case PowerUpType::WreckBall: a.achivementAddTNT(); break;
    case PowerUpType::Paint: a.achivementAddUnicorn(); break;
  }
}

CameraControll* cameraRig(const TowerControll& t) {
  const GameControl* gc = t.gameControl();
  engine::GameObject* g = gc ? gc->cameraControll.get() : nullptr;
  return g ? g->getComponentInChildren<CameraControll>(true) : nullptr;
}

glm::vec3 anchorOf(const Block& b, const engine::Ref<engine::GameObject>& anchor) {
  const engine::GameObject* a = anchor.get();
  return a ? a->transform().position() : b.transform().position();
}

}  // namespace

const BoosterRow& boosterRow(PowerUpType type) { return kBoosters[static_cast<int>(type)]; }

std::optional<PowerUpType> armedBooster(const GameControl& gc) {
  for (const BoosterRow& r : kBoosters)
    if (gc.*r.armed) return r.type;
  return std::nullopt;
}

bool useIsFree(const GameControl& gc, PowerUpType type) {
  const BoosterRow& r = boosterRow(type);
  return gc.maxLevel == (gc.*r.tutorialLevel)() || (gc.*r.unlimited)();
}

std::string_view spendBooster(GameControl& gc, PowerUpType type) {
  const BoosterRow& r = boosterRow(type);
  if (useIsFree(gc, type)) {
    if ((gc.*r.unlimited)()) ItemsByTime::registerTimeForItem(r.key, 0);
    (gc.*r.setUnlimited)(false);
    return r.freeName;
  }
  int& stock = gc.*r.stock;
  if (stock < 1) {
    engine::log().warn("boosters: a paid use of {} with no stock; the stock stays 0", r.key);
    stock = 0;
  } else {
    --stock;
  }
  engine::prefs().setInt(r.key, stock);
  return r.paidName;
}

PowerUpSystemGO* machines(const TowerControll& t) {
  CameraControll* rig = cameraRig(t);
  GameHuds* huds = rig ? rig->gameHuds.get() : nullptr;
  engine::GameObject* o = huds ? huds->PowSystem.get() : nullptr;
  return o ? o->getComponent<PowerUpSystemGO>() : nullptr;
}

}  // namespace powerups

using powerups::PowerUpType;

namespace {
/// The HUD's selection frame of each booster, in table order.
constexpr GameHuds::Obj GameHuds::*kSelections[] = {&GameHuds::blockPUSeection, &GameHuds::rowPUSeection,
                                                    &GameHuds::colPUSeection, &GameHuds::areaPUSeection,
                                                    &GameHuds::colorPUSeection};
}  // namespace

void TowerControll::executePowerUP(Block* b) {
  GameControl* gc = gameControl();
  CameraControll* rig = powerups::cameraRig(*this);
  if (GameHuds* huds = rig ? rig->gameHuds.get() : nullptr) huds->hidePowerUpDescriptionWindow();
  if (!gc || !b) return;
  const std::optional<PowerUpType> armed = powerups::armedBooster(*gc);
  // With nothing armed nothing fires, so no move is given back either.
  if (!armed) return;
  if (runningPowerUp >= 0) {
    // Input locks outlast every booster's steps; a second one here is our bug.
    engine::log().warn("boosters: a booster fired while booster {} still runs; the tap is ignored", runningPowerUp);
    return;
  }
  runningPowerUp = static_cast<int>(*armed);
  boosterMoveCredit = 0;
  boosterMoveBack();
  const int re = b->ren, co = b->col;
  switch (*armed) {
    case PowerUpType::Drill:
      startCoroutine(executeBlockPUCoroutine(re, co));
      break;
    case PowerUpType::Bulldozer: {
      resetSelection();
      powerups::playClip("planePU", 1.f);
      shootPlaneParticles(re, co);
      int start = rig ? rig->columnInFrontOfCamera() : 0;
      start = rightBlock(rightBlock(std::clamp(start, 0, std::max(0, col - 1))));
      startCoroutine(executePlanePUCoroutine(re, start, start));
      break;
    }
    case PowerUpType::Vacuum:
      resetSelection();
      shootHammerParticles(re, co);
      disableColGravity(co);
      startCoroutine(executeHammerPUCoroutine(0, co));
      break;
    case PowerUpType::WreckBall: {
      b->setSafeAction();
      resetSelection();
      forceFirePowerUp(re, co, 7, b->originalColor);
      fireManualLasers();
      startCoroutine(boosterChainDelayed());
      finishPowerUp();
      break;
    }
    case PowerUpType::Paint: {
      b->setSafeAction();
      lastSelectedBlock = b;
      // The colour its preview showed: a cell whose piece hides the block, or
      // a power-up cell, still paints the block's own colour.
      const int colour = b->originalColor;
      if (WinCondition* w = b->winConditionInstance.get()) {
        if (w->isMatcher()) {
          std::erase(selectedBlocks, b);
          w->match();
        } else if (w->isLaserManual()) {
          std::erase(selectedBlocks, b);
          w->laserCharge(1);
          fireManualLasers();
          // The laser's chain is a second chain of this use: it gets its own
          // move back. Its cells leave the selection but keep their marks, so
          // the paint's colour pass skips them; a full reset would clear the
          // marks of the preview's cells, the laser's row among them.
          boosterMoveBack();
          boosterChain();
          for (Block* s : selectedBlocks) s->deselectBlock();
          selectedBlocks.clear();
        }
      }
      forceFirePowerUp(re, co, 8, colour);
      startCoroutine(boosterChainDelayed());
      finishPowerUp();
      break;
    }
  }
}

engine::Routine TowerControll::executeBlockPUCoroutine(int re, int co) {
  if (Block* b = blockAt(re, co)) {
    shootShovelParticles(re, co);
    b->setSafeAction();
  }
  co_await engine::waitSeconds(1.f);
  co_await engine::waitSeconds(1.f);
  Block* b = blockAt(re, co);
  WinCondition* w = b ? b->winConditionInstance.get() : nullptr;
  if (b && !(w && (w->isBallonGenerator() || w->isVoodieBallonGenerator() || w->isIceGenerator()))) {
    selectedBlocks.assign(1, b);
    if (w && w->isMatcher()) {
      w->match();
      if (checkMatch()) {
        selectedBlocks.push_back(b);
        boosterChain();
      }
    } else if (w && w->isLaserManual()) {
      w->laserCharge(1);
      selectedBlocks.clear();
      fireManualLasers();
      boosterChain();
    } else {
      boosterChain();
    }
  }
  resetSelection();
  settleBoosterMoves();
  finishPowerUp();
}

engine::Routine TowerControll::executePlanePUCoroutine(int re, int co, int oriCo) {
  selectedBlocks.clear();
  if (Block* b = blockAt(re, co)) b->setSafeAction();
  if (co == oriCo) {
    co_await engine::waitSeconds(1.f);
    if (CameraControll* rig = powerups::cameraRig(*this)) rig->autoRotateTower(360.f, 2.75f, 4);
  }
  if (Block* b = blockAt(re, co)) {
    WinCondition* w = b->winConditionInstance.get();
    if (w && w->isLaserManual()) {
      // A laser the bulldozer fills counts its goal and is reset; its own
      // line is not fired.
      w->laserCharge(1);
      safeFireManualLasers();
    } else {
      addBlockPowerUp(b);
    }
    if (co % 3 == 0) powerups::showEffect("powHitBlock", powerups::anchorOf(*b, b->jumpPoint));
  }
  silence = true;
  boosterChain();
  co_await engine::waitSeconds(0.1f);
  if (co == leftBlock(oriCo)) {
    // The last cell is resolved; left selected, a later chain would count it again.
    resetSelection();
    settleBoosterMoves();
    finishPowerUp();
    co_return;
  }
  const int next = rightBlock(co);
  // The give-back asks the question that changes nothing: a laser or matcher
  // ahead reacts once, in its own step.
  if (Block* n = blockAt(re, next); n && !n->isBussyFalling && powerups::validForPowerUp(*n)) boosterMoveBack();
  startCoroutine(executePlanePUCoroutine(re, next, oriCo));
}

engine::Routine TowerControll::executeHammerPUCoroutine(int re, int co) {
  if (re == 0) co_await engine::waitSeconds(1.f);
  selectedBlocks.clear();
  Block* b = blockAt(0, co);
  if (b) {
    b->setSafeAction();
    WinCondition* w = b->winConditionInstance.get();
    if (w && w->isLaserManual()) {
      w->laserCharge(1);
      fireManualLasers();
    } else {
      addBlockPowerUp(b);
      b->visited = false;
    }
  }
  if (!b || b->staticBlock) {
    co_await engine::waitSeconds(0.1f);
  } else {
    boosterChain();
    co_await engine::waitSeconds(0.3f);
  }
  if (re < ren - 2) {
    if (Block* n = blockAt(0, co); n && !n->isBussyFalling && powerups::validForPowerUp(*n)) boosterMoveBack();
    startCoroutine(executeHammerPUCoroutine(upBlock(re), co));
  } else {
    resetSelection();
    settleBoosterMoves();
    finishPowerUp();
  }
}

void TowerControll::shootPlaneParticles(int re, int co) {
  powerups::playClip("planePU", 1.f);
  Block* b = blockAt(re, co);
  if (powerups::PowerUpSystemGO* m = powerups::machines(*this); m && b)
    m->fireFlexometer(powerups::anchorOf(*b, b->jumpPoint));
}

void TowerControll::shootHammerParticles(int re, int co) {
  powerups::playClip("hammerPU", 1.f);
  if (Block* second = blockAt(1, co))
    powerups::showEffect("hammer", powerups::anchorOf(*second, second->decalPoint), glm::vec3(-90.f, 0.f, 0.f));
  Block* b = blockAt(re, co);
  if (powerups::PowerUpSystemGO* m = powerups::machines(*this); m && b)
    m->fireVacumMachine(powerups::anchorOf(*b, b->jumpPoint));
}

void TowerControll::shootShovelParticles(int re, int co) {
  Block* b = blockAt(re, co);
  if (!b) return;
  powerups::playClip("airDrierPU", 1.f);
  const glm::vec3 decal = powerups::anchorOf(*b, b->decalPoint);
  powerups::showEffect("shovel", decal);
  powerups::showEffect("drillSmoke", decal, glm::vec3(-90.f, 0.f, 0.f));
  if (airDrier* drier = airDrier::take(world(), world().loadTemplate(powerups::kAirDrierTemplate)))
    drier->show(decal, b->transform().rotation());
  if (powerups::PowerUpSystemGO* m = powerups::machines(*this)) m->fireDriller(powerups::anchorOf(*b, b->jumpPoint));
}

void TowerControll::finishPowerUp() {
  GameControl* gc = gameControl();
  const int running = runningPowerUp;
  runningPowerUp = -1;
  if (!gc || running < 0) return;
  const PowerUpType type = static_cast<PowerUpType>(running);
  const powerups::BoosterRow& row = powerups::boosterRow(type);
  CameraControll* rig = powerups::cameraRig(*this);
  if (GameHuds* huds = rig ? rig->gameHuds.get() : nullptr)
    if (engine::GameObject* frame = (huds->*kSelections[running]).get()) frame->setActive(false);
  if (TigerControl* tiger = rig ? rig->tigerControl.get() : nullptr) tiger->playIdle();
  gc->*row.armed = false;
  gc->GA_powerUpUsed(powerups::spendBooster(*gc, type));
  if (++achivementPUCounter > 3) services::achievements().achivementFourPowerUps();
  powerups::raiseAchievement(type);
}

// Each chain whose selection is not empty spends one move. A shot or a
// booster gives a move back ahead of each chain it expects; a chain that does
// not come (a static cell, a generator, a selection left empty) would make that
// move a gift, so it is taken back. The chain's own result says whether it
// spent: the moves left cannot, since a sand clock the chain hits adds three.
namespace {
int movesLeft(const DataBase* db) { return db ? db->looseConditionValue("moves") : -1; }
}  // namespace

bool TowerControll::giveMoveBack() {
  DataBase* db = dataBase();
  if (!db) return false;
  const int before = movesLeft(db);
  db->updateLooseCondition("moves", -1);
  return movesLeft(db) > before;
}

void TowerControll::chainOnGivenMove(bool given) {
  if (fireActualChain() || !given) return;
  if (DataBase* db = dataBase()) db->updateLooseCondition("moves", 1);
}

void TowerControll::boosterMoveBack() {
  if (giveMoveBack()) ++boosterMoveCredit;
}

void TowerControll::boosterChain() {
  if (fireActualChain() && boosterMoveCredit > 0) --boosterMoveCredit;
}

void TowerControll::settleBoosterMoves() {
  if (boosterMoveCredit > 0)
    if (DataBase* db = dataBase()) db->updateLooseCondition("moves", boosterMoveCredit);
  boosterMoveCredit = 0;
}

engine::Routine TowerControll::boosterChainDelayed() {
  co_await engine::waitSeconds(1.f);
  boosterChain();
  resetSelection();
  settleBoosterMoves();
}

void TowerControll::swapMaterial(int color) {
  for (int r = 0; r < blockGrid.rows(); ++r)
    for (int c = 0; c < blockGrid.cols(); ++c)
      if (Block* b = blockGrid(r, c); b && b->color != -1 && b->originalColor == color) b->swapMaterial();
}
