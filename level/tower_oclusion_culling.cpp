/*
 * Turns the camera rig's yaw into a range of columns to hide, and keeps other objects facing the
 * tower's axis. The start routine reads the tower's size and sets ready_, and until then update
 * does nothing. Each pass gets its range from visibleRange and hands the columns to
 * hideShowThisCol. No list of hidden columns is kept: ocludedCol reads the state back from the
 * marks on the blocks.
 */
#include "level/tower_oclusion_culling.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/tower.h"

void TowerOclusionCulling::start() { startCoroutine(startRoutine()); }

engine::Routine TowerOclusionCulling::startRoutine() {
  co_await engine::waitSeconds(0.1f);
  TowerControll* t = tower();
  if (!t || t->getCol() <= 0) {
    engine::log().warn("culling: no tower with columns to cull");
    co_return;
  }
  cols = t->getCol();
  rens = t->getRen();
  // Whole-number division: 24 columns give 15 degrees, 7 give 51. The check above keeps cols from
  // being zero here.
  degreesUnit = static_cast<float>(360 / cols);
  lastAngle = rigYaw();
  ready_ = true;
  doOclusionCulling(false);
}

void TowerOclusionCulling::update() {
  if (!ready_) return;
  // The difference is not wrapped, so a turn from 359 to 1 counts as 358 and simply runs a pass
  // early.
  if (std::fabs(lastAngle - rigYaw()) > degreesUnit) doOclusionCulling(false);
}

void TowerOclusionCulling::visibleRange(float yaw, int columns, float unit, int& first, int& last) {
  // Euler angles arrive in [0, 360); a yaw set by hand is brought there too.
  float y = std::fmod(yaw, 360.f);
  if (y < 0.f) y += 360.f;
  const float n = static_cast<float>(columns);
  // With 24 columns of 15 degrees, yaw 90 gives 7 and 18, hiding 8 to 17; yaw 300 gives 21 and 8,
  // a range that wraps past column 0.
  first = static_cast<int>(std::fmod((y + unit) / unit, n));
  last = static_cast<int>(std::fmod((y + unit * static_cast<float>(columns / 2)) / unit, n));
}

void TowerOclusionCulling::doOclusionCulling(bool force) {
  if (cols <= 0 || degreesUnit <= 0.f) return;
  const float y = rigYaw();
  int first = 0;
  int last = 0;
  visibleRange(y, cols, degreesUnit, first, last);
  lastAngle = y;
  if (last > first) {
    for (int c = 0; c < cols; ++c) hideShowThisCol(c, first, last, force);
  } else {
    // For 21 and 8 this loop hides 22 and 23 and shows the rest; the next one hides 0 to 7 again,
    // so their order matters.
    for (int c = 0; c < cols; ++c) hideShowThisCol(c, first, cols, force);
    for (int c = 0; c < first; ++c) hideShowThisCol(c, -1, last, force);
  }
}

void TowerOclusionCulling::hideShowThisCol(int column, int min, int max, bool force) {
  TowerControll* t = tower();
  if (!t) return;
  const int culledRows = rens - 1;
  if (min < column && column < max) {
    if (ocludedCol(column) && !force) return;
    for (int r = 0; r < culledRows; ++r) {
      Block* b = t->blockAt(r, column);
      if (!b) continue;
      // A falling block stays visible even in a hidden column, which is why ocludedCol passes over
      // falling blocks.
      if (b->isBussyFalling) {
        b->ocluded = false;
        b->showBlock();
      } else {
        b->ocluded = true;
        b->hideBlock();
      }
    }
  } else if (ocludedCol(column) || force) {
    for (int r = 0; r < culledRows; ++r)
      if (Block* b = t->blockAt(r, column)) {
        b->ocluded = false;
        b->showBlock();
      }
  }
}

bool TowerOclusionCulling::ocludedCol(int column) const {
  TowerControll* t = tower();
  if (!t) return false;
  for (int r = 0; r < rens - 1; ++r)
    if (const Block* b = t->blockAt(r, column); b && !b->isBussyFalling) return b->ocluded;
  return false;
}

TowerControll* TowerOclusionCulling::tower() const {
  GameControl* gc = GameControl::Instance();
  return gc ? gc->towerControll.get() : nullptr;
}

float TowerOclusionCulling::rigYaw() {
  GameControl* gc = GameControl::Instance();
  engine::GameObject* rig = gc ? gc->cameraControll.get() : nullptr;
  return rig ? rig->transform().eulerAngles().y : 0.f;
}

void lookAtTower::update() {
  if (!enable) return;
  engine::Transform& t = transform();
  // Aiming at its own height turns the object without tilting it.
  t.lookAt(glm::vec3(0.f, t.position().y, 0.f));
}

void lookAtTower::disableLookAtTower(float seconds) { startCoroutine(disableRoutine(seconds)); }

engine::Routine lookAtTower::disableRoutine(float seconds) {
  co_await engine::waitSeconds(seconds);
  enable = false;
}
