// The block cell's pieces and power-up pieces: attaching, kind and suitability
// tests, hits and the goal they count, freeing, the stages of power-up firing,
// the spider web, and the small punches and sounds of hits.
#include <algorithm>
#include <array>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/tower.h"
#include "powerups/piece_pool.h"
#include "tower_characters/npc.h"

using engine::GameObject;
using Kind = WinCondition::conditionType;

namespace {

/// Goal keys of plain cells by colour code + 1 ("color0" is a static cell's).
constexpr std::array<std::string_view, 8> kColourKeys{"color0", "color1", "color2", "color3",
                                                      "color4", "color5", "color6", "color7"};

// Codes from -1 to 6 have a key: -1 gives "color0" and 6 gives "color7". Anything else, such as
// the markers 98 and 99 that pieces put in color, yields an empty view, which isGoal reads as no
// goal.
std::string_view colourKey(int colourCode) {
  const int i = colourCode + 1;
  return i >= 0 && i < static_cast<int>(kColourKeys.size()) ? kColourKeys[static_cast<std::size_t>(i)]
                                                            : std::string_view{};
}

}  // namespace

// --- attaching a piece --------------------------------------------------------------------

#define CORVALIN_HIDDEN_PIECE(Name) \
  void Block::setWinCondition##Name() { \
    hideBlock();                         \
    color = 98;                          \
  }
// Each of these setters hides the cell's own block and marks color as 98, outside the plain colour
// range, so colourKey(98) finds no key. They neither create nor store the piece; originalColor is
// left alone so that freeing the piece can restore the colour.
CORVALIN_HIDDEN_PIECE(Ball)
CORVALIN_HIDDEN_PIECE(Ice)
CORVALIN_HIDDEN_PIECE(Lego)
CORVALIN_HIDDEN_PIECE(ColorLego)
CORVALIN_HIDDEN_PIECE(Prisoner)
CORVALIN_HIDDEN_PIECE(MoneyBox)
CORVALIN_HIDDEN_PIECE(RandBlock)
CORVALIN_HIDDEN_PIECE(RandObject)
CORVALIN_HIDDEN_PIECE(RandBObject)
CORVALIN_HIDDEN_PIECE(Toaster)
CORVALIN_HIDDEN_PIECE(VoodieJail)
CORVALIN_HIDDEN_PIECE(SewingMachine)
CORVALIN_HIDDEN_PIECE(SandClock)
CORVALIN_HIDDEN_PIECE(Secuencer)
CORVALIN_HIDDEN_PIECE(RandomSecuencer)
CORVALIN_HIDDEN_PIECE(Magnet)
CORVALIN_HIDDEN_PIECE(Matcher)
CORVALIN_HIDDEN_PIECE(Ballon)
CORVALIN_HIDDEN_PIECE(BallonGenerator)
CORVALIN_HIDDEN_PIECE(VoodieBallon)
CORVALIN_HIDDEN_PIECE(VoodieBallonGenerator)
CORVALIN_HIDDEN_PIECE(LaserAuto)
CORVALIN_HIDDEN_PIECE(LaserManual)
CORVALIN_HIDDEN_PIECE(PoolColor)
CORVALIN_HIDDEN_PIECE(Pool8)
CORVALIN_HIDDEN_PIECE(Reward)
CORVALIN_HIDDEN_PIECE(BlockGenerator)
CORVALIN_HIDDEN_PIECE(Mole)
CORVALIN_HIDDEN_PIECE(Clam)
CORVALIN_HIDDEN_PIECE(Target)
CORVALIN_HIDDEN_PIECE(Jelly)
CORVALIN_HIDDEN_PIECE(Ufo)
CORVALIN_HIDDEN_PIECE(Curtain)
CORVALIN_HIDDEN_PIECE(HoneyComb)
CORVALIN_HIDDEN_PIECE(LightSerie)
#undef CORVALIN_HIDDEN_PIECE

// --- kind tests ------------------------------------------------------------------------------

bool Block::pieceIs(Kind t) const {
  WinCondition* w = winConditionInstance.get();
  return w && w->typeCondition == t;
}

bool Block::isSecuencerRed() const {
  WinCondition* w = winConditionInstance.get();
  return w && w->isSecuencerRed();
}
bool Block::isSecuencerGreen() const {
  WinCondition* w = winConditionInstance.get();
  return w && w->isSecuencerGreen();
}
bool Block::isRandomSecuencerRed() const {
  WinCondition* w = winConditionInstance.get();
  return w && w->isRandomSecuencerRed();
}
bool Block::isRandomSecuencerGreen() const {
  WinCondition* w = winConditionInstance.get();
  return w && w->isRandomSecuencerGreen();
}

// --- suitability tests ------------------------------------------------------------------------

bool Block::isValidWinCondition(int colorB) const {
  // A cell with no piece answers false here, whereas isValidForPU answers true for it, so the two
  // tests can't stand in for each other.
  WinCondition* w = winConditionInstance.get();
  if (!w) return false;
  switch (w->typeCondition) {
    case Kind::bbomb:
    case Kind::bchameleon:
    case Kind::iceGenerator:
    case Kind::ballon:
    case Kind::ballonGenerator:
    case Kind::voodieBallon:
    case Kind::voodieBallonGenerator:
    case Kind::laserAuto:
      // These kinds refuse whatever colour is asked for; the piece's own isValid is not consulted.
      return false;
    default:
      break;
  }
  // A red sequence light is refused before the colour test, so a matching colorB can't let it
  // through.
  if (w->isSecuencerRed() || w->isRandomSecuencerRed()) return false;
  return w->isValid(colorB);
}

// Not a pure test: asking about a matcher or a manual laser acts on it and then answers false.
// Call it once for each power-up effect on the cell, since a second call would match or charge
// again.
bool Block::isValidForPU() {
  WinCondition* w = winConditionInstance.get();
  if (!w) return true;
  switch (w->typeCondition) {
    case Kind::matcher:
      w->match();
      return false;
    case Kind::laserManual:
      // The power-up's whole effect on a manual laser is this one unit of charge; the false that
      // follows keeps the cell out of the valid ones.
      w->laserCharge(1);
      return false;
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

bool Block::isGoal() const {
  DataBase* db = levelData();
  if (!db) return false;
  if (WinCondition* w = winConditionInstance.get())
    return !w->isPool8() && db->isGoal(WinCondition::kindPluralKey(w->typeCondition));
  // The lookup uses originalColor, not color, so a cell whose power-up has set color to 99 is
  // still judged by the colour of the block beneath.
  const std::string_view key = colourKey(originalColor);
  return !key.empty() && db->isGoal(key);
}

// The cell must be free of pieces, not static and at rest. With checkPlayOnCol set, a column that
// the tower reports as in play at this cell is refused too; without a tower that extra test
// passes.
bool Block::isValidForFlyingVoodie(bool checkPlayOnCol) const {
  if (winConditionInstance || powerUpInstance || staticBlock || isBussyFalling) return false;
  if (!checkPlayOnCol) return true;
  TowerControll* t = tower();
  return !(t && t->isPlayOnThisColumn(ren, col));
}

bool Block::isValidForBlockGenerator() const {
  return !winConditionInstance && !powerUpInstance && !staticBlock && !isBussyFalling;
}

// --- hits ----------------------------------------------------------------------------------

int Block::updateConditionHits(int colorHit) {
  // The result is 0 when there is no hit to take, a fixed 1 for sewing machines and block
  // generators, and otherwise the piece's hit count after this hit. Sand clocks and 8-balls get
  // their side effects first and then go on through the common path.
  WinCondition* w = winConditionInstance.get();
  DataBase* db = levelData();
  if (w && w->isSandClock() && db) {
    // Written straight into the table: no end check follows a sand clock's moves.
    if (auto it = db->looseConditions.find("moves"); it != db->looseConditions.end()) it->second += 3;
  }
  // setSafeAction switches this branch off, so an 8-ball hit under it adds nothing to the "pool8s"
  // loss counter and shows no burst.
  if (w && w->isPool8() && !w->safeAction) {
    if (db) db->updateLooseCondition("pool8s", 1);
    cue(EffectCue{"particleOpenBbomb", EffectAnchor::JumpPoint, EffectTurn::None, -1});
    cue(SoundCue{"pool8", 1.f, SoundRoute::Direct});
  }
  // A sewing machine counts towards its goal on each hit and returns before the common path, so
  // its hits are not lowered here. The goal particle appears only if the table accepts the update.
  if (w && w->isSewingMachine()) {
    if (db && db->updateWinCondition("sewingMachines", 1)) spawnUpdateConditionParticle();
    w->shakeSewing();
    cue(EffectCue{"particleOnSewing", EffectAnchor::JumpPoint, EffectTurn::AnchorMinus90X, -1});
    cue(SoundCue{"sewing", 0.75f, SoundRoute::Direct});
    return 1;
  }
  if (!w || !w->isBlockGenerator()) {
    // Green lights and pieces with no hits left are ignored, which keeps a spent piece from being
    // updated again.
    if (!w || w->isSecuencerGreen() || w->isRandomSecuencerGreen() || w->hits < 1) return 0;
    w->updateHits(colorHit);
    w->updatePins(colorHit);
    return w->hits;
  }
  w->shakeSewing();
  // The generator works in rounds of three hits: the first shows a cake, the second the berry, and
  // the third hides both and starts the spawning. The fourth hit gives 4 % 3 = 1 and opens a new
  // round.
  w->hitAcumulator += 1;
  auto show = [](const WinCondition::NodeRef& ref, bool on) {
    if (GameObject* g = ref.get()) g->setActive(on);
  };
  // An index past the end of cakeOptions gives an empty reference, which show passes over, so a
  // generator with fewer cakes than colours does no harm.
  auto cake = [w](int i) { return i >= 0 && i < static_cast<int>(w->cakeOptions.size()) ? w->cakeOptions[static_cast<std::size_t>(i)] : WinCondition::NodeRef{}; };
  switch (w->hitAcumulator % 3) {
    case 1: {
      // colorGenerator counts from 1, with 0 meaning a random colour: 3 gives index 2, while a
      // random 4.7 is cut to 4. The clamp keeps the stored index within 0 to 5.
      const int c = w->colorGenerator != 0 ? w->colorGenerator - 1
                                           : static_cast<int>(engine::random().range(0.f, 5.f));
      generatorColor = std::clamp(c, 0, 5);
      show(cake(generatorColor), true);
      w->hitCake(1);
      break;
    }
    case 2:
      show(w->berry, true);
      w->hitCake(2);
      break;
    default:
      // generatorColor still holds the choice made on the first hit of the round. The cake that
      // was shown is therefore the one hidden, and a random generator spawns the colour it
      // displayed.
      show(cake(generatorColor), false);
      show(w->berry, false);
      if (TowerControll* t = tower())
        t->blockGeneratorStartSpawning(ren, col, w->colorGenerator != 0 ? w->colorGenerator - 1 : generatorColor);
      w->hitCake(3);
      break;
  }
  return 1;
}

// An empty key means that finishing this cell counts for no goal.
std::string_view Block::finishedGoalKey() const {
  if (WinCondition* w = winConditionInstance.get()) {
    // Balloons count when freed; the 8-ball is a loss counter, never a goal.
    if (w->isBallon() || w->isVoodieBallon() || w->isPool8()) return {};
    return WinCondition::kindPluralKey(w->typeCondition);
  }
  // Unlike isGoal, this reads the current color. A cell still marked 98 or 99 therefore gives an
  // empty key and is not counted as a plain colour.
  return colourKey(color);
}

void Block::setSafeAction() {
  if (WinCondition* w = winConditionInstance.get()) w->safeAction = true;
}

void Block::spawnUpdateConditionParticle() {
  if (!presentation_) return;
  GameObject* jp = jumpPoint.get();
  presentation_->goalParticle(jp ? jp->transform().position() : transform().position());
}

// Both arguments are ignored; the routine uses the cell's own row and column as they stand after
// the delay.
void Block::KillVoodieDelayed(int, int) { startCoroutine(KillVoodieDelayedCorutine()); }

engine::Routine Block::KillVoodieDelayedCorutine() {
  co_await engine::waitSeconds(delayToDestroy);
  if (TowerControll* t = tower()) t->killNPC(ren, col);
}

// --- freeing a piece -------------------------------------------------------------------------

void Block::freeWinCondition() {
  // The piece is deleted through this pointer before the reference is dropped, and the early
  // return below leaves color alone on an empty cell.
  WinCondition* w = winConditionInstance.get();
  if (!w) return;
  w->deleteCondition();
  winConditionInstance.reset();
  color = originalColor;
}

void Block::inmediateFreeWinCondition() {
  WinCondition* w = winConditionInstance.get();
  if (!w) return;
  w->inmediateDeleteCondition();
  winConditionInstance.reset();
  color = originalColor;
}

void Block::releaseBlock() {
  TowerControll* t = tower();
  // Evaluated at each use, after the piece is freed. A falling cell, one in row 0 or one in a
  // column already detaching does not start another detach.
  auto settles = [this, t] { return t && !isBussyFalling && ren > 0 && !t->isDetachOnThisColumn(col); };
  if (powerUpInstance) {
    freePowerUp();
    if (settles()) t->detachColumn(ren, col, 0);
    showBlock();
  }
  if (WinCondition* w = winConditionInstance.get()) {
    // Read the kind before freeing: the piece must not be consulted afterwards, yet the balloon
    // test and postReleaseActions both need it.
    const Kind kind = w->typeCondition;
    freeWinCondition();
    // Balloons are left out because their release is followed by a cascade of its own, started in
    // releaseBallon or releaseVoodieBallon.
    if (settles() && kind != Kind::ballon && kind != Kind::voodieBallon) t->detachColumn(ren, col, 0);
    showBlock();
    postReleaseActions(kind, 0);
  }
}

void Block::inmediateReleaseBlock() {
  TowerControll* t = tower();
  if (powerUpInstance) {
    freePowerUp();
    // Only the power-up branch detaches the column here. Freeing a win condition by this route
    // leaves the column alone, unlike releaseBlock.
    if (t && !isBussyFalling && ren > 0 && !t->isDetachOnThisColumn(col)) t->detachColumn(ren, col, 0);
    showBlock();
  }
  if (WinCondition* w = winConditionInstance.get()) {
    const Kind kind = w->typeCondition;
    // The content is saved before the piece is deleted and handed on for the tower to spawn;
    // releaseBlock passes 0 instead.
    const int content = w->spawnObject;
    inmediateFreeWinCondition();
    showBlock();
    postReleaseActions(kind, content);
  }
}

void Block::postReleaseActions(Kind t, int randObject) {
  TowerControll* tw = tower();
  if (!tw) return;
  // randObject matters only for the two random kinds; the decal pass below runs after a release of
  // any kind.
  if (t == Kind::randObject || t == Kind::randBObject) tw->spawnRandObject(ren, col, randObject);
  tw->startDecalReplasement();
}

// --- sequence lights -------------------------------------------------------------------------

void Block::setSecuencerGreen() {
  WinCondition* w = winConditionInstance.get();
  if (!w) return;
  w->setSecuencerGreen();
  cue(SoundCue{"spotLightOn", 0.45f, SoundRoute::Direct});
}

void Block::setRandomSecuencerGreen() {
  WinCondition* w = winConditionInstance.get();
  if (!w) return;
  w->setRandomSecuencerGreen();
  cue(SoundCue{"spotLightOn", 0.45f, SoundRoute::Direct});
}

// --- power-up pieces -------------------------------------------------------------------------

void Block::setPowerUp(TemplateRef powerUpPrefab, int tColor) {
  // A missing template is turned away before anything changes, so the cell keeps its current piece
  // and look.
  if (!powerUpPrefab) {
    engine::log().warn("block ({}, {}): no power-up template to place", ren, col);
    return;
  }
  // In place: a cell takes many pieces, and the name is one byte longer than a string holds by itself.
  gameObject().rename("I WAS A POWER UP");
  hideBlock();
  // This must come before color is set to 99 at the end, because freeing a piece writes
  // originalColor back into color.
  freeWinCondition();
  GameObject* mesh = blockMesh.get();
  const engine::Transform& at = mesh ? mesh->transform() : transform();
  GameObject* piece = world().service<powerups::PiecePool>().take(*powerUpPrefab, at.position(), at.rotation());
  if (!piece) return;
  piece->setParent(&gameObject(), true);
  // The scale is set after parenting, since a local scale is relative to the parent.
  piece->transform().setLocalScale(transform().localScale());
  blockPowerUp* p = piece->getComponentInChildren<blockPowerUp>(true);
  if (!p) {
    engine::log().warn("block ({}, {}): template '{}' carries no power-up piece", ren, col, powerUpPrefab->path);
    // A pooled object without the expected component goes straight back to the pool, as no
    // reference to it would be kept.
    world().service<powerups::PiecePool>().release(piece);
    return;
  }
  powerUpInstance = p;
  p->colorTarget = tColor;
  p->setMeshByTarget();
  p->spawnParticlePoint = jumpPoint;
  color = 99;
}

// Only returns the piece to the pool and clears the reference. Colour and visibility are the
// caller's business, as resetPowerUp shows.
void Block::freePowerUp() {
  blockPowerUp* p = powerUpInstance.get();
  if (!p) return;
  world().service<powerups::PiecePool>().release(&p->gameObject());
  powerUpInstance.reset();
}

void Block::resetPowerUp() {
  color = originalColor;
  freePowerUp();
  showBlock();
}

void Block::firePowerUp() {
  color = originalColor;
  // While a staged piece is waiting, only the colour is restored; firePowerUpStage2 gives that
  // piece back and shows the block.
  if (!firePowerUpStage && powerUpInstance) {
    freePowerUp();
    showBlock();
  }
}

// First half of a two-step firing. The piece moves from powerUpInstance to firePowerUpStage, so
// the cell no longer counts as holding a power-up while the object itself stays in place until
// stage 2.
void Block::firePowerUpStage1() {
  color = originalColor;
  if (blockPowerUp* p = powerUpInstance.get()) {
    firePowerUpStage = p;
    powerUpInstance.reset();
  }
}

void Block::firePowerUpStage2() {
  if (blockPowerUp* p = firePowerUpStage.get()) {
    world().service<powerups::PiecePool>().release(&p->gameObject());
    firePowerUpStage.reset();
  }
  showBlock();
}

void Block::firePowerUpDelay(float timeToWait) { startCoroutine(firePowerUpDelayCoroutine(timeToWait)); }

engine::Routine Block::firePowerUpDelayCoroutine(float timeToWait) {
  co_await engine::waitSeconds(timeToWait);
  // Looked up after the wait, because the piece may have been fired or freed in the meantime. A
  // block that is falling by then does not fire.
  blockPowerUp* p = powerUpInstance.get();
  TowerControll* t = tower();
  if (!p || isBussyFalling || !t) co_return;
  t->fireBlockPowerUp(ren, col, p->powerUpType, 0.f);
  t->fireActualChain();
}

void Block::playPower() { startCoroutine(playPowerCoroutine()); }

engine::Routine Block::playPowerCoroutine() {
  // timeToDetach is the value setTimeToOpen stores, so call that first if the effect is to follow
  // a new timing.
  co_await engine::waitSeconds(delayToDestroy + timeToDetach);
  if (presentation_) {
    GameObject* dp = decalPoint.get();
    presentation_->spawnEffect(
        EffectCue{"VFX_Specials_SpecialIsActive", EffectAnchor::DecalPoint, EffectTurn::Anchor, -1},
        dp ? dp->transform().position() : transform().position(), transform().eulerAngles() - glm::vec3(0.f, 90.f, 0.f),
        &gameObject());
  }
  cue(SoundCue{"achiveCombo", 0.8f, SoundRoute::Direct});
}

// Only the middle argument is used.
void Block::setTimeToOpen(float, float newTimeToDetach, float) { timeToDetach = newTimeToDetach; }

// --- web ---------------------------------------------------------------------------------

void Block::prepareWeb() {
  TowerControll* t = tower();
  // An open or static cell, or one with a character on it, can't take the web. Since webReady
  // stays false, a later fireWeb on it does nothing.
  if (open || staticBlock || (t && t->isThereAnyNPC(ren, col))) return;
  webReady = true;
  open = true;
}

void Block::fireWeb(std::shared_ptr<engine::Material> nMat, TemplateRef nPart) {
  if (!webReady) return;
  // prepareWeb left open at true to claim the cell, so this flip normally returns it to false
  // before OpenClose runs. Clearing webReady at the end allows one firing per preparation.
  open = !open;
  cue(SoundCue{"swapSound", 1.f, SoundRoute::Direct});
  if (nPart) {
    GameObject* dp = decalPoint.get();
    world().instantiate(*nPart, dp ? dp->transform().position() : transform().position(),
                        glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  forceMaterial(std::move(nMat));
  OpenClose();
  webReady = false;
}

// --- small effects -------------------------------------------------------------------------

void Block::explode() {
  cue(SoundCue{"bbombExplode", 1.f, SoundRoute::Direct});
  cue(EffectCue{"particleOpenBbomb", EffectAnchor::JumpPoint, EffectTurn::None, -1});
}

void Block::swap() { cue(SoundCue{"swapSound", 1.f, SoundRoute::Direct}); }

void Block::punch(const glm::vec3& amount, float duration, int vibrato, float elasticity) {
  // animateBlock is the gate that keeps punches from stacking; it is closed here and opened again
  // when the tween completes. Callers test it first, because punch itself does not.
  animateBlock = false;
  // The tween may outlast the block, so the callback holds a checked reference instead of the raw
  // this.
  engine::Ref<Block> self(this);
  engine::tweens().doPunchScale(transform(), amount, duration, vibrato, elasticity).onComplete([self] {
    if (Block* b = self.get()) b->resetAnimation();
  });
}

void Block::punchBlockScale() {
  // The x part grows with the block: an originalScale of 3 gives 0.1, while y and z stay at 0.05.
  if (animateBlock) punch(glm::vec3(originalScale / 30.f, 0.05f, 0.05f), 0.5f, 4, 0.225f);
}

void Block::inversePunchBlockScale() {
  if (!animateBlock) return;
  punch(glm::vec3(-originalScale / 30.f, -0.05f, -0.05f), 0.5f, 4, 0.225f);
  if (winConditionInstance) cue(SoundCue{"swapSound", 1.f, SoundRoute::Direct});
}

void Block::executeColateralHit() {
  // The gate is only taken by a punch that starts, so a cell without a mark never locks it.
  if (animateBlock) {
    // Vertical marks squash y and stretch z; horizontal marks do the reverse.
    if (colateralHit == 'd' || colateralHit == 'u')
      punch(glm::vec3(0.f, -0.05f, 0.05f), 0.225f, 5, 1.f);
    else if (colateralHit == 'l' || colateralHit == 'r')
      punch(glm::vec3(0.f, 0.05f, -0.05f), 0.225f, 5, 1.f);
  }
  // The mark is cleared even when the gate was shut, so a hit that arrives during a punch is
  // dropped, not replayed later.
  colateralHit = 'n';
}
