// The block cell's opening and closing, its open and destroy effects, the
// destroy routine, the return to the pool and the contacts with the cell.
#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_data.h"
#include "level/level_view.h"
#include "level/small_pieces.h"
#include "level/tower.h"
#include "tower_characters/npc.h"

using engine::GameObject;
using Kind = WinCondition::conditionType;

namespace {

/// The particle registry's colour breaks, one per block colour.
constexpr int kBlockBreakColours = 6;

}  // namespace

// --- open and close --------------------------------------------------------------------

void Block::OpenClose() {
  // A held piece decides first. A jail is released without `open` changing, and the random pieces
  // and voodie jails leave through `inmediateReleaseBlock` below, so only the remaining cells
  // reach the toggle.
  if (WinCondition* w = winConditionInstance.get()) {
    if (w->isJail()) {
      releaseBlock();
      return;
    }
    if (w->isRandBlock() || w->isRandObject() || w->isRandBObject() || w->isVoodieJail()) {
      // The kind is read before the release and kept, so `w` is not used once the piece has been
      // let go.
      const bool voodieJail = w->isVoodieJail();
      inmediateReleaseBlock();
      if (voodieJail)
        if (TowerControll* t = tower()) t->forceSpawnCharOnBlock(this);
      return;
    }
  }
  // Closing kills the character in the same column at row index `ren + 1`. For a cell at row 4,
  // column 2 that is `killNPC(5, 2)`.
  if (open) {
    open = false;
    if (TowerControll* t = tower()) t->killNPC(ren + 1, col);
  } else {
    open = true;
    if (avoidUndone && !isDetachable) setStatic(true, false, false);
  }
  // The sound is played at the toggle itself. The matching particles are left to
  // `OpenCloseCorutine`, which may wait before it spawns them.
  playSoundOnOpenClose();
  startCoroutine(spawnPropsCorutine());
  // The countdown starts only on the way to open, and a block that is static by now, perhaps
  // through the `setStatic` call above, never starts it.
  if (isDetachable && !staticBlock && open) startCoroutine(detachCountDownCorutine());
}

void Block::OpenCloseDelayed(int, int) { startCoroutine(OpenCloseCorutine()); }

// Runs one delayed open or close across frames: the second stage of a held power-up, one frame
// with `open` flipped, the real `OpenClose`, then the particles.
engine::Routine Block::OpenCloseCorutine() {
  if (blockPowerUp* stage = firePowerUpStage.get())
    if (TowerControll* t = tower()) t->forceFirePowerUpStage2(ren, col, stage->powerUpType);
  // The rest of this frame (the obstacles' turn among it) reads the cell as changed.
  open = !open;
  co_await engine::nextFrame();
  // The preview flip is undone because `OpenClose` toggles from the true state. A closed cell goes
  // false, true for one frame, false again, and `OpenClose` then makes it true; without this line
  // it would take the closing branch.
  open = !open;
  OpenClose();
  // A cell that ends open shows its particles at once. One that ends closed waits first, and so
  // does a closed jail or random piece, since `OpenClose` returned without touching `open`.
  if (!open) co_await engine::waitSeconds(delayToDestroy);
  spawnParticleOnOpenClose();
}

// Started by each toggle in `OpenClose`, but it leaves a gem only in Conquer games and only for a
// value of at least 1. The value is read after the wait, so a contact that sets it to -1 in the
// meantime prevents the gem.
engine::Routine Block::spawnPropsCorutine() {
  co_await engine::waitSeconds(delayToDestroy);
  GameControl* gc = controller();
  if (!gc || gc->typeGameplay != GameControl::gamplayType::Conquer || gemValue < 1) co_return;
  // The template used is element 1, so the list needs at least two entries. A shorter list or an
  // empty element is logged and the cell simply stays without a gem.
  if (gemPrefab.size() < 2 || !gemPrefab[1]) {
    engine::log().warn("block ({}, {}): no gem template to leave a gem of value {}", ren, col, gemValue);
    co_return;
  }
  GameObject* at = spawnPoint.get();
  GameObject* gem = world().instantiate(*gemPrefab[1], at ? at->transform().position() : transform().position(),
                                        glm::quat(1.f, 0.f, 0.f, 0.f));
  if (!gem) co_return;
  gemInstance = gem;
  if (Gem* g = gem->getComponent<Gem>()) g->value = gemValue;
  // As a child of the block the gem follows it when the block moves.
  gem->setParent(&gameObject(), true);
}

// --- effect tables -----------------------------------------------------------------------

std::optional<SoundCue> Block::openSoundCue() const {
  // Only chooses the cue and changes nothing. Without a piece the `playSound` flag decides; with
  // one the kind decides and the flag is not consulted. An empty result means silence.
  WinCondition* w = winConditionInstance.get();
  if (!w) return playSound ? std::optional(SoundCue{"soundOnOpenClose", 0.3f, SoundRoute::Direct}) : std::nullopt;
  auto condition = [](std::string_view clip) { return std::optional(SoundCue{clip, 1.f, SoundRoute::Condition}); };
  switch (w->typeCondition) {
    case Kind::jail:
    case Kind::lego:
    case Kind::colorLego: return std::nullopt;
    case Kind::moneyBox: return condition("openCondition2Sound");
    case Kind::poolColor: return condition("openCondition3Sound");
    case Kind::bbomb: return condition("bbombOpen");
    case Kind::matcher: return condition("matcherOpen");
    case Kind::ballon:
    case Kind::voodieBallon: return condition("ballonBurst");
    case Kind::reward: return condition("rewardOpen");
    case Kind::mole: return condition("turtle");
    case Kind::clam: return condition("chicken");
    default: return condition("openCondition1Sound");
  }
}

// Same scheme as `openSoundCue`, with `enableFireParticle` as the switch for a cell without a
// piece. The -1 in each cue means no block colour is passed.
std::optional<EffectCue> Block::openEffectCue() const {
  auto at = [](std::string_view effect, EffectAnchor a = EffectAnchor::JumpPoint) {
    return std::optional(EffectCue{effect, a, EffectTurn::None, -1});
  };
  WinCondition* w = winConditionInstance.get();
  if (!w) return enableFireParticle ? at("particleFireWorkEnd") : std::nullopt;
  switch (w->typeCondition) {
    case Kind::ball:
    case Kind::jail:
    case Kind::lego:
    case Kind::colorLego:
    case Kind::poolColor: return std::nullopt;
    case Kind::ice:
    case Kind::moneyBox: return at("particleOpenBox");
    case Kind::bbomb: return at("particleDestroyBbomb");
    case Kind::bchameleon:
    case Kind::secuencer: return at("particleOpenBchameleon");
    case Kind::matcher: return at("particleOnMatchOpen", EffectAnchor::PiecePosition);
    case Kind::ballon:
    case Kind::voodieBallon: return at("particleOnBallonDestroy");
    case Kind::reward: return at("particleOpenReward");
    default: return at("particleOnOpenClose");
  }
}

int Block::figuresToRelease() const {
  const WinCondition* w = winConditionInstance.get();
  return w ? w->figuresToRelease() : 0;
}

std::optional<SoundCue> Block::destroySoundCue() const {
  WinCondition* w = winConditionInstance.get();
  const SoundCue blockDestroy{"destroyBlockSound", 1.f, SoundRoute::BlockDestroy};
  if (!w) return blockDestroy;
  auto condition = [](std::string_view clip, float volume = 1.f) {
    return std::optional(SoundCue{clip, volume, SoundRoute::Condition});
  };
  switch (w->typeCondition) {
    case Kind::ball:
    case Kind::poolColor:
    case Kind::matcher: return condition("yarnPop");
    case Kind::ice: return condition("blockUnestiched");
    case Kind::lego:
    case Kind::colorLego: return condition("pinCushionPop");
    case Kind::moneyBox: return condition("glassBoxPop");
    case Kind::bbomb: return condition("bbombOpen");
    case Kind::secuencer:
    case Kind::randomSecuencer: return condition("spotLightBreak", 0.8f);
    // Balloons have no destroy sound here and no destroy effect in `destroyEffectCue`; their burst
    // belongs to the opening tables.
    case Kind::ballon:
    case Kind::voodieBallon: return std::nullopt;
    case Kind::reward: return SoundCue{"rewardDestroy", 1.f, SoundRoute::Direct};
    default: return blockDestroy;
  }
}

// The first match wins: a held piece, then a power-up, then the `alternativeParticles` flag, then
// the block's colour. A piece of a kind not listed gets the plain effect and never falls through
// to the later tests.
std::optional<EffectCue> Block::destroyEffectCue() const {
  auto fx = [](std::string_view effect, EffectAnchor a, EffectTurn t, int colour = -1) {
    return std::optional(EffectCue{effect, a, t, colour});
  };
  const auto plainDestroy = fx("particleOnDestroyBlock", EffectAnchor::DecalPoint, EffectTurn::AnchorMinus90X);
  if (WinCondition* w = winConditionInstance.get()) {
    switch (w->typeCondition) {
      case Kind::ball: return fx("VFX_InGame_Pillow_Feathers", EffectAnchor::DecalPoint, EffectTurn::Anchor);
      case Kind::ice:
        return fx("VFX_InGame_BubbleBlock_DestroyBubbles", EffectAnchor::DecalPoint, EffectTurn::Anchor);
      case Kind::lego:
      case Kind::colorLego: return fx("particleOpenWorld", EffectAnchor::JumpPoint, EffectTurn::None);
      case Kind::moneyBox: return fx("VFX_InGame_ConcreteBlock_Destroy", EffectAnchor::DecalPoint, EffectTurn::Anchor);
      case Kind::poolColor: {
        // The feathers take the colour pair of a piece found among the cell's children.
        const WinCondition* piece = gameObject().getComponentInChildren<WinCondition>(true);
        return fx("VFX_InGame_Pillow_ColoredFeathers", EffectAnchor::DecalPoint, EffectTurn::Anchor,
                  piece ? piece->forceColorHit : -1);
      }
      case Kind::secuencer: return fx("VFX_InGame_LightBlock_Destroy", EffectAnchor::JumpPoint, EffectTurn::None);
      case Kind::matcher: return fx("particleOnDestroyBlock", EffectAnchor::PiecePosition, EffectTurn::None);
      case Kind::ballon:
      case Kind::voodieBallon: return std::nullopt;
      case Kind::reward: return fx("particleDestroyReward", EffectAnchor::JumpPoint, EffectTurn::None);
      default: return plainDestroy;
    }
  }
  if (powerUpInstance) return plainDestroy;
  if (alternativeParticles) return fx("particleOpenBchameleon", EffectAnchor::JumpPoint, EffectTurn::Anchor);
  // The colour breaks cover indices up to 5. Colour 5 gives the break effect with colour 5, while
  // colour 6 falls back to the plain destroy effect.
  if (color < kBlockBreakColours)
    return fx("VFX_InGame_Block_Break", EffectAnchor::DecalPoint, EffectTurn::Anchor, color);
  return plainDestroy;
}

// --- effects ------------------------------------------------------------------------------

void Block::playSoundOnOpenClose() {
  if (!effectsAllowed()) return;
  cue(openSoundCue());
  // The flag is good for one sound and is cleared only after the cue is chosen, because
  // `openSoundCue` reads it. When effects are not allowed the early return leaves it set for a
  // later toggle.
  playSound = false;
}

void Block::spawnParticleOnOpenClose() {
  if (!effectsAllowed()) return;
  WinCondition* w = winConditionInstance.get();
  if (!w) {
    if (enableFireParticle) {
      cue(openEffectCue());
      // Cleared after the cue for the same reason: `openEffectCue` returns nothing once the flag
      // is false.
      enableFireParticle = false;
    }
    return;
  }
  if (w->isMatcher()) {
    // A matcher's effect goes to the presentation directly because it needs the piece's position
    // and model. The dereference of the cue relies on `openEffectCue` having an entry for the
    // matcher kind, so that entry must stay.
    if (presentation_) {
      GameObject* model = w->model.get();
      presentation_->spawnEffect(*openEffectCue(), w->transform().position(), glm::vec3(0.f), model);
    }
    // The match runs even when there is no presentation to draw it, towards the jump point or,
    // failing that, the block's own position.
    GameObject* jp = jumpPoint.get();
    w->runMatch(jp ? jp->transform().position() : transform().position());
    return;
  }
  cue(openEffectCue());
  if (w->isBallon() || w->isVoodieBallon()) {
    // Balloons take two calls: one that finds `spawnCoolDown` false only sets it, and the next one
    // that finds it set hides the piece. The effect itself is cued both times.
    if (w->spawnCoolDown)
      w->gameObject().setActive(false);
    else
      w->spawnCoolDown = true;
  } else if (w->typeCondition == Kind::reward) {
    LevelView::of(world()).rewardOpened();
    GameControl* gc = controller();
    if (gc && gc->arcadeMode > 0) spawnUpdateConditionParticle();
  }
}

void Block::playSoundOnDestroy() {
  if (!effectsAllowed()) return;
  cue(destroySoundCue());
}

void Block::SpawnParticleOnDestroy() {
  if (!effectsAllowed()) return;
  cue(destroyEffectCue());
  // The alternative look serves one destruction. The test repeats the path by which
  // `destroyEffectCue` chose it, so the flag survives when a piece or power-up decided the effect
  // instead.
  if (!winConditionInstance && !powerUpInstance && alternativeParticles) alternativeParticles = false;
}

void Block::SpawnBlockBreakByColor(int colorID) {
  cue(EffectCue{"VFX_InGame_Block_Break", EffectAnchor::DecalPoint, EffectTurn::Anchor, colorID});
}

void Block::SpawnPillowFeathersByColor() {
  const WinCondition* piece = gameObject().getComponentInChildren<WinCondition>(true);
  cue(EffectCue{"VFX_InGame_Pillow_ColoredFeathers", EffectAnchor::DecalPoint, EffectTurn::Anchor,
                piece ? piece->forceColorHit : -1});
}

void Block::spawnEatParticles() {
  // Colours outside 0 to 5 leave no eat particles at all.
  if (color < 0 || color > 5) return;
  if (color < kBlockBreakColours)
    SpawnBlockBreakByColor(color);
  else
    cue(EffectCue{"particleOnDestroyBlock", EffectAnchor::DecalPoint, EffectTurn::AnchorMinus90X, -1});
}

// --- destruction and pool ------------------------------------------------------------------

void Block::destroyBlock() {
  // An inactive block is switched on so that the routine can run on it, but marked `ocluded` and
  // hidden again. The routine then skips sound and particles unless the cell holds a piece.
  if (!gameObject().activeInHierarchy()) {
    gameObject().setActive(true);
    ocluded = true;
    hideBlock();
  }
  startCoroutine(destroyBlockCorutine(0.f));
}

engine::Routine Block::destroyBlockCorutine(float waitTime) {
  isBussyFalling = true;
  // The collider goes off before the wait so that the dying block makes no more contacts;
  // `SimulateDestroy` turns it on again for the next use.
  if (engine::Collider* c = collider()) c->setEnabled(false);
  if (!ocluded || winConditionInstance) {
    playSoundOnDestroy();
    SpawnParticleOnDestroy();
  }
  co_await engine::waitSeconds(waitTime);
  // The grid slot has to be cleared before `SimulateDestroy`, which resets `ren` and `col` to 0
  // and with them the only record here of which slot was held.
  if (TowerControll* t = tower()) t->clearBlockPosition(ren, col, this);
  SimulateDestroy(&gameObject());
}

// Nothing is freed: the block is reset to a reusable state and put back in one of the tower's
// pools. The argument is ignored; the object handled is always this block's own.
void Block::SimulateDestroy(GameObject*) {
  // Piece and power-up become children again before the block is moved below the tower, so they
  // travel with it until they are freed further down.
  if (WinCondition* w = winConditionInstance.get()) w->gameObject().setParent(&gameObject(), true);
  if (blockPowerUp* p = powerUpInstance.get()) p->gameObject().setParent(&gameObject(), true);
  TowerControll* t = tower();
  timeToDetach = tmpTimeToDetach;
  delayToDestroy = t ? t->getBaseDelayToDestroy() : 0.1f;
  deselectBlock();
  transform().setPosition({0.f, -100.f, 0.f});
  isDetached = false;
  staticBlock = false;
  avoidUndone = false;
  isBussyFalling = true;
  alreadySelected = false;
  visited = false;
  gemValue = 0;
  ocluded = false;
  delayToDestroy = 0.f;
  // Any colour taken on during play is dropped. `originalColor` also selects the pool at the end,
  // so it must keep its value for the block's whole life.
  color = originalColor;
  setMaterial(originalColor);
  open = false;
  // A reused block raises the bottom-row start-fall event for its next prisoner too.
  prisonerReleased = false;
  // Running animations are stopped before `resetScale`; one left alive could write its own scale
  // over the reset one.
  engine::tweens().killTweensOn(gameObject());
  engine::ITween::stop(gameObject());
  // A punch killed half-way never ends, so its gate is opened here.
  animateBlock = true;
  resetScale();
  if (engine::Collider* c = collider()) {
    c->setEnabled(true);
    // A detached block was turned into a trigger, which `onTriggerEnter` tests, so the reused one
    // must start solid.
    c->isTrigger = false;
  }
  ren = 0;
  col = 0;
  freeWinCondition();
  freePowerUp();
  // A piece still held for its second stage goes back unfired: that stage
  // belongs to the cell this block has left.
  if (firePowerUpStage) firePowerUpStage2();
  enableBlock();
  // Without a tower the block is still fully reset, but it joins no pool.
  if (!t) return;
  // With 4 available materials, blocks of original colour 0 to 3 go to the active pool and colour
  // 4 or above to the remanent one.
  TowerControll::BlockList& pool = originalColor < t->avalibleMaterials ? t->initialBlockList : t->remanentBlockList;
  // A block already in its pool is not inserted again; a second entry would let the same block be
  // handed out twice.
  if (t->poolHolds(pool, this)) return;
  // Element 0 of the active pool is the empty-cell marker: nothing goes in front of it.
  const int count = static_cast<int>(pool.size());
  int index = static_cast<int>(engine::random().range(1.f, static_cast<float>(count - 1)));
  // With 10 entries the draw lies between 1 and 9. With one entry the range is inverted and the
  // clamp gives 1, which appends after the marker; with none it gives 0, the only valid position.
  index = std::clamp(index, std::min(1, count), count);
  t->insertIntoPool(pool, static_cast<std::size_t>(index), this);
  if (&pool == &t->initialBlockList) gameObject().setName("onPool");
}

void Block::forceToPoolDelayed() { startCoroutine(forceToPoolCoroutine()); }

engine::Routine Block::forceToPoolCoroutine() {
  co_await engine::waitSeconds(2.f * rowTime());
  TowerControll* t = tower();
  if (!t) co_return;
  Block* slot = t->blockAt(ren, col);
  // Only a block whose slot has been taken by another one is pooled; if the slot is empty or still
  // its own, it stays. The slot is not cleared here, since it now belongs to the other block.
  if (slot && slot != this) SimulateDestroy(&gameObject());
}

// --- contacts -------------------------------------------------------------------------

void Block::onTriggerEnter(engine::Collider& other) {
  GameObject& obj = other.gameObject();
  // Picks up a gem already lying there and sets the value to -1, so that a `spawnPropsCorutine`
  // still waiting leaves none afterwards.
  auto pickGem = [this] {
    if (GameObject* g = gemInstance.get())
      if (Gem* gem = g->getComponent<Gem>()) gem->pickUpGem();
    gemValue = -1;
  };
  if (obj.compareTag("NPC")) {
    // Characters stand against the cells: only a block coming down hits one.
    if (!isBussyFalling) return;
    // The flying enemy's hit comes with the flying enemy.
    GameObject* parent = obj.parent();
    // The tag sits on a child object with the `NPC` component on its parent, so a tagged object
    // without such a parent is ignored.
    NPC* npc = parent ? parent->getComponent<NPC>() : nullptr;
    if (!npc) return;
    npc->getHit(hitPower);
    pickGem();
    // It lands as it would have: a block taken away mid-fall left its cell
    // empty for good and the tower never came to rest.
  } else if (obj.compareTag("Ornament")) {
    // Only a cell that has left the grid: its detach made it a trigger after
    // its column settled without it. A cell resting or falling keeps its place,
    // or its slot would stay empty for good.
    const engine::Collider* c = collider();
    if (!isDetached || !c || !c->isTrigger) return;
    // The value is cleared first so that no pending gem appears while the block is being
    // destroyed.
    gemValue = -1;
    destroyBlock();
  }
}
