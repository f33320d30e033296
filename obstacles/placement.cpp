// Putting pieces on the tower: the template cell codes, one add operation per
// kind, the random placement of the build, the pieces that ride in on refilled
// blocks, and the bubble and curtain overlays.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "obstacles/piece_templates.h"
#include "obstacles/win_condition.h"

using engine::GameObject;
using Kind = conditionType;

namespace {

/// What an add operation does besides the common steps.
struct Steps {
  // Set this for pieces that may land on a column still in motion. It also makes place() accept
  // the empty marker, which it refuses otherwise.
  bool fresh = false;         ///< a falling cell first gets a new block
  // Without this flag a power-up on the cell makes place() refuse the piece and leave the power-up
  // where it is.
  bool clearPowerUp = false;  ///< a power-up on the cell goes first
};

// Falls back to the block's own transform when it has no model, so a piece or overlay can still be
// positioned. The rotation helper below follows the same rule.
glm::vec3 meshPosition(const Block* b) {
  const GameObject* m = b->blockMesh.get();
  return m ? m->transform().position() : b->transform().position();
}

glm::quat meshRotation(const Block* b) {
  const GameObject* m = b->blockMesh.get();
  return m ? m->transform().rotation() : b->transform().rotation();
}

// The point where effects and overlay pops appear. A block without a jump point uses its own
// position.
glm::vec3 jumpPosition(const Block* b) {
  const GameObject* j = b->jumpPoint.get();
  return j ? j->transform().position() : b->transform().position();
}

// Without a presentation attached the cue is dropped, so the placement logic runs the same with or
// without sound. presentEffect() behaves alike.
void presentSound(std::string_view clip) {
  if (CellPresentation* p = Block::presentation()) p->playSound(SoundCue{clip, 1.f, SoundRoute::Direct});
}

// With `turned` the effect takes the jump point's angles. Without it, or on a block that has no
// jump point, the angles are zero.
void presentEffect(std::string_view effect, const Block* b, bool turned) {
  if (CellPresentation* p = Block::presentation()) {
    const GameObject* j = b->jumpPoint.get();
    const glm::vec3 euler = turned && j ? j->transform().eulerAngles() : glm::vec3(0.f);
    p->spawnEffect(EffectCue{effect, EffectAnchor::GivenPoint, EffectTurn::None, -1}, jumpPosition(b), euler, nullptr);
  }
}

/// The common steps of every add operation: the cell's block, the template
/// (loaded once), the counter, the block's setter, the piece made at the
/// block's model and parented to it. Null when the cell cannot take it.
WinCondition* place(TowerControll& t, int ro, int co, TowerControll::TemplateRef& cache, std::string_view path,
                    int* counter, void (Block::*setter)(), Steps steps = {}) {
  // All refusals come before the counter and the setter are touched, so a cell that cannot take
  // the piece keeps its state and the kind's count stays as it was. Callers get null and must skip
  // their own setup.
  Block* b = t.blockAt(ro, co);
  if (!b || (b == t.emptyMarker() && !steps.fresh)) {
    engine::log().warn("tower: no block at ({}, {}) for a piece from '{}'", ro, co, path);
    return nullptr;
  }
  // This can replace the block standing on the cell, so a caller that passes `fresh` has to ask
  // blockAt() again after place() returns. A pointer taken before the call may name the old block.
  if (b->isBussyFalling && steps.fresh) b = t.spawnBlock(ro, co);
  if (!b) return nullptr;
  // A cell holds one piece at a time: the first one stays and the newcomer is refused. Overlays
  // are not seen by this test, since they are kept in the tower's lists and not on the block.
  if (b->winConditionInstance) {
    engine::log().warn("tower: cell ({}, {}) already holds a piece; '{}' is not placed", ro, co, path);
    return nullptr;
  }
  if (b->powerUpInstance && !steps.clearPowerUp) {
    engine::log().warn("tower: cell ({}, {}) holds a power-up; '{}' is not placed", ro, co, path);
    return nullptr;
  }
  // The cache belongs to the tower and is passed by reference, so the path is looked up once per
  // kind. A failed lookup leaves it null, and the next call tries again.
  if (!cache) cache = obstacles::pieceTemplate(t.world(), path);
  if (!cache) return nullptr;
  // The counter is the number of pieces still to be placed at random. Pieces from cell codes and
  // refills lower it too, and nothing here stops it at zero, which is why addPiecesRandom() skips
  // any count below 1. Kinds without such a count pass null.
  if (counter) --*counter;
  if (steps.clearPowerUp && b->powerUpInstance) b->resetPowerUp();
  (b->*setter)();
  GameObject* piece = t.world().instantiate(*cache, meshPosition(b), meshRotation(b));
  if (!piece) return nullptr;
  // The rest of the tower reaches a piece through its WinCondition, so an instance without one is
  // destroyed at once and not left in the world with no block holding it.
  WinCondition* w = piece->getComponent<WinCondition>();
  if (!w) {
    engine::log().warn("tower: template '{}' carries no piece", path);
    t.world().destroy(piece);
    return nullptr;
  }
  // From here on the block counts as occupied, and both place() and the random and refill
  // placement pass it over. The piece stores its row and column as well, so it can be traced back
  // to its cell.
  b->winConditionInstance = w;
  w->ren = ro;
  w->col = co;
  piece->setParent(&b->gameObject(), true);
  return w;
}

// A hit count of 0 in the level data means "not given" and becomes 1, while 3 stays 3. Null is
// accepted so that the result of place() can be handed over unchecked.
void setHits(WinCondition* w, int hits) {
  if (w) w->hits = hits == 0 ? 1 : hits;
}

// Callers that set hits do so before this call, so the pins are set up with the final count. Null
// is ignored, as in setHits().
void pinsAfter(WinCondition* w) {
  if (w) w->setPins();
}

// Keeps each block in a list at most once, even when a piece is added to the same block again
// later. The search is linear, and a null block is ignored.
void listed(TowerControll::BlockList& list, Block* b) {
  if (b && std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
}

/// The colour a colour piece is hit by: `color`, or its block's own colour when below 1.
int colourOrOwn(const Block* b, int color) { return color < 1 ? b->originalColor + 1 : color; }

}  // namespace

// --- the cell codes ---------------------------------------------------------------------

void TowerControll::addCondition(int cond, int color, int ro, int co) {
  // Turns one cell code of the level into a piece. The meaning of `color` depends on the code: a
  // hit count for some, a colour, an order, a charge or a variant for others, and some operations
  // ignore it.
  Block* b = blockAt(ro, co);
  if (!b) {
    engine::log().warn("tower: piece code {} at ({}, {}) has no block to stand on", cond, ro, co);
    return;
  }
  b->resetScale();
  const GameControl* gc = gameControl();
  // Without a game control the win sequence counts as not running, so the power-up codes still
  // place their pieces.
  const bool winning = gc && gc->winSecuenceFire;
  // These codes are settled before the test for colour 9 below, because for them 9 is an ordinary
  // value. Code 2 with colour 9 gives a lego with 9 hits, whereas code 4 with colour 9 gives ice
  // and no jail.
  switch (cond) {
    case 1: addBubble(ro, co); return;
    case 2: addLego(ro, co, color); return;
    case 3: addColorLego(ro, co, color); return;
    case 8: addBall(ro, co, color); return;
    case 51: addMole(ro, co, color); return;
    case 52: addClam(ro, co, color); return;
    case 56: addCurtain(ro, co); return;
    default: break;
  }
  // For every code that gets this far, known or not, colour 9 means a block of ice. The test has
  // to stay between the two switches.
  if (color == 9) {
    addIce(ro, co, false);
    return;
  }
  switch (cond) {
    case 4: addJail(ro, co, color); break;
    case 6: addPrisoner(ro, co); break;
    case 7: addMoneyBox(ro, co, color); break;
    // Here the colour picks the variant: 1 makes an ice generator, 2 removes the block so that the
    // column falls. Any other value does nothing.
    case 9:
      if (color == 1) addIceGenerator(ro, co);
      if (color == 2) addFallingBlock(ro, co);
      break;
    case 11: addBbomb(ro, co, color); break;
    case 12: addBchameleon(ro, co, color); break;
    case 13: addRandBlock(ro, co, color); break;
    case 14: addRandObject(ro, co, color); break;
    case 15: addToaster(ro, co); break;
    case 16: addPoolColor(ro, co, color); break;
    case 17: addPool8(ro, co); break;
    case 18: addVoodieJail(ro, co, color); break;
    case 20: addSewingMachine(ro, co); break;
    case 21: addSandClock(ro, co); break;
    case 22: addSecuencer(ro, co, color); break;
    case 23: addMagnet(ro, co); break;
    case 24: addMatcher(ro, co, color); break;
    case 25: addBallon(ro, co, false, true); break;
    // Codes 26 and 46 are the same piece in its two directions, as are 28 and 48 for the automatic
    // laser. The last argument picks the direction, and for 28 and 48 the colour is passed on as
    // the charge.
    case 26: addLaserManual(ro, co, true); break;
    case 27: addBallonGenerator(ro, co); break;
    case 28: addLaserAuto(ro, co, color, true); break;
    case 29: addVoodieBallon(ro, co, false, true); break;
    case 30: addVoodieBallonGenerator(ro, co); break;
    case 31: addRandomSecuencer(ro, co, color); break;
    case 32: addRandBObject(ro, co, color); break;
    case 33: addFlyingVoodie(ro, co); break;
    // The power-up pieces: none is planted while the win sequence runs.
    case 34:
      if (!winning) addPup1(ro, co, false);
      break;
    case 35:
      if (!winning) addPup2(ro, co, false);
      break;
    case 36:
      if (!winning) addPup3(ro, co, false);
      break;
    case 39:
      if (!winning) addPup4(ro, co, false);
      break;
    case 37: addReward(ro, co, color); break;
    case 38: addBlockGenerator(ro, co, color); break;
    case 46: addLaserManual(ro, co, false); break;
    case 48: addLaserAuto(ro, co, color, false); break;
    case 53: addTarget(ro, co, color); break;
    case 55: addUfo(ro, co); break;
    case 57: addHoneyComb(ro, co, color); break;
    case 58: addLightSerie(ro, co, color); break;
    default: break;
  }
}

// --- one piece on a cell ---------------------------------------------------------------------

void TowerControll::addBall(int ro, int co, int hits) {
  // The usual pattern for pieces with a hit count: place, set the hits, then set the pins. The
  // helpers accept null, so a refused placement needs no test here.
  WinCondition* w = place(*this, ro, co, ballPrefab, "Conditions/Ball", &ballCounter, &Block::setWinConditionBall);
  setHits(w, hits);
  pinsAfter(w);
}

void TowerControll::addPrisoner(int ro, int co) {
  pinsAfter(place(*this, ro, co, prisonerPrefab, "Conditions/Prisoner_v2", &prisonerCounter,
                  &Block::setWinConditionPrisoner));
}

void TowerControll::addMoneyBox(int ro, int co, int hits) {
  WinCondition* w =
      place(*this, ro, co, moneyBoxPrefab, "Conditions/MoneyBoxes", &moneyBoxCounter, &Block::setWinConditionMoneyBox);
  setHits(w, hits);
  pinsAfter(w);
}

void TowerControll::addBbomb(int ro, int co, int color) {
  WinCondition* w = place(*this, ro, co, bbombPrefab, "Conditions/BBomb", &bbombCounter, &Block::setWinConditionBbomb);
  if (!w) return;
  // The whole part of a draw in [1, 6]: 6 only on the exact top end.
  if (color == 0) color = static_cast<int>(engine::random().range(1.f, 6.f));
  w->hits = 1;
  // The timer grows by two for each step of colour: colour 1 starts at 14 and colour 5 at 20.
  // Colour 0 has been replaced by a draw above, so the shortest timer from a level code of 0 or
  // more is 14.
  w->timerCounter = 12 + 2 * color;
  w->updateTimer(0);
}

// The last parameter is not used. It is there so that the cell codes can pass their colour in the
// same way as for other pieces; the piece takes one hit whatever the value.
void TowerControll::addBchameleon(int ro, int co, int) {
  setHits(place(*this, ro, co, bchameleonPrefab, "Conditions/ChameleonBlock", &bchameleonCounter,
                &Block::setWinConditionBchameleon),
          1);
}

void TowerControll::addRandBlock(int ro, int co, int) {
  setHits(place(*this, ro, co, randBlockPrefab, "Conditions/RandBlock", &randBlockCounter,
                &Block::setWinConditionRandBlock),
          1);
}

void TowerControll::addRandObject(int ro, int co, int color) {
  // The block can be read before place() because this kind does not ask for a fresh one, so the
  // pointer still names the cell's block afterwards. It is used only once place() has succeeded,
  // which also rules out null.
  Block* b = blockAt(ro, co);
  WinCondition* w = place(*this, ro, co, randObjectPrefab, "Conditions/RandObject", &randObjectCounter,
                          &Block::setWinConditionRandObject);
  if (!w) return;
  w->hits = 1;
  w->spawnObject = color;
  // Block colours count from 0 and hit colours from 1, so a block with original colour 0 gives a
  // piece that is hit by colour 1.
  w->forceColorHit = b->originalColor + 1;
  w->setPins();
}

void TowerControll::addRandBObject(int ro, int co, int color) {
  Block* b = blockAt(ro, co);
  WinCondition* w = place(*this, ro, co, randBObjectPrefab, "Conditions/RandBObject", &randBObjectCounter,
                          &Block::setWinConditionRandBObject);
  if (!w) return;
  w->hits = 1;
  // The offset of 10 keeps these objects apart from those of addRandObject(): colour 3 is stored
  // as 13 here and as 3 there. Keep the two in step with whatever reads spawnObject.
  w->spawnObject = color + 10;
  w->forceColorHit = b->originalColor + 1;
  w->setPins();
}

void TowerControll::addVoodieJail(int ro, int co, int) {
  setHits(place(*this, ro, co, voodieJailPrefab, "Conditions/VoodieJail", &voodieJailCounter,
                &Block::setWinConditionVoodieJail),
          1);
}

void TowerControll::addSewingMachine(int ro, int co) {
  setHits(place(*this, ro, co, sewingMachinePrefab, "Conditions/SewingMachine", &sewingMachineCounter,
                &Block::setWinConditionSewingMachine),
          1);
}

void TowerControll::addSandClock(int ro, int co) {
  setHits(place(*this, ro, co, sandClockPrefab, "Conditions/SandClock", &sandClockCounter,
                &Block::setWinConditionSandClock),
          1);
}

void TowerControll::addSecuencer(int ro, int co, int color) {
  Block* b = blockAt(ro, co);
  WinCondition* w = place(*this, ro, co, secuencerPrefab, "Conditions/Secuencer", &secuencerCounter,
                          &Block::setWinConditionSecuencer);
  if (!w) return;
  w->hits = 1;
  // A colour of 0 means no order was given and is stored as 8. Random placement and refills both
  // pass 0, so their pieces all carry order 8; only a cell code can set another one.
  // addRandomSecuencer() follows the same rule with its own list.
  w->order = color == 0 ? 8 : color;
  listed(secuencerList, b);
}

void TowerControll::addRandomSecuencer(int ro, int co, int color) {
  Block* b = blockAt(ro, co);
  WinCondition* w = place(*this, ro, co, randomSecuencerPrefab, "Conditions/RandomSecuencer", &randomSecuencerCounter,
                          &Block::setWinConditionRandomSecuencer);
  if (!w) return;
  w->hits = 1;
  w->order = color == 0 ? 8 : color;
  listed(randomSecuencerList, b);
}

void TowerControll::addMagnet(int ro, int co) {
  setHits(place(*this, ro, co, magnetPrefab, "Conditions/Magnet", &magnetCounter, &Block::setWinConditionMagnet), 1);
}

// A colour other than 0 fixes the symbol, and 0 draws one. The list is filled only for rows below
// ren - 1: with ren at 10, a matcher in row 8 is listed now and one in row 9 is not.
void TowerControll::addMatcher(int ro, int co, int color) {
  Block* b = blockAt(ro, co);
  WinCondition* w =
      place(*this, ro, co, matcherPrefab, "Conditions/Matcher", &matcherCounter, &Block::setWinConditionMatcher);
  if (!w) return;
  w->hits = 1;
  if (color != 0)
    w->setMatch(color);
  else
    w->setRandMatch();
  // A matcher in the hidden row joins the list when it lands.
  if (ro < ren - 1) listed(matcherList, b);
}

void TowerControll::addPoolColor(int ro, int co, int color) {
  Block* b = blockAt(ro, co);
  WinCondition* w =
      place(*this, ro, co, poolColorPrefab, "Conditions/PoolColor", &poolColorCounter, &Block::setWinConditionPoolColor);
  if (!w) return;
  w->hits = 1;
  // With colour 4 the piece asks for 4. With colour 0 on a block whose original colour is 2 it
  // asks for 3, the block's own colour counted from 1. addColorLego() and addJail() use the same
  // rule.
  w->forceColorHit = colourOrOwn(b, color);
  w->setPins();
}

void TowerControll::addPool8(int ro, int co) {
  setHits(place(*this, ro, co, pool8Prefab, "Conditions/Pool8", &pool8Counter, &Block::setWinConditionPool8), 1);
}

// No hits are set here, so the piece keeps the ones its template carries.
void TowerControll::addReward(int ro, int co, int) {
  place(*this, ro, co, rewardPrefab, "Conditions/Reward", &rewardCounter, &Block::setWinConditionReward);
}

void TowerControll::addUfo(int ro, int co) {
  pinsAfter(place(*this, ro, co, ufoPrefab, "Conditions/Ufo", &ufoCounter, &Block::setWinConditionUfo));
}

// The number of hits is fixed at 2 and the last parameter is ignored, so a count written in the
// level has no effect. Moles and targets work the same way, each with its own list.
void TowerControll::addClam(int ro, int co, int) {
  Block* b = blockAt(ro, co);
  WinCondition* w = place(*this, ro, co, clamPrefab, "Conditions/Clam", &clamCounter, &Block::setWinConditionClam);
  if (!w) return;
  w->hits = 2;
  w->setPins();
  listed(clamList, b);
}

void TowerControll::addTarget(int ro, int co, int) {
  Block* b = blockAt(ro, co);
  WinCondition* w = place(*this, ro, co, targetPrefab, "Conditions/Clam", &targetCounter, &Block::setWinConditionTarget);
  if (!w) return;
  // The piece is made from the clam's template, so its kind has to be corrected on the instance.
  // This is done before setPins(), so the pins are set up for a piece that already has its final
  // kind.
  w->typeCondition = Kind::target;
  w->hits = 2;
  // The clam's look with its own mark, so the two are told apart.
  if (auto* label = w->gameObject().getComponentInChildren<engine::TextMesh>()) label->text.assign(1, 'o');
  w->setPins();
  listed(targetList, b);
}

void TowerControll::addLego(int ro, int co, int hits) {
  WinCondition* w = place(*this, ro, co, legoPrefab, "Conditions/Lego", &legoCounter, &Block::setWinConditionLego);
  setHits(w, hits);
  pinsAfter(w);
}

void TowerControll::addMole(int ro, int co, int) {
  Block* b = blockAt(ro, co);
  WinCondition* w = place(*this, ro, co, molePrefab, "Conditions/Mole", &moleCounter, &Block::setWinConditionMole);
  if (!w) return;
  w->hits = 2;
  w->setPins();
  listed(moleList, b);
}

void TowerControll::addColorLego(int ro, int co, int color) {
  Block* b = blockAt(ro, co);
  WinCondition* w =
      place(*this, ro, co, colorLegoPrefab, "Conditions/ColorLego", &colorLegoCounter, &Block::setWinConditionColorLego);
  if (!w) return;
  w->hits = 1;
  w->forceColorHit = colourOrOwn(b, color);
  w->setPins();
}

void TowerControll::addIce(int ro, int co, bool fx) {
  WinCondition* w =
      place(*this, ro, co, icePrefab, "Conditions/Ice", &iceCounter, &Block::setWinConditionIce, {true, true});
  if (!w) return;
  // Looked up only now, because place() may have put a new block on a falling cell. A pointer
  // taken before the call could name the replaced block.
  Block* b = blockAt(ro, co);
  w->setIce(b->originalColor);
  listed(iceList, b);
  // Pieces planted while the level is built arrive silently. The sound, the punch and the
  // particles are for ice that forms during play. addJelly() and the balloons split at the same
  // point.
  if (!fx) return;
  presentSound("blockUnestiched");
  b->punchBlockScale();
  presentEffect("VFX_InGame_BubbleBlock_SpawnBubbles", b, true);
}

void TowerControll::addJelly(int ro, int co, bool fx) {
  WinCondition* w =
      place(*this, ro, co, jellyPrefab, "Conditions/Jelly", &jellyCounter, &Block::setWinConditionJelly, {true, true});
  if (!w) return;
  Block* b = blockAt(ro, co);
  w->setJelly(0);
  listed(jellyList, b);
  if (!fx) return;
  presentSound("blockUnestiched");
  b->punchBlockScale();
  presentEffect("particleOnIceMake", b, false);
}

void TowerControll::addJail(int ro, int co, int color) {
  Block* b = blockAt(ro, co);
  WinCondition* w = place(*this, ro, co, jailPrefab, "Conditions/Jail", &jailCounter, &Block::setWinConditionJail);
  if (!w) return;
  w->hits = 1;
  w->forceColorHit = colourOrOwn(b, color);
  w->setPins();
}

void TowerControll::addIceGenerator(int ro, int co) {
  // The generator uses the ice setter and joins the ice list, so code that walks that list meets
  // generators as well as plain ice. It has no counter, which is why null is passed and why it has
  // no row in the random table.
  if (place(*this, ro, co, iceGeneratorPrefab, "Conditions/IceGenerator", nullptr, &Block::setWinConditionIce,
            {true, true}))
    listed(iceList, blockAt(ro, co));
}

void TowerControll::addFallingBlock(int ro, int co) {
  Block* b = blockAt(ro, co);
  // No piece is placed by this operation; it takes the block away. The empty marker is left alone,
  // since it stands for a cell with no block and must not be destroyed.
  if (!b || b == emptyMarker()) return;
  // The block's pointer is still needed to clear its place in the grid, and the cell has to be
  // cleared before the column above is detached into it.
  b->destroyBlock();
  clearBlockPosition(ro, co, b);
  // The blocks above fall into the cell; left waiting, it would stay a hole.
  detachColumn(ro, co, 0);
}

void TowerControll::addToaster(int ro, int co) {
  setHits(place(*this, ro, co, toasterPrefab, "Conditions/Toaster", &toasterCounter, &Block::setWinConditionToaster),
          1);
}

void TowerControll::addHoneyComb(int ro, int co, int hits) {
  WinCondition* w =
      place(*this, ro, co, honeyCombPrefab, "Conditions/HoneyComb", &honeyCombCounter, &Block::setWinConditionHoneyComb);
  setHits(w, hits);
  pinsAfter(w);
}

void TowerControll::addLightSerie(int ro, int co, int hits) {
  WinCondition* w = place(*this, ro, co, lightSeriePrefab, "Conditions/LightSerie", &lightSerieCounter,
                          &Block::setWinConditionLightSerie);
  setHits(w, hits);
  pinsAfter(w);
}

void TowerControll::addBallon(int ro, int co, bool fx, bool spawnCoolDown) {
  // A balloon replaces a power-up on the cell but does not ask for a fresh block, so an empty cell
  // refuses it.
  WinCondition* w = place(*this, ro, co, ballonPrefab, "Conditions/Ballon", &ballonCounter, &Block::setWinConditionBallon,
                          {false, true});
  if (!w) return;
  w->hits = 1;
  w->spawnCoolDown = spawnCoolDown;
  if (!fx) {
    // The silent path shows the balloon at full size at once. The other path plays the sound and
    // the particles and then starts the inflation.
    w->inflateBallonInmediate();
    return;
  }
  Block* b = blockAt(ro, co);
  presentSound("ballonInflate");
  presentEffect("particleOnBallonInflate", b, false);
  w->inflateBallon();
}

void TowerControll::addVoodieBallon(int ro, int co, bool fx, bool spawnCoolDown) {
  WinCondition* w = place(*this, ro, co, voodieBallonPrefab, "Conditions/VoodieBallon", &voodieBallonCounter,
                          &Block::setWinConditionVoodieBallon, {false, true});
  if (!w) return;
  w->hits = 1;
  w->spawnCoolDown = spawnCoolDown;
  if (!fx) {
    w->inflateVoodieBallonInmediate();
    return;
  }
  Block* b = blockAt(ro, co);
  presentSound("ballonInflate");
  presentEffect("particleOnBallonInflate", b, false);
  w->inflateVoodieBallon();
}

void TowerControll::addLaserManual(int ro, int co, bool dirH) {
  // Both directions are loaded on the first laser, whichever is asked for, so a later laser in the
  // other direction finds its template ready. Each direction needs its own cache, because place()
  // trusts a filled cache and would not look at the path again.
  if (!laserManualPrefab) laserManualPrefab = obstacles::pieceTemplate(world(), "Conditions/LaserManual");
  if (!laserManualPrefabV) laserManualPrefabV = obstacles::pieceTemplate(world(), "Conditions/LaserManualV");
  TemplateRef& t = dirH ? laserManualPrefab : laserManualPrefabV;
  WinCondition* w = place(*this, ro, co, t, dirH ? "Conditions/LaserManual" : "Conditions/LaserManualV", nullptr,
                          &Block::setWinConditionLaserManual, {true, true});
  if (!w) return;
  w->directionIsH = dirH;
  listed(laserManualList, blockAt(ro, co));
}

void TowerControll::addLaserAuto(int ro, int co, int chargeAmount, bool dirH) {
  if (!laserAutoPrefab) laserAutoPrefab = obstacles::pieceTemplate(world(), "Conditions/LaserAuto");
  if (!laserAutoPrefabV) laserAutoPrefabV = obstacles::pieceTemplate(world(), "Conditions/LaserAutoV");
  TemplateRef& t = dirH ? laserAutoPrefab : laserAutoPrefabV;
  WinCondition* w = place(*this, ro, co, t, dirH ? "Conditions/LaserAuto" : "Conditions/LaserAutoV", nullptr,
                          &Block::setWinConditionLaserAuto, {true, true});
  if (!w) return;
  w->directionIsH = dirH;
  // The charge is applied after the direction is set, so the piece is charged with its final
  // orientation.
  w->laserCharge(chargeAmount);
  listed(laserAutoList, blockAt(ro, co));
}

void TowerControll::addBallonGenerator(int ro, int co) {
  // The block joins the list only when the piece was really placed; a refused cell must not be
  // listed as a generator.
  if (place(*this, ro, co, ballonGeneratorPrefab, "Conditions/BallonGenerator", nullptr,
            &Block::setWinConditionBallonGenerator, {true, true}))
    listed(ballonGeneratorList, blockAt(ro, co));
}

void TowerControll::addVoodieBallonGenerator(int ro, int co) {
  if (place(*this, ro, co, voodieBallonGeneratorPrefab, "Conditions/VoodieBallonGenerator", nullptr,
            &Block::setWinConditionVoodieBallonGenerator, {true, true}))
    listed(voodieBallonGeneratorList, blockAt(ro, co));
}

void TowerControll::addBlockGenerator(int ro, int co, int idBlock) {
  WinCondition* w = place(*this, ro, co, blockGeneratorPrefab, "Conditions/BlockGenerator", nullptr,
                          &Block::setWinConditionBlockGenerator);
  if (!w) return;
  w->hits = 1;
  w->colorGenerator = idBlock;
}

// --- overlays -----------------------------------------------------------------------------

namespace {

/// An overlay on the cell: made at the block's model, kept by the tower's list, no parent.
void addOverlay(TowerControll& t, int ro, int co, TowerControll::TemplateRef& cache, std::string_view path,
                int& counter, TowerControll::ObjectList& list) {
  // Only the block is tested, not what it holds, so an overlay can cover a piece or a power-up. An
  // overlay already on the cell is not refused here either; qualifies() prevents that for random
  // placement.
  Block* b = t.blockAt(ro, co);
  if (!b || b == t.emptyMarker()) {
    engine::log().warn("tower: no block at ({}, {}) for an overlay from '{}'", ro, co, path);
    return;
  }
  if (!cache) cache = obstacles::pieceTemplate(t.world(), path);
  if (!cache) return;
  GameObject* o = t.world().instantiate(*cache, meshPosition(b), meshRotation(b));
  if (!o) return;
  if (WinCondition* w = o->getComponent<WinCondition>()) {
    // With no parent and no entry on the block, the row and column stored here are the only link
    // between an overlay and its cell. Every lookup below compares them, so they must be right
    // before the overlay joins the list.
    w->ren = ro;
    w->col = co;
  }
  // Unlike in place(), the count goes down only once the overlay exists, so a failed instantiate
  // leaves it unchanged.
  --counter;
  list.emplace_back(o);
}

/// The entry of the list at the cell: the last one, the one the pop removes.
int overlayAt(const TowerControll::ObjectList& list, int row, int column) {
  // Searches from the end, so with two overlays on one cell at indices 0 and 4 the result is 4.
  // The getters and the pop share this search, so the overlay a caller sees is the one that goes
  // next. Entries whose object is gone are skipped.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    GameObject* o = list[static_cast<std::size_t>(i)].get();
    const WinCondition* w = o ? o->getComponent<WinCondition>() : nullptr;
    if (w && w->ren == row && w->col == column) return i;
  }
  return -1;
}

void popOverlay(TowerControll& t, TowerControll::ObjectList& list, int r, int c) {
  const int i = overlayAt(list, r, c);
  if (i < 0) return;
  // The pointer is taken before the erase, because the entry is gone afterwards. Erasing first
  // means that anything running inside destroyCondition() no longer finds this overlay on the
  // cell.
  GameObject* o = list[static_cast<std::size_t>(i)].get();
  list.erase(list.begin() + i);
  // Needs no null test: overlayAt() returns only entries that carry a WinCondition.
  WinCondition* w = o->getComponent<WinCondition>();
  Block* b = t.blockAt(r, c);
  // The block may already have left the cell, and then the overlay's own position serves for the
  // effect.
  const glm::vec3 at = b ? jumpPosition(b) : o->transform().position();
  w->destroyCondition(at);
  if (CellPresentation* p = Block::presentation()) p->goalParticle(at);
}

}  // namespace

void TowerControll::addBubble(int ro, int co) {
  addOverlay(*this, ro, co, bubblePrefab, "Conditions/Bubble", bubbleCounter, bubbleList);
}

void TowerControll::addCurtain(int ro, int co) {
  addOverlay(*this, ro, co, curtainPrefab, "Conditions/Curtain", curtainCounter, curtainList);
}

// Returns the bubble added last on the cell, or null when there is none. The tower's list keeps
// the entry.
engine::GameObject* TowerControll::getBubble(int row, int column) const {
  const int i = overlayAt(bubbleList, row, column);
  return i < 0 ? nullptr : bubbleList[static_cast<std::size_t>(i)].get();
}

engine::GameObject* TowerControll::getCurtain(int row, int column) const {
  const int i = overlayAt(curtainList, row, column);
  return i < 0 ? nullptr : curtainList[static_cast<std::size_t>(i)].get();
}

void TowerControll::destroyBubble(int r, int c) {
  // One call removes at most one bubble and one curtain. Where several of a kind are stacked on a
  // cell, each further one needs another call.
  popOverlay(*this, bubbleList, r, c);
  // A curtain goes with the same chain as a bubble does.
  popOverlay(*this, curtainList, r, c);
}

void TowerControll::scaleBubbleTutorial(int row, int column) {
  if (GameObject* b = getBubble(row, column)) b->transform().setLocalScale({1.15f, 1.82f, 1.4f});
  if (GameObject* c = getCurtain(row, column)) c->transform().setLocalScale({1.15f, 1.45f, 1.4f});
}

// --- random placement at the build --------------------------------------------------------

namespace {

// Piece asks for a cell with neither a piece nor a power-up. Overlay asks only that the cell has
// no overlay of the same list yet.
enum class CellTest { Piece, Overlay };

// One row per kind placed at random. The order of the table matters: earlier kinds draw first, and
// the cells they fill are lost to later piece kinds. A firstRow of 1 keeps the kind out of row 0.
// An Overlay row must name its list, since qualifies() reads it without a test; the key serves the
// log only.
struct RandomKind {
  int TowerControll::*counter;
  int firstRow;
  CellTest test;
  TowerControll::ObjectList TowerControll::*overlays;  ///< for CellTest::Overlay
  void (*placeOne)(TowerControll&, Block&);
  std::string_view key;
};

// clang-format off
const RandomKind kRandomKinds[] = {
    {&TowerControll::bubbleCounter, 0, CellTest::Overlay, &TowerControll::bubbleList, [](TowerControll& t, Block& b) { t.addBubble(b.ren, b.col); }, "bubbles"},
    {&TowerControll::ballCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addBall(b.ren, b.col, 1); }, "balls"},
    {&TowerControll::legoCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addLego(b.ren, b.col, 1); }, "legos"},
    {&TowerControll::colorLegoCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addColorLego(b.ren, b.col, b.originalColor + 1); }, "colorLegos"},
    {&TowerControll::iceCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addIce(b.ren, b.col, false); }, "ices"},
    {&TowerControll::jailCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addJail(b.ren, b.col, b.originalColor + 1); }, "jails"},
    {&TowerControll::prisonerCounter, 1, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addPrisoner(b.ren, b.col); }, "prisoners"},
    {&TowerControll::moneyBoxCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addMoneyBox(b.ren, b.col, 1); }, "moneyBoxs"},
    {&TowerControll::bbombCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addBbomb(b.ren, b.col, 0); }, "bbombs"},
    {&TowerControll::bchameleonCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addBchameleon(b.ren, b.col, 0); }, "bchameleons"},
    {&TowerControll::randBlockCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addRandBlock(b.ren, b.col, 0); }, "randBlocks"},
    {&TowerControll::randObjectCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addRandObject(b.ren, b.col, 0); }, "randObjects"},
    {&TowerControll::toasterCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addToaster(b.ren, b.col); }, "toasters"},
    {&TowerControll::voodieJailCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addVoodieJail(b.ren, b.col, 0); }, "voodieJails"},
    {&TowerControll::sewingMachineCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addSewingMachine(b.ren, b.col); }, "sewingMachines"},
    {&TowerControll::sandClockCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addSandClock(b.ren, b.col); }, "sandClocks"},
    {&TowerControll::secuencerCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addSecuencer(b.ren, b.col, 0); }, "secuencers"},
    {&TowerControll::randomSecuencerCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addRandomSecuencer(b.ren, b.col, 0); }, "randomSecuencers"},
    {&TowerControll::magnetCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addMagnet(b.ren, b.col); }, "magnets"},
    {&TowerControll::matcherCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addMatcher(b.ren, b.col, 0); }, "matchers"},
    // The random pool ball always asks for yellow.
    {&TowerControll::poolColorCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addPoolColor(b.ren, b.col, 1); }, "poolColors"},
    {&TowerControll::pool8Counter, 1, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addPool8(b.ren, b.col); }, "pool8s"},
    // The power-up pieces: the pre-level boosters' and the template's counts.
    {&TowerControll::pup1Counter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addPup1(b.ren, b.col, false); }, "pup1"},
    {&TowerControll::pup2Counter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addPup2(b.ren, b.col, false); }, "pup2"},
    {&TowerControll::pup3Counter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addPup3(b.ren, b.col, false); }, "pup3"},
    {&TowerControll::ballonCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addBallon(b.ren, b.col, false, true); }, "ballons"},
    {&TowerControll::voodieBallonCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addVoodieBallon(b.ren, b.col, false, true); }, "voodieBallons"},
    {&TowerControll::randBObjectCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addRandBObject(b.ren, b.col, 0); }, "randBObjects"},
    {&TowerControll::rewardCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addReward(b.ren, b.col, 0); }, "rewards"},
    {&TowerControll::moleCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addMole(b.ren, b.col, 2); }, "moles"},
    {&TowerControll::clamCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addClam(b.ren, b.col, 2); }, "clams"},
    {&TowerControll::targetCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addTarget(b.ren, b.col, 2); }, "targets"},
    {&TowerControll::jellyCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addJelly(b.ren, b.col, false); }, "jellys"},
    {&TowerControll::ufoCounter, 1, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addUfo(b.ren, b.col); }, "ufos"},
    {&TowerControll::curtainCounter, 0, CellTest::Overlay, &TowerControll::curtainList, [](TowerControll& t, Block& b) { t.addCurtain(b.ren, b.col); }, "curtains"},
    {&TowerControll::honeyCombCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addHoneyComb(b.ren, b.col, 1); }, "honeyCombs"},
    {&TowerControll::lightSerieCounter, 0, CellTest::Piece, nullptr, [](TowerControll& t, Block& b) { t.addLightSerie(b.ren, b.col, 1); }, "lightSeries"},
};
// clang-format on

bool qualifies(const TowerControll& t, const RandomKind& k, const Block* b) {
  // Static blocks never receive a random piece or overlay, although a cell code can still put one
  // there.
  if (!b || b == t.emptyMarker() || b->staticBlock) return false;
  if (k.test == CellTest::Piece) return !b->winConditionInstance && !b->powerUpInstance;
  // Only the kind's own list is searched, so a bubble and a curtain may share a cell, but two
  // bubbles are not drawn onto the same one.
  for (const auto& ref : t.*(k.overlays)) {
    const GameObject* o = ref.get();
    const WinCondition* w = o ? o->getComponent<WinCondition>() : nullptr;
    if (w && w->ren == b->ren && w->col == b->col) return false;
  }
  return true;
}

}  // namespace

void TowerControll::addPiecesRandom() {
  std::vector<Block*> cells;
  cells.reserve(static_cast<std::size_t>(std::max(0, ren * col)));
  for (const RandomKind& k : kRandomKinds) {
    // Counts can be zero or negative here, since pieces placed from cell codes have already been
    // taken off. A level that asks for 5 and plants 5 by code gets no random ones.
    if (this->*k.counter < 1) continue;
    // The draw is made among the cells that qualify, so it ends when they run out.
    cells.clear();
    // Rows stop at ren - 2 to leave the hidden top row free: with ren at 10 the rows are 0 to 8.
    // The list is built anew for each kind, because the kinds before it have filled some of the
    // cells.
    for (int c = 0; c < col; ++c)
      for (int r = k.firstRow; r <= ren - 2; ++r)
        if (Block* b = blockAt(r, c); qualifies(*this, k, b)) cells.push_back(b);
    while (this->*k.counter >= 1 && !cells.empty()) {
      const int i = engine::random().range(0, static_cast<int>(cells.size()));
      Block* b = cells[static_cast<std::size_t>(i)];
      // The cell is removed before the attempt, so each is drawn at most once per kind whether the
      // placement succeeds or not. This bounds the loop by the number of cells.
      cells.erase(cells.begin() + i);
      // Remembered to tell whether the add operation lowered the count itself. A refused piece is
      // then taken off by hand, so it is given up and not tried on another cell.
      const int before = this->*k.counter;
      k.placeOne(*this, *b);
      // A placement that did not take would otherwise spin the loop.
      if (this->*k.counter == before) --(this->*k.counter);
    }
    // Reached with a count left only when the cells ran out. With 5 wanted and 3 cells the log
    // reports 2, and the count is cleared so that it does not stay open after the build.
    if (this->*k.counter >= 1) {
      engine::log().warn("tower: {} more \"{}\" than cells that can take them; they are not placed", this->*k.counter,
                         k.key);
      this->*k.counter = 0;
    }
  }
  // Flying enemies take no piece place: any non-static cell without one.
  addFlyingVoodieRandom();
}

// --- pieces on refilled blocks ---------------------------------------------------------------

namespace {

// One row per kind that can ride in on a refilled block. The arguments can differ from the random
// table: a bomb gets colour 1 here and so a timer of 14, not a drawn one, and a pool ball takes
// its block's own colour. `powerUp` marks kinds held back during the win sequence, `matcher` the
// kind that can be forced.
struct SpawnKind {
  std::string_view key;
  void (*placeOne)(TowerControll&, int r, int c);
  bool powerUp;
  bool matcher;
};

// clang-format off
constexpr SpawnKind kSpawnKinds[] = {
    {"balls", [](TowerControll& t, int r, int c) { t.addBall(r, c, 1); }, false, false},
    {"prisoners", [](TowerControll& t, int r, int c) { t.addPrisoner(r, c); }, false, false},
    {"moneyBoxs", [](TowerControll& t, int r, int c) { t.addMoneyBox(r, c, 1); }, false, false},
    {"bbombs", [](TowerControll& t, int r, int c) { t.addBbomb(r, c, 1); }, false, false},
    {"bchameleons", [](TowerControll& t, int r, int c) { t.addBchameleon(r, c, 0); }, false, false},
    {"randBlocks", [](TowerControll& t, int r, int c) { t.addRandBlock(r, c, 0); }, false, false},
    {"randObjects", [](TowerControll& t, int r, int c) { t.addRandObject(r, c, 0); }, false, false},
    {"voodieJails", [](TowerControll& t, int r, int c) { t.addVoodieJail(r, c, 0); }, false, false},
    {"sewingMachines", [](TowerControll& t, int r, int c) { t.addSewingMachine(r, c); }, false, false},
    {"sandClocks", [](TowerControll& t, int r, int c) { t.addSandClock(r, c); }, false, false},
    {"secuencers", [](TowerControll& t, int r, int c) { t.addSecuencer(r, c, 0); }, false, false},
    {"randomSecuencers", [](TowerControll& t, int r, int c) { t.addRandomSecuencer(r, c, 0); }, false, false},
    {"magnets", [](TowerControll& t, int r, int c) { t.addMagnet(r, c); }, false, false},
    {"matchers", [](TowerControll& t, int r, int c) { t.addMatcher(r, c, 0); }, false, true},
    {"poolColors", [](TowerControll& t, int r, int c) { t.addPoolColor(r, c, 0); }, false, false},
    {"pool8s", [](TowerControll& t, int r, int c) { t.addPool8(r, c); }, false, false},
    {"randBObjects", [](TowerControll& t, int r, int c) { t.addRandBObject(r, c, 0); }, false, false},
    {"pup1", [](TowerControll& t, int r, int c) { t.addPup1(r, c, false); }, true, false},
    {"pup2", [](TowerControll& t, int r, int c) { t.addPup2(r, c, false); }, true, false},
    {"pup3", [](TowerControll& t, int r, int c) { t.addPup3(r, c, false); }, true, false},
    {"rewards", [](TowerControll& t, int r, int c) { t.addReward(r, c, 0); }, false, false},
    {"ufos", [](TowerControll& t, int r, int c) { t.addUfo(r, c); }, false, false},
    {"clams", [](TowerControll& t, int r, int c) { t.addClam(r, c, 2); }, false, false},
    {"targets", [](TowerControll& t, int r, int c) { t.addTarget(r, c, 2); }, false, false},
};
// clang-format on

constexpr auto kSpawnKeys = [] {
  // Built from the table at compile time, so index i names the same kind in both. A row added to
  // the table needs no second entry here, and the period lookup below relies on the shared order.
  std::array<std::string_view, std::size(kSpawnKinds)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kSpawnKinds[i].key;
  return keys;
}();

// A missing block counts as taken, so callers need no null test of their own.
bool takenCell(const Block* b) { return !b || b->winConditionInstance || b->powerUpInstance; }

}  // namespace

// The count goes up before the periods are tested, so the first destroyed block is tested as
// number 1 and not 0.
void TowerControll::increaseTotalBlocksDestroyed(int column, int displacement) {
  ++totalBlocksDestroyed;
  spawnObstacleConditions(column, displacement);
}

void TowerControll::spawnObstacleConditions(int column, int displacement) {
  DataBase* db = dataBase();
  if (!db) return;
  // The displacement counts rows down from the top: with ren at 10, a displacement of 1 means row
  // 9, the hidden row. The row stays the same for the whole call, and only the column moves.
  const int r = ren - displacement;
  int c = column;
  // If the refilled block is already occupied the whole call ends, even when a neighbour would be
  // free. The kinds due at this count are then not made up for here.
  if (takenCell(blockAt(r, c))) return;
  const GameControl* gc = gameControl();
  const bool winning = gc && gc->winSecuenceFire;
  // Asked for every refilled block: the periods are read in place, not looked up by key.
  // Copied: a piece placed below may look other keys up through the same table.
  std::array<const std::int32_t*, std::size(kSpawnKinds)> periods{};
  // The table is asked for all keys at once, and the answer comes back in the order of kSpawnKeys.
  // Entries the answer does not fill stay null in the array.
  const std::span<const std::int32_t* const> kept = db->spawnPeriods(kSpawnKeys);
  std::copy(kept.begin(), kept.end(), periods.begin());
  for (std::size_t i = 0; i < std::size(kSpawnKinds); ++i) {
    const SpawnKind& k = kSpawnKinds[i];
    const std::int32_t* period = periods[i];
    // A null period falls back to the lookup by key, so a kind is still tested when its period is
    // not at hand.
    const bool spawnsNow = period ? DataBase::spawnDue(*period, totalBlocksDestroyed)
                                  : db->matchFrecuencyForCondition(kSpawnKeys, i, totalBlocksDestroyed);
    // A forced matcher does not wait for its period. Power-up kinds are held back while the win
    // sequence runs, whatever their period says.
    const bool due = (spawnsNow || (k.matcher && forceMatcher2)) && !(k.powerUp && winning);
    // Tested again for every kind, because the column may have moved to a cell that is already
    // occupied.
    if (!due || takenCell(blockAt(r, c))) continue;
    k.placeOne(*this, r, c);
    // The column wraps around the tower: with 8 columns, the left neighbour of column 0 is column
    // 7.
    const int left = c == 0 ? col - 1 : c - 1;
    // Several kinds can be due at the same count, so the next one goes to a neighbour. The left is
    // preferred; when it is taken the right is used, again with a wrap, and the test at the top of
    // the loop decides whether that cell is free. From column 3 with column 2 taken, the next is
    // column 4.
    c = !takenCell(blockAt(r, left)) ? left : (c == col - 1 ? 0 : c + 1);
    if (k.matcher) {
      // The two flags form a short queue. Handling a matcher uses up forceMatcher2, and a waiting
      // forceMatcher then moves up into its place, so the next refilled block that can take one
      // gets a matcher too. With both flags set, two calls in a row force a matcher.
      forceMatcher2 = false;
      if (forceMatcher) {
        forceMatcher = false;
        forceMatcher2 = true;
      }
    }
  }
}
