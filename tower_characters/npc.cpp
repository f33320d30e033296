// The tower character: its start, hits, helmet, death and the end-of-level flags.
#include "tower_characters/npc.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "level/block.h"
#include "level/level_data.h"
#include "level/tower.h"

namespace {

constexpr int kVoodieChallenge = static_cast<int>(WinCondition::conditionType::voodie);

struct Speeds {
  float conquerMove, conquerAnim, otherMove, otherAnim;  ///< otherAnim < 0: unchanged
};

Speeds speedsFor(NPC::npcType t) {
  switch (t) {
    case NPC::npcType::fauno: return {1.5f, 2.f, 1.2f, 1.f};
    case NPC::npcType::spider: return {1.2f, 1.5f, 1.2f, 1.5f};
    default: return {1.f, 1.5f, 1.f, -1.f};
  }
}

DataBase* levelData() {
  GameControl* gc = GameControl::Instance();
  return gc ? gc->gameObject().getComponent<DataBase>() : nullptr;
}

TowerControll* levelTower() {
  GameControl* gc = GameControl::Instance();
  return gc ? gc->towerControll.get() : nullptr;
}

/// The character's own clips play at the level's sound controller.
void playAtSoundController(const engine::AudioClip* clip) {
  if (!clip) return;
  engine::GameObject* controller = engine::world().find("SoundControll");
  engine::audioPlayClipAtPoint(clip, controller ? controller->transform().position() : glm::vec3(0.f), 1.f);
}

}  // namespace

engine::Animator* NPC::bodyAnimator() const {
  engine::GameObject* body = npcModel.get();
  return body ? body->getComponent<engine::Animator>() : nullptr;
}

engine::Collider* NPC::bodyCollider() const {
  engine::GameObject* body = npcModel.get();
  return body ? body->getComponent<engine::Collider>() : nullptr;
}

void NPC::setBodyCollider(bool on) {
  if (engine::Collider* c = bodyCollider()) c->setEnabled(on);
}

void NPC::start() {
  GameControl* gc = GameControl::Instance();
  if (DataBase* db = levelData()) speed = templateFloat(db->getDataForLevelDefend("npcBaseSpeed"));
  if (gc) {
    typeGameplay = gc->typeGameplay;
    const Speeds s = speedsFor(typeNpc);
    if (typeGameplay == GameControl::gamplayType::Conquer) {
      setSpeed(speed * s.conquerMove, s.conquerAnim);
    } else if (s.otherAnim >= 0.f) {
      setSpeed(speed * s.otherMove, s.otherAnim);
    } else {
      speed *= s.otherMove;
    }
  }
  startCoroutine(invulnerableCoroutine());
}

void NPC::setSpeed(float movement, float animation) {
  speed = movement;
  if (engine::Animator* a = bodyAnimator()) a->speed = animation;
}

// The way-point follower comes with the characters' paths; until then a
// character never walks, so there is no movement to stop.
void NPC::pauseMovement() {}

bool NPC::isCaptured() const {
  Block* b = actualBlock.get();
  return b && b->capturedNPC.get() == this;
}

void NPC::getHit(int hitPower) {
  if (dying_) return;
  hitPoints -= hitPower;
  if (hitPoints < 1) {
    killNPC();
    return;
  }
  startCoroutine(invulnerableCoroutine());
  engine::GameObject* at = spawnPoint.get();
  if (surviveHitParticle)
    world().instantiate(*surviveHitParticle, at ? at->transform().position() : transform().position(),
                        glm::quat(1.f, 0.f, 0.f, 0.f));
  playAtSoundController(surviveSound);
  if (ironCladPiece)
    expelHelmet();
  else if (engine::GameObject* body = npcModel.get())
    body->transform().setLocalScale(glm::vec3(1.f));
  forceStand();
}

engine::Routine NPC::invulnerableCoroutine() {
  setBodyCollider(false);
  co_await engine::waitSeconds(0.5f);
  if (!dying_) setBodyCollider(true);
}

void NPC::expelHelmet() {
  engine::GameObject* helmet = ironCladPiece.get();
  if (!helmet) return;
  expelPath.clear();
  for (const NodeRef& p : expelPoints)
    if (engine::GameObject* g = p.get()) expelPath.push_back(g->transform().position());
  auto& tw = engine::tweens();
  engine::Ref<NPC> self(this);
  auto hideHelmet = [self] {
    if (NPC* n = self.get()) n->deleteHelmet();
  };
  if (expelPath.empty())
    hideHelmet();
  else
    tw.doPath(helmet->transform(), expelPath, 2.f, engine::PathType::CatmullRom, engine::PathMode::Full3D, 5)
        .setEase(engine::Ease::Linear)
        .onComplete(std::move(hideHelmet));
  tw.doLocalRotate(helmet->transform(), {580.f, 0.f, 0.f}, 2.f, engine::RotateMode::FastBeyond360);
}

void NPC::deleteHelmet() {
  if (engine::GameObject* helmet = ironCladPiece.get()) helmet->setActive(false);
}

void NPC::forceStand() {
  if (engine::Animator* a = bodyAnimator()) {
    static constexpr std::string_view kFlags[] = {"climb", "walk",  "jump",      "fall",  "scale",    "scaleLR",
                                                  "scaleIdle", "idle2", "exitIdle2", "combo", "exitCombo"};
    for (std::string_view f : kFlags) a->setBool(f, f == "scale" || f == "scaleIdle");
  }
  pauseMovement();
}

void NPC::killNPC() {
  if (dying_) return;
  dying_ = true;
  startCoroutine(deathCoroutine());
}

engine::Routine NPC::deathCoroutine() {
  GameControl* gc = GameControl::Instance();
  if (gc) {
    gc->challengeCounter(kVoodieChallenge);
    gc->leftChars -= 1;
  }
  if (DataBase* db = levelData(); db && db->updateWinCondition("chars", 1)) spawnUpdateConditionParticle();
  setBodyCollider(false);
  playAtSoundController(deathSound);
  // Without an off-screen pointer there is no death effect.
  if (engine::GameObject* holder = wayPoint.get()) holder->setActive(false);
  if (TowerControll* t = levelTower()) t->checkDangerousNPC();
  co_await engine::waitSeconds(0.1f);
  world().destroy(&gameObject());
}

void NPC::spawnUpdateConditionParticle() {
  if (CellPresentation* p = Block::presentation()) p->goalParticle(transform().position());
}

void NPC::winSecuenceByTime(float timeToWait) { startCoroutine(winByTimeCoroutine(timeToWait)); }

engine::Routine NPC::winByTimeCoroutine(float timeToWait) {
  co_await engine::waitSeconds(timeToWait);
  if (engine::Animator* a = bodyAnimator()) a->setBool("win", true);
}

void NPC::looseSecuence() {
  if (engine::Animator* a = bodyAnimator()) a->setBool("loose", true);
}

void NPC::resetNPCPosition() {
  TowerControll* t = levelTower();
  Block* b = t ? t->blockAt(ren, col) : nullptr;
  if (!b) {
    engine::log().warn("npc: no block at row {} column {} to stand on", ren, col);
    return;
  }
  engine::GameObject* walk = b->walkPoint.get();
  const glm::vec3 at = walk ? walk->transform().position() : b->transform().position();
  engine::GameObject* body = npcModel.get();
  engine::Transform& moved = body ? body->transform() : transform();
  moved.setPosition(at);
  const glm::vec3 face = b->transform().position();
  if (glm::vec3 d = face - at; d.x != 0.f || d.z != 0.f) moved.lookAt({face.x, at.y, face.z});
  actualBlock = b;
  t->npcChar = this;
  // The new straight-up path comes with the invaders' planner.
}
