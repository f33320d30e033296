// The cells a shot hits: the per-cell rule and the shapes that apply it, and
// the preview of a code's cells while a finger is down.
#include <algorithm>

#include "level/block.h"
#include "level/level_tutorial.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"
#include "powerups/power_up_tower.h"

using powerups::Shape;

void TowerControll::addBlockPowerUp(Block* b) {
  if (!b) return;
  // A shot marks every cell it tried, so no piece reacts twice to it. A
  // preview marks only the cells it shows, which its drop unmarks again: a
  // matcher or laser it passed over is still there for the shot that follows.
  bool mark = firePowUp;
  if (blockPowerUp* p = b->powerUpInstance.get(); p && !b->isBussyFalling && !b->staticBlock) {
    // Its own shot takes its cell; in a preview it is left alone.
    if (firePowUp)
      fireBlockPowerUp(b->ren, b->col, p->powerUpType, static_cast<float>(selectedBlocks.size()) * 0.5f * 0.1f);
  } else if (!b->visited && !b->isBussyFalling) {
    // Only a firing may make a piece react to the hit; a preview asks the
    // question that changes nothing.
    const bool valid = firePowUp ? b->isValidForPU() : powerups::validForPowerUp(*b);
    if (valid) {
      if (std::find(selectedBlocks.begin(), selectedBlocks.end(), b) == selectedBlocks.end()) selectedBlocks.push_back(b);
      mark = true;
    }
  }
  if (mark) b->visited = true;
}

namespace {
void applyShape(TowerControll& t, Shape shape, int r, int c) {
  powerups::visitShape(shape, r, c, t.ren, t.col, [&t](int row, int column) { t.addBlockPowerUp(t.blockAt(row, column)); });
}
}  // namespace

void TowerControll::selectHorizontalBlockPowerUp(int r, int c) { applyShape(*this, Shape::Row, r, c); }
void TowerControll::selectVerticalBlockPowerUp(int r, int c) { applyShape(*this, Shape::Column, r, c); }
void TowerControll::selectAreaBlockPowerUp(int r, int c) { applyShape(*this, Shape::Diamond, r, c); }
void TowerControll::selectPaperPlaneBlockPowerUp(int r, int c) { applyShape(*this, Shape::Plus, r, c); }
void TowerControll::selectCrossBlockPowerUp(int r, int c) { applyShape(*this, Shape::Cross, r, c); }
void TowerControll::selectHorizontalTripleBlockPowerUp(int r, int c) { applyShape(*this, Shape::TripleRows, r, c); }
void TowerControll::selectVerticalTripleBlockPowerUp(int r, int c) { applyShape(*this, Shape::TripleColumns, r, c); }
void TowerControll::selectTripleAreaBlockPowerUp(int r, int c) { applyShape(*this, Shape::FourDiamonds, r, c); }
void TowerControll::selectTripleCrossBlockPowerUp(int r, int c) { applyShape(*this, Shape::TripleCross, r, c); }
void TowerControll::selectDoublePaperPlaneBlockPowerUp(int r, int c) { applyShape(*this, Shape::Square3, r, c); }

void TowerControll::selectColorBlockPowerUp(int pRen, int pCol, int sourceColor, bool executeColorCoolDown) {
  if (Block* origin = blockAt(pRen, pCol)) {
    // Out of the tutorial (or with none) the shot's block stands at its own
    // size; the tutorial keeps its pointed-at block enlarged.
    if (const LevelTutorial* tutorial = levelTutorial(); !tutorial || tutorial->disableTutorial()) origin->resetScale();
    if (const blockPowerUp* p = origin->powerUpInstance.get()) sourceColor = p->colorTarget;
  }
  for (int r = 0; r <= ren - 2; ++r)
    for (int c = 0; c < col; ++c) {
      Block* b = blockAt(r, c);
      if (b && b->color != -1 && b->color <= 97 && b->originalColor == sourceColor && !b->isBussyFalling)
        addBlockPowerUp(b);
    }
  if (executeColorCoolDown) {
    startCoroutine(colorCoolDownCoroutine(sourceColor));
    replaceColorOnSpawningRow(sourceColor);
  }
}

void TowerControll::selectPowArea(int r, int c, int pType, int tColor) {
  switch (pType) {
    case 1: selectHorizontalBlockPowerUp(r, c); break;
    case 2: selectVerticalBlockPowerUp(r, c); break;
    case 3: selectAreaBlockPowerUp(r, c); break;
    case 4: selectColorBlockPowerUp(r, c, tColor, false); break;
    case 9: selectPaperPlaneBlockPowerUp(r, c); break;
    case 11: case 21: case 22: selectCrossBlockPowerUp(r, c); break;
    case 31: selectHorizontalTripleBlockPowerUp(r, c); break;
    case 32: selectVerticalTripleBlockPowerUp(r, c); break;
    case 33: selectTripleAreaBlockPowerUp(r, c); break;
    case 41: case 42:
      selectCrossBlockPowerUp(r, c);
      selectColorBlockPowerUp(r, c, tColor, false);
      break;
    case 43:
      selectTripleAreaBlockPowerUp(r, c);
      selectColorBlockPowerUp(r, c, tColor, false);
      break;
    case 44:
      selectTripleCrossBlockPowerUp(r, c);
      selectColorBlockPowerUp(r, c, tColor, false);
      break;
    default:
      if (pType >= 91 && pType <= 99) selectDoublePaperPlaneBlockPowerUp(r, c);
      break;
  }
}
