// The power-up piece: its looks, its spawn animation and idle beat, and the
// shared power-up vocabulary.
#include "powerups/block_power_up.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "hud/game_huds.h"
#include "level/block.h"
#include "level/game_control.h"

namespace powerups {

// Piece types have a gap (1 to 4, then 9) while the template list is dense, so a plane, type 9,
// maps to index 4. Test for -1 before indexing with the result.
int templateIndexForType(int powerUpType) {
  switch (powerUpType) {
    case kHorizontalRockets: return 0;
    case kVerticalRockets: return 1;
    case kBomb: return 2;
    case kColorRoller: return 3;
    case kPaperPlane: return 4;
    default: return -1;
  }
}

// The shift by one turns the -1 of an unknown type into 0, while a plane goes 9 to index 4 to code
// 5.
int decalCodeForType(int powerUpType) { return templateIndexForType(powerUpType) + 1; }

// Both rocket types share one key, so the number in the key falls behind the piece type: a bomb,
// type 3, counts "pup2".
std::string_view goalKeyForType(int powerUpType) {
  switch (powerUpType) {
    case kHorizontalRockets:
    case kVerticalRockets: return "pup1";
    case kBomb: return "pup2";
    case kColorRoller: return "pup3";
    case kPaperPlane: return "pup4";
    default: return {};
  }
}

bool isKnownPowerUpCode(int code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 7: case 8: case 9:
    case 11: case 21: case 22: case 31: case 32: case 33:
    case 41: case 42: case 43: case 44: case 51: case 52: case 61: case 62:
      return true;
    default:
      // Both ends of the range count, so 90 and 99 are known and 89 and 100 are not.
      return code >= 90 && code <= 99;
  }
}

// Apart from 'b', every listed letter yields a code that isKnownPowerUpCode accepts. The 0 of 'b'
// and the -1 are not known codes, so callers must tell these two apart themselves.
int planeKindCode(char kind) {
  switch (kind) {
    case 'a': return 3;
    case 'b': return 0;
    case 'c': return 4;
    case 'd': return 44;
    case 'e': return 33;
    case 'h': return 1;
    case 'i': return 31;
    case 'v': return 2;
    case 'w': return 32;
    default: return -1;
  }
}

}  // namespace powerups

namespace {

void setActive(const engine::Ref<engine::GameObject>& ref, bool on) {
  if (engine::GameObject* g = ref.get()) g->setActive(on);
}

}  // namespace

void blockPowerUp::start() {
  // Taken before the spawn animation, which may punch this same scale; the idle beats compute
  // their strength from it.
  originalScale = transform().localScale().x;
  startCoroutine(spawnAnimationCoroutine());
  SpawnInitialParticle();
}

void blockPowerUp::SpawnInitialParticle() {
  if (CellPresentation* p = Block::presentation())
    p->spawnEffect(EffectCue{"VFX_Specials_Spawn", EffectAnchor::GivenPoint, EffectTurn::None, -1},
                   transform().transformPoint(glm::vec3(0.f, -0.15f, 0.f)), transform().eulerAngles(),
                   &gameObject());
}

void blockPowerUp::setIndividual() {
  setActive(individualPart, true);
  setActive(comboPart, false);
}

void blockPowerUp::setCombo() {
  setActive(individualPart, false);
  setActive(comboPart, true);
}

void blockPowerUp::setMeshByTarget() {
  // At most one mesh stays on. A colorTarget outside the list switches all of them off, and an
  // empty list changes nothing.
  for (std::size_t i = 0; i < meshByTarget.size(); ++i)
    setActive(meshByTarget[i], static_cast<int>(i) == colorTarget);
}

engine::Routine blockPowerUp::spawnAnimationCoroutine() {
  auto& tw = engine::tweens();
  // This raw pointer is used only before the first wait; objects needed later are fetched from
  // their references after it.
  engine::GameObject* pivot = animationPivot.get();
  // The pivot dips and comes back up.
  auto dip = [&tw, pivot](float depth, engine::Ease down, engine::Ease up, float downTime, float upTime) {
    if (!pivot) return;
    tw.doLocalMoveY(pivot->transform(), depth, downTime).setEase(down);
    // The delay makes the two moves on one axis run back to back: for a plane, down until 0.33 s
    // and up until 0.58 s. The pivot ends at local height 0, whatever height it started from.
    tw.doLocalMoveY(pivot->transform(), 0.f, upTime).setEase(up).setDelay(downTime);
  };
  // Long enough for the dip: 0.25 + 0.25 s here, and 0.66 s against 0.58 s for a plane. The
  // plane's 1 s spin runs on into the second wait and ends before the beat starts at 1.16 s.
  float wait = 0.5f;
  switch (powerUpType) {
    case powerups::kPaperPlane:
      if (pivot)
        tw.doLocalRotate(pivot->transform(), {0.f, 0.f, -360.f}, 1.f, engine::RotateMode::FastBeyond360)
            .setEase(engine::Ease::OutCubic);
      dip(-0.2f, engine::Ease::OutCubic, engine::Ease::InCubic, 0.33f, 0.25f);
      if (engine::GameObject* morph = morphObj.get())
        if (auto* a = morph->getComponent<engine::Animator>()) a->setEnabled(true);
      wait = 0.66f;
      break;
    case powerups::kHorizontalRockets:
    case powerups::kVerticalRockets: {
      const float turn = powerUpType == powerups::kHorizontalRockets ? 360.f : -360.f;
      if (pivot)
        tw.doLocalRotate(pivot->transform(), {0.f, turn, 0.f}, 0.5f, engine::RotateMode::FastBeyond360)
            .setEase(engine::Ease::OutSine);
      dip(-0.1f, engine::Ease::OutSine, engine::Ease::InSine, 0.25f, 0.25f);
      break;
    }
    default:
      tw.doPunchScale(transform(), glm::vec3(0.5f), 0.3f, 6, 1.f).setDelay(0.1f);
      dip(-0.1f, engine::Ease::OutSine, engine::Ease::InSine, 0.25f, 0.25f);
      break;
  }
  co_await engine::waitSeconds(wait);
  if (powerUpType == powerups::kPaperPlane) {
    setActive(morphObj, false);
    setActive(modelObj, true);
  }
  GameControl* gc = GameControl::Instance();
  // The flag is read after the wait, so a piece earns its coins and reward if the win sequence is
  // on at that moment, not at its creation.
  if (gc && gc->winSecuenceFire) {
    if (CellPresentation* p = Block::presentation()) {
      engine::GameObject* at = spawnParticlePoint.get();
      const glm::vec3 pos = at ? at->transform().position() : transform().position();
      p->spawnEffect(EffectCue{"VFX_InGame_CoinsExplosion", EffectAnchor::GivenPoint, EffectTurn::Anchor, -1}, pos,
                     transform().eulerAngles() + glm::vec3(90.f, 0.f, 0.f), nullptr);
      p->playSound(SoundCue{"coinSounds", 1.f, SoundRoute::Direct, 0});
    }
    if (GameHuds* huds = GameHuds::current()) huds->addReward();
  }
  co_await engine::waitSeconds(0.5f);
  beatPowerUp();
}

// Each call starts another endless loop, so call it once per spawn, after the spawn tweens have
// finished with the same transform.
void blockPowerUp::beatPowerUp() {
  beating_ = true;
  switch (powerUpType) {
    case powerups::kVerticalRockets: startCoroutine(verticalBeatCoroutine()); break;
    case powerups::kBomb: startCoroutine(beatCoroutine()); break;
    case powerups::kColorRoller: startCoroutine(shakeCoroutine()); break;
    default: startCoroutine(horizontalBeatCoroutine()); break;
  }
}

// A punch lasts 1 s and the loops repeat every 2 s, so one swing is over before the next begins.
void blockPowerUp::punchBeat(bool rotation, float x, float y, float z) {
  auto& tw = engine::tweens();
  if (rotation)
    tw.doPunchRotation(transform(), {x, y, z}, 1.f, 5, 0.3f);
  else
    tw.doPunchScale(transform(), {x, y, z}, 1.f, 5, 0.3f);
}

engine::Routine blockPowerUp::horizontalBeatCoroutine() {
  for (;;) {
    // The negative amount squeezes first, mostly along x: a scale of 0.9 gives -0.3 there against
    // -0.1 on the other axes.
    punchBeat(false, -originalScale / 3.f, -0.1f, -0.1f);
    co_await engine::waitSeconds(2.f);
  }
}

engine::Routine blockPowerUp::verticalBeatCoroutine() {
  for (;;) {
    punchBeat(false, -0.1f, -0.1f, -originalScale / 3.f);
    co_await engine::waitSeconds(2.f);
  }
}

engine::Routine blockPowerUp::beatCoroutine() {
  for (;;) {
    punchBeat(false, -originalScale / 3.f, -0.1f, -originalScale / 3.f);
    co_await engine::waitSeconds(2.f);
  }
}

engine::Routine blockPowerUp::shakeCoroutine() {
  for (;;) {
    punchBeat(true, 0.f, 30.f, 0.f);
    co_await engine::waitSeconds(2.f);
  }
}
