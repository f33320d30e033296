// The middle turn at every turn end: ring rows turn by one column and every
// column drops, then the automatic lasers charge or fire (a shot that costs no
// move); the manual lasers that fire after a move; what a random-object box
// leaves when it opens, and the balloons it traps until the turn ends.
#include <array>

#include <glm/gtc/quaternion.hpp>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/level_data.h"
#include "level/small_pieces.h"
#include "level/tower.h"
#include "level/tower_oclusion_culling.h"
#include "obstacles/middle_templates.h"
#include "obstacles/win_condition.h"

using engine::GameObject;
using Kind = conditionType;

namespace {

constexpr float kRingWait = 0.65f;    ///< seconds before the rows turn
constexpr float kTurnWait = 0.35f;    ///< seconds for the rows to turn
constexpr float kDropWait = 0.35f;    ///< seconds for the columns to drop
constexpr float kTurnSeconds = 0.33f;  ///< a turned block's rotation
constexpr float kAimWait = 0.3f;      ///< seconds before an automatic laser's look
constexpr float kShotWait = 0.7f;     ///< seconds of the look before the shot
/// Redraws of a box's content before it settles for a ball; each draw ends
/// the redraws with a chance of one half at least.
constexpr int kBoxRedraws = 32;
/// Columns a ring row can turn; the towers have 24.
constexpr int kMaxRingColumns = 64;

WinCondition* laserOn(Block* b, Kind kind) {
  WinCondition* w = b ? b->winConditionInstance.get() : nullptr;
  return w && w->typeCondition == kind ? w : nullptr;
}

int looseMoves(const TowerControll& t) {
  const DataBase* db = t.dataBase();
  if (!db) return 0;
  const auto it = db->looseConditions.find("moves");
  return it != db->looseConditions.end() ? it->second : 0;
}

void setLooseMoves(TowerControll& t, int moves) {
  if (DataBase* db = t.dataBase())
    if (auto it = db->looseConditions.find("moves"); it != db->looseConditions.end()) it->second = moves;
}

void playDirect(std::string_view clip) {
  if (CellPresentation* p = Block::presentation()) p->playSound(SoundCue{clip, 1.f, SoundRoute::Direct});
}

}  // namespace

// --- ring markers -----------------------------------------------------------------------------

void TowerControll::addRing(bool right, int row) {
  if (!ringSwapperLeftPrefab) ringSwapperLeftPrefab = obstacles::middleTemplate(world(), obstacles::kRingLeftPath);
  if (!ringSwapperRightPrefab) ringSwapperRightPrefab = obstacles::middleTemplate(world(), obstacles::kRingRightPath);
  // A row bit at or above the hidden spawning row names no playing row.
  Block* cell = row >= 0 && row < ren - 1 ? blockAt(row, 0) : nullptr;
  if (!cell) {
    engine::log().warn("tower: ring row {} lies outside the playing rows", row);
    return;
  }
  TemplateRef t = right ? ringSwapperRightPrefab : ringSwapperLeftPrefab;
  if (!t) return;
  GameObject* marker = world().instantiate(*t, cell->transform().position(), glm::quat(1.f, 0.f, 0.f, 0.f));
  if (!marker) return;
  RingSwapper* ring = marker->getComponent<RingSwapper>();
  if (!ring) ring = &marker->addComponent<RingSwapper>();
  ring->row = row;
  ring->right = right;
  ringSwapperList.emplace_back(marker);
}

namespace {

/// Puts `moved[i]` into column (i + shift) mod col of the row: in the order of
/// the new column from 1 up and column 0 last. Holes stay holes.
void turnRow(TowerControll& t, int row, int shift) {
  const int cols = t.col;
  if (row < 0 || row >= t.ren - 1 || cols < 2 || cols > kMaxRingColumns) return;
  std::array<Block*, kMaxRingColumns> moved{};
  for (int c = 0; c < cols; ++c) moved[static_cast<std::size_t>(c)] = t.blockGrid(row, c);
  const Block* marker = t.emptyMarker();
  // The same whole degrees a column has when its block is placed.
  const int step = 360 / cols;
  for (int k = 1; k <= cols; ++k) {
    const int to = k % cols;
    Block* b = moved[static_cast<std::size_t>((to - shift + cols) % cols)];
    t.blockGrid(row, to) = b;
    if (!b || b == marker) continue;
    b->col = to;
    engine::tweens(t.world()).doLocalRotate(b->transform(), glm::vec3(0.f, static_cast<float>(to * step), 0.f),
                                            kTurnSeconds, engine::RotateMode::Fast);
    b->showBlock();
    b->ocluded = false;
  }
  // The block eater's segments on the row stay on their cells' blocks.
  const engine::Transform& axis = t.transform();
  const glm::quat turn = glm::angleAxis(glm::radians(static_cast<float>(shift * step)), glm::vec3(0.f, 1.f, 0.f));
  for (TowerControll::ObjectList* list : {&t.blockEaterList, &t.blockEaterBodyList})
    for (const auto& ref : *list) {
      GameObject* g = ref.get();
      BlockEater* e = g ? g->getComponent<BlockEater>() : nullptr;
      if (!e || e->ren != row) continue;
      e->col = (e->col + shift + cols) % cols;
      engine::Transform& tr = g->transform();
      tr.setPosition(axis.transformPoint(turn * axis.inverseTransformPoint(tr.position())));
      tr.setRotation(axis.rotation() * turn * glm::inverse(axis.rotation()) * tr.rotation());
    }
}

}  // namespace

void TowerControll::ringSwappLeft(int row) { turnRow(*this, row, 1); }
void TowerControll::ringSwappRight(int row) { turnRow(*this, row, -1); }

// --- the middle turn ----------------------------------------------------------------------------

engine::Routine TowerControll::middleTurnProcess() {
  if (!ringSwapperList.empty() && !comeFromAutoLaserTurn) {
    touchCoolDown = false;
    co_await engine::waitSeconds(kRingWait);
    playDirect("ringSwapperSwapps");
    for (const auto& m : ringSwapperList)
      if (const GameObject* obj = m.get())
        if (const RingSwapper* ring = obj->getComponent<RingSwapper>())
          ring->right ? ringSwappRight(ring->row) : ringSwappLeft(ring->row);
    co_await engine::waitSeconds(kTurnWait);
    for (int c = 0; c < col; ++c) detachColumn(0, c, 0);
    co_await engine::waitSeconds(kDropWait);
    touchCoolDown = true;
    startDecalReplasement();
    if (auto* culling = world().findObjectOfType<TowerOclusionCulling>()) culling->doOclusionCulling(true);
  }
  checkIfLaserReady();
  if (!isLaserReady || laserAutoList.empty()) {
    fireAutoLasers();
    comeFromAutoLaserTurn = false;
    co_return;
  }
  touchCoolDown = false;
  comeFromAutoLaserTurn = true;
  co_await engine::waitSeconds(kAimWait);
  fireAutoLasersFX();
  co_await engine::waitSeconds(kShotWait);
  touchCoolDown = true;
  const int movesBefore = looseMoves(*this);
  fireAutoLasers();
  const bool hit = !selectedBlocks.empty();
  fireActualChain();
  // A shot that selected nothing spends no move, so the move it was lent
  // goes back here.
  if (!hit && looseMoves(*this) > movesBefore) setLooseMoves(*this, movesBefore);
  // The shot's cells are resolved; none of them may reach the next touch.
  resetSelection();
  isLaserReady = false;
}

// --- automatic lasers ----------------------------------------------------------------------------

void TowerControll::checkIfLaserReady() {
  for (Block* b : laserAutoList)
    if (const WinCondition* w = laserOn(b, Kind::laserAuto); w && w->timerCounter + 1 >= laserAutoTimeLimit)
      isLaserReady = true;
}

void TowerControll::fireAutoLasersFX() {
  for (Block* b : laserAutoList)
    if (WinCondition* w = laserOn(b, Kind::laserAuto); w && w->timerCounter + 1 >= laserAutoTimeLimit) w->fireLaser();
}

void TowerControll::fireAutoLasers() {
  if (laserAutoList.empty()) return;
  if (isLaserReady)
    if (DataBase* db = dataBase())
      // Written straight into the table, no end check: the shot's chain takes it back.
      if (auto it = db->looseConditions.find("moves"); it != db->looseConditions.end()) it->second += 1;
  int shots = 0;
  for (Block* b : laserAutoList) {
    WinCondition* w = laserOn(b, Kind::laserAuto);
    if (!w) continue;
    if (!isLaserReady || w->timerCounter + 1 >= laserAutoTimeLimit) w->laserCharge(1);
    if (w->timerCounter < laserAutoTimeLimit) continue;
    forceFirePowerUp(b->ren, b->col, w->directionIsH ? 51 : 61, 0);
    w->laserReset(-1);
    ++shots;
  }
  if (shots >= 1) startCoroutine(touchCoolDownCoroutine(shots + 2));
}

// --- manual lasers ----------------------------------------------------------------------------------

namespace {

/// Every charged manual laser counts its goal and goes dark; with `shoot` it
/// also fires its row or column.
void fireManual(TowerControll& t, bool shoot) {
  DataBase* db = t.dataBase();
  for (Block* b : t.laserManualList) {
    WinCondition* w = laserOn(b, Kind::laserManual);
    if (!w || w->timerCounter < t.laserManualTimeLimit) continue;
    if (db && db->updateWinCondition("laserManuals", 1)) b->spawnUpdateConditionParticle();
    if (shoot) {
      t.forceFirePowerUp(b->ren, b->col, w->directionIsH ? 52 : 62, 0);
      w->fireLaserOnOpen();
    }
    w->laserReset(0);
  }
}

}  // namespace

void TowerControll::fireManualLasers() { fireManual(*this, true); }
void TowerControll::safeFireManualLasers() { fireManual(*this, false); }

void WinCondition::laserReset(int resetTo) {
  timerCounter = resetTo;
  if (resetTo != 0) return;
  for (const NodeRef& p : particles)
    if (GameObject* g = p.get()) g->setActive(false);
  laserTime = 0.f;
  stopCoroutine(beepLoop_);
}

void WinCondition::fireLaser() {
  GameObject* m = model.get();
  if (!m) return;
  if (CellPresentation* p = Block::presentation()) p->playSound(SoundCue{"laserOpen", 1.f, SoundRoute::Condition});
  if (auto* a = m->getComponentInChildren<engine::Animator>(true)) a->play("CuboLaserRojo");
  laserTime = 0.f;
  stopCoroutine(beepLoop_);
}

void WinCondition::fireLaserOnOpen() {
  GameObject* m = model.get();
  if (!m) return;
  if (auto* a = m->getComponentInChildren<engine::Animator>(true)) a->play("CuboLaserAmarillo");
  laserTime = 0.f;
  stopCoroutine(beepLoop_);
}

// --- random-object boxes and trapped balloons ---------------------------------------------------------

void TowerControll::spawnRandObject(int r, int c, int ranObject) {
  Block* b = blockAt(r, c);
  if (!b) return;
  engine::Random& rng = engine::random();
  int content = ranObject;
  float p = 0.f;
  auto drawBig = [&] {
    content = 10 + static_cast<int>(rng.range(1.f, 8.99f));
    p = rng.range(0.f, 1.f);
  };
  if (ranObject == 10)
    drawBig();
  else if (ranObject == 0)
    content = static_cast<int>(rng.range(1.f, 8.99f));
  const int colour = b->originalColor;
  for (int redraws = 0;; ++redraws) {
    if (redraws >= kBoxRedraws) content = 1;
    switch (content) {
      case 2: addIce(r, c, false); return;
      case 3: addLego(r, c, 1); return;
      case 4: addColorLego(r, c, colour + 1); return;
      case 5: addMoneyBox(r, c, 1); return;
      case 6:
      case 16: addPup1(r, c, false); return;
      case 7: addPup2(r, c, false); return;
      case 8: addJail(r, c, 0); return;
      case 11:
        if (r >= 1 && p < 0.5f) {
          addPool8(r, c);
          return;
        }
        break;
      case 12: addSandClock(r, c); return;
      case 13: addVoodieJail(r, c, 0); return;
      case 14:
      case 15:
        if (r < ren - 2) {
          content == 14 ? addVoodieBallon(r, c, true, false) : addBallon(r, c, true, false);
          Block* at = blockAt(r, c);
          if (WinCondition* w = at ? at->winConditionInstance.get() : nullptr) {
            // Under a kind that keeps its place until the turn ends.
            w->typeCondition = content == 14 ? Kind::colorLego : Kind::lego;
            w->gravityOff = true;
            trapBalloons.emplace_back(&at->gameObject());
          }
          return;
        }
        break;
      case 17:
        if (p < 0.5f) {
          addBbomb(r, c, colour);
          return;
        }
        break;
      case 18: addPoolColor(r, c, colour + 1); return;
      default: addBall(r, c, 1); return;
    }
    drawBig();
  }
}

void TowerControll::releaseTrapBallons() {
  for (const auto& ref : trapBalloons) {
    GameObject* obj = ref.get();
    Block* b = obj ? obj->getComponent<Block>() : nullptr;
    WinCondition* w = b ? b->winConditionInstance.get() : nullptr;
    // A block that lost its trapped piece in the move carries another one now.
    if (!w || (w->typeCondition != Kind::colorLego && w->typeCondition != Kind::lego)) continue;
    w->typeCondition = w->typeCondition == Kind::colorLego ? Kind::voodieBallon : Kind::ballon;
    w->gravityOff = false;
  }
  trapBalloons.clear();
}
