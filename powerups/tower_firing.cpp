// The firing engine: a power-up code carried out at a cell (its goals, run
// marks, cells, effect, sound, colour part, planes and shake), the two stages
// of a piece met by another shot, and the colour windows.
#include <array>
#include <string_view>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "powerups/block_power_up.h"
#include "powerups/power_up_effects.h"
#include "powerups/power_up_tower.h"

namespace {

// The shape of cells a firing selects; the switch in forceFirePowerUp maps each value to one
// select method. That switch has no default, so a new value without a case there would select
// nothing.
enum class Cells { None, Row, Column, Diamond, Colour, FourDiamonds, Plus, Cross, TripleRows, TripleColumns, TripleCross, Square3 };

// A sound and when it plays. An empty name marks an unused slot, which forceFirePowerUp skips.
struct Clip {
  std::string_view name;
  float delay = 0.f;
  float volume = 1.f;
};

/// One row of the firing table.
struct Firing {
  // Rows of kFirings fill these fields by position and leave the tail at its defaults, so
  // reordering or inserting a field shifts the meaning of every row.
  int code = 0;
  // Goals that each go up by one. A key written twice counts twice: code 11 lists pup1 in both
  // slots and adds 2.
  std::array<std::string_view, 2> keys{};
  // Numbers handed to challengeCounter, one call per slot; 0 is an empty slot.
  std::array<int, 2> marks{};
  Cells cells = Cells::None;
  powerups::ShotEffect effect = powerups::ShotEffect::None;
  std::string_view projectile;
  std::array<Clip, 2> clips{};
  float colourPartAfter = 0.f;  ///< seconds; 0: no colour part
  float shake = 0.f;
  // Planes launched from the origin block, 0 for none. The kind travels with them and is turned
  // into a firing code only on landing.
  int planes = 0;
  char planeKind = 0;
};

using E = powerups::ShotEffect;
constexpr std::string_view kLaunch = "VFX_Specials_Rocket_Launch";
constexpr std::string_view kCross = "VFX_Specials_Rocket_Cross";
constexpr std::string_view kBig = "VFX_Specials_Rocket_Big";

// Looked up by code, so the order of rows matters only to firingCodes. Codes must stay unique,
// because the first match wins. Reading code 41: pup1 and pup3 go up by one, marks 44 and 46 are
// counted, a cross is selected at once, the camera shakes by 0.02, and 1.33 s later the colour
// part follows with a chain of its own.
const Firing kFirings[] = {
    {1, {"pup1"}, {44}, Cells::Row, E::Row, kLaunch, {{{"arrowPU", 0.1f}}}},
    {2, {"pup1"}, {44}, Cells::Column, E::Column, kLaunch, {{{"oilLampPU", 0.f}}}},
    {3, {"pup2"}, {45}, Cells::Diamond, E::Bomb, {}, {{{"bombPU", 0.05f}}}, 0.f, 0.01f},
    {4, {"pup3"}, {46}, Cells::Colour, E::Swirl, {}, {{{"fireworkPU", 0.05f}}}, 0.f, 0.02f},
    {7, {}, {}, Cells::FourDiamonds, E::WreckingBall, {}, {{{"tntPU", 0.05f}}}},
    {8, {}, {}, Cells::Colour, E::PaintingBoard, {}, {}, 0.f, 0.02f},
    {9, {}, {}, Cells::Plus, E::None, {}, {}, 0.f, 0.f, 1, 'b'},
    {11, {"pup1", "pup1"}, {44, 44}, Cells::Cross, E::Cross, kCross, {{{"crossComboPU", 0.05f}}}},
    {21, {"pup1", "pup1"}, {44, 44}, Cells::Cross, E::Cross, kCross, {{{"crossComboPU", 0.05f}}}},
    {22, {"pup1", "pup1"}, {44, 44}, Cells::Cross, E::Cross, kCross, {{{"crossComboPU", 0.05f}}}},
    {31, {"pup1", "pup2"}, {44, 45}, Cells::TripleRows, E::Row, kBig, {{{"bigCrossComboPU", 0.025f}}}},
    {32, {"pup1", "pup2"}, {44, 45}, Cells::TripleColumns, E::Column, kBig, {{{"bigCrossComboPU", 0.025f}}}},
    {33, {"pup2", "pup2"}, {45, 45}, Cells::FourDiamonds, E::BigBomb, {}, {{{"bombBombComboPU", 0.2f}}}, 0.f, 0.03f},
    {41, {"pup1", "pup3"}, {44, 46}, Cells::Cross, E::Cross, kCross, {{{"crossComboPU", 0.05f}}}, 1.33f, 0.02f},
    {42, {"pup1", "pup3"}, {44, 46}, Cells::Cross, E::Cross, kCross, {{{"crossComboPU", 0.05f}}}, 1.33f, 0.02f},
    {43, {"pup2", "pup3"}, {45, 46}, Cells::FourDiamonds, E::BigBomb, {}, {{{"bombBombComboPU", 0.02f}}}, 2.f, 0.03f},
    {44, {"pup3", "pup3"}, {46, 46}, Cells::TripleCross, E::Cross, kBig, {{{"bigCrossComboPU", 0.025f}}}, 2.f, 0.03f},
    {51, {}, {}, Cells::Row, E::Row, "particleLaserAuto", {{{"laserFire", 0.1f, 0.25f}, {"laserRafage", 0.2f, 0.25f}}}},
    {52, {}, {}, Cells::Row, E::Row, "particleLaserManual", {{{"laserFire", 0.1f, 0.25f}, {"laserRafage", 0.2f, 0.25f}}}},
    {61, {}, {}, Cells::Column, E::Column, "particleLaserAuto", {{{"laserFire", 0.1f, 0.25f}, {"laserRafage", 0.2f, 0.25f}}}},
    {62, {}, {}, Cells::Column, E::Column, "particleLaserManual", {{{"laserFire", 0.1f, 0.25f}, {"laserRafage", 0.2f, 0.25f}}}},
    {90, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 3, 'b'},
    {91, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 1, 'h'},
    {92, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 1, 'v'},
    {93, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 1, 'a'},
    {94, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 1, 'c'},
    {95, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 1, 'i'},
    {96, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 1, 'w'},
    {97, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 1, 'e'},
    {98, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 1, 'd'},
    {99, {}, {}, Cells::Square3, E::None, {}, {}, 0.f, 0.f, 3, 'b'},
};

const Firing* firingOf(int code) {
  for (const Firing& f : kFirings)
    if (f.code == code) return &f;
  return nullptr;
}

// The coroutine's frame keeps the view, not the characters, so the name must outlive the wait. The
// table's names and the literals passed in stage 2 do; a view of a temporary string would dangle.
engine::Routine delayedClip(std::string_view clip, float delay, float volume) {
  if (delay > 0.f) co_await engine::waitSeconds(delay);
  powerups::playClip(clip, volume);
}

}  // namespace

namespace powerups {
// The list is built from the table on the first call and kept in a static, so the returned span
// stays valid and follows any row added to kFirings.
std::span<const int> firingCodes() {
  static const std::array<int, std::size(kFirings)> codes = [] {
    std::array<int, std::size(kFirings)> c{};
    for (std::size_t i = 0; i < std::size(kFirings); ++i) c[i] = kFirings[i].code;
    return c;
  }();
  return codes;
}
}  // namespace powerups

// Only selects the cells; the chain that resolves them belongs to the caller, as executePowerUP
// and crashPlaneCoroutine show. The block's own firePowerUp runs even for a code without a row. An
// empty origin cell does not stop the firing: goals still count and the cells are still selected,
// but no plane starts, since targetPlane needs an origin.
void TowerControll::forceFirePowerUp(int pRen, int pCol, int pType, int tColor) {
  Block* origin = blockAt(pRen, pCol);
  if (origin) origin->firePowerUp();
  const Firing* f = firingOf(pType);
  if (!f) return;

  GameControl* gc = gameControl();
  DataBase* db = dataBase();
  // While powerUps() holds, the goal keys are skipped. The marks below are counted regardless.
  const bool booster = gc && gc->powerUps();
  for (std::string_view key : f->keys) {
    if (key.empty() || booster || !db) continue;
    if (db->updateWinCondition(key, 1) && origin) origin->spawnUpdateConditionParticle();
  }
  for (int mark : f->marks)
    if (mark && gc) gc->challengeCounter(mark);

  switch (f->cells) {
    case Cells::None: break;
    case Cells::Row:
      // Selection passes over blocks already marked visited, so code 51 first clears the marks
      // along its whole row. Code 52 selects the same shape but leaves earlier marks in force.
      if (pType == 51)
        for (int c = 0; c < col; ++c)
          if (Block* b = blockAt(pRen, c)) b->visited = false;
      selectHorizontalBlockPowerUp(pRen, pCol);
      break;
    case Cells::Column:
      // The laser of a column frees the marks of the column it is about to take.
      if (pType == 61)
        for (int r = 0; r < ren; ++r)
          if (Block* b = blockAt(r, pCol)) b->visited = false;
      selectVerticalBlockPowerUp(pRen, pCol);
      break;
    case Cells::Diamond: selectAreaBlockPowerUp(pRen, pCol); break;
    case Cells::Colour: selectColorBlockPowerUp(pRen, pCol, tColor, true); break;
    case Cells::FourDiamonds: selectTripleAreaBlockPowerUp(pRen, pCol); break;
    case Cells::Plus: selectPaperPlaneBlockPowerUp(pRen, pCol); break;
    case Cells::Cross: selectCrossBlockPowerUp(pRen, pCol); break;
    case Cells::TripleRows: selectHorizontalTripleBlockPowerUp(pRen, pCol); break;
    case Cells::TripleColumns: selectVerticalTripleBlockPowerUp(pRen, pCol); break;
    case Cells::TripleCross: selectTripleCrossBlockPowerUp(pRen, pCol); break;
    case Cells::Square3: selectDoublePaperPlaneBlockPowerUp(pRen, pCol); break;
  }

  powerups::shootEffect(*this, f->effect, pRen, pCol, f->projectile, tColor);
  for (const Clip& c : f->clips)
    if (!c.name.empty()) startCoroutine(delayedClip(c.name, c.delay, c.volume));
  // Runs on its own after this method has returned, with its own selection, chain and move.
  if (f->colourPartAfter > 0.f) startCoroutine(waitForColorBlockPowerUp(f->colourPartAfter, pRen, pCol, tColor));
  if (f->planes > 0) targetPlane(origin, f->planes, f->planeKind);
  if (f->shake > 0.f) powerups::shakeCamera(*this, f->shake);
}

// Does nothing unless the cell holds a block with a piece. Codes below 40 take the piece's colour
// and store it in targetColor; codes from 40 up reuse what was stored last. So firing code 4 sets
// the colour that a following code 41 would use for its delayed part.
void TowerControll::fireBlockPowerUp(int pRen, int pCol, int pType, float delay) {
  Block* b = blockAt(pRen, pCol);
  const blockPowerUp* p = b ? b->powerUpInstance.get() : nullptr;
  if (!p) return;
  int colour = targetColor;
  if (pType < 40) {
    colour = p->colorTarget;
    targetColor = colour;
  }
  // The delay is not waited for here; it only picks the route. Zero or less fires everything at
  // once, anything above zero runs stage 1 alone.
  if (delay <= 0.f)
    forceFirePowerUp(pRen, pCol, pType, colour);
  else
    forceFirePowerUpStage1(pRen, pCol, pType, colour);
}

// First half of a split firing: the cells are selected now, while the goal, effect, sound and
// plane wait for stage 2. Only the five single pieces have a shape here; any other code reaches
// the block's stage 1 and selects nothing.
void TowerControll::forceFirePowerUpStage1(int pRen, int pCol, int pType, int tColor) {
  if (Block* b = blockAt(pRen, pCol)) b->firePowerUpStage1();
  switch (pType) {
    case powerups::kHorizontalRockets: selectHorizontalBlockPowerUp(pRen, pCol); break;
    case powerups::kVerticalRockets: selectVerticalBlockPowerUp(pRen, pCol); break;
    case powerups::kBomb: selectAreaBlockPowerUp(pRen, pCol); break;
    case powerups::kColorRoller: selectColorBlockPowerUp(pRen, pCol, tColor, true); break;
    case powerups::kPaperPlane: selectPaperPlaneBlockPowerUp(pRen, pCol); break;
    default: break;
  }
}

// Second half: it selects no cells, as stage 1 has done so. The block must still stand in the
// cell, otherwise the goal and the effect are both dropped. A type without a goal key stops after
// the block's own stage 2.
void TowerControll::forceFirePowerUpStage2(int pRen, int pCol, int pType) {
  Block* b = blockAt(pRen, pCol);
  if (!b) return;
  b->firePowerUpStage2();
  const std::string_view key = powerups::goalKeyForType(pType);
  if (key.empty()) return;
  GameControl* gc = gameControl();
  if (DataBase* db = dataBase(); db && !(gc && gc->powerUps()))
    if (db->updateWinCondition(key, 1)) b->spawnUpdateConditionParticle();
  switch (pType) {
    case powerups::kHorizontalRockets:
      powerups::shootEffect(*this, powerups::ShotEffect::Row, pRen, pCol, kLaunch, -1);
      startCoroutine(delayedClip("arrowPU", 0.1f, 1.f));
      break;
    case powerups::kVerticalRockets:
      powerups::shootEffect(*this, powerups::ShotEffect::Column, pRen, pCol, kLaunch, -1);
      startCoroutine(delayedClip("oilLampPU", 0.f, 1.f));
      break;
    case powerups::kBomb:
      powerups::shootEffect(*this, powerups::ShotEffect::Bomb, pRen, pCol, {}, -1);
      startCoroutine(delayedClip("bombPU", 0.05f, 1.f));
      powerups::shakeCamera(*this, 0.01f);
      break;
    case powerups::kColorRoller:
      // No target colour is passed to this stage, so the swirl takes the block's current colour;
      // the other effects here pass -1.
      powerups::shootEffect(*this, powerups::ShotEffect::Swirl, pRen, pCol, {}, b->color);
      startCoroutine(delayedClip("fireworkPU", 0.05f, 1.f));
      powerups::shakeCamera(*this, 0.02f);
      break;
    case powerups::kPaperPlane:
      targetPlane(b, 1, 'b');
      break;
    default:
      break;
  }
}

engine::Routine TowerControll::colorCoolDownCoroutine(int targetColorToCool) {
  // Each call takes the next number and remembers it. With calls at 0 s and 2 s, the first wakes
  // at 3 s, sees 2 instead of its 1 and leaves the colour alone; the second clears it at 5 s.
  const int window = ++colorCoolDownWindow_;
  colorCoolDown = targetColorToCool;
  co_await engine::waitSeconds(3.f);
  // An earlier window ending never cuts a later one short.
  if (window == colorCoolDownWindow_) colorCoolDown = -1;
}

// Works on the top row only, ren - 1, which the plane search never enters because it stops at ren
// - 2. Blocks whose colour is -1 or 99 are kept even when their original colour matches.
void TowerControll::replaceColorOnSpawningRow(int sourceColor) {
  const int top = ren - 1;
  for (int c = 0; c < col; ++c) {
    Block* b = blockAt(top, c);
    if (!b || b->color == -1 || b->color == 99 || b->originalColor != sourceColor) continue;
    // The old block goes before the new one is spawned into the same cell, and the new one is left
    // inactive.
    b->destroyBlock();
    if (Block* fresh = spawnBlock(top, c)) fresh->gameObject().setActive(false);
  }
}

// The cells are chosen after the wait, from the blocks standing then, and the chain follows one
// second after the swirl. For code 41 that means selecting at 1.33 s and chaining at 2.33 s.
engine::Routine TowerControll::waitForColorBlockPowerUp(float timeToWait, int pRen, int pCol, int tColor) {
  co_await engine::waitSeconds(timeToWait);
  // The colour part's chain counts a move again; that move is given back, and
  // taken back when no block of the colour is left to select.
  const bool given = giveMoveBack();
  selectColorBlockPowerUp(pRen, pCol, tColor, true);
  powerups::shootEffect(*this, powerups::ShotEffect::Swirl, pRen, pCol, {}, tColor);
  powerups::playClip("fireworkPU", 1.f);
  co_await engine::waitSeconds(1.f);
  chainOnGivenMove(given);
  // Clears what the colour part selected, so a later chain cannot count those blocks again.
  resetSelection();
}
