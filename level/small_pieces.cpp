// Block eater segments, the burst of an exploding piece and the gem.
#include "level/small_pieces.h"

#include <array>

#include "engine/game_object.h"
#include "engine/itween.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/game_control.h"
#include "level/level_tutorial.h"
#include "tower_characters/npc.h"

using engine::GameObject;

// --- BlockEater ------------------------------------------------------------------

void BlockEater::changedirection(int direction) {
  static constexpr std::array<glm::vec3, 4> kTurns{{
      {0.f, 270.f, 90.f},
      {0.f, 0.f, 90.f},
      {0.f, 90.f, 90.f},
      {0.f, 180.f, 90.f},
  }};
  // An out-of-range direction leaves both the model and `dir` as they were.
  if (direction < 0 || direction > 3) return;
  if (engine::GameObject* m = model.get())
    m->transform().setLocalEulerAngles(kTurns[static_cast<std::size_t>(direction)]);
  // Stored even without a model, so `chooseNextPiece` still sees the new direction.
  dir = direction;
}

// Picks the piece number from the turn between `lastDir` and `dir`, changing neither; the first
// call gives 4 whatever they hold. From 0 to 1 gives 3, from 1 to 0 gives 2.
int BlockEater::chooseNextPiece() {
  if (firstTime) {
    firstTime = false;
    return 4;
  }
  // Opposite directions sum to 2 (0 and 2) or 4 (1 and 3); the other pairs with these sums are
  // equal ones.
  if (dir == lastDir || dir + lastDir == 2 || dir + lastDir == 4) return 1;
  // [lastDir][dir]; the straight and reversed pairs never get here.
  static constexpr int kTurn[4][4] = {
      {1, 3, 1, 2},
      {2, 1, 3, 1},
      {1, 2, 1, 3},
      {3, 1, 2, 1},
  };
  if (lastDir < 0 || lastDir > 3 || dir < 0 || dir > 3) return 1;
  return kTurn[lastDir][dir];
}

// --- BombExplode ------------------------------------------------------------------

void BombExplode::start() {
  // The tween may outlive this object, so its callback goes through a handle. The punch takes 0.3
  // s and the shrink 0.5 s, so destruction comes after about 0.8 s.
  engine::Ref<BombExplode> self(this);
  engine::tweens().doPunchScale(transform(), glm::vec3(0.5f), 0.3f, 5, 0.5f).onComplete([self] {
    if (BombExplode* b = self.get()) b->reduceScale();
  });
}

void BombExplode::reduceScale() {
  engine::Ref<BombExplode> self(this);
  engine::tweens().doScale(transform(), 0.f, 0.5f).setEase(engine::Ease::OutExpo).onComplete([self] {
    if (BombExplode* b = self.get()) b->destroyBomb();
  });
}

void BombExplode::destroyBomb() { world().destroy(&gameObject()); }

// --- Gem ------------------------------------------------------------------------

void Gem::start() {
  engine::ITween::Args a;
  a.scale = glm::vec3(1.f);
  a.time = 1.f;
  a.easeType = engine::ITween::EaseType::easeOutElastic;
  engine::ITween::scaleTo(gameObject(), a);
}

void Gem::onTriggerEnter(engine::Collider& other) {
  // A gem already being destroyed is skipped, so a second contact cannot pay twice.
  if (!other.gameObject().compareTag("NPC") || gameObject().isDestroying()) return;
  // Coins count even when the collider's parent has no `NPC`.
  pickUpGem();
  if (engine::GameObject* parent = other.gameObject().parent())
    if (NPC* npc = parent->getComponent<NPC>()) npc->tmpCollection += value;
  world().destroy(&gameObject());
}

void Gem::pickUpGem() {
  if (LevelTutorial* t = levelTutorial()) t->tutorialMarkCoinCounter();
  if (CellPresentation* p = Block::presentation())
    p->playSound(SoundCue{"playCoinSound", 1.f, SoundRoute::Direct, value});
  // The value caps the burst: a gem worth 5 shows at most 5 particles at once.
  if (particleColect)
    if (GameObject* fx = world().instantiate(*particleColect, transform().position(), glm::vec3(-90.f, 0.f, 0.f)))
      if (auto* ps = fx->getComponentInChildren<engine::ParticleSystem>(true)) ps->main.maxParticles = value;
  // Only this total is multiplied: value 5 with multiplier 2 adds 10 here but 5 to
  // `tmpCollection`.
  if (GameControl* gc = GameControl::Instance()) gc->coinsCount += value * gc->coinMultiplier;
}
