// The tower's operations for its power-up pieces: the piece a cleared group
// leaves, the placements by request, the combo of a tapped group, the decal
// refresh and the area preview.
#include <algorithm>
#include <array>
#include <span>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "hud/vfx_controll.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_view.h"
#include "level/tower.h"
#include "obstacles/win_condition.h"
#include "powerups/block_power_up.h"
#include "powerups/power_up_tower.h"
#include "shell/global.h"

namespace powerups {

// Without a game control the level counts as 1, so a tower that stands alone still gets an answer
// from the level gates.
int maxLevelOf(const TowerControll& tower) {
  const GameControl* gc = tower.gameControl();
  return gc ? gc->maxLevel : 1;
}

// Gathers what the choice of a piece depends on: the group sizes come from this tower's own
// fields, the gate levels from Global. It is filled anew at each call, so a changed minimum counts
// from the next question on.
CreationRules creationRules(const TowerControll& t) {
  CreationRules r;
  r.planeSize = t.minCombinationForPlane;
  r.arrowsSize = t.minCombinationForArrows;
  r.bombsSize = t.minCombinationForBombs;
  r.fireworksSize = t.minCombinationForFireworks;
  r.planesLevel = Global::MIN_LEVEL_FOR_PU_PLANES;
  r.arrowsLevel = Global::MIN_LEVEL_FOR_PU_ARROWS;
  r.bombsLevel = Global::MIN_LEVEL_FOR_PU_BOMBS;
  r.colorLevel = Global::MIN_LEVEL_FOR_PU_COLOR;
  return r;
}

// Reads the block and changes nothing, which is why a preview can ask it. A block without a win
// condition is valid. The kinds listed below refuse in whatever state they are; another kind
// refuses while either red sequencer test holds.
bool validForPowerUp(const Block& b) {
  const WinCondition* w = b.winConditionInstance.get();
  if (!w) return true;
  using Kind = WinCondition::conditionType;
  switch (w->typeCondition) {
    case Kind::matcher:
    case Kind::laserManual:
    case Kind::prisoner:
    case Kind::iceGenerator:
    case Kind::ballonGenerator:
    case Kind::voodieBallonGenerator:
    case Kind::laserAuto:
      return false;
    default:
      return !(w->isSecuencerRed() || w->isRandomSecuencerRed());
  }
}

// Turns an effect's name into the level's template for it. A name that matches no branch leaves t
// null and shows nothing, as does a missing game control, effect object or component, so callers
// need no check of their own.
void showEffect(std::string_view effect, const glm::vec3& at, const glm::vec3& euler) {
  const GameControl* gc = GameControl::Instance();
  engine::GameObject* g = gc ? gc->vfxControll.get() : nullptr;
  VFXControll* v = g ? g->getComponent<VFXControll>() : nullptr;
  if (!v) return;
  VFXControll::TemplateRef t = nullptr;
  if (effect == "paperPlaneFly") t = v->paperPlaneFly;
  else if (effect == "paperPlaneCrash") t = v->paperPlaneCrash;
  else if (effect == "particleBlockHit") t = v->particleBlockHit;
  else if (effect == "shovel") t = v->shovel;
  else if (effect == "drillSmoke") t = v->drillSmoke;
  else if (effect == "hammer") t = v->hammer;
  else if (effect == "powHitBlock") t = v->powHitBlock;
  // Effects the level has no template for are left out.
  if (t) v->InstantiateParticle(t, at, euler);
}

// Sends the clip straight to the blocks' presentation; while none is set the call is silent.
void playClip(std::string_view clip, float volume) {
  if (CellPresentation* p = Block::presentation()) p->playSound(SoundCue{clip, volume, SoundRoute::Direct});
}

}  // namespace powerups

namespace {
// The anchor is optional: a block whose anchor is unset or gone gives its own position instead.
glm::vec3 anchorPosition(const Block& b, const engine::Ref<engine::GameObject>& anchor) {
  const engine::GameObject* a = anchor.get();
  return a ? a->transform().position() : b.transform().position();
}
}  // namespace

// --- creation -------------------------------------------------------------------------------

TowerControll::TemplateRef TowerControll::translatePowerUpType(int size) const {
  // Besides the size, the answer depends on hSelectSize and vSelectSize, which hold whatever was
  // written to them last. A caller that has not just measured a group must set them first, as the
  // addPup methods do.
  const int type = powerups::pieceTypeFor(size, {hSelectSize, vSelectSize}, powerups::maxLevelOf(*this),
                                          powerups::creationRules(*this));
  // The index can be negative for a type without a template, so it is tested before the cast: a
  // negative int cast to size_t would become a huge index. An index past the list and an empty
  // slot end in the same warning and a null result.
  const int index = powerups::templateIndexForType(type);
  if (index < 0 || static_cast<std::size_t>(index) >= blockPowerUps.size() ||
      !blockPowerUps[static_cast<std::size_t>(index)]) {
    engine::log().warn("tower: no power-up template for piece type {}", type);
    return nullptr;
  }
  return blockPowerUps[static_cast<std::size_t>(index)];
}

// Uses the same size, spans, level and rules as translatePowerUpType, so the decal and the piece
// are decided from the same inputs. A change to the inputs of one belongs in the other too.
int TowerControll::translatePowerUpDecal(int size) const {
  return powerups::decalFor(size, {hSelectSize, vSelectSize}, powerups::maxLevelOf(*this),
                            powerups::creationRules(*this));
}

// Goes through its refusals from group to block to template before it touches anything: a group
// too small for a piece, a block that is static or not detachable, or a missing template leaves
// the old block as it was.
void TowerControll::spawnPowerUp(Block* b, int size) {
  if (!b) return;
  if (!powerups::groupMakesPiece(size, {hSelectSize, vSelectSize}, powerups::maxLevelOf(*this),
                                 powerups::creationRules(*this)))
    return;
  if (!b->isDetachable || b->staticBlock) return;
  TemplateRef piece = translatePowerUpType(size);
  if (!piece) return;
  b->isDetachableDummy = true;
  // Read before spawnBlock puts a new block on the same cell. The colour goes both to the new
  // block and to its piece, so the piece keeps the colour of the block it replaces.
  const int colour = b->color;
  Block* fresh = spawnBlock(b->ren, b->col, colour);
  if (!fresh) return;
  fresh->setPowerUp(piece, colour);
  fresh->playPower();
}

// --- placements by request --------------------------------------------------------------------

void TowerControll::addPup1Forced(int ro, int co, bool dir, bool fx) {
  // Counted down before the cell is looked up, so a request for a cell without a block lowers the
  // counter too.
  --pup1Counter;
  // Stands in for a measured group: dir true gives spans of 0 across and 10 up, dir false 10
  // across and 0 up. translatePowerUpType reads them below, so they must be set before it.
  hSelectSize = dir ? 0 : 10;
  vSelectSize = dir ? 10 : 0;
  Block* b = blockAt(ro, co);
  if (!b) return;
  b->setPowerUp(translatePowerUpType(minCombinationForArrows), b->color);
  if (!fx) return;
  b->punchBlockScale();
  LevelView& view = LevelView::of(world());
  if (const engine::GameObject* at = b->decalPoint.get())
    view.effectAt(LevelEffect::ComboActivated, at->transform().position(), at->transform().rotation());
  view.endingPowerUpPlaced();
}

void TowerControll::addPup1(int ro, int co, bool fx) {
  // Horizontal with 1 chance in 2.99: the truncated draw from [0, 2.99].
  const int draw = static_cast<int>(engine::random().range(0.f, 2.99f));
  // A draw of 0.7 truncates to 0, which makes dir false and the horizontal span 10. Draws of 1.4
  // or 2.5 become 1 or 2, which make dir true and the vertical span 10.
  addPup1Forced(ro, co, draw != 0, fx);
}

namespace {
/// A placed bomb or roller that the level gates turn into rockets stands
/// upright, as a placed plane below its gate does, never along the spans of
/// whichever group was measured last.
void clearRocketSpans(TowerControll& t, int gateLevel) {
  // From the gate level on the spans keep their values; below it both become 0, so the last
  // measured group leaves no direction behind.
  if (powerups::maxLevelOf(t) >= gateLevel) return;
  t.hSelectSize = 0;
  t.vSelectSize = 0;
}
}  // namespace

void TowerControll::addPup2(int ro, int co, bool fx) {
  --pup2Counter;
  Block* b = blockAt(ro, co);
  if (!b) return;
  // Must come before translatePowerUpType, which reads the spans this may clear.
  clearRocketSpans(*this, powerups::creationRules(*this).bombsLevel);
  b->setPowerUp(translatePowerUpType(minCombinationForBombs), b->color);
  if (!fx) return;
  LevelView& view = LevelView::of(world());
  view.endingPowerUpPlaced();
  b->punchBlockScale();
  if (const engine::GameObject* at = b->jumpPoint.get())
    view.effectAt(LevelEffect::WinGameSpawn, at->transform().position(), engine::eulerToQuat(glm::vec3(0.f)));
}

void TowerControll::addPup3(int ro, int co, bool fx) {
  --pup3Counter;
  Block* b = blockAt(ro, co);
  if (!b) return;
  // Below the bomb gate too the roller becomes rockets.
  clearRocketSpans(*this, powerups::creationRules(*this).bombsLevel);
  // Asks for the piece of a group exactly as large as the fireworks minimum. The level gates still
  // apply, so the size alone does not settle which piece comes out.
  b->setPowerUp(translatePowerUpType(minCombinationForFireworks), b->color);
  if (!fx) return;
  LevelView::of(world()).endingPowerUpPlaced();
  b->punchBlockScale();
  powerups::showEffect("particleBlockHit", anchorPosition(*b, b->jumpPoint));
}

void TowerControll::addPup4(int ro, int co, bool fx) {
  --pup4Counter;
  // Makes the two spans equal, so neither is the longer one when translatePowerUpType reads them.
  hSelectSize = vSelectSize;
  Block* b = blockAt(ro, co);
  if (!b) return;
  b->setPowerUp(translatePowerUpType(minCombinationForPlane), b->color);
  if (!fx) return;
  LevelView::of(world()).endingPowerUpPlaced();
  b->punchBlockScale();
}

// --- the combo of a tapped group --------------------------------------------------------------

int TowerControll::calcPowerCombo(int /*re*/, int /*co*/) {
  // Up to a whole tower of touching pieces; a fixed buffer keeps the tap free
  // of allocation.
  constexpr std::size_t kMax = 512;
  // Only the first n entries are filled; the span passed on below ends there, so the unused rest
  // is not taken for pieces.
  std::array<powerups::ComboPiece, kMax> group{};
  std::size_t n = 0;
  for (const Block* b : selectedBlocks) {
    if (n == kMax) break;
    // Selected blocks without a piece are passed over: five selected blocks with two pieces among
    // them give a combo of two entries.
    if (const blockPowerUp* p = b->powerUpInstance.get()) group[n++] = {p->powerUpType, p->colorTarget};
  }
  return powerups::comboCode(std::span<const powerups::ComboPiece>(group.data(), n), targetColor);
}

// Takes the pieces from the selected blocks, except the one at the given cell, which keeps its
// own.
void TowerControll::resetContiguousPowerUps(int ro, int co) {
  for (Block* b : selectedBlocks)
    if (b->ren != ro || b->col != co) b->resetPowerUp();
}

// --- the decal refresh --------------------------------------------------------------------------

void TowerControll::selectContiguousBlocksAuto(int r, int c, int colour, int v) {
  // The bounds and the group live in this shared scratch rather than in parameters, so
  // selectDecals must reset them before each fill.
  DecalScratch& s = decalScratch_;
  Block* b = blockAt(r, c);
  if (!b || b->color != colour || !isPlayableBlock(r, c) || b->isBussyFalling) return;
  // One mark for each cell, row after row: with 8 columns, row 2 and column 3 give index 19.
  std::uint8_t& mark = s.marks[static_cast<std::size_t>(r * col + c)];
  if (mark) return;
  // Set before the calls below. Two neighbours would otherwise call each other without end.
  mark = 1;
  s.group.push_back(b);
  // v counts steps from the start and ignores what leftBlock and rightBlock return. A step left
  // from column 0 is -1, so a group that crosses the seam keeps its true width.
  s.maxCol = std::max(s.maxCol, v);
  s.minCol = std::min(s.minCol, v);
  // A difference, not a count: a single cell gives 0 and three cells side by side give 2.
  s.hSize = s.maxCol - s.minCol;
  s.maxRow = std::max(s.maxRow, r);
  s.minRow = std::min(s.minRow, r);
  s.vSize = s.maxRow - s.minRow;
  selectContiguousBlocksAuto(r, leftBlock(c), colour, v - 1);
  selectContiguousBlocksAuto(r, rightBlock(c), colour, v + 1);
  // At the top playable row the same row is passed again. That cell is already marked, so the call
  // returns at once; the step down does the same at row 0.
  selectContiguousBlocksAuto(r < ren - 2 ? r + 1 : r, c, colour, v);
  selectContiguousBlocksAuto(r > 0 ? r - 1 : 0, c, colour, v);
}

// Gathers touching pieces of whatever colour, and stops at blocks with a win condition. It shares
// the marks with the colour fill but leaves the spans alone.
void TowerControll::selectContiguousPowerUpsAuto(int r, int c, int v) {
  DecalScratch& s = decalScratch_;
  Block* b = blockAt(r, c);
  if (!b || !b->powerUpInstance || b->winConditionInstance || b->isBussyFalling) return;
  std::uint8_t& mark = s.marks[static_cast<std::size_t>(r * col + c)];
  if (mark) return;
  mark = 1;
  s.group.push_back(b);
  selectContiguousPowerUpsAuto(r, leftBlock(c), v - 1);
  selectContiguousPowerUpsAuto(r, rightBlock(c), v + 1);
  selectContiguousPowerUpsAuto(r < ren - 2 ? r + 1 : r, c, v);
  selectContiguousPowerUpsAuto(r > 0 ? r - 1 : 0, c, v);
}

void TowerControll::selectDecals() {
  // The loops below run to row ren - 2, so a tower of fewer than two rows has nothing to refresh.
  // Nothing is refreshed either while touchCoolDown is false.
  if (!touchCoolDown || ren < 2 || col < 1) return;
  DecalScratch& s = decalScratch_;
  // Cleared once for the whole pass and not for each group, so a cell taken by one group does not
  // start another.
  s.marks.assign(static_cast<std::size_t>(ren * col), 0);
  // A group holds at most every cell: reserved with the marks, a bigger group later in the level allocates nothing.
  s.group.reserve(s.marks.size());
  const powerups::CreationRules rules = powerups::creationRules(*this);
  const int level = powerups::maxLevelOf(*this);
  for (int c = 0; c < col; ++c) {
    for (int r = 0; r <= ren - 2; ++r) {
      Block* b = blockAt(r, c);
      if (!b || s.marks[static_cast<std::size_t>(r * col + c)] || !isPlayableBlock(r, c) || b->isBussyFalling)
        continue;
      s.hSize = s.vSize = 0;
      // The bounds start inside out so that the first cell sets both ends. maxCol starts at -col,
      // not 0, because v can go below zero.
      s.minRow = ren;
      s.maxRow = 0;
      s.minCol = col;
      s.maxCol = -col;
      s.group.clear();
      if (!b->powerUpInstance) {
        selectContiguousBlocksAuto(r, c, b->color, c);
        // Worked out once from the whole group, then given to those members that hold no piece and
        // are not falling.
        const int decal = powerups::decalFor(static_cast<int>(s.group.size()), {s.hSize, s.vSize}, level, rules);
        for (Block* m : s.group)
          if (!m->hasPiece() && !m->powerUpInstance && !m->isBussyFalling) m->selectDecal(decal);
      } else {
        selectContiguousPowerUpsAuto(r, c, c);
        // One piece alone is shown as individual, two or more touching as a combo. A starting
        // piece with a win condition leaves the group empty, and the loop does nothing.
        const bool combo = s.group.size() >= 2;
        for (Block* m : s.group) {
          if (blockPowerUp* p = m->powerUpInstance.get()) combo ? p->setCombo() : p->setIndividual();
        }
      }
    }
  }
  // Drops the block pointers, which could outlive their blocks until the next pass; the reserved
  // room stays.
  s.group.clear();
}

engine::Routine TowerControll::resetDecalsIn() {
  if (decalReplasementOnTheGo) co_return;
  decalReplasementOnTheGo = true;
  GameControl* gc = gameControl();
  // Waits one block fall and a tenth of a second more, 0.2 seconds without a game control.
  // Requests made meanwhile are dropped, since the refresh reads the tower as it stands after the
  // wait.
  co_await engine::waitSeconds((gc ? gc->timeForBlockFall : 0.1f) + 0.1f);
  selectDecals();
  decalReplasementOnTheGo = false;
}

void TowerControll::startDecalReplasement() {
  // Tested here as well as in the routine, so a repeated request does not start a coroutine that
  // would end at once.
  if (!decalReplasementOnTheGo) startCoroutine(resetDecalsIn());
}

// --- the area preview ---------------------------------------------------------------------------

void TowerControll::showPowArea(int r, int c) {
  GameControl* gc = gameControl();
  // -1 stands for no booster in use. The tests that follow overwrite one another, so with several
  // flags set the last one wins, colour above area above column above row.
  int code = gc && gc->executeBlockPU ? 0 : -1;
  if (gc && gc->executeRowPU) code = 1;
  if (gc && gc->executeColPU) code = 2;
  if (gc && gc->executeAreaPU) code = 33;
  int colour = targetColor;
  if (gc && gc->executeColorPU) {
    code = 4;
    // The colour booster aims at the last selected block's original colour; with none selected the
    // tower's target colour stays.
    colour = lastSelectedBlock ? lastSelectedBlock->originalColor : colour;
  }
  if (code < 0) {
    // Reached only with no booster in use: the code then comes from the pieces among the selected
    // blocks.
    code = calcPowerCombo(r, c);
    colour = targetColor;
  }
  // While this is false addBlockPowerUp selects cells without firing pieces. It must be true again
  // afterwards, or the next shot would be a mere preview.
  firePowUp = false;
  selectPowArea(r, c, code, colour);
  firePowUp = true;
}

void TowerControll::resetFakePowSelection() {
  for (Block* f : fakePowSelection) {
    f->deselectBlock();
    // A cell left marked as visited would be passed over by the shot that follows the preview.
    f->visited = false;
  }
  fakePowSelection.clear();
}
